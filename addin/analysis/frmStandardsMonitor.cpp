/*
 * Shows a two-tab window for property standards: rules of control type, property and value for
 * each project on the Setup tab, and a list for their mismatches on the Report tab. The launcher
 * has SetUpForm fill the window before it is shown and AfterShow do the work that needs the focus.
 * Choosing a project loads its rules into lvwSetup; Add and Delete change that list alone, and
 * cmdSave_Click stores it as a whole. Clear and Setup act on the stored rules directly and then
 * reload the list. Whether cmdSave is enabled doubles as the mark for unsaved changes, which
 * cmdClose_Click reads.
 */
#include "analysis/frmStandardsMonitor.h"

#include <array>
#include <vector>

#include "analysis/modStandards.h"
#include "codemodel/modVBIDEFunctions.h"
#include "commands/Launchers.h"
#include "core/OptionKeys.h"
#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "host/ConnectGlobals.h"
#include "vbide/VBE.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/App.h"
#include "vbrt/Clock.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/MsgBox.h"
#include "vbrt/Strings.h"

namespace qv {

namespace {

constexpr const char* kModule = "frmStandardsMonitor";
// Both the opening size and the floor Form_Resize enforces. The positions the constructor gives
// the frames and lists are what Form_Resize works out at this size.
constexpr long kMinWidth = 9840;
constexpr long kMinHeight = 8100;
// SortImageCombos puts this between class and control name, and cboControl_Click cuts the key at
// it, so both must use the same text.
constexpr std::string_view kKeySeparator = " <> ";

// The control classes that have a picture of their own, in the image list's order; each picture
// is resources/faces/frmStandardsMonitor/<class>.bmp.
constexpr std::array<std::string_view, 34> kControlIconKeys{
    "CheckBox",    "SSActiveTabPanel", "Unknown",       "Controls",      "ComboBox",     "CommandButton",
    "Frame",       "Grid",             "Image",         "ImageCombo",    "Label",        "GridEX",
    "SSActiveTabs", "SSActiveToolbars", "ListBox",      "ListView",      "OptionButton", "PictureBox",
    "TextBox",     "Drive",            "DTPicker",      "File",          "Folder",       "HScrollBar",
    "MonthView",   "MSFlexGrid",       "MaskEdBox",     "RichTextBox",   "WebBrowser",   "Slider",
    "Tab",         "UpDown",           "VScrollBar",    "vsFlexArray"};

const bool registered = vb::RegisterFormClass<frmStandardsMonitor>("frmStandardsMonitor");

// The first callback fills the window and answers that it may be shown; the second moves the focus
// and sends keys, which needs a window already on screen.
const bool kLauncher = RegisterLauncher<frmStandardsMonitor>(
    "Show_StandardsMonitor",
    [](frmStandardsMonitor& w, Launch&) {
      w.SetUpForm();
      return SetUpResult::Show;
    },
    [](frmStandardsMonitor& w, Launch&) { w.AfterShow(); });

// The class name must match exactly. Null means that no control on the designer has the class, and
// FillProperties then keeps its list.
vbide::VBControlRef FirstControlOfClass(vbide::VBForm& designer, std::string_view controlClass) {
  for (const vbide::VBControlRef& control : designer.VBControls())
    if (control->ClassName() == controlClass) return control;
  return nullptr;
}

// Stops at the first match and leaves the selection as it was when there is none.
// lvwSetup_ItemClick differs: it lets the last match win.
void SelectFirstWithText(vb::ImageCombo& combo, std::string_view text) {
  for (const auto& item : combo.ComboItems())
    if (item->Text == text) {
      combo.SelectedItem(item.get());
      return;
    }
}

}  // namespace

frmStandardsMonitor::frmStandardsMonitor() : Form("frmStandardsMonitor") {
  Caption(std::string(StandardsMonitorName));
  Move(600, 600, kMinWidth, kMinHeight);

  mnuFile.Caption("&File");
  mnuOptions.Caption("&Options");
  mnuFileGeneral.Caption("&General...");
  mnuFileSep.Caption("-");
  mnuExit.Caption("E&xit");
  mnuHelp.Caption("&Help");
  mnuHelpContents.Caption("&Contents...");
  mnuSepBar2.Caption("-");
  mnuAbout.Caption("&About");

  tabStandards.Tabs(2);
  tabStandards.TabCaption(0, "&Setup");
  tabStandards.TabCaption(1, "Rep&ort");
  tabStandards.Move(60, 60, kMinWidth - 225, kMinHeight - 1250);

  fraProjects.Caption("Projects");
  fraProjects.Move(75, 360, 9465, 975);
  lblProject.Caption("&Project:");
  lblProject.Move(150, 240, 1000, 195);
  cboProject.Move(150, 480, 3297, 315);
  cmdClear.Caption("Cl&ear");
  cmdClear.Move(3507, 450, 1215, 375);
  lblSetProjectAs.Caption("Set Pro&j. As:");
  lblSetProjectAs.Move(4812, 240, 1200, 195);
  cboOtherProjects.Style(vb::vbComboDropdownList);
  cboOtherProjects.Move(4812, 480, 3297, 315);
  cmdProjectSetup.Caption("Set&up");
  cmdProjectSetup.Move(8169, 450, 1215, 375);

  fraSetup.Caption("Setup");
  fraSetup.Move(75, 1400, 9465, 5375);
  lvwSetup.View(vb::lvwReport);
  lvwSetup.LabelEdit(vb::lvwManual);
  lvwSetup.FullRowSelect(true);
  lvwSetup.HideSelection(false);
  lvwSetup.Move(90, 240, 9285, 3575);
  // The column order fixes how a row is read everywhere else: Text is the control type,
  // SubItems(1) the property and SubItems(2) the value.
  lvwSetup.ColumnHeaders().Add(0, "", "Control Type");
  lvwSetup.ColumnHeaders().Add(0, "", "Property Name");
  lvwSetup.ColumnHeaders().Add(0, "", "Value");
  lblControl.Caption("Co&ntrol:");
  lblProperty.Caption("Propert&y:");
  lblValue.Caption("Va&lue:");
  cboControl.ImageListRef(&ilsControlIcons);
  cboProperty.ImageListRef(&ilsControlIcons);
  // Only the size counts here; Form_Resize sets the place, as it does for the buttons below, which
  // get no position at all in the constructor.
  txtValue.Move(0, 0, 1935, 315);
  cmdDelete.Caption("&Delete");
  cmdAdd.Caption("&Add");
  cmdSave.Caption("Sa&ve");
  cmdDelete.Enabled(false);
  // Starts disabled because nothing has changed yet; cmdClose_Click takes an enabled Save for
  // unsaved work.
  cmdSave.Enabled(false);

  fraReport.Caption("Repor&t");
  fraReport.Move(75, 360, 9465, 6400);
  lvwReport.View(vb::lvwReport);
  lvwReport.LabelEdit(vb::lvwManual);
  lvwReport.FullRowSelect(true);
  lvwReport.HideSelection(false);
  lvwReport.MultiSelect(true);
  lvwReport.Move(90, 240, 9285, 5670);
  for (const char* column :
       {"Form Name", "Control Type", "Control Name", "Property", "Standards Value", "Property Value"})
    lvwReport.ColumnHeaders().Add(0, "", column);
  cmdIgnoreStandards.Caption("&Ignore");
  cmdIgnoreStandards.Move(90, 5956, 1215, 375);
  cmdClearStandards.Caption("C&lear");
  cmdClearStandards.Move(1380, 5956, 1215, 375);
  cboFormType.Move(0, 5986, 2055, 315);
  cboFormType.ImageListRef(&ilsControlIcons);
  cmdReport.Caption("&Report");
  cmdSetToStandards.Caption("Set to Stan&dards");
  cmdSetToStandards.Move(0, 0, 1395, 375);
  // The report controls wait for rules to work from: loading a project with standards or adding a
  // rule enables cmdReport and cboFormType.
  cmdReport.Enabled(false);
  cboFormType.Enabled(false);
  cmdSetToStandards.Enabled(false);
  cmdIgnoreStandards.Enabled(false);
  cmdClearStandards.Enabled(false);

  cmdClose.Caption("&Close");

  On(Load, &frmStandardsMonitor::Form_Load);
  On(Activate, &frmStandardsMonitor::Form_Activate);
  On(Resize, &frmStandardsMonitor::Form_Resize);
  On(tabStandards.Click, &frmStandardsMonitor::tabStandards_Click);
  On(cboProject.Click, &frmStandardsMonitor::cboProject_Click);
  On(cboControl.Click, &frmStandardsMonitor::cboControl_Click);
  On(cboProperty.Click, &frmStandardsMonitor::cboProperty_Click);
  // Each change of the value checks again whether Add may be pressed; AddRule itself adds nothing.
  txtValue.Change.Bind([this] { AddRule(); });
  txtValue.GotFocus.Bind([this] { vb::Try([&] { SelectTextOnFocus(*this, txtValue); }); });
  On(txtValue.KeyPress, &frmStandardsMonitor::txtValue_KeyPress);
  lvwSetup.ItemClick.Bind([this](vb::ListItem& item) { lvwSetup_ItemClick(&item); });
  // Setting cancel refuses editing a label in place, so rules change through the boxes below the
  // list.
  lvwSetup.BeforeLabelEdit.Bind([](int& cancel) { cancel = 1; });
  lvwReport.BeforeLabelEdit.Bind([](int& cancel) { cancel = 1; });
  On(lvwReport.DblClick, &frmStandardsMonitor::lvwReport_DblClick);
  On(cmdAdd.Click, &frmStandardsMonitor::cmdAdd_Click);
  On(cmdDelete.Click, &frmStandardsMonitor::cmdDelete_Click);
  On(cmdClear.Click, &frmStandardsMonitor::cmdClear_Click);
  On(cmdProjectSetup.Click, &frmStandardsMonitor::cmdProjectSetup_Click);
  On(cmdSave.Click, &frmStandardsMonitor::cmdSave_Click);
  On(cmdReport.Click, &frmStandardsMonitor::cmdReport_Click);
  On(cmdSetToStandards.Click, &frmStandardsMonitor::cmdSetToStandards_Click);
  On(cmdIgnoreStandards.Click, &frmStandardsMonitor::cmdIgnoreStandards_Click);
  On(cmdClearStandards.Click, &frmStandardsMonitor::cmdClearStandards_Click);
  On(cmdClose.Click, &frmStandardsMonitor::cmdClose_Click);
  // Exit shares the Close handler, so it saves the position and asks about unsaved changes in the
  // same way.
  On(mnuExit.Click, &frmStandardsMonitor::cmdClose_Click);
  On(mnuHelpContents.Click, &frmStandardsMonitor::mnuHelpContents_Click);
  mnuFileGeneral.Click.Bind([] { vb::Try([] { ShowGeneralOptions(); }); });
  mnuAbout.Click.Bind([] { vb::Try([] { ShowAbout(); }); });
}

// ---------------------------------------------------------------------------------------------
// The window

void frmStandardsMonitor::Form_Load() {
  vb::Guard(kModule, "Form_Load", [&] {
    // The pictures come from the add-in's resources; one that cannot be read leaves its key
    // without a picture, so the keys keep their places.
    for (std::string_view key : kControlIconKeys) {
      // Declared inside the loop so that a failed load leaves this entry empty instead of
      // repeating the picture before it.
      vb::PictureRef picture;
      vb::Try([&] { picture = LoadFacePicture("frmStandardsMonitor", key); });
      ilsControlIcons.ListImages().Add(0, std::string(key), picture);
    }
    // Form_Resize lays out just the tab that is showing. Report is chosen for one pass so that its
    // controls get their places, then the window goes back to Setup.
    tabStandards.Tab(1);
    mnuAbout.Caption(GetAboutMenuCaption());
    Form_Resize();
    tabStandards.Tab(0);
  });
}

// Each step has its own Try, so one that fails, such as a focus that cannot be set, does not stop
// the next. With Delete enabled, the two Tab keys lead from lvwSetup (tab index 9) over cmdDelete
// (10) to cboControl (12), since the label at 11 takes no focus.
void frmStandardsMonitor::AfterShow() {
  vb::Try([&] { lvwSetup.SetFocus(); });
  vb::Try([&] { lvwSetup_ItemClick(lvwSetup.SelectedItem()); });
  vb::Try([&] { SendOwnKeys("{TAB}"); });
  vb::Try([&] { SendOwnKeys("{TAB}"); });
  vb::Try([&] { cmdDelete.Enabled(lvwSetup.ListItems().Count() > 0); });
}

// The text is in SendKeys notation, so "{TAB}" is one stroke, not five characters. The strokes are
// delivered in the order they are written.
void frmStandardsMonitor::SendOwnKeys(std::string_view keys) {
  for (const vb::KeyStroke& key : vb::ParseKeys(keys)) DeliverKey(key);
}

// Looks the picture up by class name, the key under which Form_Load added it, so the result does
// not depend on counting positions in the table.
int frmStandardsMonitor::GetControlImageIndex(std::string_view controlClass) const {
  if (const vb::ListImage* image = ilsControlIcons.ListImages().Find(controlClass)) return image->Index();
  return 2;
}

void frmStandardsMonitor::Form_Activate() {
  vb::Try([&] { cboControl.SetFocus(); });
  vb::Try([&] {
    // With no rules there is no row to show, and the focus set above is all that happens.
    // Otherwise the first row's type is chosen, and then the selected row fills the three boxes.
    if (lvwSetup.ListItems().Count() == 0) return;
    SelectFirstWithText(cboControl, lvwSetup.ListItems().Item(1).Text);
    lvwSetup_ItemClick(lvwSetup.SelectedItem());
  });
}

// Layout comes first, since Form_Resize handles just the tab now showing, then the tab stops, and
// the focus last.
void frmStandardsMonitor::tabStandards_Click(int) {
  vb::Try([&] { Form_Resize(); });
  vb::Try([&] { SetTabOrder(); });
  if (tabStandards.Tab() == 0) {
    vb::Try([&] { lvwSetup.SetFocus(); });
    return;
  }
  vb::Try([&] {
    // Rows in the list are enough, saved or not; without any, stored standards of some project
    // will do.
    const bool report = lvwSetup.ListItems().Count() > 0 || DoAnyProjectStandardsExist();
    cmdReport.Enabled(report);
    // Follows the enabling because a disabled control cannot take the focus.
    if (report) cmdReport.SetFocus();
  });
  // Before the window is set up no project is chosen, and no project has ignored mismatches.
  vb::Try([&] {
    cmdClearStandards.Enabled(!vb::Trim(cboProject.Text()).empty() && DoIgnoredStandardsExist(cboProject.Text()));
  });
}

// Enforces the smallest size, sizes the tab control and then lays out the showing tab from the
// outside in: frame, list, buttons, boxes, labels. Many steps read a position set just before, so
// their order matters. Each runs in its own Try, so one refused move does not abandon the rest.
void frmStandardsMonitor::Form_Resize() {
  auto step = [](auto&& statement) { vb::Try(statement); };
  step([&] {
    if (Width() < kMinWidth) Width(kMinWidth);
  });
  step([&] {
    if (Height() < kMinHeight) Height(kMinHeight);
  });
  // Read after the floor is applied, so that the layout follows the corrected size and not the one
  // the user dragged to.
  const long w = Width();
  const long h = Height();
  step([&] { tabStandards.Move(tabStandards.Left(), tabStandards.Top(), w - 225, h - 1250); });
  step([&] { cmdClose.Move(w - 1385, tabStandards.Top() + tabStandards.Height() + 100, cmdClose.Width(),
                           cmdClose.Height()); });
  if (tabStandards.Tab() == 0) {
    // Painting of the frames is held back while their controls move; the loop at the end turns it
    // on again.
    qv::SetRedraw(fraProjects, false);
    qv::SetRedraw(fraSetup, false);
    step([&] { fraProjects.Width(tabStandards.Width() - 150); });
    // At the smallest width of 9840 the tab control is 9615 wide and the frame 9465, so this gives
    // 9465 / 2 - 1435 = 3297. Clear then starts at 150 + 3297 + 60 = 3507, and the second combo at
    // 3507 + 1215 + 90 = 4812.
    step([&] { cboProject.Width(fraProjects.Width() / 2 - 1435); });
    step([&] { cmdClear.Left(cboProject.Left() + cboProject.Width() + 60); });
    step([&] { cboOtherProjects.Left(cmdClear.Left() + cmdClear.Width() + 90); });
    step([&] { cboOtherProjects.Width(cboProject.Width()); });
    step([&] { lblSetProjectAs.Left(cboOtherProjects.Left()); });
    step([&] { cmdProjectSetup.Left(cboOtherProjects.Left() + cboOtherProjects.Width() + 60); });
    step([&] { fraSetup.Width(fraProjects.Width()); });
    step([&] { fraSetup.Height(tabStandards.Height() - 1475); });
    // The 1800 left below the list hold Delete and the row of boxes. At the smallest height the
    // frame is 5375 high and the list 3575.
    step([&] { lvwSetup.Height(fraSetup.Height() - 1800); });
    step([&] { lvwSetup.Width(fraSetup.Width() - 180); });
    step([&] { cmdDelete.Left(lvwSetup.Left() + lvwSetup.Width() - 1230); });
    step([&] { cmdDelete.Top(lvwSetup.Top() + lvwSetup.Height() + 45); });
    step([&] { cmdAdd.Top(cmdDelete.Top() + 630); });
    step([&] { cmdAdd.Left(cmdDelete.Left()); });
    step([&] { cmdSave.Left(cmdDelete.Left()); });
    step([&] { cmdSave.Top(cmdAdd.Top() + 405); });
    step([&] {
      for (vb::Control* c : {static_cast<vb::Control*>(&cboControl), static_cast<vb::Control*>(&cboProperty),
                             static_cast<vb::Control*>(&txtValue)})
        c->Top(cmdAdd.Top());
    });
    step([&] { lblControl.Top(cboControl.Top() - 255); });
    step([&] {
      lblProperty.Top(lblControl.Top());
      lblValue.Top(lblControl.Top());
    });
    step([&] {
      // The two combos and the value box share the room left of Add at 38, 38 and 24 percent,
      // after 405 for margins and gaps. With Add at 8145 that is 7740 to share: 2941 for each
      // combo and 1857 for the value.
      const long width = static_cast<long>((cmdAdd.Left() - 405) * 0.38);
      cboControl.Width(width);
      cboProperty.Width(width);
    });
    step([&] { cboProperty.Left(cboControl.Left() + cboControl.Width() + 45); });
    step([&] { txtValue.Left(cboProperty.Left() + cboProperty.Width() + 45); });
    step([&] { txtValue.Width(static_cast<long>((cmdAdd.Left() - 405) * 0.24)); });
    step([&] {
      lblControl.Left(cboControl.Left());
      lblProperty.Left(cboProperty.Left());
      lblValue.Left(txtValue.Left());
    });
    step([&] {
      auto& columns = lvwSetup.ColumnHeaders();
      // The shares add up to 0.993, so the columns stay a little narrower than the list.
      columns.Item(1).Width = static_cast<long>(lvwSetup.Width() * 0.35);
      columns.Item(2).Width = static_cast<long>(lvwSetup.Width() * 0.35);
      columns.Item(3).Width = static_cast<long>(lvwSetup.Width() * 0.293);
    });
  } else if (tabStandards.Tab() == 1) {
    qv::SetRedraw(fraReport, false);
    step([&] { fraReport.Height(tabStandards.Height() - 450); });
    step([&] { fraReport.Width(tabStandards.Width() - 150); });
    step([&] { lvwReport.Height(fraReport.Height() - 730); });
    step([&] { lvwReport.Width(fraReport.Width() - 180); });
    step([&] { cmdSetToStandards.Top(lvwReport.Top() + lvwReport.Height() + 46); });
    step([&] {
      for (vb::Control* c : {static_cast<vb::Control*>(&cmdReport), static_cast<vb::Control*>(&cboFormType),
                             static_cast<vb::Control*>(&cmdClearStandards),
                             static_cast<vb::Control*>(&cmdIgnoreStandards)})
        c->Top(cmdSetToStandards.Top());
    });
    // The bottom row is placed from right to left, each control measured from the one to its
    // right. In a frame 9465 wide this button starts at 7965, Report at 6705 and the form type at
    // 4575.
    step([&] { cmdSetToStandards.Left(fraReport.Width() - 1500); });
    step([&] { cmdReport.Left(cmdSetToStandards.Left() - 1260); });
    step([&] { cboFormType.Left(cmdReport.Left() - 2130); });
    step([&] {
      const long width = lvwReport.Width();
      constexpr std::array<double, 6> kShares{0.172, 0.171, 0.171, 0.172, 0.154, 0.154};
      for (int i = 0; i < 6; ++i) lvwReport.ColumnHeaders().Item(i + 1).Width = static_cast<long>(width * kShares[i]);
    });
  }
  // Covers all three frames, whichever tab was laid out. A frame left with redraw off would stay
  // unpainted.
  for (vb::Window* frame : {static_cast<vb::Window*>(&fraProjects), static_cast<vb::Window*>(&fraSetup),
                            static_cast<vb::Window*>(&fraReport)})
    step([&] { qv::SetRedraw(*frame, true); });
}

void frmStandardsMonitor::cmdClose_Click() {
  vb::Try([&] {
    // Saved before the question below, so the position is kept even when the user decides to stay.
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, StandardsMonitorName);
  });
  vb::Try([&] {
    // Asks just when there are unsaved changes and the user's settings want the question. Any
    // answer but Yes goes back to the Setup list, where the unsaved rows are.
    if (cmdSave.Enabled() && setting::ConfirmCancel.Read()) {
      if (vb::MsgBox("You have made changes, are you sure?", vb::vbYesNo | vb::vbExclamation) == vb::vbYes) {
        vb::Unload(*this);
      } else {
        vb::Try([&] { tabStandards.Tab(0); });
        vb::Try([&] { lvwSetup.SetFocus(); });
      }
      return;
    }
    vb::Unload(*this);
  });
}

