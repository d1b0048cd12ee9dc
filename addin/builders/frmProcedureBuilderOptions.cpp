/*
 * Edits the defaults that the Procedure Builder starts with, one stored entry per project plus one
 * for any project. Picking a project resets the controls and fills them from its entry; a later
 * change to a control enables Apply, whose state thus doubles as the mark for unsaved changes.
 * Apply writes the controls back as one entry and lets the builder window take over its defaults
 * again. Clear and Setup only fill the controls differently and then go through the same Apply.
 * LoadForm fills the project list and needs VBInstance set beforehand to offer more than the entry
 * for any project.
 */
#include "builders/frmProcedureBuilderOptions.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "builders/BuilderDefaults.h"
#include "builders/frmProcedureBuilder.h"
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

// The starting width and also the lower limit that Form_Resize enforces.
constexpr long kMinWidth = 8520;
constexpr long kFixedHeight = 5700;
// VB's value for the hourglass pointer; 0 brings back the default one.
constexpr int kHourglass = 11;


}  // namespace

// Lays out the controls first and binds the handlers afterwards, so filling the lists here does
// not run the change handlers.
frmProcedureBuilderOptions::frmProcedureBuilderOptions() : Form("frmProcedureBuilderOptions") {
  Caption("Procedure Builder Options");
  Move(0, 0, kMinWidth, kFixedHeight);
  // Lets the form see F1 before the control that has the focus.
  KeyPreview(true);

  fraOptions.Caption("&Options");
  fraOptions.Move(45, 30, 8265, 4710);
  fraProjects.Caption("Pro&jects");
  fraProjects.Move(75, 240, 8115, 1020);
  lblProject.Caption("&Project:");
  lblProject.Move(75, 300, 1845, 195);
  cboProject.Style(vb::vbComboDropdownList);
  cboProject.Move(75, 585, 2790, 315);
  cmdClear.Caption("&Clear");
  cmdClear.Move(2910, 585, 1215, 345);
  lblSetProjectAs.Caption("&Set Proj. As:");
  lblSetProjectAs.Move(4215, 300, 2265, 195);
  cboOtherProjects.Style(vb::vbComboDropdownList);
  cboOtherProjects.Move(4200, 585, 2790, 315);
  cboOtherProjects.Enabled(false);
  cmdProjectSetup.Caption("Set&up");
  cmdProjectSetup.Move(7035, 585, 1215, 345);
  cmdProjectSetup.Enabled(false);
  fraDefaults.Caption("De&faults");
  fraDefaults.Move(75, 1320, 8115, 3330);
  lblScope.Caption("Scop&e:");
  lblScope.Move(75, 330, 1560, 195);
  cboScope.Style(vb::vbComboDropdownList);
  // Scope and kind are stored as list positions (Private 0, Public 1; Sub 0, Function 1), so a
  // changed order would give existing entries another meaning.
  AddItems(cboScope, {"Private", "Public"});
  cboScope.Move(75, 585, 3765, 315);
  lblType.Caption("Procedure T&ype:");
  lblType.Move(4275, 345, 2250, 195);
  cboType.Style(vb::vbComboDropdownList);
  AddItems(cboType, {"Sub", "Function"});
  cboType.Move(4275, 585, 3765, 315);
  lblReturns.Caption("Function &Return Type:");
  lblReturns.Move(75, 990, 3060, 195);
  cboReturns.Move(75, 1230, 3765, 315);
  lblErrHandler.Caption("Error &Handler:");
  lblErrHandler.Move(4275, 960, 2130, 195);
  cboErrorHandler.Style(vb::vbComboDropdownList);
  cboErrorHandler.Move(4275, 1215, 3765, 315);
  fraParameters.Caption("Para&meters");
  fraParameters.Move(75, 1590, 7965, 1395);
  // Three different access keys, so that each check box can be reached with its own Alt
  // combination.
  const char* optionals[] = {"Opt&ional", "Op&tional", "Optiona&l"};
  for (int i = 0; i < 3; ++i) {
    ParameterRow row = Rows(i);
    const long top = 300 + i * 345;
    row.name->Move(75, top, 2610, 315);
    row.passing->Style(vb::vbComboDropdownList);
    // Stored by position as well: ByVal is 0 and ByRef is 1.
    AddItems(*row.passing, {"ByVal", "ByRef"});
    row.passing->Move(2835, top, 1200, 315);
    row.type->Move(4095, top, 2610, 315);
    row.optional->Caption(optionals[i]);
    row.optional->Move(6750, top + 75, 1215, 195);
    // A later row opens when the name in the row before it is filled in.
    if (i > 0) Rows(i).Enable(false);
  }
  chkClasses.Caption("I&nclude Custom Classes of Project(s)");
  chkClasses.ToolTipText("Will add the classes of the project group to the dropdowns");
  chkClasses.Move(75, 3060, 4065, 210);
  chkMoveCursor.Caption("Mo&ve Cursor to Procedure");
  chkMoveCursor.ToolTipText("Moves the cursor to the just created procedure");
  chkMoveCursor.Move(4185, 3060, 2925, 210);
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  cmdOK.Move(4530, 4860, 1215, 345);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(5805, 4860, 1215, 345);
  cmdApply.Caption("&Apply");
  cmdApply.Move(7095, 4860, 1215, 345);
  cmdApply.Enabled(false);

  On(Load, &frmProcedureBuilderOptions::Form_Load);
  On(Activate, &frmProcedureBuilderOptions::Form_Activate);
  On(KeyDown, &frmProcedureBuilderOptions::Form_KeyDown);
  On(Resize, &frmProcedureBuilderOptions::Form_Resize);
  On(cmdApply.Click, &frmProcedureBuilderOptions::cmdApply_Click);
  On(cmdOK.Click, &frmProcedureBuilderOptions::cmdOK_Click);
  On(cmdCancel.Click, &frmProcedureBuilderOptions::cmdCancel_Click);
  On(cmdClear.Click, &frmProcedureBuilderOptions::cmdClear_Click);
  On(cmdProjectSetup.Click, &frmProcedureBuilderOptions::cmdProjectSetup_Click);

  auto mark = [this] { MarkChanged(); };
  // cboProject is left out on purpose: choosing another entry is not a change to it.
  for (vb::ComboBox* box : {&cboScope, &cboErrorHandler, &cboReturns, &cboDefaultPara1, &cboDefaultPara2, &cboDefaultPara3})
    box->Click.Bind(mark);
  for (vb::CheckBox* box : {&chkOptional1, &chkOptional2, &chkOptional3, &chkClasses, &chkMoveCursor})
    box->Click.Bind(mark);
  for (vb::ComboBox* box : {&cboDefaultPara1, &cboDefaultPara2, &cboDefaultPara3}) {
    box->Change.Bind(mark);
    box->KeyPress.Bind([](int& key) { vb::Try([&] { key = ValidTypeNameChars(key); }); });
  }
  cboReturns.KeyPress.Bind([this](int& key) {
    vb::Try([&] { key = ValidTypeNameChars(key); });
    MarkChanged();
  });
  cboType.Click.Bind([this] {
    vb::Try([&] {
      // A Sub returns nothing, so the return type is emptied and locked. ReadEntry has to respect
      // this and sets the kind before the return type.
      if (cboType.Text() == "Sub") {
        cboReturns.Enabled(false);
        cboReturns.Text("");
      } else {
        cboReturns.Enabled(true);
      }
    });
    MarkChanged();
  });
  for (int i = 0; i < 3; ++i) {
    ParameterRow row = Rows(i);
    // The row is captured by value. It holds pointers to the form's own controls, so the copy
    // stays valid after the constructor has ended.
    row.passing->Click.Bind([this, row] {
      vb::Try([&] { row.type->Enabled(!row.passing->Text().empty()); });
      MarkChanged();
    });
    row.name->GotFocus.Bind([this, row] { SelectTextOnFocus(*this, *row.name); });
  }
  txtName1.Change.Bind([this] {
    vb::Try([&] { Rows(1).Enable(!vb::Trim(txtName1.Text()).empty()); });
    MarkChanged();
  });
  txtName2.Change.Bind([this] {
    vb::Try([&] { Rows(2).Enable(!vb::Trim(txtName2.Text()).empty()); });
    MarkChanged();
  });
  txtName3.Change.Bind(mark);
  cboProject.Click.Bind([this] {
    // Changes not applied to the entry shown before are dropped.
    if (!loading_) LoadSettingsForCurrentProject();
  });
}

