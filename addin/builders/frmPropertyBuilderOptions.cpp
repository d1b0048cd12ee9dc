/*
 * Runs the dialog that edits the Property Builder's stored defaults, one set per project. LoadForm
 * fills the project list, and choosing an entry there leads to LoadSettingsForCurrentProject,
 * which puts the stored values into the controls. Edits stay in the controls until Apply, OK or
 * Setup writes them through Update_Registry. The enabled state of cmdApply doubles as the mark for
 * unsaved changes: control events set it, and the loading paths clear it once the controls are
 * filled.
 */
#include "builders/frmPropertyBuilderOptions.h"

#include <string>
#include <vector>

#include "builders/BuilderControls.h"
#include "builders/BuilderDefaults.h"
#include "builders/PropertyBuilderDefaults.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

// In twips, like the other measurements here. Form_Resize pushes the form back to these limits, so
// they bound the size as well as starting it.
constexpr long kMinWidth = 8535;
constexpr long kFixedHeight = 3720;
constexpr int kHourglass = 11;

}  // namespace

frmPropertyBuilderOptions::frmPropertyBuilderOptions() : Form("frmPropertyBuilderOptions") {
  Caption("Property Builder Options");
  Move(0, 0, kMinWidth, kFixedHeight);
  // Lets Form_KeyDown see F1 whichever control has the focus.
  KeyPreview(true);

  fraProperties.Caption("Property &Builder Options");
  fraProperties.Move(45, 60, 8340, 2745);
  fraProjects.Caption("P&rojects");
  fraProjects.Move(105, 240, 8160, 1050);
  lblProject.Caption("&Project:");
  lblProject.Move(105, 315, 1020, 195);
  cboProject.Style(vb::vbComboDropdownList);
  cboProject.Move(105, 585, 2830, 315);
  cmdClear.Caption("&Clear");
  cmdClear.Move(3000, 585, 1215, 345);
  lblSetProjectAs.Caption("Se&t Proj. As:");
  lblSetProjectAs.Move(4170, 300, 1545, 195);
  cboOtherProjects.Style(vb::vbComboDropdownList);
  cboOtherProjects.Move(4155, 585, 2830, 315);
  cboOtherProjects.Enabled(false);
  cmdProjectSetup.Caption("Set&up");
  cmdProjectSetup.Move(7050, 585, 1215, 345);
  cmdProjectSetup.Enabled(false);
  fraOptions.Caption("&Options");
  fraOptions.Move(105, 1320, 8160, 1335);
  lblScope.Caption("&Scope:");
  lblScope.Move(105, 315, 1455, 195);
  cboScope.Style(vb::vbComboDropdownList);
  // The order matters: the list position is what gets saved and restored, Private as 0 and Public
  // as 1. Reordering the items would change the meaning of stored entries.
  AddItems(cboScope, {"Private", "Public"});
  cboScope.Move(105, 555, 3200, 315);
  lblReturns.Caption("Retur&ns:");
  lblReturns.Move(4215, 300, 1245, 195);
  cboReturns.Move(4215, 555, 3200, 315);
  chkUseErrorHandling.Caption("Use &Error Handling");
  chkUseErrorHandling.ToolTipText("Add an Err.Raise to each procedure");
  chkUseErrorHandling.Move(105, 1050, 2535, 195);
  chkClasses.Caption("Include Custom C&lasses of Project(s)");
  chkClasses.ToolTipText("Will add the classes of the project group to the dropdown");
  chkClasses.Move(4215, 1050, 3645, 195);
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  cmdOK.Move(4665, 2895, 1215, 345);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(5925, 2895, 1215, 345);
  cmdApply.Caption("&Apply");
  cmdApply.Move(7185, 2895, 1215, 345);
  cmdApply.Enabled(false);

  On(Load, &frmPropertyBuilderOptions::Form_Load);
  On(KeyDown, &frmPropertyBuilderOptions::Form_KeyDown);
  On(Resize, &frmPropertyBuilderOptions::Form_Resize);
  On(cmdApply.Click, &frmPropertyBuilderOptions::cmdApply_Click);
  On(cmdOK.Click, &frmPropertyBuilderOptions::cmdOK_Click);
  On(cmdCancel.Click, &frmPropertyBuilderOptions::cmdCancel_Click);
  On(cmdClear.Click, &frmPropertyBuilderOptions::cmdClear_Click);
  On(cmdProjectSetup.Click, &frmPropertyBuilderOptions::cmdProjectSetup_Click);
  // These events also fire when code fills the controls, so a method that loads values has to
  // disable cmdApply after its last assignment.
  auto mark = [this] { MarkChanged(); };
  cboScope.Click.Bind(mark);
  cboReturns.Click.Bind(mark);
  cboReturns.Change.Bind(mark);
  chkClasses.Click.Bind(mark);
  chkUseErrorHandling.Click.Bind(mark);
  cboProject.Click.Bind([this] {
    // Changes not applied to the entry shown before are dropped.
    if (!loading_) LoadSettingsForCurrentProject();
  });
}

