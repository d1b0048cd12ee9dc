/*
 * Shows the controls of one form designer as a tree ordered by tab index, lets the user reorder
 * it, and writes the result back or copies it as code lines. Load_Controls builds the nodes from
 * the designer, and Do_Sort orders them by lending them sort codes as texts for a moment. Moves
 * change the tree alone until Set runs ApplyTabOrder, so a reload in between starts again from the
 * designer's values. A node's Key leads back to its control, and its Tag keeps the tab index and
 * display text read at load time.
 */
#include "designer/frmTabController.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/Launchers.h"
#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "designer/ControlIcons.h"
#include "designer/colNodes.h"
#include "designer/frmTabControllerOptions.h"
#include "vbrt/edge/App.h"
#include "vbrt/runtime/Clipboard.h"
#include "vbrt/runtime/Conversions.h"
#include "designer/ShownControl.h"
#include "designer/WindowSize.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/ObjectRef.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "frmTabController";
// Key of the root node, which stands for the form and not for a control; the commands compare
// against it before they look up a control.
constexpr std::string_view kRootKey = "Parent";
constexpr long kMinWidth = 5505;
constexpr long kMinHeight = 5235;
// Distance from one button's top to the next; with buttons 420 high it leaves 80 between them.
constexpr long kButtonGap = 500;

// Registration happens as a side effect of initialising this constant. A launch that finds nothing
// to show unloads the window instead of opening an empty tree.
const bool kLauncher = RegisterLauncher<frmTabController>("Show_TabController", [](frmTabController& w, Launch&) {
  if (!w.LoadControls()) return SetUpResult::Unload;
  w.DoExpand();
  return SetUpResult::Show;
});

// Calls visit for each node from `first` on through its siblings, each followed by everything
// below it: the tree's tab order.
template <class Visit>
void PreOrder(vb::Node* first, Visit&& visit) {
  for (vb::Node* n = first; n; n = n->Next()) {
    visit(*n);
    PreOrder(n->Child(), visit);
  }
}

// InStr counts from 1 and gives 0 for no match. For "<TEXT>cmdOK</TEXT>" start is 1, from is 7 and
// end is 12, so five characters come back. Without the closing mark the rest of the text is
// returned, without the opening one an empty string.
std::string Between(std::string_view text, std::string_view open, std::string_view close) {
  const long start = vb::InStr(text, open);
  if (start == 0) return {};
  const long from = start + static_cast<long>(open.size());
  const long end = vb::InStr(from, text, close);
  return end == 0 ? vb::Mid(text, from) : vb::Mid(text, from, end - from);
}

}  // namespace

std::string GetAlphaCode(std::string_view value, std::string_view kind) {
  return vb::Guard(kModule, "GetAlphaCode", std::string(), [&] {
    if (kind != "TABINDEX") return std::string(value);
    const long n = vb::CLng(std::string(value));
    // Counts in base 27, with '@' as the zero of the second letter because it sorts just before
    // 'A'. So 0 gives "A@", 26 gives "AZ", 27 gives "B@" and 28 gives "BA"; plain digits would put
    // 10 before 2.
    return std::string{static_cast<char>(65 + n / 27), static_cast<char>(64 + n % 27)};
  });
}

std::string GetText(std::string_view tag, std::string_view kind) {
  return vb::Guard(kModule, "GetText", std::string(), [&] {
    return kind == "TEXT" ? Between(tag, "<TEXT>", "</TEXT>") : Between(tag, "<TABINDEX>", "</TABINDEX>");
  });
}

// The added backslash makes a match mean "below this node": with the key "Form1\Frame1", the path
// "Form1\Frame1\Text1" matches, while "Form1\Frame1" itself and "Form1\Frame10\Text1" do not.
bool Is_Key_In_FullPath(std::string_view path, std::string_view key) {
  return vb::Guard(kModule, "Is_Key_In_FullPath", false,
                   [&] { return vb::InStr(path, std::string(key) + "\\") > 0; });
}

long Find_Control_Index(std::string_view key, vbide::VBControls& controls) {
  return vb::Guard(kModule, "Find_Control_Index", 0L, [&] { return FindShownControl(key, controls); });
}

