/*
 * Answers the program's prompts from a queue that is filled beforehand through chained calls.
 * Message boxes, input boxes, dialogs and modal forms each take the front answer through Next, so
 * answers must be queued in the order the prompts appear. A missing or unsuitable answer throws
 * DriverStop. Idle actions wait in a queue of their own, which Pump empties.
 */
#include "vbrt/edge/ScriptedDriver.h"

#include <vector>

#include "vbrt/errors/VbError.h"
#include "vbrt/text/Text.h"

namespace vb {

namespace {

// The buttons a message box of this style shows, in VB's order.
std::vector<int> Offered(long buttons) {
  // The low three bits choose the button set; the icon and default-button flags lie above them.
  // vbYesNo + vbQuestion + vbDefaultButton2 is 4 + 32 + 256 = 292, and 292 & 7 = 4 gives Yes and
  // No.
  switch (buttons & 7) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
  }
}

const char* KindName(int kind) {
  // Indexed by Answer::Kind, so the order here must follow its enumerators.
  static const char* const names[] = {"a message-box button", "an input-box answer", "a dialog answer",
                                      "an action on a modal form"};
  return names[kind];
}

}  // namespace

ScriptedDriver& ScriptedDriver::Button(int button) {
  answers_.push_back({Answer::Button, button, std::nullopt, {}, {}});
  return *this;
}

ScriptedDriver& ScriptedDriver::Input(std::string text) {
  answers_.push_back({Answer::Input, 0, std::move(text), {}, {}});
  return *this;
}

ScriptedDriver& ScriptedDriver::CancelInput() {
  // Absent text stands for Cancel, which keeps it distinct from an empty string entered with OK.
  answers_.push_back({Answer::Input, 0, std::nullopt, {}, {}});
  return *this;
}

ScriptedDriver& ScriptedDriver::Path(std::string path) {
  answers_.push_back({Answer::Dialog, 0, std::move(path), {}, {}});
  return *this;
}

ScriptedDriver& ScriptedDriver::CancelDialog() {
  answers_.push_back({Answer::Dialog, 0, std::nullopt, {}, {}});
  return *this;
}

ScriptedDriver& ScriptedDriver::Modal(std::string formName, std::function<void()> action) {
  answers_.push_back({Answer::Modal, 0, std::nullopt, std::move(formName), std::move(action)});
  return *this;
}

ScriptedDriver& ScriptedDriver::Idle(std::function<void()> action) {
  idle_.push_back(std::move(action));
  return *this;
}

ScriptedDriver::Answer ScriptedDriver::Next(Answer::Kind kind, const std::string& prompt) {
  if (answers_.empty()) throw DriverStop("the script has no answer for " + prompt);
  // Both checks come before the pop, so a refused answer stays queued and Pending still counts it.
  if (answers_.front().kind != kind)
    throw DriverStop(std::string("the script has ") + KindName(answers_.front().kind) + " next, not an answer for " + prompt);
  Answer a = std::move(answers_.front());
  answers_.pop_front();
  return a;
}

int ScriptedDriver::MessageBox(const MessageBoxRequest& r) {
  std::string prompt = "message box \"" + r.Prompt + "\"";
  Answer a = Next(Answer::Button, prompt);
  for (int b : Offered(r.Buttons))
    if (b == a.button) return b;
  throw DriverStop(std::string("the script answers ") + ButtonName(a.button) + " to " + prompt +
                   ", which has no such button");
}

std::optional<std::string> ScriptedDriver::InputBox(const InputBoxRequest& r) {
  return Next(Answer::Input, "input box \"" + r.Prompt + "\"").text;
}

std::optional<std::string> ScriptedDriver::CommonDialog(const CommonDialogRequest& r) {
  return Next(Answer::Dialog, std::string(DialogKindName(r.Kind)) + " dialog \"" + r.DialogTitle + "\"").text;
}

void ScriptedDriver::RunModal(const std::string& formName, const std::function<bool()>& stillShowing) {
  while (stillShowing()) {
    std::string prompt = "modal form " + formName;
    // Next compares only the kind, so an answer meant for another form is caught here, before it
    // is taken. An empty queue or another kind falls through to Next, which reports those.
    if (!answers_.empty() && answers_.front().kind == Answer::Modal && !answers_.front().form.empty() &&
        !IEquals(answers_.front().form, formName))
      throw DriverStop("the script acts on " + answers_.front().form + " but the add-in shows " + prompt);
    Answer a = Next(Answer::Modal, prompt);
    if (!a.action) continue;
    // What the person does on the form is not the add-in's to handle: a VB error it raises stops
    // the run as a refused action does, through every handler of the code that showed the form.
    try {
      EndTurn();  // what the person does comes after whatever happened meanwhile
      a.action();
    } catch (const DriverStop&) {
      // Passed on unchanged; the handler below would wrap its message in a second one.
      throw;
    } catch (...) {
      throw DriverStop("the script's action on " + prompt + " failed: " +
                       CurrentError(std::current_exception()).Description);
    }
  }
}

void ScriptedDriver::Pump() {
  // Actions queued by an idle action wait for the next DoEvents.
  auto due = std::move(idle_);
  // A moved-from deque has no guaranteed content, so it is emptied before an action can queue
  // more.
  idle_.clear();
  if (!due.empty()) EndTurn();
  for (auto& action : due) action();
}

}  // namespace vb
