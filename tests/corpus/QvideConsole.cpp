/*
 * Holds a conversation with one qvide process over two pipes: an action goes out as a line, and
 * everything printed up to the next prompt is its answer. The constructor waits for the first
 * prompt; after that Do sends and UntilPrompt collects, while Text and Read build on Do to cut an
 * answer down to the value asked for. Once `ready_` is false no further action is sent. Finish
 * closes the input, reaps the process and can be called again without harm.
 */
#include "QvideConsole.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <locale.h>

#include "Programs.h"
#include "vbrt/text/Text.h"

namespace corpus {
namespace {

constexpr const char* kPrompt = "qvide> ";

}  // namespace

// Tried once and kept, because the locale handed to qvide and the conversions both ways must agree
// for the whole run.
bool QvideReadsUtf8() {
  static const bool utf8 = [] {
    const locale_t l = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (l) ::freelocale(l);
    return l != static_cast<locale_t>(0);
  }();
  return utf8;
}

const char* QvideLocale() { return QvideReadsUtf8() ? "C.UTF-8" : "C"; }

std::string ToQvide(const std::string& text) { return QvideReadsUtf8() ? vb::AnsiToUtf8(text) : text; }

std::string FromQvide(const std::string& printed) { return QvideReadsUtf8() ? vb::Utf8ToAnsi(printed) : printed; }

QvideConsole::QvideConsole(const std::string& qvide, const std::string& workDir, const std::string& project,
                           const std::string& registry, const std::string& transcriptFile, int timeoutSeconds)
    : timeout_(timeoutSeconds) {
  // Closed on exec, so that sessions started side by side never hold each other's pipes open.
  int toChild[2], fromChild[2];
  if (pipe2(toChild, O_CLOEXEC) != 0) return;
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    // Opened before the chdir, so a relative transcript name belongs to the check's own folder,
    // whereas relative names of qvide, the registry and the project are resolved in `workDir`.
    int err = open(transcriptFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, 2);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1], err})
      if (fd > 2) close(fd);
    if (chdir(workDir.c_str()) != 0) _exit(127);
    setenv("LC_ALL", QvideLocale(), 1);
    // A pipe is no terminal: --console keeps the prompts and lets a failed action go by.
    execl(qvide.c_str(), qvide.c_str(), "--console", "--registry", registry.c_str(), project.c_str(),
          static_cast<char*>(nullptr));
    // Reached only when exec fails. _exit skips the exit handlers and buffered output copied from
    // the parent, which then sees the pipe end without a prompt.
    _exit(127);
  }
  // The parent gives up the child's ends. If it kept the writing end of `fromChild`, its reads
  // would never see the end of output when qvide exits.
  close(toChild[0]);
  close(fromChild[1]);
  in_ = toChild[1];
  out_ = fromChild[0];
  if (pid_ < 0) return;
  // Writing to a qvide that has ended would otherwise kill the check; now the write fails and Do
  // marks the session as not ready. This holds for the whole process.
  signal(SIGPIPE, SIG_IGN);
  ready_ = UntilPrompt().has_value();
}

QvideConsole::~QvideConsole() { Finish(); }

std::optional<std::string> QvideConsole::UntilPrompt() {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_);
  const std::string prompt = kPrompt;
  for (;;) {
    // The prompt may arrive split over several reads, so the end of all text so far is compared:
    // "Saved", a line break and "qvide> " gives "Saved" and the line break.
    if (got.size() >= prompt.size() && got.compare(got.size() - prompt.size(), prompt.size(), prompt) == 0) {
      got.resize(got.size() - prompt.size());
      return FromQvide(got);
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    // A stopped check ends the session at once, as one past its time.
    if (left <= 0 || StopSignal()) {
      // Set before Finish, which then allows no time for a shutdown and kills a qvide that still
      // runs.
      timedOut_ = true;
      Finish();
      return std::nullopt;
    }
    pollfd p{out_, POLLIN, 0};
    // Waits 100 ms at most, so that a stop of the check is noticed soon even while qvide prints
    // nothing.
    if (poll(&p, 1, static_cast<int>(std::min<long long>(left, 100))) <= 0) continue;
    char buffer[65536];
    ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) {
      ready_ = false;
      return std::nullopt;
    }
    got.append(buffer, static_cast<std::size_t>(n));
  }
}

std::optional<std::string> QvideConsole::Do(const std::string& action) {
  if (!ready_) return std::nullopt;
  const std::string line = ToQvide(action) + "\n";
  if (write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    ready_ = false;
    return std::nullopt;
  }
  auto got = UntilPrompt();
  if (!got) ready_ = false;
  // Any action but a read may change what waits for the person, so the remembered text is dropped;
  // a run of reads can share it.
  if (!action.empty() && action.rfind("read ", 0) != 0) waiting_.reset();
  return got;
}

std::optional<std::string> QvideConsole::Text(const std::string& action) {
  // An empty line makes qvide say again what waits for the person (the active window, a prompt).
  if (!waiting_) waiting_ = Do("");
  if (!waiting_) return std::nullopt;
  auto got = Do(action);
  if (!got) return got;
  if (got->size() < waiting_->size() || got->compare(got->size() - waiting_->size(), waiting_->size(), *waiting_) != 0) {
    // The answer does not end with the remembered text, so that text is asked for afresh and
    // compared once more; if it still differs, the answer is returned uncut.
    waiting_ = Do("");
    if (!waiting_ || got->size() < waiting_->size() ||
        got->compare(got->size() - waiting_->size(), waiting_->size(), *waiting_) != 0)
      return got;
  }
  got->resize(got->size() - waiting_->size());
  return got;
}

std::optional<std::string> QvideConsole::Read(const std::string& what) {
  auto got = Text("read " + what);
  if (!got || got->empty()) return std::nullopt;  // a read that failed prints nothing
  // Only the one line break that ends the printout goes. A value that is empty prints just that
  // break and comes back as an empty string, distinct from a failed read.
  if (got->back() == '\n') got->pop_back();
  return got;
}

int QvideConsole::Finish() {
  if (pid_ <= 0) return -1;
  // The end of its input is what tells qvide to leave.
  if (in_ >= 0) close(in_);
  in_ = -1;
  int status = 0;
  // Shutting down may take a moment; a qvide that hangs is ended.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timedOut_ ? 0 : timeout_);
  pid_t done = 0;
  while ((done = waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
    char buffer[4096];
    pollfd p{out_, POLLIN, 0};
    // Output is read and thrown away meanwhile, since a qvide blocked on a full pipe could not
    // exit. At the end of output poll returns at once, and the short sleep keeps the loop from
    // spinning.
    if (poll(&p, 1, 50) > 0 && read(out_, buffer, sizeof buffer) <= 0) usleep(10000);
  }
  if (done == 0) {
    kill(pid_, SIGKILL);
    // The killed process must still be waited for, or it would remain as a zombie.
    waitpid(pid_, &status, 0);
    status = -1;
  } else {
    status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  if (out_ >= 0) close(out_);
  out_ = -1;
  pid_ = -1;
  ready_ = false;
  return status;
}

}  // namespace corpus