ParameterRow frmProcedureBuilderOptions::Rows(int index) {
  switch (index) {
    case 0:
      return {&txtName1, &cboParameterType1, &cboDefaultPara1, &chkOptional1};
    case 1:
      return {&txtName2, &cboParameterType2, &cboDefaultPara2, &chkOptional2};
    default:
      return {&txtName3, &cboParameterType3, &cboDefaultPara3, &chkOptional3};
  }
}

void frmProcedureBuilderOptions::MarkChanged() {
  vb::Try([&] { cmdApply.Enabled(true); });
}

// ---- loading ----

void frmProcedureBuilderOptions::Form_Load() {
  vb::Guard(Name(), "Form_Load", [&] {
    // Keeps cboProject's Click handler from loading an entry while the window is being set up.
    loading_ = true;
    vb::Try([&] {
      cboErrorHandler.Clear();
      // The empty first entry stands for no handler. The choice is stored as text, not as a
      // position.
      AddItems(cboErrorHandler, {"", "Show", "Raise", "Next", "Blank"});
    });
    Generate_DataTypes_For_Combo(cboReturns, &cboDefaultPara1, &cboDefaultPara2, &cboDefaultPara3);
    loading_ = false;
    RestoreFormPosition(*this, ProcedureBuilderOptionsName);
  });
  // Repeated outside Guard, because an error inside it skips the reset above and would leave
  // project selection dead.
  loading_ = false;
}