void frmStandardsMonitor::mnuHelpContents_Click() {
  vb::Try([&] {
    ShowHelp(hWnd(), tabStandards.Tab() == 0 ? "StandardsMonitor.html#Setup" : "StandardsMonitor.html#Report");
  });
}

// ---------------------------------------------------------------------------------------------
// Set-up

void frmStandardsMonitor::SetUpForm() {
  vb::Try([&] {
    cboFormType.ComboItems().Clear();
    cboControl.ComboItems().Clear();
    cboProperty.ComboItems().Clear();
    lvwSetup.ListItems().Clear();
    lvwReport.ListItems().Clear();
  });
  vb::Try([&] {
    cboFormType.ComboItems().Add(0, "Current Form", "Current Module");
    cboFormType.ComboItems().Add(0, "Current Project", "All Modules in Project");
    cboFormType.SelectedItem(&cboFormType.ComboItems().Item(1));
  });
  vb::Try([&] { tabStandards.Tab(0); });
  LoadControlTypes();
  vb::Try([&] { SetTabOrder(); });
  vb::Try([&] {
    cboProject.Clear();
    cboProject.AddItem(std::string(kAnyProject));
    std::vector<std::string> names;
    for (const auto& project : VBInstance->VBProjects())
      if (project->Type() >= vbide::vbext_pt_StandardExe && project->Type() <= vbide::vbext_pt_ActiveXControl)
        names.push_back(project->Name());
    // The upper bound is the last index, not the count, and an empty list is skipped because it
    // would give -1. Sorting apart from the combo keeps kAnyProject ahead of the names.
    if (!names.empty()) QuickSort(names, 0, static_cast<long>(names.size()) - 1);
    for (const std::string& name : names) cboProject.AddItem(name);
  });
  vb::Try([&] {
    vb::DoEvents();
    // Index 0 is kAnyProject, so 1 is the first project by name. The active project's name then
    // replaces this choice.
    cboProject.ListIndex(1);
  });
  GetOtherProjects();
  vb::Try([&] { cboProject.Text(ActiveProjectName()); });
  // Called outright, so the rules load whether or not setting the text above raised a Click.
  LoadSettingsForCurrentProject();
  vb::Try([&] {
    if (cboProperty.ComboItems().Count() > 0) cboProperty.Text(cboProperty.ComboItems().Item(1).Text);
  });
}

