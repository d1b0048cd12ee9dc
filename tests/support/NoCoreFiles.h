// While it lives, the programs a test starts leave no core file when a signal such as SIGQUIT
// (Ctrl+\) ends them: none lands in the folder the tests run in.
#pragma once

#include <sys/resource.h>

namespace testing_support {

class NoCoreFiles {
 public:
  NoCoreFiles() {
    ::getrlimit(RLIMIT_CORE, &before_);
    const rlimit none{0, before_.rlim_max};
    ::setrlimit(RLIMIT_CORE, &none);
  }
  ~NoCoreFiles() { ::setrlimit(RLIMIT_CORE, &before_); }
  NoCoreFiles(const NoCoreFiles&) = delete;
  NoCoreFiles& operator=(const NoCoreFiles&) = delete;

 private:
  rlimit before_{};
};

}  // namespace testing_support
