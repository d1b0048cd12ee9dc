// qvide at the terminal. Text inside is the project's code page, as VB holds it; the terminal
// shows and types the locale's character set (UTF-8, EUC-JP, KOI8-R ...), so what qvide writes to
// standard output and standard error is converted on the way out and what the person types on the
// way in, at the edge of vbrt/HostEdge.h. Under the C or POSIX locale the bytes pass unchanged, so
// scripts that compare bytes keep working. Files on disk are never converted.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "ScriptDriver.h"

namespace qvide {

// Reads the locale's character set from the environment; unless it is ASCII, standard output and
// standard error convert from then on.
void SetUpConsole();

// Whether the terminal's text is converted (known once SetUpConsole has run): scripts and typed
// lines are then text of the locale's character set.
bool ConsoleConverts();

// Where the console's prompts and questions go: standard output, or the terminal itself when a
// person types at it and standard output leads elsewhere (qvide P.vbp > out.txt), so that what
// waits for an answer is never written into the file unseen.
std::ostream& ConsoleOut();

// A project's own text printed (a module's lines, a property, a window as text): converted and,
// at a terminal, its controls shown as everything printed there is; a byte of it that is the
// console's mark for a name (ShownPath) is the project's, never taken as the mark.
void PrintText(std::ostream& out, std::string_view text);
// The terminal's own controls (a return, an erase to the line's end), sent as they are.
void WriteTerminalControls(std::ostream& out, std::string_view controls);

// A line typed at the terminal, in the code page; refused (runtime_error) when it holds bytes
// that are no whole character of the terminal's set or a character the code page lacks.
std::string FromConsole(const std::string& typed);
// Code-page text (a message, as ShownPath and ShownText made it) as the console's streams would
// send it to the terminal, for what is written to the terminal past them (a signal's last word).
std::string ForConsole(std::string_view text);

// Lines typed at the terminal; before each, what waits for the person is shown (the prompt that
// is up, else the active window as text), then the prompt ("qvide> ").
// At a terminal, Ctrl+C while a line is being typed drops that line and prompts again; the
// session goes on (Ctrl+C while an action runs still ends qvide). Brought back from Ctrl+Z, it shows
// the prompt or question again.
class ConsoleSource : public LineSource {
 public:
  explicit ConsoleSource(std::string prompt) : prompt_(std::move(prompt)) {}
  const ScriptLine* Peek(const std::string& showing) override;
  void Advance() override { have_ = false; }
  int NextLineNumber() const override { return number_ + (have_ ? 0 : 1); }
  // Asks the person a question and reads the answer (as Windows-1252); nothing at the end of the
  // input, and "" when Ctrl+C dropped the answer.
  std::optional<std::string> Ask(const std::string& question);
  // What a signal that ends the session while it waits for the person would lose (work not
  // saved), told as it ends; asked before each wait, empty when nothing.
  void TellOnEndingSignal(std::function<std::string()> lost) { lost_ = std::move(lost); }

 private:
  enum class Typed { Line, Interrupted, End };
  Typed ReadLine(const std::string& shown, std::string& text);

  std::string prompt_;
  std::function<std::string()> lost_;
  ScriptLine line_;
  bool have_ = false;
  bool mayBeCut_ = false;  // the last line read fills the terminal's line
  int number_ = 0;
};

}  // namespace qvide