void frmPropertyBuilderOptions::MarkChanged() {
  vb::Try([&] { cmdApply.Enabled(true); });
}

// ---- loading ----

void frmPropertyBuilderOptions::Form_Load() {
  vb::Guard(Name(), "Form_Load", [&] {
    loading_ = true;
    // Makes the next GetOtherProjects add the project classes to the type list generated below.
    classesLoaded_ = false;
    Generate_DataTypes_For_Combo(cboReturns);
    if (cboReturns.ListCount() > 0) cboReturns.ListIndex(0);
    loading_ = false;
    LoadSettingsForCurrentProject();
    RestoreFormPosition(*this, PropertyBuilderOptionsName);
    cmdApply.Enabled(false);
  });
  // Repeated outside the guarded body: if an error there skips the first reset and Guard returns,
  // project clicks would otherwise stay ignored.
  loading_ = false;
}

void frmPropertyBuilderOptions::LoadForm(const std::string& projectName) {
  vb::Guard(Name(), "LoadForm", [&] {
    cboProject.Clear();
    cboProject.AddItem(std::string(AnyProject));
    std::vector<std::string> names;
    // Projects with a type outside 0 to 3 get no entry. Without an IDE reference the list holds
    // just the "Any Project" entry.
    if (VBInstance)
      for (const auto& project : VBInstance->VBProjects())
        if (project->Type() >= 0 && project->Type() <= 3) names.push_back(project->Name());
    // The upper bound is inclusive, so three names sort from 0 to 2. Sorting before the names are
    // added keeps "Any Project" at index 0.
    if (!names.empty()) QuickSort(names, 0, static_cast<long>(names.size()) - 1);
    for (const std::string& name : names) cboProject.AddItem(name);
    vb::DoEvents();
    // With no project open "Any Project" is the entry shown.
    cboProject.ListIndex(cboProject.ListCount() > 1 ? 1 : 0);
    // An unknown name leaves the selection made above. If two projects share the name, the later
    // one ends up selected.
    for (int i = 0; i < cboProject.ListCount(); ++i)
      if (cboProject.List(i) == projectName && cboProject.ListIndex() != i) cboProject.ListIndex(i);
    GetOtherProjects();
    cmdApply.Enabled(false);
  });
}

void frmPropertyBuilderOptions::SetDefaults() {
  vb::Try([&] { cboScope.ListIndex(0); });
  vb::Try([&] { cboReturns.Text("String"); });
  vb::Try([&] { chkClasses.Value(vb::vbChecked); });
  vb::Try([&] { chkUseErrorHandling.Value(vb::vbUnchecked); });
}