void frmProcedureBuilderOptions::LoadForm(const std::string& projectName) {
  vb::Guard(Name(), "LoadForm", [&] {
    cboProject.Clear();
    cboProject.AddItem(std::string(AnyProject));
    std::vector<std::string> names;
    if (VBInstance)
      for (const auto& project : VBInstance->VBProjects())
        if (project->Type() >= 0 && project->Type() <= 3) names.push_back(project->Name());
    // The upper bound is inclusive, so an empty list, which would give -1, is left out.
    if (!names.empty()) QuickSort(names, 0, static_cast<long>(names.size()) - 1);
    for (const std::string& name : names) cboProject.AddItem(name);
    if (cboProject.ListCount() > 1) {
      // The first project in sorted order is the fallback when projectName is not in the list.
      // Position 0 is the entry for any project, so with no project in the list nothing is
      // selected.
      cboProject.ListIndex(1);
      for (int i = 0; i < cboProject.ListCount(); ++i)
        if (cboProject.List(i) == projectName) {
          cboProject.ListIndex(i);
          break;
        }
    }
    GetOtherProjects();
    vb::Try([&] { Rows(1).Enable(!vb::Trim(txtName1.Text()).empty()); });
    vb::Try([&] { Rows(2).Enable(!vb::Trim(txtName2.Text()).empty()); });
  });
}

