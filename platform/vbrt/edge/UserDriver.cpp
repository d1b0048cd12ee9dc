#include "vbrt/edge/UserDriver.h"

#include <utility>

#include "vbrt/errors/VbError.h"

namespace vb {

namespace {

// Nobody at the keyboard: a prompt with no driver is a fault of the caller, named clearly.
class NoDriver : public UserDriver {
 public:
  int MessageBox(const MessageBoxRequest& r) override { throw DriverStop("no answer for message box: " + r.Prompt); }
  std::optional<std::string> InputBox(const InputBoxRequest& r) override {
    throw DriverStop("no answer for input box: " + r.Prompt);
  }
  std::optional<std::string> CommonDialog(const CommonDialogRequest& r) override {
    throw DriverStop("no answer for file dialog: " + r.DialogTitle);
  }
  void RunModal(const std::string& formName, const std::function<bool()>&) override {
    throw DriverStop("no one to act on modal form " + formName);
  }
};

NoDriver gNoDriver;
// Never null, so Driver can dereference it unchecked.
UserDriver* gDriver = &gNoDriver;
TranscriptSink gSink;

}  // namespace

const char* ButtonName(int button) {
  switch (button) {
    case vbOK: return "OK";
    case vbCancel: return "Cancel";
    case vbAbort: return "Abort";
    case vbRetry: return "Retry";
    case vbIgnore: return "Ignore";
    case vbYes: return "Yes";
    case vbNo: return "No";
    default: return "?";
  }
}

const char* DialogKindName(DialogKind kind) {
  switch (kind) {
    case DialogKind::Open: return "Open";
    case DialogKind::Save: return "Save";
    case DialogKind::Color: return "Color";
    case DialogKind::Font: return "Font";
    case DialogKind::Printer: return "Printer";
  }
  return "?";
}

namespace {
std::uint64_t gTurn = 0;
}

std::uint64_t Turn() { return gTurn; }
void EndTurn() { ++gTurn; }

UserDriver& Driver() { return *gDriver; }

UserDriver* SetDriver(UserDriver* driver) {
  UserDriver* previous = gDriver == &gNoDriver ? nullptr : gDriver;
  gDriver = driver ? driver : &gNoDriver;
  return previous;
}

void TranscriptLine(const std::string& line) {
  // Calling an empty std::function would throw, so without a sink the line is dropped.
  if (gSink) gSink(line);
}

TranscriptSink SetTranscriptSink(TranscriptSink sink) { return std::exchange(gSink, std::move(sink)); }

}  // namespace vb