frmTabController::frmTabController() : Form("frmTabController") {
  Caption(std::string(TabControllerName));
  Move(500, 500, kMinWidth, kMinHeight);

  LoadControlIcons(ilsControlIcons,
                   {"CheckBox", "SSTab", "SSActiveTabPanel", "Unknown", "Controls", "ComboBox", "CommandButton",
                    "Frame", "Grid", "Image", "ImageCombo", "Label", "GridEX", "SSActiveTabs", "SSActiveToolbars",
                    "ListBox", "ListView", "OptionButton", "PictureBox", "TextBox", "Drive", "DTPicker", "File",
                    "Folder", "HScrollBar", "MonthView", "MSFlexGrid", "MaskEdBox", "RichTextBox", "WebBrowser",
                    "Slider", "Tab", "UpDown", "VScrollBar", "vsFlexArray"});
  // The margins of 810 and 1320 are the ones Form_Resize uses, so the two places must change
  // together.
  treControls.Move(120, 120, kMinWidth - 810, kMinHeight - 1320);
  const std::pair<vb::CommandButton*, const char*> pictureButtons[] = {
      {&cmdUp, "Move Control Up"},
      {&cmdDown, "Move Control Down"},
      {&cmdRefresh, "Refresh"},
      {&cmdExpand, "Expand All"},
      {&cmdCollapse, "Collapse All"},
      {&cmdWriteTabOrder, "Write Tab Order"},
      {&cmdRemoveFromFlow, "Remove Current Control From Tab Flow"}};
  for (const auto& [button, tip] : pictureButtons) {
    button->Style(1);
    button->ToolTipText(tip);
    // The buttons all start at the same spot; Form_Load spreads them downwards and Form_Resize
    // keeps them at the right edge.
    button->Move(kMinWidth - 660, 120, 420, 420);
  }
  cmdSet.Caption("&Set");
  cmdClose.Caption("&Close");
  cmdClose.Cancel(true);

  On(Load, &frmTabController::Form_Load);
  On(Resize, &frmTabController::Form_Resize);
  On(cmdUp.Click, &frmTabController::cmdUp_Click);
  On(cmdDown.Click, &frmTabController::cmdDown_Click);
  On(cmdRefresh.Click, &frmTabController::cmdRefresh_Click);
  On(cmdExpand.Click, &frmTabController::cmdExpand_Click);
  On(cmdCollapse.Click, &frmTabController::cmdCollapse_Click);
  On(cmdWriteTabOrder.Click, &frmTabController::cmdWriteTabOrder_Click);
  On(cmdRemoveFromFlow.Click, &frmTabController::cmdRemoveFromFlow_Click);
  On(cmdSet.Click, &frmTabController::cmdSet_Click);
  On(cmdClose.Click, &frmTabController::cmdClose_Click);
  On(treControls.NodeClick, &frmTabController::treControls_NodeClick);
  // Node texts are the tool's own; none may be edited.
  treControls.BeforeLabelEdit.Bind([](int& cancel) { cancel = 1; });
}

void frmTabController::Form_Load() {
  menus.Loaded();
  vb::Try([&] {
    vb::CommandButton* stack[] = {&cmdUp, &cmdDown, &cmdRefresh, &cmdExpand, &cmdCollapse, &cmdWriteTabOrder,
                                  &cmdRemoveFromFlow};
    // Each button is placed from the one before it, so the array order is the order on screen:
    // tops run 120, 620, 1120 and so on to 3120.
    for (int i = 1; i < 7; ++i) stack[i]->Top(stack[i - 1]->Top() + kButtonGap);
  });
}

void frmTabController::Form_Resize() {
  // Nothing is laid out when KeepMinimumSize returns false.
  if (!KeepMinimumSize(*this, kMinWidth, kMinHeight)) return;
  // Each placement has its own Try, so one that fails does not hold up the others.
  auto step = [](auto&& body) { vb::Try(body); };
  step([&] { treControls.Width(Width() - 810); });
  step([&] { treControls.Height(Height() - 1320); });
  for (vb::CommandButton* b :
       {&cmdUp, &cmdDown, &cmdRefresh, &cmdExpand, &cmdCollapse, &cmdWriteTabOrder, &cmdRemoveFromFlow})
    step([&] { b->Left(Width() - 660); });
  // Needs the tree's new height, and the Set button then needs this button's new left edge, so
  // these steps must stay in this order. At the minimum size Close lands at 3540, 4135 and Set at
  // 2240, 4135.
  step([&] { cmdClose.Move(Width() - 1965, treControls.Top() + treControls.Height() + 100, 1215, 375); });
  step([&] { cmdSet.Move(cmdClose.Left() - 1300, cmdClose.Top(), 1215, 375); });
}

