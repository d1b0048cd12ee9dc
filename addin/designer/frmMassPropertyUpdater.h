// frmMassPropertyUpdater: sets one design-time property to one value on every control of a form
// designer that has it (optionally the form itself, optionally every designer of the project).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"
#include "designer/ToolMenus.h"
#include "vbide/VBE.h"

namespace qv {

inline constexpr std::string_view MassPropertyUpdaterName = "Mass Property Updater";

// The property names of the component's designer: one control per class contributes its
// properties, the form's own names join when includeForm; sorted without regard to case, each
// name once, with empty elements between them that callers skip.
std::vector<std::string> GetUniqueProperties(vbide::VBComponent& component, bool includeForm);

class frmMassPropertyUpdater : public vb::Form {
 public:
  frmMassPropertyUpdater();

  vbide::VBE* VBInstance = nullptr;

  void LoadProps();
  // Sets the property on the component's designer; the first failing assignment ends it.
  void UpdateControlProperty(vbide::VBComponent& component, const std::string& property, const std::string& value,
                             const std::string& fontSize, const std::string& fontStyle);

  ToolMenus menus{this, "MassPropertyUpdater.html", [this] { cmdClose_Click(); }};

  vb::Frame fraProperties{this, "fraProperties"};
  vb::Label lblProperties{this, "lblProperties", &fraProperties};
  vb::ComboBox cboProps{this, "cboProps", &fraProperties};
  vb::Label lblValue{this, "lblValue", &fraProperties};
  vb::TextBox txtValue{this, "txtValue", &fraProperties};
  vb::Label lblSize{this, "lblSize", &fraProperties};
  vb::TextBox txtFontSize{this, "txtFontSize", &fraProperties};
  vb::Label lblStyle{this, "lblStyle", &fraProperties};
  vb::ComboBox cboFontStyle{this, "cboFontStyle", &fraProperties};
  vb::CheckBox chkIncludeForm{this, "chkIncludeForm", &fraProperties};
  vb::CheckBox chkApplyProject{this, "chkApplyProject", &fraProperties};
  vb::CommandButton cmdUpdate{this, "cmdUpdate"};
  vb::CommandButton cmdClose{this, "cmdClose"};

 private:
  void Form_Load();
  void Form_Resize();
  void cboProps_Click();
  void chkIncludeForm_Click();
  void cmdUpdate_Click();
  void cmdClose_Click();
  void FillProps();
};

}  // namespace qv