// Lists each control class on the selected designer once. Without a designer the combo stays as
// SetUpForm left it, empty.
void frmStandardsMonitor::LoadControlTypes() {
  std::shared_ptr<vbide::VBForm> designer;
  vb::Try([&] { designer = SelectedDesigner(VBInstance); });
  if (!designer) return;
  for (const vbide::VBControlRef& control : designer->VBControls()) {
    // A return inside this lambda ends the work on one control, not the method: a class already
    // listed is passed over, and the loop goes on.
    vb::Try([&] {
      const std::string cls = control->ClassName();
      for (const auto& item : cboControl.ComboItems())
        if (item->Text == cls) return;
      cmdAdd.Enabled(true);
      // The key carries the name of the first control of the class, such as "Command1 :
      // CommandButton" with the text "CommandButton". SortImageCombos turns that key into
      // "CommandButton <> Command1 ", the form cboControl_Click reads.
      cboControl.ComboItems().Add(0, control->Name() + " : " + cls, cls);
    });
  }
  vb::Try([&] { SortImageCombos(cboControl); });
  vb::Try([&] {
    if (cboControl.ComboItems().Count() == 0) {
      cmdAdd.Enabled(false);
      return;
    }
    cboControl.SelectedItem(&cboControl.ComboItems().Item(1));
    // The properties of the chosen type's first control, so that the two lists agree.
    FillProperties(cboControl.ComboItems().Item(1).Text);
    cmdAdd.Enabled(true);
  });
}