// ---- the tree ----

vbide::VBForm& frmTabController::Designer() { return vb::Obj(vb::Obj(component_).Designer()); }

// Searches the controls anew on each call, which suits a single node; walks over the whole tree
// use the overload that takes a ShownControls.
vbide::VBControl& frmTabController::ControlOf(const vb::Node& node) {
  auto& controls = Designer().VBControls();
  return vb::Obj(controls.Item(Find_Control_Index(node.Key(), controls)));
}

vbide::VBControl& frmTabController::ControlOf(const vb::Node& node, const ShownControls& shown) {
  return vb::Obj(Designer().VBControls().Item(shown.Find(node.Key())));
}

bool frmTabController::LoadControls() {
  vb::Screen().MousePointer = vb::vbHourglass;
  vb::DoEvents();
  const bool loaded = Load_Controls(treControls);
  // Runs even after a failed load, where Do_Sort finds no nodes and returns at once.
  Do_Sort();
  vb::Screen().MousePointer = vb::vbDefault;
  vb::DoEvents();
  return loaded;
}

void frmTabController::DoExpand() {
  for (const auto& node : treControls.Nodes()) node->Expanded(true);
}

// Gives true only when the whole load ran through and at least one control got a node. An error or
// a tree with nothing but its root gives false, and the latter also tells the user.
bool frmTabController::Load_Controls(vb::TreeView& tree) {
  bool loaded = false;
  vb::Try([&] {
    tree.Nodes().Clear();
    // The window keeps to the form it opened on; a later selection in the IDE does not move it.
    if (!component_) component_ = vb::Obj(VBInstance).SelectedVBComponent();
    vbide::VBForm& designer = Designer();
    // The root gets no Tag. That is why ChangeTreeText leaves the component's name on it while the
    // other nodes change their texts.
    vb::Node& root = tree.Nodes().Add(nullptr, vb::tvwLast, std::string(kRootKey), component_->Name(),
                                      ilsControlIcons.ListImages().Item("Controls").Index());
    for (const vbide::VBControlRef& control : designer.ContainedVBControls()) Add_Controls(tree, control, &root);
    qv::SetRedraw(tree, true);
    if (tree.Nodes().Count() == 1) {
      vb::MsgBox("No suitable controls found!", vb::vbExclamation);
      return;
    }
    loaded = true;
  });
  return loaded;
}

// Recurses through the containers, with a Guard around each control, so a failure in one does not
// keep its siblings out of the tree.
void frmTabController::Add_Controls(vb::TreeView& tree, const vbide::VBControlRef& control, vb::Node* parent) {
  vb::Guard(kModule, "Add_Controls", [&] {
    vbide::VBControl& c = vb::Obj(control);
    // A control out of the tab flow gets no node; what it holds goes under the nearest node above.
    vb::Node* node = parent;
    if (Does_Control_Have_TabIndex_Property(c) && Does_Control_Have_TabStop_Property(c)) {
      const std::string name = c.Properties("Name").Value().ToText();
      // An index of -1 marks a control outside any control array. Element 2 of txtName gets the
      // key "txtName(2)", which keeps the elements of one array apart and is the form
      // Find_Control_Index looks up.
      const long index = vb::CLng(c.Properties("Index").Value().ToText());
      const std::string suffix = index == -1 ? std::string() : "(" + std::to_string(index) + ")";
      const std::string& cls = c.ClassName();
      std::string text = name;
      // A control of another library with one of these class names may have no Caption line
      // (nor a text there): its caption is empty.
      if (cls == "Label" || cls == "CommandButton" || cls == "Frame") {
        const vbide::ControlProperty* caption = c.Properties().Find("Caption");
        // A button cmdOK with the caption Save shows as "cmdOK (Save)", and as element 2 of an
        // array as "cmdOK (Save)(2)".
        text += " (" + RemoveSingleAmps(caption ? caption->Value().ToText() : std::string()) + ")";
      }
      text += suffix;
      // Converted before the node is added, so a value that is no number raises its error while
      // the tree is still unchanged.
      const std::string tabIndex =
          std::to_string(vb::CLng(vb::Trim(c.Properties("TabIndex").Value().ToText())));
      node = &tree.Nodes().Add(parent, vb::tvwChild, name + suffix, text,
                               ilsControlIcons.ListImages().Item(Find_ImageList_Key(cls)).Index());
      // Holds both texts the node switches between, for example
      // "<TABINDEX>3</TABINDEX><TEXT>txtName</TEXT>". SwapNodes must carry it along, since
      // GetTabOrderList skips nodes without a Tag.
      node->Tag = "<TABINDEX>" + tabIndex + "</TABINDEX><TEXT>" + text + "</TEXT>";
    }
    for (const vbide::VBControlRef& inner : c.ContainedVBControls()) Add_Controls(tree, inner, node);
  });
}

