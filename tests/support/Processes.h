// What a test sees of a process it started: its state letter as /proc shows it.
#pragma once

#include <sys/types.h>

#include <fstream>
#include <string>

namespace testing_support {

// The process's state ('R', 'S', 'T', 'Z' and so on); '\0' when there is no such process.
inline char ProcessState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return '\0';
  const std::size_t close = stat.rfind(')');  // the name in parentheses may hold anything
  return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '\0';
}

// Ended: gone, or a zombie not yet reaped by whoever took it over.
inline bool Gone(pid_t pid) {
  const char state = ProcessState(pid);
  return state == '\0' || state == 'Z';
}

}  // namespace testing_support