// Refills the property list with the names of the first control of the class on the selected
// designer; a class no control has leaves the list as it is. The list comes back sorted.
void frmStandardsMonitor::FillProperties(std::string_view controlClass) {
  std::shared_ptr<vbide::VBForm> designer = SelectedDesigner(VBInstance);
  // Stops the caller with VB's error 91; the Guard or Try around each call takes it.
  if (!designer) vb::Raise(91, "", "Object variable or With block variable not set");
  if (vbide::VBControlRef control = FirstControlOfClass(*designer, controlClass)) {
    // Cleared only once a control is found, which is how an unknown class leaves the old names
    // standing.
    cboProperty.ComboItems().Clear();
    for (const vbide::ControlProperty& property : control->Properties())
      cboProperty.ComboItems().Add(0, "", property.Name());
  }
  SortImageCombos(cboProperty);
}

// Copies the entries into strings, sorts those and rebuilds the combo, so the selection is lost
// and a caller that needs one must choose again. A keyed list can be sorted once per filling: its
// rebuilt key no longer holds the " : " that the split looks for.
void frmStandardsMonitor::SortImageCombos(vb::ImageCombo& combo) {
  vb::Guard(kModule, "SortImageCombos", [&] {
    const int n = combo.ComboItems().Count();
    // One slot more than there are items. The spare empty string sorts to the front, which moves
    // the items to slots 1 to n: "Width", "Height", "" becomes "", "Height", "Width". The second
    // loop therefore starts at 1.
    std::vector<std::string> elements(static_cast<size_t>(n) + 1);
    bool keyed = false;
    for (int i = 1; i <= n; ++i) {
      const vb::ComboItem& item = combo.ComboItems().Item(i);
      if (!vb::Trim(item.Key()).empty()) {
        elements[static_cast<size_t>(i) - 1] = item.Text + std::string(kKeySeparator) + item.Key();
        // One keyed entry makes the whole list count as keyed, so a list needs keys on all its
        // entries or on none. A bare text has no " : " to split at and raises error 5 during the
        // rebuild.
        keyed = true;
      } else {
        elements[static_cast<size_t>(i) - 1] = item.Text;
      }
    }
    QuickSort(elements, 0, n);
    combo.ComboItems().Clear();
    for (int i = 1; i <= n; ++i) {
      const std::string& element = elements[static_cast<size_t>(i)];
      if (keyed) {
        // "Class <> Name : Class" gives the key "Class <> Name " and the text "Class".
        const size_t at = element.find(" : ");
        if (at == std::string::npos) vb::Raise(5, "", "Invalid procedure call or argument");
        combo.ComboItems().Add(0, element.substr(0, at + 1), element.substr(at + 3));
      } else {
        combo.ComboItems().Add(0, "", element);
      }
    }
  });
}