// Puts the controls into the built-in state without touching the stored entry. Each control has
// its own Try, so one that refuses its value does not keep the others from being reset.
void frmProcedureBuilderOptions::ResetControls() {
  for (vb::ComboBox* box : {&cboScope, &cboType, &cboErrorHandler, &cboParameterType1, &cboParameterType2, &cboParameterType3})
    vb::Try([&] { box->ListIndex(0); });
  vb::Try([&] { cboDefaultPara2.Enabled(false); });
  vb::Try([&] { cboDefaultPara3.Enabled(false); });
  vb::Try([&] { chkClasses.Value(vb::vbChecked); });
  vb::Try([&] { chkMoveCursor.Value(vb::vbChecked); });
  for (vb::EditControl* box : {static_cast<vb::EditControl*>(&cboDefaultPara1), static_cast<vb::EditControl*>(&cboDefaultPara2),
                               static_cast<vb::EditControl*>(&cboDefaultPara3), static_cast<vb::EditControl*>(&txtName1),
                               static_cast<vb::EditControl*>(&txtName2), static_cast<vb::EditControl*>(&txtName3)})
    vb::Try([&] { box->Text(""); });
  for (vb::CheckBox* box : {&chkOptional1, &chkOptional2, &chkOptional3}) vb::Try([&] { box->Value(vb::vbUnchecked); });
}

// Fills the controls from the named entry, with a fallback for each missing value: 0 for scope and
// kind, empty for texts, 1 for the two check boxes at the end. A stored number that does not
// convert raises an error, which the callers handle.
void frmProcedureBuilderOptions::ReadEntry(const std::string& entry, bool withMoveCursor) {
  auto read = [&](std::string_view value) { return ReadProcedureDefault(entry, value); };
  cboScope.ListIndex(vb::CLng(read(PBDefScope).value_or("0")));
  cboType.ListIndex(vb::CLng(read(PBDefKind).value_or("0")));
  // Must follow the kind, since selecting Sub empties this box through cboType's Click handler.
  cboReturns.Text(read(PBDefReturnType).value_or(""));
  {
    // A stored kind the list no longer holds falls back to none, never to another one.
    cboErrorHandler.ListIndex(ItemOrFirst(cboErrorHandler, read(PBDefErrorHandler).value_or("")));
  }
  for (int i = 0; i < 3; ++i) {
    ParameterRow row = Rows(i);
    if (auto passing = read(PBDefPassing[i])) {
      // If the passing mode is stored but the type is not, the first type in the list is taken. If
      // the passing mode is missing, a stored type is not looked at either.
      row.passing->ListIndex(vb::CLng(*passing));
      if (auto type = read(PBDefType[i]))
        row.type->Text(*type);
      else if (row.type->ListCount() > 0)
        row.type->ListIndex(0);
    } else {
      row.passing->ListIndex(0);
    }
  }
  for (int i = 0; i < 3; ++i) Rows(i).name->Text(read(PBDefName[i]).value_or(""));
  for (int i = 0; i < 3; ++i) Rows(i).optional->Value(static_cast<int>(vb::CLng(read(PBDefOptional[i]).value_or("0"))));
  chkClasses.Value(static_cast<int>(vb::CLng(read(PBDefClasses).value_or("1"))));
  if (withMoveCursor) chkMoveCursor.Value(static_cast<int>(vb::CLng(read(PBDefMoveCursor).value_or("1"))));
}

void frmProcedureBuilderOptions::LoadSettingsForCurrentProject() {
  vb::Guard(Name(), "LoadSettingsForCurrentProject", [&] {
    // Filling the controls switches Apply on through their change events, so it is disabled again
    // at the end. Redrawing is off in between to keep the button from flickering, and the early
    // return has to switch it back on too.
    cmdApply.Enabled(false);
    qv::SetRedraw(cmdApply, false);
    ResetControls();
    const std::string entry = cboProject.Text();
    if (vb::Trim(entry).empty()) {
      qv::SetRedraw(cmdApply, true);
      return;
    }
    ReadEntry(entry, false);
    // The classes are added to the type lists once per window; a second run would add them again.
    if (chkClasses.Value() == vb::vbChecked && !classesLoaded_ && VBInstance) {
      LoadTheClasses(*VBInstance, cboReturns, &cboDefaultPara1, &cboDefaultPara2, &cboDefaultPara3);
      classesLoaded_ = true;
    }
    chkMoveCursor.Value(static_cast<int>(vb::CLng(ReadProcedureDefault(entry, PBDefMoveCursor).value_or("1"))));
    GetOtherProjects();
    cmdApply.Enabled(false);
    qv::SetRedraw(cmdApply, true);
  });
}

