#include "ScriptDriver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "Console.h"
#include "forms/Automation.h"
#include "vbrt/edge/StandardOutput.h"
#include "vbrt/edge/UserDriver.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/Paths.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qvide {

namespace {

struct Button {
  const char* word;
  int result;
};

constexpr Button kButtons[] = {{"OK", vb::vbOK},       {"Cancel", vb::vbCancel}, {"Abort", vb::vbAbort},
                               {"Retry", vb::vbRetry}, {"Ignore", vb::vbIgnore}, {"Yes", vb::vbYes},
                               {"No", vb::vbNo}};

// The buttons a message box of this style offers.
std::vector<int> Offered(long style) {
  switch (style & 7) {
    case vb::vbOKCancel: return {vb::vbOK, vb::vbCancel};
    case vb::vbAbortRetryIgnore: return {vb::vbAbort, vb::vbRetry, vb::vbIgnore};
    case vb::vbYesNoCancel: return {vb::vbYes, vb::vbNo, vb::vbCancel};
    case vb::vbYesNo: return {vb::vbYes, vb::vbNo};
    case vb::vbRetryCancel: return {vb::vbRetry, vb::vbCancel};
    default: return {vb::vbOK};
  }
}

std::string ButtonWords(const std::vector<int>& offered) {
  std::string out;
  for (int o : offered)
    for (const auto& b : kButtons)
      if (b.result == o) out += (out.empty() ? "" : "/") + std::string(b.word);
  return out;
}

bool Is(const ScriptLine* line, const char* action) {
  return line && !line->Words.empty() && vb::IEquals(line->Words[0], action);
}

std::string QuotedOnOneLine(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\r') continue;
    out += c == '\n' ? std::string("\\n") : std::string(1, c);
  }
  return out + "\"";
}

// A modal window as the person sees it, with its controls, as a modeless one is shown.
std::string ModalShown(const std::string& formName) {
  try {
    std::string shown = vb::automation::DescribeForm(vb::automation::FindForm(formName));
    if (!shown.empty() && shown.back() == '\n') shown.pop_back();
    return shown;
  } catch (const std::exception&) {
    return "form " + formName;
  }
}

}  // namespace

namespace {

// The whole text behind the descriptor, or why it could not be read whole (a folder, a read that
// failed part-way): a script is run only when every line of it was read.
std::optional<std::string> ReadWhole(int fd, std::string& text) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) return std::string("it is a folder");
  // A script is lines a person or a program wrote for a session; what runs past this is no script
  // (a device such as /dev/zero, say) and is refused before it takes the machine's memory.
  constexpr std::size_t kLongestScript = 64u << 20;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::string(std::strerror(errno));
    if (n == 0) return std::nullopt;
    if (text.size() + static_cast<std::size_t>(n) > kLongestScript) return std::string("it is longer than 64 MiB");
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

std::variant<std::vector<ScriptLine>, int> ParseRead(const std::string& text, const std::string& program) {
  try {
    return ParseScript(text, ConsoleConverts());
  } catch (const std::exception& e) {
    // A refusal names what the script typed, marked for the console: shown as every message is.
    std::cerr << program << ": " << vb::ShownMessage(e.what()) << "\n";
    return 1;
  }
}

}  // namespace

std::variant<std::vector<ScriptLine>, int> ReadStandardInputScript(const std::string& program) {
  std::string text;
  if (auto why = ReadWhole(STDIN_FILENO, text)) {
    std::cerr << program << ": can't read the script from standard input: " << *why << "\n";
    return 2;
  }
  return ParseRead(text, program);
}

std::variant<std::vector<ScriptLine>, int> ReadScriptFile(const std::string& path, const std::string& program) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::optional<std::string> why = fd < 0 ? std::optional<std::string>(std::strerror(errno)) : ReadWhole(fd, text);
  if (fd >= 0) ::close(fd);
  if (why) {
    std::cerr << program << ": can't read the script " << vb::ShownHostText(path) << ": " << *why << "\n";
    return 2;
  }
  return ParseRead(text, program);
}

