#include "Console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <sstream>
#include <streambuf>

#include "forms/Automation.h"
#include "vbrt/edge/EndingSignals.h"
#include "vbrt/edge/Environment.h"
#include "vbrt/edge/HostEdge.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"

namespace qvide {

namespace {

bool consoleConverts = false;

// Passes code-page bytes on to the stream it wraps in the terminal's character set. A piece that ends in a lead byte keeps
// it for the next, so a double-byte character written in two pieces converts whole; a host name that has no code-page spelling, marked as it was
// put into a message (ShownPath), goes on as the UTF-8 it is. Bound for a terminal, the controls of what it passes
// are shown (ShownAtTerminal), whatever the locale; bound for a file or a program, the bytes are kept.
class TerminalOut : public std::streambuf {
 public:
  TerminalOut(std::streambuf* to, bool atTerminal, bool marks) : to_(to), atTerminal_(atTerminal), marks_(marks) {}

  // Text that holds no marked name (a project's own text): a byte of it that is the mark is the
  // project's, shown as any control is.
  void WriteUnmarked(std::string_view text) {
    const bool marks = marks_;
    marks_ = false;
    xsputn(text.data(), static_cast<std::streamsize>(text.size()));
    marks_ = marks;
  }
  // The terminal's own controls (the progress line's return and erase), past the conversion.
  void WriteControls(std::string_view controls) { to_->sputn(controls.data(), static_cast<std::streamsize>(controls.size())); }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::string utf8;
    std::string joined;
    std::string_view whole(s, static_cast<std::size_t>(n));
    if (!lead_.empty()) {
      joined = lead_ + std::string(whole);
      lead_.clear();
      whole = joined;
    }
    if (!inName_ && !whole.empty() && vb::IsLeadByte(whole.back()) &&
        vb::CharStartOf(whole, whole.size() - 1) == whole.size() - 1 &&
        (!marks_ || whole.find(vb::kVerbatimStart) == std::string_view::npos)) {
      lead_ = whole.back();
      whole.remove_suffix(1);
    }
    if (!marks_ && !inName_) utf8 = Out(whole);
    for (std::string_view text = marks_ || inName_ ? whole : std::string_view(); !text.empty();) {
      // A name ends at its mark, or at the line's end should a stray mark have begun one.
      const std::size_t at =
          std::min(inName_ ? text.find_first_of(std::string{vb::kVerbatimEnd, '\n'}) : text.find(vb::kVerbatimStart),
                   text.size());
      if (inName_)
        name_ += text.substr(0, at);
      else
        utf8 += Out(text.substr(0, at));
      if (at == text.size()) break;
      if (inName_) {
        utf8 += text[at] == '\n' ? Out(vb::kVerbatimStart + name_) + "\n" : PassedOn(name_);
        name_.clear();
      }
      inName_ = !inName_;
      text.remove_prefix(at + 1);
    }
    auto size = static_cast<std::streamsize>(utf8.size());
    return to_->sputn(utf8.data(), size) == size ? n : 0;
  }
  int sync() override { return to_->pubsync(); }

 private:
  std::string Out(std::string_view codePage) const {
    return atTerminal_ ? vb::ShownAtTerminal(codePage).bytes : vb::ToTerminal(codePage).bytes;
  }
  // A name as it is, where the code marked it (MarkedName). Anything else between the two bytes is
  // text of the code page that holds them (a project's line), printed with them as any text.
  std::string PassedOn(const std::string& between) const {
    const std::optional<std::string_view> name = vb::NameMarked(between);
    if (!name) return Out(vb::kVerbatimStart + between + vb::kVerbatimEnd);
    return atTerminal_ ? vb::Utf8ShownAtTerminal(*name).bytes : vb::Utf8ToTerminal(*name).bytes;
  }

  std::streambuf* to_;
  bool atTerminal_;
  bool marks_;
  std::string lead_;
  bool inName_ = false;
  std::string name_;
};

}  // namespace