bool frmTabController::Does_Control_Have_TabIndex_Property(vbide::VBControl& control) {
  // Try gives true when its body failed, so any error on reading the value counts as having no
  // TabIndex.
  return !vb::Try([&] { control.Properties("TabIndex").Value(); });
}

// Returns the value of TabStop, not just whether it exists: false means the control has it
// switched off. Labels, and controls that do not support the property, count as true and so stay
// in the tree. Other errors pass on to Add_Controls, which then leaves the control out.
bool frmTabController::Does_Control_Have_TabStop_Property(vbide::VBControl& control) {
  return vb::Rethrow(kModule, "Does_Control_Have_TabStop_Property", [&] {
    if (control.ClassName() == "Label") return true;
    bool tabStop = true;
    vb::IgnoreErrors({vb::vbErrMethodNotSupported}, [&] { tabStop = control.Properties("TabStop").Value().AsBoolean(); });
    return tabStop;
  });
}

std::string frmTabController::Find_ImageList_Key(std::string_view className) {
  return FindControlIconKey(ilsControlIcons, className, kModule, "Find_ImageList_Key");
}

// The tree can sort by node text alone, so the texts become sort codes, the levels are sorted, and
// the display texts come back from the Tags. Redrawing is off meanwhile, which keeps the codes
// from showing.
void frmTabController::Do_Sort() {
  vb::Guard(kModule, "Do_Sort", [&] {
    if (treControls.Nodes().Count() == 0) return;
    qv::SetRedraw(treControls, false);
    vb::Node* root = treControls.FirstRoot();
    ChangeTreeText(root, "TABINDEX");
    treControls.Sorted(true);
    // Switched off again before the names return, so that the order stays the one of the codes and
    // later moves are not sorted away.
    treControls.Sorted(false);
    root->Sorted(true);
    root->Sorted(false);
    SortTree(root);
    ChangeTreeText(root, "TEXT");
    qv::SetRedraw(treControls, true);
  });
}

// Sorted on a node orders the children of that node, hence the recursion to reach the deeper
// levels.
void frmTabController::SortTree(vb::Node* node) {
  vb::Guard(kModule, "SortTree", [&] {
    for (vb::Node* n = node; n; n = n->Next()) {
      if (n->Child()) SortTree(n->Child());
      n->Sorted(true);
      n->Sorted(false);
    }
  });
}

void frmTabController::ChangeTreeText(vb::Node* node, std::string_view kind) {
  vb::Guard(kModule, "ChangeTreeText", [&] {
    for (vb::Node* n = node; n; n = n->Next()) {
      if (n->Child()) ChangeTreeText(n->Child(), kind);
      // With "TABINDEX" a node of tab index 3 reads "AC"; with "TEXT" it gets its display text
      // back.
      if (!n->Tag.empty()) n->Text = GetAlphaCode(GetText(n->Tag, kind), kind);
    }
  });
}

