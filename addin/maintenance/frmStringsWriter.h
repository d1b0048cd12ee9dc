// frmStringsWriter: exports the captions of a project's forms, user controls and property pages
// (the form's own and those of its labels, buttons, frames, check boxes and option buttons) into
// text files, one caption a line, optionally numbered and closed with a full stop; one file per
// component or one for the project.
#pragma once

#include <optional>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"
#include "vbide/VBE.h"
#include "vbrt/files/Files.h"

namespace qv {

class frmStringsWriter : public vb::Form {
 public:
  frmStringsWriter();

  vbide::VBE* VBInstance = nullptr;

  vb::Label lblType{this, "lblType"};
  vb::ComboBox cboSelection{this, "cboSelection"};
  vb::Frame fraSetup{this, "fraSetup"};
  vb::CheckBox chkTag{this, "chkTag", fraSetup};
  vb::CheckBox chkFullStop{this, "chkFullStop", fraSetup};
  vb::CheckBox chkUseOneFile{this, "chkUseOneFile", fraSetup};
  vb::Label lblLocation{this, "lblLocation", fraSetup};
  vb::TextBox txtLocation{this, "txtLocation", fraSetup};
  vb::CommandButton cmdFile{this, "cmdFile", fraSetup};
  vb::CommandButton cmdGenerate{this, "cmdGenerate"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};
  vb::Menu mnuFile{this, "mnuFile"};
  vb::Menu mnuOptions{this, "mnuOptions", &mnuFile};
  vb::Menu mnuGeneral{this, "mnuGeneral", &mnuOptions};
  vb::Menu mnuFileSep{this, "mnuFileSep", &mnuFile};
  vb::Menu mnuExit{this, "mnuExit", &mnuFile};
  vb::Menu mnuHelp{this, "mnuHelp"};
  vb::Menu mnuContents{this, "mnuContents", &mnuHelp};
  vb::Menu mnuSpebar3{this, "mnuSpebar3", &mnuHelp};
  vb::Menu mnuAbout{this, "mnuAbout", &mnuHelp};

 private:
  void Form_Load();
  void Form_Resize();
  void cboSelection_Click();
  void txtLocation_Change();
  void cmdFile_Click();
  void cmdGenerate_Click();
  // False after a failure, which it has reported.
  bool GenerateFile(vbide::VBComponent& component, long startId, bool& captionWritten);
  // Closes the file being written, raising what its close met; false, for the run's way out
  // after a failure.
  bool CloseOutput();

  bool UseOneFile() const { return mblnUseOneFile; }
  void UseOneFile(bool value) { mblnUseOneFile = value; }

  bool mblnUseOneFile = false;
  std::optional<vb::TextStream> mobjOutput;
  std::optional<vb::FileSystemObject> mobjFileSystem;
};

// A caption worth writing: not blank, ">>", "..." or "....".
bool IsCaptionWritable(std::string_view caption);

}  // namespace qv