int RunReported(const std::string& program, const ScriptDriver& driver, const std::function<void()>& body) {
  try {
    body();
    // A console session goes on past a failed line, and tells it in its status at the end.
    return PrintedStatus(program, driver.LineFailed() ? 1 : 0);
  } catch (const SessionEnded&) {
    return PrintedStatus(program, driver.LineFailed() ? 1 : 0);
  } catch (const vb::DriverStop& e) {
    std::cerr << program << ": " << vb::ShownMessage(e.Message) << "\n";
  } catch (const std::exception& e) {
    std::cerr << program << ": line " << driver.CurrentLine() << ": " << vb::ShownMessage(e.what()) << "\n";
  }
  return 1;
}

int PrintedStatus(const std::string& program, int status) {
  auto failure = vb::TakeStandardOutputFailure();
  if (!failure) return status;
  std::cerr << program << ": what was printed was not written to standard output: " << *failure << "\n";
  return status == 0 ? 1 : status;
}

int ScriptSource::NextLineNumber() const {
  if (next_ < lines_.size()) return lines_[next_].Number;
  return lines_.empty() ? 1 : lines_.back().Number + 1;
}

ScriptDriver::ScriptDriver(LineSource& source, Runner runner, bool console)
    : source_(source), runner_(std::move(runner)), console_(console) {}

void ScriptDriver::RunNext(const ScriptLine& line) {
  int saved = current_;
  current_ = line.Number;
  try {
    runner_(line);
    if (auto failure = vb::TakeStandardOutputFailure())
      throw ScriptError(line.Number, "what it printed was not written to standard output: " + *failure);
  } catch (const ScriptError&) {
    current_ = saved;
    throw;
  } catch (const SessionEnded&) {
    current_ = saved;
    throw;
  } catch (const vb::DriverStop& e) {
    // A prompt further down already named its line; anything else the person couldn't do (an
    // unknown or unreachable control) belongs to this line.
    if (e.Message.rfind("line ", 0) == 0) throw;
    current_ = saved;
    throw ScriptError(line.Number, e.Message);
  } catch (const vb::VbError& e) {
    current_ = saved;
    throw ScriptError(line.Number, "error " + std::to_string(e.Number) + ": " + e.Description);
  } catch (const std::exception& e) {
    current_ = saved;
    throw ScriptError(line.Number, e.what());
  }
  current_ = saved;
}

// At the console a failing line is told and the session goes on; a script stops.
void ScriptDriver::RunTaken(const ScriptLine& line) {
  vb::EndTurn();  // each line is something the person does
  try {
    RunNext(line);
  } catch (const ScriptError& e) {
    if (!console_) throw;
    std::cerr << vb::ShownMessage(e.Message) << "\n";
    lineFailed_ = true;
  }
}

bool IsQuit(const ScriptLine& line) {
  return line.Words.size() == 1 && (vb::IEquals(line.Words[0], "quit") || vb::IEquals(line.Words[0], "exit"));
}

void ScriptDriver::RunAll() {
  for (;;) {
    const ScriptLine* line = source_.Peek({});
    if (!line) {
      if (mayEnd_ && !mayEnd_()) continue;
      return;
    }
    ScriptLine copy = *line;
    source_.Advance();
    // As the end of the script, or Ctrl-D at the console.
    if (IsQuit(copy) && (!mayEnd_ || mayEnd_())) return;
    if (!IsQuit(copy)) RunTaken(copy);
  }
}

bool ScriptDriver::KeptAfterEnding(const ScriptLine* line) {
  if (!console_ || (line && !IsQuit(*line))) return false;
  // Typed lines from a pipe have no one to ask: their end leaves the prompt unanswered, as a script's.
  if (!line && !mayEnd_) return false;
  if (line) source_.Advance();
  if (!mayEnd_ || mayEnd_()) throw SessionEnded();
  return true;
}

void ScriptDriver::NotAnswered(const ScriptLine* line, const std::string& what, const std::string& answers,
                               const std::string& refused) {
  if (KeptAfterEnding(line)) return;
  if (!line) throw Unanswered(what, "add " + answers + " after it");
  if (!console_) throw Unanswered(refused, "add " + answers + " after it");
  source_.Advance();
  std::cerr << vb::ShownMessage(ScriptError(line->Number, refused + "; it takes " + answers + " (or quit)").Message) << "\n";
  lineFailed_ = true;
}