// Moves the neighbour to the other side of the node instead of the node itself, so the selected
// node and what lies below it are not rebuilt. Direction 0 moves the node up, any other value
// down. The first or last of its siblings has no neighbour on that side and stays put.
void frmTabController::SwapNodes(vb::Node* node, int direction) {
  vb::Try([&] {
    if (!node) return;
    vb::Node* neighbour = direction == 0 ? node->Previous() : node->Next();
    if (!neighbour) return;
    auto& nodes = treControls.Nodes();
    auto& images = ilsControlIcons.ListImages();
    // What lies below the neighbour, in the order shown, so that a parent is always put back
    // before its children and siblings keep the order earlier moves gave them.
    colNodes saved;
    const std::string path = neighbour->FullPath();
    PreOrder(treControls.FirstRoot(), [&](vb::Node& n) {
      if (!Is_Key_In_FullPath(n.FullPath(), path)) return;
      saved.Add(n.Text, static_cast<short>(n.Index()), n.Tag, n.Parent()->Key(), n.Key(), images.Item(n.Image).Key(),
                0, 0, n.Expanded(), n.Key());
    });
    // Copied out because the neighbour is gone after Remove, which also takes everything below it.
    const std::string key = neighbour->Key(), text = neighbour->Text, tag = neighbour->Tag;
    const int image = neighbour->Image;
    const bool expanded = neighbour->Expanded();
    nodes.Remove(neighbour->Index());
    // Moving B up in A, B removes A and adds it after B, which gives B, A; moving down puts the
    // next sibling in front.
    vb::Node& moved = nodes.Add(node, direction == 0 ? vb::tvwNext : vb::tvwPrevious, key, text, image);
    moved.Tag = tag;
    moved.Expanded(expanded);
    for (const auto& record : saved) {
      // The parent is found by key, which works because the records run from parent to child.
      // Adding as last child keeps the siblings in their saved order.
      vb::Node& restored = nodes.Add(&nodes.Item(record->Parent), vb::tvwChild, record->Key, record->Text,
                                     images.Item(record->Image).Index(), 0);
      restored.Tag = record->Tag;
      restored.Expanded(record->ExpandedState);
    }
  });
}

// ---- commands ----

void frmTabController::cmdUp_Click() {
  vb::Guard(kModule, "cmdUp_Click", [&] { SwapNodes(treControls.SelectedItem(), 0); });
}

void frmTabController::cmdDown_Click() {
  vb::Try([&] { SwapNodes(treControls.SelectedItem(), 1); });
}

void frmTabController::cmdRefresh_Click() {
  vb::Guard(kModule, "cmdRefresh_Click", [&] {
    // Reads the designer again, so moves not yet written with Set are dropped.
    LoadControls();
    DoExpand();
  });
}

void frmTabController::cmdExpand_Click() {
  vb::Guard(kModule, "cmdExpand_Click", [&] { DoExpand(); });
}

void frmTabController::cmdCollapse_Click() {
  vb::Guard(kModule, "cmdCollapse_Click", [&] {
    // The root stays open, so the controls directly on the form remain in view.
    for (const auto& node : treControls.Nodes()) node->Expanded(node->Key() == kRootKey);
  });
}

std::string frmTabController::GetTabOrderList() {
  std::string text;
  vb::Guard(kModule, "GetTabOrderList", [&] {
    const bool numbered = Options::ReadFlag(KeyUseCurrentTabOrder, false);
    long counter = 0;
    std::optional<ShownControls> shown;
    // Filled only for lines that carry the present indexes; the numbered way does not touch the
    // designer, and shown must not be dereferenced there.
    if (!numbered) shown.emplace(Designer().VBControls());
    // A node that fails ends its level: it, what lies below it and its later siblings are left
    // out, and the walk goes on after its parent.
    std::function<void(vb::Node*)> lines = [&](vb::Node* first) {
      vb::Guard(kModule, "GetTabOrderList", [&] {
        for (vb::Node* n = first; n; n = n->Next()) {
          if (!vb::Trim(n->Tag).empty()) {
            // Numbered, a Frame1 holding Text1 and followed by cmdOK gives 0, 1 and 2, the same
            // count ApplyTabOrder makes.
            const long number =
                numbered ? counter : vb::CLng(ControlOf(*n, *shown).Properties("TabIndex").Value().ToText());
            text += n->Key() + ".TabIndex = " + std::to_string(number) + "\r\n";
            ++counter;
          }
          lines(n->Child());
        }
      });
    };
    if (vb::Node* root = treControls.FirstRoot()) lines(root->Child());
  });
  return text;
}

void frmTabController::cmdWriteTabOrder_Click() {
  vb::Guard(kModule, "cmdWriteTabOrder_Click", [&] {
    std::string text = GetTabOrderList();
    if (vb::Trim(text).empty()) return;
    // Drops the CR LF after the last line. The check above makes sure there is a line to cut from.
    text.resize(text.size() - 2);
    vb::Clipboard().Clear();
    vb::Clipboard().SetText(text, vb::vbCFText);
  });
}

