// How many bytes this process has read from files so far (every read, pread and copy the system
// made for it), for tests that bound what an operation reads.
#pragma once

#include <fstream>
#include <string>

namespace qvtest {

inline unsigned long long BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  unsigned long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

}  // namespace qvtest
