// The user as a script: qvide's driver. Script lines are actions; when the add-in puts up a
// message box, input box, common dialog or modal form, the next lines act on it.
#pragma once

#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "Script.h"
#include "vbrt/edge/UserDriver.h"
#include "vbrt/errors/VbError.h"

namespace qvide {

// A line the script cannot carry out (unknown action or control, bad arguments, a VB error the
// action raised). It carries the line number; qvide exits with status 1. It is the person's stop,
// not a VB error: a line run inside a modal window the add-in shows under its own handlers (On
// Error Resume Next, the error window) passes through them and ends the run all the same.
class ScriptError : public vb::DriverStop {
 public:
  ScriptError(int line, const std::string& message)
      : vb::DriverStop("line " + std::to_string(line) + ": " + message), Line(line), Said(message) {}
  int Line;
  std::string Said;  // the message without its line, for what no line of the person's did
};

// The person ended the session (quit, exit or Ctrl-D at the console) while a prompt or modal
// window was up, and agreed to what that leaves unsaved: the run ends as at the prompt.
class SessionEnded : public vb::DriverStop {
 public:
  SessionEnded() : vb::DriverStop("the session was ended") {}
};

// Where the action lines come from: a script file, or the terminal in a console session.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next line, read on demand; `showing` says what waits for the person (empty at top level),
  // so a console can show it before asking. nullptr at the end.
  virtual const ScriptLine* Peek(const std::string& showing) = 0;
  virtual void Advance() = 0;
  // The number the next line has (or would have), for messages.
  virtual int NextLineNumber() const = 0;
  // Whether the last Peek found no line: the script, or the typed input, is at its end.
  bool Ended() const { return ended_; }
  // Whether a typed line was refused before it could run (a quote left open): told, and counted as
  // a failed line.
  virtual bool Refused() const { return refused_; }

 protected:
  bool ended_ = false;
  bool refused_ = false;
};

class ScriptSource : public LineSource {
 public:
  explicit ScriptSource(std::vector<ScriptLine> lines) : lines_(std::move(lines)) {}
  const ScriptLine* Peek(const std::string&) override {
    ended_ = next_ >= lines_.size();
    return ended_ ? nullptr : &lines_[next_];
  }
  void Advance() override { ++next_; }
  int NextLineNumber() const override;

 private:
  std::vector<ScriptLine> lines_;
  size_t next_ = 0;
};

// The program's script file as action lines: on failure the message goes to standard error with
// the program's name, and the result is the exit status (2: not read whole, a folder or a read
// error part-way among them; 1: a bad line).
std::variant<std::vector<ScriptLine>, int> ReadScriptFile(const std::string& path, const std::string& program);
// The same, read from standard input to its end (when it is no terminal).
std::variant<std::vector<ScriptLine>, int> ReadStandardInputScript(const std::string& program);

class ScriptDriver;
// Runs the body (which runs the driver); a failing line, an unanswered prompt or any other error
// goes to standard error with the program's name and gives status 1, a clean run 0. A console
// session that told a failed line and went on ends with 1 too. A line whose printing did not land on
// standard output (a full disk, a closed output) fails as any other.
int RunReported(const std::string& program, const ScriptDriver& driver, const std::function<void()>& body);
// The status once what was printed outside the lines (the help, the console's prompts) is known to
// have landed on standard output: 1 for a clean run whose output did not, told.
int PrintedStatus(const std::string& program, int status);

class ScriptDriver : public vb::UserDriver {
 public:
  // Runs one action line; throws ScriptError (or anything else, which becomes one) when it can't.
  using Runner = std::function<void(const ScriptLine&)>;

  // In a console session, a failing line is reported and the session goes on.
  ScriptDriver(LineSource& source, Runner runner, bool console = false);

  // Runs the script to its end.
  void RunAll();

  int MessageBox(const vb::MessageBoxRequest& request) override;
  std::optional<std::string> InputBox(const vb::InputBoxRequest& request) override;
  std::optional<std::string> CommonDialog(const vb::CommonDialogRequest& request) override;
  void RunModal(const std::string& formName, const std::function<bool()>& stillShowing) override;

  void Pump() override {
    if (pump_) pump_();
  }
  // What DoEvents delivers besides timers (the window messages posted meanwhile). A plain
  // function: a long pass pumps once a line.
  void SetPump(void (*pump)()) { pump_ = pump; }

  // The line being carried out (0 before the first).
  int CurrentLine() const { return current_; }
  // Whether a console session told a failed line and went on.
  bool LineFailed() const { return lineFailed_ || source_.Refused(); }
  // While the add-in connects, a window or box it leaves up past the script's end is told as the
  // connection's, not as a line's.
  void SetConnecting(bool connecting) { connecting_ = connecting; }
  // Asked when quit, exit or the end of the input would end the session: false keeps it going.
  void SetEndCheck(std::function<bool()> mayEnd) { mayEnd_ = std::move(mayEnd); }

 private:
  void RunNext(const ScriptLine& line);
  // What stops the run when a prompt or modal window finds no line acting on it.
  vb::DriverStop Unanswered(const std::string& what, const std::string& how) const;
  void RunTaken(const ScriptLine& line);
  // At the console, with a prompt or modal window up: quit, exit or Ctrl-D (no line) ends the
  // session as at the prompt, asked first (SessionEnded); true when the person kept the session,
  // and the prompt is shown again.
  bool KeptAfterEnding(const ScriptLine* line);
  // A line (or the end of the lines) that does not answer the prompt up (`what`): quit, exit and
  // Ctrl-D at the console are taken as at the prompt (KeptAfterEnding); any other line there is told
  // (`refused`, with the `answers` that would do) and the prompt shown again. A script stops there
  // (Unanswered).
  void NotAnswered(const ScriptLine* line, const std::string& what, const std::string& answers,
                   const std::string& refused);

  LineSource& source_;
  Runner runner_;
  bool console_;
  int current_ = 0;
  bool lineFailed_ = false;
  bool connecting_ = false;
  void (*pump_)() = nullptr;
  std::function<bool()> mayEnd_;
};

}  // namespace qvide
