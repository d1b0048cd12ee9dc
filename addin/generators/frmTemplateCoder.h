// frmTemplateCoder: copies the event code of one control of a designer to other controls of its
// class. The template list holds the controls that have code; for the chosen one the window lists
// its procedures and the other controls of the class, and Generate appends, for every ticked
// target and procedure, a copy in which the template's name reads as the target's.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"
#include "forms/ListView.h"
#include "vbide/VBE.h"

namespace qv {

class frmTemplateCoder : public vb::Form {
 public:
  frmTemplateCoder();

  vbide::VBE* VBInstance = nullptr;
  // Lists the template candidates of the selected designer and chooses the first; false (told
  // why, if at all) when there is none.
  bool Load();
  // Whether some item of the list is ticked.
  static bool Atleast1ColumnClicked(const vb::ListView& list);

  vb::Label lblTemplateControl{this, "lblTemplateControl"};
  vb::ComboBox cboTemplateControl{this, "cboTemplateControl"};
  vb::Label lblTemplateEvents{this, "lblTemplateEvents"};
  vb::ListView lvwTemplateProcedures{this, "lvwTemplateProcedures"};
  vb::Label lblControls{this, "lblControls"};
  vb::ListView lvwControls{this, "lvwControls"};
  vb::CommandButton cmdGenerateCode{this, "cmdGenerateCode"};
  vb::CommandButton cmdClose{this, "cmdClose"};
  vb::Menu mnuFile{this, "mnuFile"};
  vb::Menu mnuOptions{this, "mnuOptions", &mnuFile};
  vb::Menu mnuGeneralOptions{this, "mnuGeneralOptions", &mnuOptions};
  vb::Menu mnuExit{this, "mnuExit", &mnuFile};
  vb::Menu mnuHelp{this, "mnuHelp"};
  vb::Menu mnuContents{this, "mnuContents", &mnuHelp};
  vb::Menu mnuAbout{this, "mnuAbout", &mnuHelp};

 private:
  void Form_Load();
  void Form_Resize();
  void cboTemplateControl_Click();
  void cmdGenerateCode_Click();
  // "Name - Class" of each control of the selected designer outside a control array (of the
  // class, when one is given); a single empty entry when there is none.
  std::vector<std::string> GetFormControls(vbide::VBE& vbe, const std::string& className);
  // False, after saying so, when the designer the lists were made from is no longer selected.
  bool StillOnListedComponent();

  std::weak_ptr<vbide::VBComponent> component_;
  std::string componentName_;
  // Name and class of each template candidate, in the order of the template list.
  std::vector<std::pair<std::string, std::string>> templates_;
  bool listed_ = false;
};

}  // namespace qv