void frmTabController::ApplyTabOrder() {
  // Error 91 when the form's designer is gone, before anything is written.
  vbide::VBForm& designer = Designer();
  const ShownControls shown(designer.VBControls());
  // Each node's place in the tree is its TabIndex; the form takes the whole order at once, so
  // that turning a large form's order round costs one pass. A control gone from the designer
  // is passed over and keeps its place in the count; a label has no TabStop.
  std::vector<std::pair<vbide::VBControl*, long>> order;
  long position = 0;
  // Any other failure ends the walk, and what was written before it stays.
  vb::Try([&] {
    if (vb::Node* root = treControls.FirstRoot()) {
      PreOrder(root->Child(), [&](vb::Node& n) {
        vb::IgnoreErrors({vb::vbErrElementNotFound}, [&] {
          vbide::VBControl& control = ControlOf(n, shown);
          // A control without a TabIndex is left out of the order, yet its position is still
          // counted below. If the second of three nodes drops out, the others get 0 and 2.
          if (!control.Properties().Find("TabIndex")) return;
          order.emplace_back(&control, position);
        });
        ++position;
      });
    }
  });
  vb::Try([&] {
    designer.SetTabIndexes(order);
    // Also puts a control back into the tab flow if its TabStop was switched off after the tree
    // was loaded.
    for (const auto& [control, tabIndex] : order)
      vb::IgnoreErrors({vb::vbErrMethodNotSupported},
                       [&] { control->Properties("TabStop").SetValue(vbide::PropertyValue(true)); });
  });
}

void frmTabController::cmdSet_Click() {
  vb::Screen().MousePointer = vb::vbHourglass;
  vb::Guard(kModule, "cmdSet_Click", [&] {
    ApplyTabOrder();
    // Saved only for a normal window, so the bounds of a minimised or maximised one are not
    // stored.
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, TabControllerName);
  });
  // Stands outside the Guard so that the pointer is reset after a failure too.
  vb::Screen().MousePointer = vb::vbDefault;
}

void frmTabController::cmdRemoveFromFlow_Click() {
  vb::Guard(kModule, "cmdRemoveFromFlow_Click", [&] {
    vb::Node* node = treControls.SelectedItem();
    if (!node) {
      cmdRemoveFromFlow.Enabled(false);
      return;
    }
    if (node->Key() == kRootKey) return;
    qv::SetRedraw(treControls, false);
    // Written to the designer at once, without waiting for Set. The reload then leaves the control
    // out, because Does_Control_Have_TabStop_Property reads this value.
    ControlOf(*node).Properties("TabStop").SetValue(vbide::PropertyValue(false));
    LoadControls();
    DoExpand();
    qv::SetRedraw(treControls, true);
  });
}

void frmTabController::treControls_NodeClick(vb::Node& node) {
  vb::Try([&] {
    node.Expanded(false);
    vb::Node* selected = treControls.SelectedItem();
    if (!selected || selected->Key() == kRootKey) {
      cmdRemoveFromFlow.Enabled(false);
      return;
    }
    // Writing TabStop back unchanged tells whether the control has one at all.
    vbide::VBControl& control = ControlOf(*selected);
    // True here means the error was met, so a control without TabStop, such as a label, cannot be
    // taken out of the flow.
    if (vb::IgnoreErrors({vb::vbErrMethodNotSupported}, [&] {
          vbide::ControlProperty& tabStop = control.Properties("TabStop");
          tabStop.SetValue(tabStop.Value());
        })) {
      cmdRemoveFromFlow.Enabled(false);
      return;
    }
    // Only a node with nothing below it may be removed from the flow.
    cmdRemoveFromFlow.Enabled(selected->Children() == 0);
  });
}

void frmTabController::cmdClose_Click() {
  // Closing writes nothing, so an order not yet Set is lost with the window.
  vb::Try([&] { vb::Unload(*this); });
}

void frmTabController::mnuTabControllerOptions_Click() {
  vb::Try([] { vb::FormInstance<frmTabControllerOptions>().Show(vb::vbModal); });
  // The dialog's buttons only hide it, so it is unloaded here, and its next opening runs Form_Load
  // and reads the stored setting again.
  if (vb::Form* still = vb::Forms().DefaultInstance(typeid(frmTabControllerOptions))) vb::Unload(*still);
}

}  // namespace qv