// Gives the keyboard to the showing tab: its controls become tab stops and the other tab's do not.
// Some captions on the hidden tab are blanked because a caption carries its access key: L belongs
// to both "Va&lue:" and "C&lear", so one of them has to give it up.
void frmStandardsMonitor::SetTabOrder() {
  vb::Guard(kModule, "SetTabOrder", [&] {
    std::array<vb::Control*, 11> setup{&cboProject, &cmdClear, &cboOtherProjects, &cmdProjectSetup,
                                       &cmdSave,    &cmdAdd,   &cmdDelete,        &txtValue,
                                       &cboProperty, &cboControl, &lvwSetup};
    std::array<vb::Control*, 6> report{&cmdSetToStandards, &cmdReport,   &cmdIgnoreStandards,
                                       &cmdClearStandards, &cboFormType, &lvwReport};
    const bool onSetup = tabStandards.Tab() == 0;
    for (vb::Control* c : report) c->TabStop(!onSetup);
    for (vb::Control* c : setup) c->TabStop(onSetup);
    if (onSetup) {
      // Each label stands right before the control it names, because a label's access key moves
      // the focus to the next control in tab order: lblControl is 11 and cboControl 12.
      const std::array<vb::Control*, 20> order{
          &tabStandards, &fraProjects, &lblProject,  &cboProject, &cmdClear,    &lblSetProjectAs, &cboOtherProjects,
          &cmdProjectSetup, &fraSetup, &lvwSetup,    &cmdDelete,  &lblControl,  &cboControl,      &lblProperty,
          &cboProperty, &lblValue,    &txtValue,     &cmdAdd,     &cmdSave,     &cmdClose};
      for (size_t i = 0; i < order.size(); ++i) order[i]->TabIndex(static_cast<int>(i));
      fraProjects.Caption("Projec&ts");
      fraSetup.Caption("Setup");
      cmdDelete.Caption("&Delete");
      lblValue.Caption("Va&lue:");
      fraReport.Caption("");
      cmdReport.Caption("");
      cmdClearStandards.Caption("");
    } else {
      // The tab control is in neither list above, so its tab stop is set here.
      tabStandards.TabStop(true);
      const std::array<vb::Control*, 9> order{&tabStandards,      &fraReport,   &lvwReport,
                                              &cmdIgnoreStandards, &cmdClearStandards, &cboFormType,
                                              &cmdReport,          &cmdSetToStandards, &cmdClose};
      for (size_t i = 0; i < order.size(); ++i) order[i]->TabIndex(static_cast<int>(i));
      fraReport.Caption("Repor&t");
      cmdReport.Caption("&Report");
      cmdClearStandards.Caption("C&lear");
      fraProjects.Caption("");
      fraSetup.Caption("");
      cmdDelete.Caption("");
      lblValue.Caption("");
    }
  });
}

