// frmAutoCoder: the Auto Coder. One run gives every Sub and Function of the module in the active
// code window an error handler of the chosen kind (standard or one of the person's templates) and
// a procedure header, error handlers first, with progress shown; then the window closes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codemodel/ProcedureHeader.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbide/VBE.h"

namespace qv {

// The window's name for its stored geometry, and its title.
inline constexpr std::string_view AutoCoderName = "Auto Coder";

class frmAutoCoder : public vb::Form {
 public:
  frmAutoCoder();

  vbide::VBE* VBInstance = nullptr;
  void GetStandardErrors();
  bool GetCustomErrors();
  void Set_Options();
  void Set_Tabs();
  void chkErrorHandlers_Click();
  void chkProcedureHeaders_Click();
  void chkUserName_Click();
  std::string Remove_Char(std::string_view text, std::string_view character);
  const std::string& UserName() const { return mstrUserName; }
  void UserName(std::string name) { mstrUserName = std::move(name); }

  vb::Menu mnuFile{this, "mnuFile"};
  vb::Menu mnuCustomErrors{this, "mnuCustomErrors", &mnuFile};
  vb::Menu mnuSep2{this, "mnuSep2", &mnuFile};
  vb::Menu mnuOptions{this, "mnuOptions", &mnuFile};
  vb::Menu mnuFileAutoCoder{this, "mnuFileAutoCoder", &mnuOptions};
  vb::Menu mnuFileGeneral{this, "mnuFileGeneral", &mnuOptions};
  vb::Menu mnuFileSep{this, "mnuFileSep", &mnuFile};
  vb::Menu mnuExit{this, "mnuExit", &mnuFile};
  vb::Menu mnuHelp{this, "mnuHelp"};
  vb::Menu mnuHelpContents{this, "mnuHelpContents", &mnuHelp};
  vb::Menu mnuSepBar2{this, "mnuSepBar2", &mnuHelp};
  vb::Menu mnuAbout{this, "mnuAbout", &mnuHelp};

  vb::Frame fraOptions{this, "fraOptions"};
  vb::CheckBox chkErrorHandlers{this, "chkErrorHandlers", &fraOptions};
  vb::ComboBox cboErrors{this, "cboErrors", &fraOptions};
  vb::CheckBox chkProcedureHeaders{this, "chkProcedureHeaders", &fraOptions};
  vb::CheckBox chkUserName{this, "chkUserName", &fraOptions};
  vb::Label lblName{this, "lblName", &fraOptions};
  vb::TextBox txtName{this, "txtName", &fraOptions};
  vb::ProgressBar prgProgress{this, "prgProgress", &fraOptions};
  vb::CommandButton cmdCreate{this, "cmdCreate"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};

  // The header settings, read once per run when the first header is written, with the rule and
  // the date text they give.
  struct HeaderSettings {
    qv::HeaderSettings Options;
    std::string Rule, DateText;
  };

 private:
  void Form_Load();
  void Form_Resize();
  void cmdCreate_Click();
  void cmdCancel_Click();
  void mnuCustomErrors_Click();
  void mnuFileAutoCoder_Click();
  void Create_Objects();
  void Progress(long startLine);

  // The error-handler pass.
  void Process_CodeModule_For_ErrorHandlers(vbide::CodeModule& cm);
  bool Handler_Exists(vbide::CodeModule& cm, long startLine, long count);

  // The headers pass.
  void Process_CodeModule_For_Headers(vbide::CodeModule& cm);
  void NewHeader(vbide::CodeModule& cm, const std::string& name, long startLine, long titleLine);
  void RefreshHeader(vbide::CodeModule& cm, long startLine, long titleLine);
  bool Header_Exists(vbide::CodeModule& cm, long startLine, long titleLine);
  bool Old_Header_Exists(vbide::CodeModule& cm, long startLine);
  bool Create_Header(vbide::CodeModule& cm, std::string_view name, std::string_view parameters,
                     std::string_view returns, long line);
  long Get_Back_Count(vbide::CodeModule& cm, long line);
  void Delete_Blank_Lines(vbide::CodeModule& cm, long first, long count);

 public:
  // The declaration's parts as the header shows them (public for their tests).
  std::string Find_Parameter_String(vbide::CodeModule& cm, long line);
  std::string Find_Procedure_Return_Type(vbide::CodeModule& cm, long line);

 private:
  const HeaderSettings& Settings();

  // A pass's own error handling: a read-only refusal goes on to the run, which ends quietly (the
  // person has been told); any other failure is reported and ends the pass.
  template <class Body>
  void RunPass(std::string_view procedure, Body&& body) {
    try {
      body();
    } catch (const vb::DriverStop&) {
      throw;
    } catch (...) {
      vb::VbError error = vb::CurrentError(std::current_exception());
      if (error.Number != vb::vbErrReadOnlyComponent) return vb::ReportError(std::move(error), Name(), procedure);
      error.Source.append(".").append(procedure);
      throw error;
    }
  }

  std::shared_ptr<vbide::CodePane> mobjCodePane;
  std::shared_ptr<vbide::CodeModule> mobjCodeModule;
  std::string mstrUserName;
  std::string mstrTabs;
  std::optional<HeaderSettings> settings_;
  bool mblnRefused = false;  // the run's handler pass refused the module
};

}  // namespace qv