std::ostream& ConsoleOut() {
  static std::ostream* out = [] {
    if (::isatty(STDOUT_FILENO) || !::isatty(STDIN_FILENO)) return &std::cout;
    static std::ofstream terminal("/dev/tty", std::ios::out | std::ios::app);
    if (!terminal) return &std::cout;
    static TerminalOut shown(terminal.rdbuf(), true, consoleConverts);
    static std::ostream stream(&shown);
    return &stream;
  }();
  return *out;
}

void SetUpConsole() {
  // Only the character set is asked for: numbers and text inside qvide and the add-in never
  // follow the locale.
  consoleConverts = vb::SetUpTerminalEdge();
  // A stream is wrapped where it converts or reaches a terminal; one that leads to a file or a
  // program under the C locale passes every byte as it is.
  const bool outShown = ::isatty(STDOUT_FILENO), errShown = ::isatty(STDERR_FILENO);
  static TerminalOut out(std::cout.rdbuf(), outShown, consoleConverts), err(std::cerr.rdbuf(), errShown, consoleConverts);
  if (consoleConverts || outShown) std::cout.rdbuf(&out);
  if (consoleConverts || errShown) std::cerr.rdbuf(&err);
}

void PrintText(std::ostream& out, std::string_view text) {
  if (auto* console = dynamic_cast<TerminalOut*>(out.rdbuf()))
    console->WriteUnmarked(text);
  else
    out << text;
}

void WriteTerminalControls(std::ostream& out, std::string_view controls) {
  out.flush();
  if (auto* console = dynamic_cast<TerminalOut*>(out.rdbuf()))
    console->WriteControls(controls);
  else
    out << controls;
}

bool ConsoleConverts() { return consoleConverts; }

std::string FromConsole(const std::string& typed) {
  std::string refusal;
  if (auto text = vb::FromTerminal({typed}, refusal)) return *text;
  throw std::runtime_error(refusal);
}

std::string ForConsole(std::string_view text) {
  const bool shown = ::isatty(STDERR_FILENO);
  if (!consoleConverts && !shown) return std::string(text);
  std::stringbuf into;
  TerminalOut out(&into, shown, consoleConverts);
  out.sputn(text.data(), static_cast<std::streamsize>(text.size()));
  return into.str();
}

namespace {

// Ctrl+C while a line is typed is told through a pipe the wait watches besides standard input, so
// that it wakes the wait whichever of the process's threads the signal lands on; so is the return
// from Ctrl+Z (fg), which finds the shell's lines where the prompt was.
int interruptRead = -1, interruptWrite = -1;
constexpr char kInterrupted = 1, kResumed = 2;

void Note(char note) {
  const int saved = errno;
  (void)!::write(interruptWrite, &note, 1);
  errno = saved;
}

void NoteInterrupt(int) { Note(kInterrupted); }
void NoteResumed(int) { Note(kResumed); }

bool InterruptPipe() {
  if (interruptRead >= 0) return true;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  interruptRead = fds[0];
  interruptWrite = fds[1];
  return true;
}

// What was told since, taking what the pipe holds.
struct Told {
  bool interrupted = false, resumed = false;
};
Told TakeInterrupts() {
  char notes[64];
  Told told;
  for (ssize_t n = 0; (n = ::read(interruptRead, notes, sizeof notes)) > 0;)
    for (ssize_t i = 0; i < n; ++i) (notes[i] == kResumed ? told.resumed : told.interrupted) = true;
  return told;
}

}  // namespace