vb::DriverStop ScriptDriver::Unanswered(const std::string& what, const std::string& how) const {
  // Past the last line, the line that put the prompt up is the one to name.
  const bool ended = source_.Ended();
  const int last = source_.NextLineNumber() - 1;
  if (ended && current_ == 0 && connecting_)
    return vb::DriverStop("while the add-in connects: " + what + " (" +
                          (last > 0 ? "the script ends after line " + std::to_string(last) : std::string("the script is empty")) +
                          ": " + how + ")");
  const int line = ended && current_ > 0 ? current_ : source_.NextLineNumber();
  std::string text = "line " + std::to_string(line) + ": " + what;
  if (ended && current_ > 0)
    text += " (the script ends after line " + std::to_string(last) + ": " + how + ")";
  return vb::DriverStop(text);
}

int ScriptDriver::MessageBox(const vb::MessageBoxRequest& request) {
  std::vector<int> offered = Offered(request.Buttons);
  for (;;) {
    const ScriptLine* line = source_.Peek("message box [" + request.Title + "] " + QuotedOnOneLine(request.Prompt) + " " +
                                          ButtonWords(offered));
    if (!Is(line, "answer")) {
      // A box with only OK is acknowledged by going on with the script.
      if (offered.size() == 1) return vb::vbOK;
      const std::string what = "message box not answered: " + QuotedOnOneLine(request.Prompt);
      NotAnswered(line, what, "`answer " + vb::Replace(ButtonWords(offered), "/", "` or `answer ") + "`", what);
      continue;
    }
    ScriptLine copy = *line;
    source_.Advance();
    try {
      if (copy.Words.size() != 2) throw ScriptError(copy.Number, "answer takes one button");
      for (const auto& b : kButtons) {
        if (!vb::IEquals(copy.Words[1], b.word)) continue;
        for (int o : offered)
          if (o == b.result) return b.result;
        throw ScriptError(copy.Number, "the message box has no " + std::string(b.word) + " button: " +
                                           QuotedOnOneLine(request.Prompt));
      }
      throw ScriptError(copy.Number, "unknown button " + copy.Words[1]);
    } catch (const ScriptError& e) {
      if (!console_) throw;
      std::cerr << vb::ShownMessage(e.Message) << "\n";
      lineFailed_ = true;
    }
  }
}

std::optional<std::string> ScriptDriver::InputBox(const vb::InputBoxRequest& request) {
  const std::string what = "input box not answered: " + QuotedOnOneLine(request.Prompt);
  const std::string answers = "`input TEXT` or `answer Cancel`";
  for (;;) {
    const ScriptLine* line = source_.Peek("input box [" + request.Title + "] " + QuotedOnOneLine(request.Prompt));
    if (Is(line, "answer") && line->Words.size() == 2 && vb::IEquals(line->Words[1], "Cancel")) {
      source_.Advance();
      return std::nullopt;
    }
    if (!Is(line, "input") || line->Words.size() > 2) {
      NotAnswered(line, what, answers, Is(line, "input") ? "input takes one text (quote it)" : what);
      continue;
    }
    ScriptLine copy = *line;
    source_.Advance();
    return copy.Words.size() == 2 ? copy.Words[1] : std::string();
  }
}

std::optional<std::string> ScriptDriver::CommonDialog(const vb::CommonDialogRequest& request) {
  const std::string what = "file dialog not answered: " + QuotedOnOneLine(request.DialogTitle);
  const std::string answers = "`file PATH` (or `file` alone to cancel)";
  for (;;) {
    const ScriptLine* line = source_.Peek("file dialog [" + request.DialogTitle + "]");
    if (!Is(line, "file") || line->Words.size() > 2) {
      NotAnswered(line, what, answers, Is(line, "file") ? "file takes one path (quote it)" : what);
      continue;
    }
    ScriptLine copy = *line;
    source_.Advance();
    if (copy.Words.size() == 1) return std::nullopt;
    return copy.Words[1];
  }
}

void ScriptDriver::RunModal(const std::string& formName, const std::function<bool()>& stillShowing) {
  while (stillShowing()) {
    const ScriptLine* line = source_.Peek(ModalShown(formName));
    // Quit there is told to close the window first, as any line the window does not take; Ctrl-D
    // has no line to tell, and asks as at the prompt.
    if (!line && KeptAfterEnding(line)) continue;
    if (!line)
      throw Unanswered("form " + formName + " is showing and the script has no action for it",
                       "add the lines that act on it after it, down to the one that closes it (`close " + formName + "`)");
    ScriptLine copy = *line;
    source_.Advance();
    RunTaken(copy);
  }
}

}  // namespace qvide