// ---------------------------------------------------------------------------------------------
// The Setup tab

void frmStandardsMonitor::AddRule() {
  vb::Try([&] { cmdAdd.Enabled(!vb::Trim(cboControl.Text()).empty() && !vb::Trim(cboProperty.Text()).empty()); });
}

// The picture comes from the control type, and the row goes into the list alone; nothing is stored
// until Save.
void frmStandardsMonitor::AddSetupRow(const std::string& controlType, const std::string& property,
                                      const std::string& value) {
  vb::ListItem& row = lvwSetup.ListItems().Add(0, "", controlType, 0, GetControlImageIndex(controlType));
  row.SubItems(1, property);
  row.SubItems(2, value);
}

void frmStandardsMonitor::cboProject_Click() {
  vb::Try([&] { LoadSettingsForCurrentProject(); });
}

// Replaces the list with the stored rules of the chosen project and sets the buttons that need
// rules. When there are some, the first becomes the current row and the combos follow it.
void frmStandardsMonitor::LoadSettingsForCurrentProject() {
  vb::Guard(kModule, "LoadSettingsForCurrentProject", [&] {
    lvwSetup.ListItems().Clear();
    for (const StandardRow& row : LoadStandards(cboProject.Text())) AddSetupRow(row.ControlType, row.Property, row.Value);
    const bool loaded = lvwSetup.ListItems().Count() > 0 && DoAnyProjectStandardsExist();
    cmdDelete.Enabled(loaded);
    cmdReport.Enabled(loaded);
    cboFormType.Enabled(loaded);
    if (loaded) {
      vb::ListItem& first = lvwSetup.ListItems().Item(1);
      first.Selected(true);
      SelectFirstWithText(cboControl, first.Text);
      // Refills the property list for the type just chosen; the first rule's property can be
      // looked up only after that.
      cboControl_Click();
      SelectFirstWithText(cboProperty, first.SubItems(1));
      vb::DoEvents();
    }
    // The list of other projects depends on the chosen one, so it is rebuilt even when no rules
    // were found.
    GetOtherProjects();
  });
}