void frmProcedureBuilderOptions::GetOtherProjects() {
  vb::Guard(Name(), "GetOtherProjects", [&] {
    FillOtherProjects(cboOtherProjects, cmdProjectSetup, BuilderDefaultsEntries(SubtreeProcedureBuilder), cboProject.Text());
  });
}

// ---- applying ----

void frmProcedureBuilderOptions::Update_Registry() {
  // Unlike the Guard used elsewhere, this passes an error on, so cmdApply_Click stops and leaves
  // Apply enabled.
  vb::Rethrow(Name(), "Update_Registry", [&] {
    ProcedureDefaults v;
    v.Scope = cboScope.ListIndex();
    v.Kind = cboType.ListIndex();
    v.ReturnType = cboReturns.Text();
    v.ErrorHandler = cboErrorHandler.Text();
    for (int i = 0; i < 3; ++i) {
      ParameterRow row = Rows(i);
      v.Names[i] = row.name->Text();
      // Stores the position as text, "0" for ByVal and "1" for ByRef, or an empty text when
      // nothing is chosen.
      v.Passing[i] = row.passing->Text().empty() ? "" : std::to_string(row.passing->ListIndex());
      v.Types[i] = row.type->Text();
      v.Optional[i] = row.optional->Value() == vb::vbChecked;
    }
    v.Classes = chkClasses.Value() == vb::vbChecked;
    v.MoveCursor = chkMoveCursor.Value() == vb::vbChecked;
    WriteProcedureDefaults(cboProject.Text(), v);
  });
}

void frmProcedureBuilderOptions::cmdApply_Click() {
  vb::Guard(Name(), "cmdApply_Click", [&] {
    Update_Registry();
    // The geometry of a minimized or maximized window is not worth keeping.
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, ProcedureBuilderOptionsName);
    frmProcedureBuilder& builder = vb::FormInstance<frmProcedureBuilder>();
    if (!builder.VBInstance) builder.VBInstance = VBInstance;
    // The builder reads the stored entry, so this has to come after Update_Registry.
    builder.ApplyDefaults();
    cmdApply.Enabled(false);
  });
}

void frmProcedureBuilderOptions::cmdOK_Click() {
  // If applying fails, the button stays enabled, and cmdCancel_Click then treats the changes as
  // still pending instead of just hiding the window.
  cmdApply_Click();
  cmdCancel_Click();
}

void frmProcedureBuilderOptions::cmdCancel_Click() {
  vb::Try([&] {
    if (MayDropChanges(cmdApply.Enabled(), false)) Hide();
  });
}

void frmProcedureBuilderOptions::cmdClear_Click() {
  vb::Guard(Name(), "cmdClear_Click", [&] {
    if (vb::MsgBox("This will clear all defaults for the selected project, are you sure?",
                   vb::vbYesNo | vb::vbExclamation) != vb::vbYes)
      return;
    // The entry is replaced as a whole by Apply; it is never left missing in between.
    ResetControls();
    GetOtherProjects();
    // ResetControls leaves the type boxes empty; a cleared entry is stored with String as the type
    // of all three parameters.
    for (vb::ComboBox* box : {&cboDefaultPara1, &cboDefaultPara2, &cboDefaultPara3}) box->Text("String");
    cmdApply_Click();
  });
}

void frmProcedureBuilderOptions::cmdProjectSetup_Click() {
  vb::Guard(Name(), "cmdProjectSetup_Click", [&] {
    const std::string source = cboOtherProjects.Text();
    if (vb::MsgBox("Are you sure you want to setup '" + cboProject.Text() + "' to match '" + source + "'?",
                   vb::vbYesNo | vb::vbQuestion) != vb::vbYes)
      return;
    MousePointer(kHourglass);
    try {
      // The source is read before the entry is replaced, in one step, by Apply.
      ReadEntry(source, true);
      // cboProject still shows the target project, so the values just read from the source are
      // written to the target's entry.
      cmdApply_Click();
    } catch (...) {
      // Restores the pointer before the error reaches Guard.
      MousePointer(0);
      throw;
    }
    MousePointer(0);
  });
}

