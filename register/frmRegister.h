// frmRegister: Register's one window. OK writes the "Register Component" and "UnRegister
// Component" commands for .dll and .ocx files; Exit leaves the registry as it is.
#pragma once

#include "forms/Controls.h"
#include "forms/Form.h"

namespace qvregister {

// Whether the last OK ended in "Could not configure your computer to use this tool.": the program
// then ends with a status that says so, whichever way the window is closed afterwards.
bool ConfigurationFailed();

class frmRegister : public vb::Form {
 public:
  frmRegister();

  vb::Label Label1{this, "Label1"};
  vb::CommandButton cmdOk{this, "cmdOk"};
  vb::Menu mnuFile{this, "mnuFile"};
  vb::Menu mnuExit{this, "mnuExit", &mnuFile};

 private:
  void cmdOk_Click();
  void mnuExit_Click();
};

}  // namespace qvregister
