// frmTabController: the controls of one form designer as a containment tree in tab order. The
// user moves nodes past their neighbours, then writes the order back to the designer (Set) or
// copies it as code lines (Write Tab Order), and can take single controls out of the tab flow.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "designer/ToolMenus.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ImageList.h"
#include "forms/ListView.h"
#include "designer/ShownControl.h"
#include "vbide/VBComponent.h"
#include "vbide/VBE.h"
#include "vbide/designer/VBForm.h"

namespace qv {

inline constexpr std::string_view TabControllerName = "Tab Controller";
// "1" numbers Write Tab Order's lines by their place in the tree, else they carry the present
// tab indexes.
inline constexpr std::string_view KeyUseCurrentTabOrder = "ertervtreb400teyrtyerty";

// The sort code of a tab index ("TABINDEX"): two characters that sort as the numbers do for
// 0 to 701. Any other kind returns the value unchanged.
std::string GetAlphaCode(std::string_view value, std::string_view kind);
// The part of a node's Tag between <TEXT> and </TEXT> ("TEXT"), else between <TABINDEX> and
// </TABINDEX>.
std::string GetText(std::string_view tag, std::string_view kind);
bool Is_Key_In_FullPath(std::string_view path, std::string_view key);
// The control's position (from 1) among the designer's controls for a node key (a name, or a
// name with "(" index ")"); 0 when none matches.
long Find_Control_Index(std::string_view key, vbide::VBControls& controls);

class frmTabController : public vb::Form {
 public:
  frmTabController();

  vbide::VBE* VBInstance = nullptr;

  // Builds the tree of the component selected in the IDE and sorts it; true when it holds a
  // control.
  bool LoadControls();
  void DoExpand();

  // The tree's own routines.
  bool Load_Controls(vb::TreeView& tree);
  void Add_Controls(vb::TreeView& tree, const vbide::VBControlRef& control, vb::Node* parent);
  bool Does_Control_Have_TabIndex_Property(vbide::VBControl& control);
  bool Does_Control_Have_TabStop_Property(vbide::VBControl& control);
  std::string Find_ImageList_Key(std::string_view className);
  void Do_Sort();
  void SortTree(vb::Node* node);
  void ChangeTreeText(vb::Node* node, std::string_view kind);
  void SwapNodes(vb::Node* node, int direction);

  // The code lines of the tree's order, as Write Tab Order puts them on the clipboard.
  std::string GetTabOrderList();

  ToolMenus menus{this,
                  "mnuTabControllerOptions",
                  "&Tab Controller...",
                  [this] { mnuTabControllerOptions_Click(); },
                  "mnuGeneralOptions",
                  "&General Options...",
                  "TabController.html",
                  [this] { cmdClose_Click(); }};

  vb::TreeView treControls{this, "treControls"};
  vb::ImageList ilsControlIcons{this, "ilsControlIcons"};
  vb::CommandButton cmdUp{this, "cmdUp"};
  vb::CommandButton cmdDown{this, "cmdDown"};
  vb::CommandButton cmdRefresh{this, "cmdRefresh"};
  vb::CommandButton cmdExpand{this, "cmdExpand"};
  vb::CommandButton cmdCollapse{this, "cmdCollapse"};
  vb::CommandButton cmdWriteTabOrder{this, "cmdWriteTabOrder"};
  vb::CommandButton cmdRemoveFromFlow{this, "cmdRemoveFromFlow"};
  vb::CommandButton cmdSet{this, "cmdSet"};
  vb::CommandButton cmdClose{this, "cmdClose"};

 private:
  void Form_Load();
  void Form_Resize();
  void cmdUp_Click();
  void cmdDown_Click();
  void cmdRefresh_Click();
  void cmdExpand_Click();
  void cmdCollapse_Click();
  void cmdWriteTabOrder_Click();
  void cmdRemoveFromFlow_Click();
  void cmdSet_Click();
  void cmdClose_Click();
  void treControls_NodeClick(vb::Node& node);
  void mnuTabControllerOptions_Click();

  void ApplyTabOrder();
  // The designer control of a node, on the form the tree was built from.
  vbide::VBControl& ControlOf(const vb::Node& node);
  // The same, through the controls read once for a walk over the whole tree.
  vbide::VBControl& ControlOf(const vb::Node& node, const ShownControls& shown);
  vbide::VBForm& Designer();

  // The form the tree shows: every command works on it, whatever is selected in the IDE since.
  std::shared_ptr<vbide::VBComponent> component_;
};

}  // namespace qv