void frmStandardsMonitor::GetOtherProjects() {
  vb::Guard(kModule, "GetOtherProjects", [&] {
    FillOtherProjects(cboOtherProjects, cmdProjectSetup, StandardsProjectKeys(), cboProject.Text());
  });
}

void frmStandardsMonitor::cboControl_Click() {
  vb::Guard(kModule, "cboControl_Click", [&] {
    // The type is the key's part before " <> "; a key without one names no type.
    std::string type;
    if (const vb::ComboItem* item = cboControl.SelectedItem()) {
      const size_t at = item->Key().find(kKeySeparator);
      if (at != std::string::npos) type = item->Key().substr(0, at);
    }
    // An empty type matches no control, so the property list then keeps its names.
    FillProperties(type);
    txtValue.Text("");
    // The Up key chooses the first property. While the window is still being set up it cannot
    // take the focus, and the key is not sent: it would reach whatever has the focus instead.
    if (Visible()) {
      cboProperty.SetFocus();
      vb::DoEvents();
      // The waiting events may have moved the focus, so it is checked again right before the key
      // is sent.
      if (cboProperty.HasFocus()) SendOwnKeys("{UP}");
    }
    AddRule();
  });
}

void frmStandardsMonitor::cboProperty_Click() {
  // The old value belonged to the property chosen before. The waiting events then run before
  // AddRule reads the two combos.
  vb::Try([&] { txtValue.Text(""); });
  vb::Try([&] { vb::DoEvents(); });
  AddRule();
}