// Shows what waits for the person, then reads standard input a byte at a time, so that nothing past
// the line is taken from a script or a person that reads on after qvide. At a terminal, Ctrl+C is
// caught only while the line is being typed: the terminal has thrown away what was typed, and the
// line starts again. It is caught from before the prompt is drawn, so a person who types on the
// moment it shows never ends the session.
ConsoleSource::Typed ConsoleSource::ReadLine(const std::string& shown, std::string& text) {
  const bool terminal = ::isatty(STDIN_FILENO) && InterruptPipe();
  struct sigaction note {}, before {}, resume {}, beforeResume {};
  note.sa_handler = NoteInterrupt;
  note.sa_flags = SA_RESTART;
  sigemptyset(&note.sa_mask);
  resume = note;
  resume.sa_handler = NoteResumed;
  if (terminal) {
    TakeInterrupts();
    ::sigaction(SIGINT, &note, &before);
    ::sigaction(SIGCONT, &resume, &beforeResume);
  }
  if (lost_) vb::AlsoSayOnEndingSignal(ForConsole(lost_()));
  ConsoleOut() << shown << std::flush;
  Typed result = Typed::End;
  for (;;) {
    if (terminal) {
      pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {interruptRead, POLLIN, 0}};
      if (::poll(waits, 2, -1) < 0) continue;  // EINTR: another signal's handler ran
      if (waits[1].revents != 0) {
        const Told told = TakeInterrupts();
        if (told.interrupted) {
          ConsoleOut() << "\n";
          result = Typed::Interrupted;
          break;
        }
        // Stopping threw away what was typed: the prompt or question is shown again.
        if (told.resumed) ConsoleOut() << shown.substr(shown.rfind('\n') + 1) << std::flush;
      }
      if (waits[0].revents == 0) continue;
    }
    char c = 0;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      result = text.empty() ? Typed::End : Typed::Line;  // a last line without its line feed
      break;
    }
    if (c == '\n') {
      result = Typed::Line;
      break;
    }
    text += c;
  }
  // The terminal's line discipline holds this many bytes of a line and drops what is typed or
  // pasted past them, passing the line feed: a line this long may be what is left of a longer one.
  constexpr std::size_t kTerminalLine = 4095;
  mayBeCut_ = terminal && result == Typed::Line && text.size() >= kTerminalLine;
  if (terminal) {
    ::sigaction(SIGINT, &before, nullptr);
    ::sigaction(SIGCONT, &beforeResume, nullptr);
  }
  if (lost_) vb::AlsoSayOnEndingSignal({});
  return result;
}

std::optional<std::string> ConsoleSource::Ask(const std::string& question) {
  std::string text;
  switch (ReadLine(question, text)) {
    case Typed::End: return std::nullopt;
    case Typed::Interrupted: return std::string();
    case Typed::Line: break;
  }
  if (!text.empty() && text.back() == '\r') text.pop_back();
  try {
    return FromConsole(text);
  } catch (const std::runtime_error& e) {
    ConsoleOut() << e.what() << "\n";
    return Ask(question);
  }
}

const ScriptLine* ConsoleSource::Peek(const std::string& showing) {
  if (have_) return &line_;
  for (;;) {
    // What waits for the person: the prompt that is up, else the active window as text.
    std::string shown = showing.empty() ? vb::automation::DescribeActiveForm() : showing + "\n";
    std::string text;
    const Typed typed = ReadLine(shown + prompt_, text);
    if (typed == Typed::End) return nullptr;
    if (typed == Typed::Interrupted) continue;
    ++number_;
    if (mayBeCut_) {
      std::cerr << ScriptError(number_, "the line is as long as the terminal passes (4095 bytes) and may have been "
                                        "cut; not run (a longer line goes in a script: --script FILE)")
                       .Message
                << "\n";
      refused_ = true;
      continue;
    }
    try {
      text = FromConsole(text);
      auto words = SplitWords(text);
      if (words.empty()) continue;
      line_ = ScriptLine{number_, std::move(words), text};
      have_ = true;
      return &line_;
    } catch (const std::exception& e) {
      // Told as a failed line is, where failed lines go.
      std::cerr << vb::ShownMessage(ScriptError(number_, e.what()).Message) << "\n";
      refused_ = true;
    }
  }
}

}  // namespace qvide
