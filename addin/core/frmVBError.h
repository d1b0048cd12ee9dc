// frmVBError: the error window every procedure of the add-in reports through. It shows the
// error's number, source and description, takes the user's own account of how it happened, and
// can open an e-mail to support with all of it. Each report uses a fresh instance, shown modally.
#pragma once

#include <optional>
#include <string>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/RichTextBox.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

class frmVBError : public vb::Form {
 public:
  // The error to show: the window reads it once while it loads and lets it go.
  explicit frmVBError(vb::VbError error);

  std::optional<vb::VbError> Error;

  vb::Label lblUserMessage{this, "lblUserMessage"};
  vb::Label lblErrorNo{this, "lblErrorNo"};
  vb::TextBox txtErrorNo{this, "txtErrorNo"};
  vb::Label lblSource{this, "lblSource"};
  vb::TextBox txtSource{this, "txtSource"};
  vb::Label lblDesc{this, "lblDesc"};
  vb::TextBox txtDescription{this, "txtDescription"};
  vb::Label lblReproduce{this, "lblReproduce"};
  vb::RichTextBox txtReproduce{this, "txtReproduce"};
  vb::CommandButton cmdEmail{this, "cmdEmail"};
  vb::CommandButton cmdClose{this, "cmdClose"};

  // "mailto:" + the support address + "?Subject=" + subject + "&body=" + body, subject and body
  // percent-encoded.
  std::string EmailAddress() const;
  // gstrAppName + " v" + major.minor.revision + " Bug Report".
  static std::string EmailSubject();
  // The mail body as composed, before encoding: the four texts in one line.
  std::string EmailBody() const;

 private:
  void Form_Load();
  void Form_Resize();
  void cmdEmail_Click();
  void cmdClose_Click();
};

// The run time's reporter: a fresh error window shown modally, released when it closes.
void ShowErrorWindow(const vb::VbError& error);
// Makes the error window the reporter of every vb::Guard; returns the reporter it replaces, for the
// add-in to put back when it is unloaded.
vb::ErrorReporter InstallErrorWindow();

}  // namespace qv