void frmStandardsMonitor::txtValue_KeyPress(int& keyAscii) {
  vb::Try([&] {
    // Setting the key to 0 swallows it. That happens while both combos are blank; with one of them
    // filled in typing is accepted, but AddRule still keeps Add disabled.
    if (vb::Trim(cboControl.Text()).empty() && vb::Trim(cboProperty.Text()).empty()) keyAscii = 0;
  });
}

// Takes the row from the list's selection and ignores its argument, so a caller may pass whatever
// SelectedItem gives, null included.
void frmStandardsMonitor::lvwSetup_ItemClick(vb::ListItem*) {
  vb::Guard(kModule, "lvwSetup_ItemClick", [&] {
    const vb::ListItem* row = lvwSetup.SelectedItem();
    if (!row) return;
    const std::string type = row->Text;
    const std::string property = row->SubItems(1);
    // The texts are set outright because a stored rule may name a type or property that the
    // combos, filled from the current designer, do not hold. The loops below select an entry where
    // one exists.
    cboControl.Text(type);
    cboProperty.Text(property);
    txtValue.Text(row->SubItems(2));
    // Where several entries match, the last one stays selected.
    for (const auto& item : cboControl.ComboItems())
      if (item->Text == type) cboControl.SelectedItem(item.get());
    for (const auto& item : cboProperty.ComboItems())
      if (item->Text == property) cboProperty.SelectedItem(item.get());
  });
}

// Adds a rule or replaces the one with the same type and property, so the pair stays unique. With
// CommandButton, Height, 375 in the list, adding 400 for the same pair leaves one row, now at the
// end.
void frmStandardsMonitor::cmdAdd_Click() {
  vb::Guard(kModule, "cmdAdd_Click", [&] {
    const std::string type = cboControl.Text();
    const std::string property = cboProperty.Text();
    for (int i = 1; i <= lvwSetup.ListItems().Count(); ++i) {
      const vb::ListItem& row = lvwSetup.ListItems().Item(i);
      if (row.Text == type && row.SubItems(1) == property) {
        lvwSetup.ListItems().Remove(i);
        // Must leave the loop at once: the row reference is gone with the removed row, and the
        // later rows have moved up by one.
        break;
      }
    }
    AddSetupRow(type, property, txtValue.Text());
    cmdDelete.Enabled(true);
    cmdReport.Enabled(true);
    cboFormType.Enabled(true);
    cmdSave.Enabled(true);
    // Cleared after the row has taken the value; type and property stay chosen.
    txtValue.Text("");
  });
}

void frmStandardsMonitor::cmdDelete_Click() {
  vb::Guard(kModule, "cmdDelete_Click", [&] {
    // Takes the row out of the list alone; the stored rules keep it until Save.
    if (const vb::ListItem* row = lvwSetup.SelectedItem()) lvwSetup.ListItems().Remove(row->Index());
    const bool rows = lvwSetup.ListItems().Count() > 0;
    cmdDelete.Enabled(rows);
    cboFormType.Enabled(rows);
    cmdReport.Enabled(rows);
    // Stays available even when the last row is gone, so that an empty list can be saved too.
    cmdSave.Enabled(true);
  });
}

void frmStandardsMonitor::cmdClear_Click() {
  vb::Guard(kModule, "cmdClear_Click", [&] {
    if (vb::MsgBox("This will clear all standards for the selected project, are you sure?",
                   vb::vbYesNo | vb::vbExclamation) != vb::vbYes)
      return;
    // Works on the stored rules at once, without waiting for Save. The reload afterwards empties
    // the list and disables the buttons that need rules.
    ClearStandards(cboProject.Text());
    GetOtherProjects();
    LoadSettingsForCurrentProject();
  });
}

void frmStandardsMonitor::cmdProjectSetup_Click() {
  vb::Guard(kModule, "cmdProjectSetup_Click", [&] {
    // Both names are read before the question, so the copy uses the very names the user agreed to.
    const std::string target = cboProject.Text();
    const std::string source = cboOtherProjects.Text();
    if (vb::MsgBox("Are you sure you want to setup '" + target + "' to match '" + source + "'?",
                   vb::vbYesNo | vb::vbExclamation, gstrAppName) == vb::vbNo)
      return;
    vb::Screen().MousePointer = vb::vbHourglass;
    CopyStandards(source, target);
    vb::Screen().MousePointer = vb::vbDefault;
    // The copy went from store to store, so the list has to be read again to show it.
    LoadSettingsForCurrentProject();
  });
}

// Rebuilds the full set of rules from the list, whose items count from 1, and hands it over in one
// call with the project's name. Success disables Save, and that is what lets the window close
// without a question.
void frmStandardsMonitor::cmdSave_Click() {
  vb::Try([&] {
    std::vector<StandardRow> rows;
    for (int i = 1; i <= lvwSetup.ListItems().Count(); ++i) {
      const vb::ListItem& row = lvwSetup.ListItems().Item(i);
      rows.push_back({row.Text, row.SubItems(1), row.SubItems(2)});
    }
    // A save that stored nothing (no project, a name that is no key, a failed write) leaves the
    // changes unsaved, so that closing still asks about them.
    if (SaveStandards(cboProject.Text(), rows)) cmdSave.Enabled(false);
  });
}

}  // namespace qv
