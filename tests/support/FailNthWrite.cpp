// Loaded (LD_PRELOAD) into a program under test: the Nth call that writes to a file, syncs one or
// renames one fails as on a full disk, so that a test can sweep a failure over every write a
// command makes. QV_FAIL_WRITE_AT=N names the call (1 for the first); QV_FAIL_WRITE_MARK names a
// file made when it fails, so the test knows the sweep has passed the command's last write.
// Writes to standard input, output and error are not counted.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <cstdlib>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

long calls = 0;

// Whether this call is the one to fail; the mark is left when it is.
bool Fails(int fd) {
  if (fd >= 0 && fd <= 2) return false;
  const char* at = std::getenv("QV_FAIL_WRITE_AT");
  if (!at || ++calls != std::atol(at)) return false;
  if (const char* mark = std::getenv("QV_FAIL_WRITE_MARK")) {
    const int made = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (made >= 0) ::close(made);
  }
  errno = ENOSPC;
  return true;
}

template <class F>
F* Real(F*, const char* name) {
  return reinterpret_cast<F*>(::dlsym(RTLD_NEXT, name));
}
#define REAL(name) Real(&::name, #name)

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t n) { return Fails(fd) ? -1 : REAL(write)(fd, buf, n); }
ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) { return Fails(fd) ? -1 : REAL(pwrite)(fd, buf, n, at); }
ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at) {
  return Fails(fd) ? -1 : REAL(pwrite64)(fd, buf, n, at);
}
ssize_t writev(int fd, const struct iovec* v, int n) { return Fails(fd) ? -1 : REAL(writev)(fd, v, n); }
int fsync(int fd) { return Fails(fd) ? -1 : REAL(fsync)(fd); }
int fdatasync(int fd) { return Fails(fd) ? -1 : REAL(fdatasync)(fd); }
int rename(const char* from, const char* to) { return Fails(-1) ? -1 : REAL(rename)(from, to); }
int renameat(int fromDir, const char* from, int toDir, const char* to) {
  return Fails(-1) ? -1 : REAL(renameat)(fromDir, from, toDir, to);
}

}  // extern "C"