// ---- window events ----

void frmProcedureBuilderOptions::Form_Activate() {
  vb::Try([&] { cmdApply.Enabled(false); });
  for (vb::ComboBox* box : {&cboReturns, &cboDefaultPara1, &cboDefaultPara2, &cboDefaultPara3})
    vb::Try([&] { box->SelLength(0); });
  SafeSetFocus(cboScope);
}

void frmProcedureBuilderOptions::Form_KeyDown(int& keyCode, int) {
  vb::Try([&] {
    if (keyCode == vb::vbKeyF1) ShowHelp(hWnd(), "ProcedureBuilderOptions.html");
  });
}

// Works from the outside in, because each step uses widths and positions set by the one before.
// Every step has its own Try, so a failure in one does not stop the rest.
void frmProcedureBuilderOptions::Form_Resize() {
  auto step = [](auto&& body) { vb::Try(body); };
  step([&] {
    // Setting the size raises Resize again; the comparisons end that after one round.
    if (Width() < kMinWidth) Width(kMinWidth);
    if (Height() != kFixedHeight) Height(kFixedHeight);
  });
  step([&] {
    fraOptions.Width(Width() - 255);
    fraProjects.Width(fraOptions.Width() - 150);
    fraDefaults.Width(fraProjects.Width());
    fraParameters.Width(fraDefaults.Width() - 150);
  });
  step([&] {
    // At the minimum width fraDefaults is 8115 wide, so half is (8115 - 315) / 2 = 3900.
    // cboProject gets 3900 - (1215 + 60) = 2625, which leaves room for the Clear button within the
    // same column.
    const long half = RoundTwips((fraDefaults.Width() - 315) / 2.0);
    for (vb::ComboBox* box : {&cboScope, &cboType, &cboReturns, &cboErrorHandler}) box->Width(half);
    cboProject.Width(half - (cmdClear.Width() + 60));
    cmdClear.Left(cboProject.Left() + cboProject.Width() + 60);
  });
  step([&] {
    const long column = cboScope.Left() + cboScope.Width() + 145;
    for (vb::Control* c : std::initializer_list<vb::Control*>{&cboType, &lblType, &cboErrorHandler, &lblErrHandler,
                                                               &cboOtherProjects})
      c->Left(column);
    cboOtherProjects.Width(cboProject.Width());
    lblSetProjectAs.Left(cboOtherProjects.Left());
    cmdProjectSetup.Left(cboOtherProjects.Left() + cboOtherProjects.Width() + 60);
  });
  step([&] {
    const long room = fraParameters.Width() - 2610;
    for (int i = 0; i < 3; ++i) {
      ParameterRow row = Rows(i);
      row.name->Width(RoundTwips(0.45 * room));
      // The columns are taken from the first row's controls, which are sized in the first pass, so
      // the other two rows line up with them. The name has to get its width before this line.
      row.passing->Left(txtName1.Left() + txtName1.Width() + 60);
      row.type->Left(cboParameterType1.Left() + cboParameterType1.Width() + 60);
      row.type->Width(RoundTwips(0.4 * room));
      row.optional->Left(cboDefaultPara1.Left() + cboDefaultPara1.Width() + 60);
    }
  });
  step([&] {
    cmdApply.Left(Width() - 1425);
    cmdCancel.Left(cmdApply.Left() - 1300);
    cmdOK.Left(cmdCancel.Left() - 1300);
  });
  for (vb::ComboBox* box : {&cboReturns, &cboDefaultPara1, &cboDefaultPara2, &cboDefaultPara3})
    step([&] {
      // The box being edited is skipped, so resizing does not take away the person's selection
      // there.
      if (ActiveControl() != box) box->SelLength(0);
    });
}

}  // namespace qv