void frmPropertyBuilderOptions::LoadSettingsForCurrentProject() {
  vb::Guard(Name(), "LoadSettingsForCurrentProject", [&] {
    qv::SetRedraw(cmdApply, false);
    // Defaults go in first, so if a stored number cannot be converted and CLng raises, the
    // controls not yet reached still show a default.
    SetDefaults();
    const std::string entry = cboProject.Text();
    if (!vb::Trim(entry).empty()) {
      // Each value has its own fallback, so an incomplete entry still loads: with no stored scope,
      // "0" becomes index 0, Private.
      auto read = [&](std::string_view value, std::string_view missing) {
        return ReadPropertyDefault(entry, value).value_or(std::string(missing));
      };
      cboScope.ListIndex(static_cast<int>(vb::CLng(read(PrBDefScope, "0"))));
      cboReturns.Text(read(PrBDefType, "String"));
      chkClasses.Value(static_cast<int>(vb::CLng(read(PrBDefClasses, "1"))));
      chkUseErrorHandling.Value(static_cast<int>(vb::CLng(read(PrBDefErrorHandling, "1"))));
      GetOtherProjects();
      cmdApply.Enabled(false);
    }
    qv::SetRedraw(cmdApply, true);
  });
}

void frmPropertyBuilderOptions::GetOtherProjects() {
  vb::Guard(Name(), "GetOtherProjects", [&] {
    // This method runs at each project switch, and the flag keeps the classes from being added to
    // cboReturns again. Without an IDE reference it stays false, so a later call can still load
    // them.
    if (!classesLoaded_ && VBInstance) {
      LoadTheClasses(*VBInstance, cboReturns);
      classesLoaded_ = true;
    }
    FillOtherProjects(cboOtherProjects, cmdProjectSetup, BuilderDefaultsEntries(SubtreePropertyBuilder), cboProject.Text());
  });
}

// ---- applying ----

void frmPropertyBuilderOptions::Update_Registry() {
  // Errors are passed on to the caller, whose Guard in cmdApply_Click deals with them.
  vb::Rethrow(Name(), "Update_Registry", [&] {
    PropertyDefaults v;
    v.Scope = cboScope.ListIndex();
    v.Type = cboReturns.Text();
    v.Classes = chkClasses.Value() == vb::vbChecked;
    v.ErrorHandling = chkUseErrorHandling.Value() == vb::vbChecked;
    WritePropertyDefaults(cboProject.Text(), v);
  });
}

void frmPropertyBuilderOptions::cmdApply_Click() {
  vb::Guard(Name(), "cmdApply_Click", [&] {
    // A minimized or maximized window would store a geometry that is no use for restoring the
    // normal one.
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, PropertyBuilderOptionsName);
    cmdApply.Enabled(false);
    Update_Registry();
  });
}

void frmPropertyBuilderOptions::cmdOK_Click() {
  // Applying first disables cmdApply, so the closing step then finds no unsaved changes to ask
  // about.
  cmdApply_Click();
  cmdCancel_Click();
}

void frmPropertyBuilderOptions::cmdCancel_Click() {
  vb::Try([&] {
    // The form is hidden, not unloaded, so its controls and flags keep their state.
    if (MayDropChanges(cmdApply.Enabled(), false)) Hide();
  });
}

void frmPropertyBuilderOptions::cmdClear_Click() {
  vb::Guard(Name(), "cmdClear_Click", [&] {
    if (vb::MsgBox("This will clear all options for the selected project" + std::string(", are you sure?"),
                   vb::vbYesNo | vb::vbExclamation) != vb::vbYes)
      return;
    ClearPropertyDefaults(cboProject.Text());
    qv::SetRedraw(cmdApply, false);
    // Resets the controls to match the removed entry; cmdApply is disabled last because these
    // assignments enable it.
    SetDefaults();
    GetOtherProjects();
    qv::SetRedraw(cmdApply, true);
    cmdApply.Enabled(false);
  });
}

