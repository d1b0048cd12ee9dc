// The user: everything that waits for a person goes through one UserDriver. The tests' driver
// answers from a queue (ScriptedDriver.h, beside this); qvide's from its script, or from the person
// at its console. Every prompt
// and message is also written to the transcript, which is what end-to-end tests compare.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vb {

// MsgBox buttons, icons and results, with VB's values.
enum VbMsgBoxStyle : long {
  vbOKOnly = 0,
  vbOKCancel = 1,
  vbAbortRetryIgnore = 2,
  vbYesNoCancel = 3,
  vbYesNo = 4,
  vbRetryCancel = 5,
  vbCritical = 16,
  vbQuestion = 32,
  vbExclamation = 48,
  vbInformation = 64,
  vbDefaultButton1 = 0,
  vbDefaultButton2 = 256,
  vbDefaultButton3 = 512,
  vbApplicationModal = 0,
  vbSystemModal = 4096,
};

enum VbMsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

struct MessageBoxRequest {
  std::string Prompt;
  long Buttons = vbOKOnly;
  std::string Title;  // already defaulted to App.Title by MsgBox
};

struct InputBoxRequest {
  std::string Prompt;
  std::string Title;
  std::string Default;
};

enum class DialogKind { Open, Save, Color, Font, Printer };

struct CommonDialogRequest {
  DialogKind Kind = DialogKind::Open;
  std::string DialogTitle;
  std::string Filter;
  int FilterIndex = 1;
  std::string InitDir;
  std::string FileName;
  long Flags = 0;
};

class UserDriver {
 public:
  virtual ~UserDriver() = default;

  // Returns the button pressed (vbOK ...).
  virtual int MessageBox(const MessageBoxRequest& request) = 0;
  // The text entered, or nullopt when the person pressed Cancel.
  virtual std::optional<std::string> InputBox(const InputBoxRequest& request) = 0;
  // The chosen file (or colour/font as text), or nullopt when cancelled.
  virtual std::optional<std::string> CommonDialog(const CommonDialogRequest& request) = 0;
  // A modal window named formName is up: act for the person until stillShowing() turns false.
  // Throws DriverStop when it cannot.
  virtual void RunModal(const std::string& formName, const std::function<bool()>& stillShowing) = 0;
  // DoEvents: a chance to deliver what the person queued meanwhile.
  virtual void Pump() {}
};

// The name a transcript line gives a button (OK, Cancel ... ) and a dialog kind (Open, Save ...).
const char* ButtonName(int button);
const char* DialogKindName(DialogKind kind);

// The person's turns. A turn ends wherever the person may have acted: each thing they do (a click
// on a menu or button, an action on a window, one DoEvents delivers), each answer to a message box
// or dialog (while it waited they could do anything, in any program), and a change of a file's
// permission made here. What only the disk can say about a file and a pass over a module asks at
// every line (may it be written?) is asked once a turn; a program that changes the file in the
// middle of a pass is seen at the next turn, and a save judges the file afresh.
std::uint64_t Turn();
void EndTurn();

// The driver in charge. Without one installed, every prompt stops with DriverStop naming it.
UserDriver& Driver();
// Installs a driver (nullptr restores the default); returns the previous one. Not owned.
UserDriver* SetDriver(UserDriver* driver);

// The transcript: one line per thing the person saw or did.
using TranscriptSink = std::function<void(const std::string& line)>;
void TranscriptLine(const std::string& line);
// Installs the sink (an empty one discards); returns the previous sink.
TranscriptSink SetTranscriptSink(TranscriptSink sink);

}  // namespace vb
