// The scripted user driver: it answers from a queue (tests; qvide's scripts and console have a
// driver of their own), as the one driver in charge (UserDriver.h).
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "vbrt/edge/UserDriver.h"

namespace vb {

// Answers in the order the prompts come. A prompt whose next answer is missing or of another kind
// stops the run with DriverStop naming the prompt, so a script never answers the wrong question.
class ScriptedDriver : public UserDriver {
 public:
  ScriptedDriver& Button(int button);  // the next message box: vbOK, vbYes ...
  ScriptedDriver& Input(std::string text);
  ScriptedDriver& CancelInput();
  ScriptedDriver& Path(std::string path);  // the next common dialog (a path, or a colour/font as text)
  ScriptedDriver& CancelDialog();
  // Acts for the person on the next modal form (formName "" takes any form). A modal form stays
  // up, taking further Modal answers, until an action closes it.
  ScriptedDriver& Modal(std::string formName, std::function<void()> action);
  // Runs at the next DoEvents (what the person does while the add-in works).
  ScriptedDriver& Idle(std::function<void()> action);

  size_t Pending() const { return answers_.size(); }

  int MessageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> InputBox(const InputBoxRequest& request) override;
  std::optional<std::string> CommonDialog(const CommonDialogRequest& request) override;
  void RunModal(const std::string& formName, const std::function<bool()>& stillShowing) override;
  void Pump() override;

 private:
  struct Answer {
    enum Kind { Button, Input, Dialog, Modal } kind;
    int button = 0;
    std::optional<std::string> text;
    std::string form;
    std::function<void()> action;
  };
  Answer Next(Answer::Kind kind, const std::string& prompt);

  std::deque<Answer> answers_;
  std::deque<std::function<void()>> idle_;
};

}  // namespace vb
