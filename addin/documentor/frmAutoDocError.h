// frmAutoDocError: the Auto Documentor's own error window. Besides the error it shows the statement
// at which it happened, the parameters of the failing procedure and the code it was reading, and
// writes all of it into AutoDocumentorError.log beside the project. Every report gets a fresh
// window, shown modally; it is the reporter of the documentor's error route.
#pragma once

#include <optional>
#include <string>

#include "core/AutoDocErrorRoute.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "vbrt/errors/VbError.h"

namespace qv {

class frmAutoDocError : public vb::Form {
 public:
  frmAutoDocError();

  // Set before the window loads: it reads the error then.
  std::optional<vb::VbError> Error;
  std::string mstrProcCode;
  std::string mstrModCode;

  // Fills the line number, parameters and code (the module code first, as the box is ticked).
  void ErrorData(const std::string& strProcCode, const std::string& strModCode, const std::string& strLineNumber,
                 const std::string& strParameters);

  // The log file's full name: the active project's folder + "AutoDocumentorError.log".
  static std::string LogPath();
  // The log's text, from the boxes as they stand.
  std::string LogText() const;

  vb::Label lblUserMessage{this, "lblUserMessage"};
  vb::Label lblErrorNo{this, "lblErrorNo"};
  vb::TextBox txtErrorNo{this, "txtErrorNo"};
  vb::Label lblSource{this, "lblSource"};
  vb::TextBox txtSource{this, "txtSource"};
  vb::Label lblDesc{this, "lblDesc"};
  vb::TextBox txtDescription{this, "txtDescription"};
  vb::Label lblLineNumber{this, "lblLineNumber"};
  vb::TextBox txtLineNumber{this, "txtLineNumber"};
  vb::CheckBox chkCodeType{this, "chkCodeType"};
  vb::Label lblParameters{this, "lblParameters"};
  vb::TextBox txtParameters{this, "txtParameters"};
  vb::Label lblCode{this, "lblCode"};
  vb::TextBox txtCode{this, "txtCode"};
  vb::CommandButton cmdLog{this, "cmdLog"};
  vb::CommandButton cmdClose{this, "cmdClose"};

 private:
  void Form_Load();
  void Form_Resize();
  void chkCodeType_Click();
  void cmdLog_Click();
};

// The route's window: a fresh frmAutoDocError with the error and its data, shown modally and let go.
void ShowAutoDocError(const vb::VbError& error, const AutoDocErrorData& data);

}  // namespace qv