void frmPropertyBuilderOptions::cmdProjectSetup_Click() {
  vb::Guard(Name(), "cmdProjectSetup_Click", [&] {
    const std::string source = cboOtherProjects.Text();
    if (vb::MsgBox("Are you sure you want to setup " + std::string("'") + cboProject.Text() + "'" + " to match " +
                       "'" + source + "'?",
                   vb::vbYesNo | vb::vbQuestion) != vb::vbYes)
      return;
    MousePointer(kHourglass);
    // The pointer is restored on both paths, and the rethrow still hands the error to the
    // enclosing Guard.
    try {
      SetDefaults();
      // The source is read first; Apply then replaces the entry in one step.
      auto read = [&](std::string_view value, std::string_view missing) {
        return ReadPropertyDefault(source, value).value_or(std::string(missing));
      };
      cboScope.ListIndex(static_cast<int>(vb::CLng(read(PrBDefScope, "0"))));
      cboReturns.Text(read(PrBDefType, ""));
      chkClasses.Value(static_cast<int>(vb::CLng(read(PrBDefClasses, "0"))));
      chkUseErrorHandling.Value(static_cast<int>(vb::CLng(read(PrBDefErrorHandling, "0"))));
      // Saves at once under the project selected in cboProject, so Setup needs no separate Apply.
      cmdApply_Click();
    } catch (...) {
      MousePointer(0);
      throw;
    }
    MousePointer(0);
  });
}

// ---- window events ----

void frmPropertyBuilderOptions::Form_KeyDown(int& keyCode, int) {
  vb::Try([&] {
    if (keyCode == vb::vbKeyF1) ShowHelp(hWnd(), "PropertyBuilderOptions.html");
  });
}

void frmPropertyBuilderOptions::Form_Resize() {
  // Each step has its own Try, so one failing control does not stop the rest of the layout.
  auto step = [](auto&& body) { vb::Try(body); };
  step([&] {
    // The size is set only when it is off, so the Resize raised by this change does not set it
    // again.
    if (Width() < kMinWidth) Width(kMinWidth);
  });
  step([&] {
    if (Height() != kFixedHeight) Height(kFixedHeight);
  });
  // The buttons are placed from right to left, each from its neighbor's new position, so the order
  // of these steps matters.
  step([&] { cmdApply.Left(Width() - 1415); });
  step([&] { cmdCancel.Left(cmdApply.Left() - 1300); });
  step([&] { cmdOK.Left(cmdCancel.Left() - 1300); });
  step([&] { fraProperties.Width(Width() - 255); });
  step([&] { fraProjects.Width(fraProperties.Width() - 200); });
  step([&] { fraOptions.Width(fraProjects.Width()); });
  step([&] {
    // The four combo boxes share what is left after the fixed parts. At the minimum width, (8535 -
    // 3295) / 2 gives 2620, so cmdClear starts at 105 + 2620 + 60 = 2785, cboOtherProjects at 4105
    // and cmdProjectSetup at 6785, ending at 8000 inside the 8080 wide frame.
    const long half = RoundTwips((Width() - 3295) / 2.0);
    for (vb::ComboBox* box : {&cboProject, &cboOtherProjects, &cboScope, &cboReturns}) box->Width(half);
  });
  step([&] { cmdClear.Left(cboProject.Left() + cboProject.Width() + 60); });
  step([&] { cboOtherProjects.Left(cmdClear.Left() + cmdClear.Width() + 105); });
  step([&] { cmdProjectSetup.Left(cboOtherProjects.Left() + cboOtherProjects.Width() + 60); });
  // The right-hand column follows cboOtherProjects, so this has to come after that box is placed.
  step([&] {
    for (vb::Control* c : std::initializer_list<vb::Control*>{&lblSetProjectAs, &cboReturns, &chkClasses})
      c->Left(cboOtherProjects.Left());
  });
  step([&] { lblReturns.Left(lblSetProjectAs.Left()); });
}

}  // namespace qv
