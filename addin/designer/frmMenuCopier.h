// frmMenuCopier: copies the whole menu structure of one saved form of the active project into the
// saved file of the form selected in the IDE, which the IDE then reloads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "designer/ToolMenus.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListView.h"
#include "vbide/VBE.h"

namespace qv {

inline constexpr std::string_view MenuCopierName = "Menu Copier";

// The text of a saved form file. Each works with the file's own line end (CR LF, or LF alone).
// The menu lines of the form, from two spaces before its first top-level "Begin VB.Menu" through
// the last menu's "End", without the line end after it; nothing when the form has no menu.
std::optional<std::string> MenuBlockOf(std::string_view formText);
// The form without its menu lines; a form without menus comes back unchanged.
std::string RemoveMenuFromFormCode(std::string_view formText);
// The form with the block (as MenuBlockOf gives it) just before its closing "End" line, its
// first line indented by three spaces; the block's line ends become the form's.
std::string InsertMenuBlock(std::string_view formText, std::string_view block);

class frmMenuCopier : public vb::Form {
 public:
  frmMenuCopier();

  vbide::VBE* VBInstance = nullptr;
  std::string mstrSelectedForm;

  // Places the window, names the target in the caption and lists the sources: "True" with at
  // least one, "False" with none, "Select Form" with no component selected.
  std::string SetUpForm(const std::string& strFormName);
  std::string LoadFormsWithMenus();
  void UpdateFormWithMenus();

  ToolMenus menus{this, "MenuCopier.html", [this] { cmdClose_Click(); }};

  vb::Frame fraMenus{this, "fraMenus"};
  vb::ListView lvwMenus{this, "lvwMenus", &fraMenus};
  vb::CommandButton cmdUpdate{this, "cmdUpdate"};
  vb::CommandButton cmdClose{this, "cmdClose"};

 private:
  void Form_Load();
  void Form_Resize();
  void cmdUpdate_Click();
  void cmdClose_Click();
};

}  // namespace qv
