// Loaded (LD_PRELOAD) into a program under test: the Nth call that writes to a file, syncs one or
// renames one fails as on a full disk, so that a test can sweep a failure over every write a
// command makes. QV_FAIL_WRITE_AT=N names the call (1 for the first); QV_FAIL_WRITE_MARK names a
// file made when it fails, so the test knows the sweep has passed the command's last write.
// Writes to standard input, output and error are not counted.
// QV_FAIL_WRITE_UNDER=FOLDER counts only the calls on files in that folder (a rename by the name
// it gives). QV_FAIL_WRITE_SILENTLY=1 makes the call a disk's that lies: it reports success and
// does nothing, so that only a read of what landed can tell.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

long calls = 0;

std::string PathOf(int fd) {
  char path[PATH_MAX];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

// `name` as a whole path, taken from the folder `dir` (AT_FDCWD: the working folder).
std::string PathAt(int dir, const char* name) {
  if (name[0] == '/') return name;
  if (dir != AT_FDCWD) return PathOf(dir) + "/" + name;
  char here[PATH_MAX];
  return ::getcwd(here, sizeof here) ? std::string(here) + "/" + name : std::string(name);
}

// Whether the file the call writes (`path` tells it) lies in the folder QV_FAIL_WRITE_UNDER
// names; any file when it names none.
template <class Path>
bool Counted(Path path) {
  const char* under = std::getenv("QV_FAIL_WRITE_UNDER");
  if (!under || !*under) return true;
  const std::string written = path();
  const std::size_t length = std::strlen(under);
  return written.compare(0, length, under) == 0 && (written.size() == length || written[length] == '/');
}

// Whether this call is the one to fail; the mark is left when it is.
template <class Path>
bool Fails(int fd, Path path) {
  if (fd >= 0 && fd <= 2) return false;
  if (!Counted(path)) return false;
  const char* at = std::getenv("QV_FAIL_WRITE_AT");
  if (!at || ++calls != std::atol(at)) return false;
  if (const char* mark = std::getenv("QV_FAIL_WRITE_MARK")) {
    const int made = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (made >= 0) ::close(made);
  }
  errno = ENOSPC;
  return true;
}
bool Fails(int fd) {
  return Fails(fd, [fd] { return PathOf(fd); });
}
bool RenameFails(int dir, const char* to) {
  return Fails(-1, [dir, to] { return PathAt(dir, to); });
}

// What the failed call gives back: -1 (errno ENOSPC), or, from a lying disk, the success it claims.
ssize_t Failed(ssize_t claimed) {
  const char* silently = std::getenv("QV_FAIL_WRITE_SILENTLY");
  if (!silently || !*silently || std::strcmp(silently, "0") == 0) return -1;
  errno = 0;
  return claimed;
}

template <class F>
F* Real(F*, const char* name) {
  return reinterpret_cast<F*>(::dlsym(RTLD_NEXT, name));
}
#define REAL(name) Real(&::name, #name)

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t n) {
  return Fails(fd) ? Failed(static_cast<ssize_t>(n)) : REAL(write)(fd, buf, n);
}
ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
  return Fails(fd) ? Failed(static_cast<ssize_t>(n)) : REAL(pwrite)(fd, buf, n, at);
}
ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at) {
  return Fails(fd) ? Failed(static_cast<ssize_t>(n)) : REAL(pwrite64)(fd, buf, n, at);
}
ssize_t writev(int fd, const struct iovec* v, int n) {
  if (!Fails(fd)) return REAL(writev)(fd, v, n);
  ssize_t total = 0;
  for (int i = 0; i < n; ++i) total += static_cast<ssize_t>(v[i].iov_len);
  return Failed(total);
}
int fsync(int fd) { return Fails(fd) ? static_cast<int>(Failed(0)) : REAL(fsync)(fd); }
int fdatasync(int fd) { return Fails(fd) ? static_cast<int>(Failed(0)) : REAL(fdatasync)(fd); }
int rename(const char* from, const char* to) {
  return RenameFails(AT_FDCWD, to) ? static_cast<int>(Failed(0)) : REAL(rename)(from, to);
}
int renameat(int fromDir, const char* from, int toDir, const char* to) {
  return RenameFails(toDir, to) ? static_cast<int>(Failed(0)) : REAL(renameat)(fromDir, from, toDir, to);
}

}  // extern "C"
