#include "HugePages.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace qvide {

namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kHugeHeap = "glibc.malloc.hugetlb=1";
// Set in the second start: the caller's tunables, after a mark that tells an empty value from none.
constexpr const char* kCallersTunables = "QVIDE_CALLERS_TUNABLES";

void GiveBack(const char* callers) {
  if (callers[0] == '=')
    setenv(kTunables, callers + 1, 1);
  else
    unsetenv(kTunables);
  unsetenv(kCallersTunables);
}

}  // namespace

void UseHugePagesForTheHeap(char** argv) {
  if (const char* callers = std::getenv(kCallersTunables)) {
    GiveBack(callers);
    return;
  }
  const char* tunables = std::getenv(kTunables);
  const std::string own = tunables ? tunables : "";
  if (own.find("glibc.malloc.hugetlb") != std::string::npos) return;  // the caller chose already
  const std::string callers = tunables ? "=" + own : "-";
  setenv(kCallersTunables, callers.c_str(), 1);
  setenv(kTunables, (own.empty() ? std::string(kHugeHeap) : own + ":" + kHugeHeap).c_str(), 1);
  execv("/proc/self/exe", argv);
  GiveBack(callers.c_str());
}

void GrowTheHeapInLargeSteps() { mallopt(M_TOP_PAD, 8 << 20); }

}  // namespace qvide
