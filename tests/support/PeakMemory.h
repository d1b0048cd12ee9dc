// The most memory the process has held (VmHWM), and a new start for that count.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace qvtest {

inline long PeakMemory() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6) * 1024;
  return 0;
}

inline void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace qvtest
