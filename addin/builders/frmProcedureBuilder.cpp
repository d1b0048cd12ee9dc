/*
 * Builds the procedure builder window and turns what is typed in it into a call of
 * Create_Procedure. The launcher takes a name from the code window's caret, fills the lists and
 * applies the stored defaults before the window shows. From then on the change handlers keep
 * Apply, the parameter rows and the ByRef choice in step with the text. OK runs the Apply handler,
 * which lets CheckInput refuse bad input before anything is generated. The two steps report
 * failure to OK through the shared ApplyFailed flag, and Rows gives all of them the same view of
 * the three parameter rows.
 */
#include "builders/frmProcedureBuilder.h"

#include <cmath>
#include <string>

#include "builders/ProcedureBuilderDefaults.h"
#include "builders/frmProcedureBuilderOptions.h"
#include "codemodel/modGeneralCode.h"
#include "commands/Launchers.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "codemodel/modVBIDEFunctionsPrefixes.h"
#include "core/modGeneralEnvironment.h"
#include "core/modGeneralWindows.h"
#include "core/modRegistry.h"
#include "core/modSettings.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/NameText.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

// The opening size, and also the limits Form_Resize enforces: the width may grow from here, the
// height stays fixed. The constructor's positions are worked out for this width, so a change here
// must be matched there and in Form_Resize.
constexpr long kMinWidth = 6435;
constexpr long kFixedHeight = 5295;
constexpr int kHourglass = 11;


// The launcher's set-up: a word at the code window's caret becomes the name, so that a name typed
// in the code is built at once; then the lists, the project's defaults and the class names.
const bool launcher = RegisterLauncher<frmProcedureBuilder>(
    "Show_ProcedureBuilder", [](frmProcedureBuilder& window, Launch&) {
      // Wrapped on its own, so that a failure to read the word at the caret leaves the name empty
      // and the window still opens.
      vb::Try([&] {
        if (gobjVBInstance && gobjVBInstance->ActiveCodePane()) window.txtName.Text(Get_Word_At_Cursor(*gobjVBInstance));
      });
      // The lists must be filled before the defaults, because ApplyDefaults selects entries by
      // position and skips the error handler and type lists while they are empty.
      window.LoadErrorsAndTypes();
      window.ApplyDefaults();
      vb::Try([&] {
        if (gobjVBInstance)
          LoadTheClasses(*gobjVBInstance, window.cboPara1, &window.cboPara2, &window.cboPara3, &window.cboReturns);
      });
      return SetUpResult::Show;
    });


}  // namespace

frmProcedureBuilder::frmProcedureBuilder() : Form("frmProcedureBuilder") {
  Caption(std::string(ProcedureBuilderName));
  Move(0, 0, kMinWidth, kFixedHeight);

  mnuFile.Caption("&File");
  mnuManageErrors.Caption("Custom &Error Handlers Setup...");
  mnuSep34.Caption("-");
  mnuOptions.Caption("&Options");
  mnuFileProcedureBuilder.Caption("P&rocedure Builder...");
  mnuFileGeneral.Caption("&General...");
  mnuFileSep.Caption("-");
  mnuFileExit.Caption("E&xit");
  mnuHelp.Caption("&Help");
  mnuHelpContents.Caption("&Contents...");
  mnuHelpContents.Shortcut("{F1}");
  mnuSepBar3.Caption("-");
  mnuAbout.Caption("&About ");

  fraProcedure.Caption("&Procedure Builder");
  fraProcedure.Move(60, 0, kMinWidth - 255, 3915);
  lblScope.Caption("&Scope:");
  lblScope.Move(120, 240, 1275, 195);
  cboScope.Style(vb::vbComboDropdownList);
  // The order of the entries matters: cmdApply_Click reads position 0 as Private, and stored
  // defaults are positions too.
  AddItems(cboScope, {"Private", "Public"});
  cboScope.Move(120, 450, 1275, 315);
  lblType.Caption("T&ype:");
  lblType.Move(1485, 240, 1275, 195);
  cboType.Style(vb::vbComboDropdownList);
  // Position 1 means Function, both for enabling the return type and for cmdApply_Click.
  AddItems(cboType, {"Sub", "Function"});
  cboType.Move(1485, 450, 1275, 315);
  lblReturnType.Caption("Ret&urn Type:");
  lblReturnType.Move(2850, 240, 1500, 195);
  cboReturns.Move(2850, 450, 3255, 315);
  lblName.Caption("&Name:");
  lblName.Move(120, 840, 1500, 195);
  txtName.MaxLength(100);
  txtName.Move(120, 1050, 5970, 315);
  lblDesc.Caption("&Description:");
  lblDesc.Move(120, 1440, 1500, 195);
  txtDesc.MaxLength(255);
  txtDesc.Move(120, 1650, 5970, 315);
  lblParameters.Caption("Para&meters:");
  lblParameters.Move(120, 2040, 1500, 195);
  // Each row's check box has its own access key, I, T and L, so the keyboard can reach each one
  // separately.
  const char* optionals[] = {"Opt&ional", "Op&tional", "Optiona&l"};
  for (int i = 0; i < 3; ++i) {
    ParameterRow row = Rows(i);
    // Rows are 390 twips apart, which puts their tops at 2250, 2640 and 3030.
    const long top = 2250 + i * 390;
    row.name->MaxLength(45);
    row.name->Move(120, top, 1545, 315);
    row.passing->Style(vb::vbComboDropdownList);
    AddItems(*row.passing, {"ByVal", "ByRef"});
    row.passing->Move(1725, top, 1000, 315);
    row.type->Move(2785, top, 1829, 315);
    row.optional->Caption(optionals[i]);
    row.optional->Move(4675, top + 45, 1100, 255);
    // The second and third rows start disabled; typing a name in the row above opens them.
    if (i > 0) Rows(i).Enable(false);
  }
  lblErrHandlers.Caption("&Error Handler:");
  lblErrHandlers.Move(120, 3390, 1500, 195);
  cboErrors.Style(vb::vbComboDropdownList);
  cboErrors.Move(120, 3570, 2625, 315);
  cboReturns.Enabled(false);
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  cmdOK.Move(kMinWidth - 1425 - 2600, 4020, 1215, 345);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(kMinWidth - 1425 - 1300, 4020, 1215, 345);
  cmdApply.Caption("&Apply");
  cmdApply.Enabled(false);
  cmdApply.Move(kMinWidth - 1425, 4020, 1215, 345);

  On(Load, &frmProcedureBuilder::Form_Load);
  On(Activate, &frmProcedureBuilder::Form_Activate);
  On(Unload, &frmProcedureBuilder::Form_Unload);
  On(Resize, &frmProcedureBuilder::Form_Resize);
  On(cmdApply.Click, &frmProcedureBuilder::cmdApply_Click);
  On(cmdOK.Click, &frmProcedureBuilder::cmdOK_Click);
  On(cmdCancel.Click, &frmProcedureBuilder::cmdCancel_Click);
  On(mnuFileExit.Click, &frmProcedureBuilder::cmdCancel_Click);
  On(mnuManageErrors.Click, &frmProcedureBuilder::mnuManageErrors_Click);
  On(mnuFileProcedureBuilder.Click, &frmProcedureBuilder::mnuFileProcedureBuilder_Click);
  mnuFileGeneral.Click.Bind([] { ShowGeneralOptions(); });
  mnuHelpContents.Click.Bind([this] { ShowHelp(hWnd(), "ProcedureBuilder.html"); });
  mnuAbout.Click.Bind([] { ShowAbout(); });

  // Editing: each change re-evaluates Apply; a row's name enables the row below it.
  for (vb::EditControl* box : {static_cast<vb::EditControl*>(&txtName), static_cast<vb::EditControl*>(&txtDesc),
                               static_cast<vb::EditControl*>(&cboReturns), static_cast<vb::EditControl*>(&cboPara1),
                               static_cast<vb::EditControl*>(&cboPara2), static_cast<vb::EditControl*>(&cboPara3),
                               static_cast<vb::EditControl*>(&txtParaName3)})
    box->Change.Bind([this] { vb::Try([&] { DataChanged(true); }); });
  // Two separate guards, so that Apply is still re-evaluated if enabling the next row fails. The
  // third name has no row below it and is therefore bound in the loop above.
  txtParaName1.Change.Bind([this] {
    vb::Try([&] { Rows(1).Enable(!vb::IsBlankText(txtParaName1.Text())); });
    vb::Try([&] { DataChanged(true); });
  });
  txtParaName2.Change.Bind([this] {
    vb::Try([&] { Rows(2).Enable(!vb::IsBlankText(txtParaName2.Text())); });
    vb::Try([&] { DataChanged(true); });
  });
  // A Sub has no return type. CheckInput later uses this enabled state to decide whether a return
  // type is required.
  cboType.Click.Bind([this] { vb::Try([&] { cboReturns.Enabled(cboType.ListIndex() == 1); }); });
  for (int i = 0; i < 3; ++i) {
    ParameterRow row = Rows(i);
    // KeyUp comes after the character has reached the box, so an opening bracket just typed
    // already counts. The Click binding below puts ByRef back if ByVal is picked for an array.
    row.name->KeyUp.Bind([this, i](int&, int) { ForceByRefForArray(i); });
    row.passing->Click.Bind([this, i] { ForceByRefForArray(i); });
    // The key is passed by reference: what is written back replaces the keystroke, and 0 discards
    // it.
    row.name->KeyPress.Bind([](int& key) { key = ValidNameChars(key); });
    row.type->KeyPress.Bind([](int& key) { key = ValidTypeNameChars(key); });
    row.name->GotFocus.Bind([this, row] { SelectTextOnFocus(*this, *row.name); });
  }
  // The last row is checked again on leaving its boxes, since text pasted with the mouse raises no
  // KeyUp.
  txtParaName3.Validate.Bind([this](bool&) { ForceByRefForArray(2); });
  cboParaByVal3.LostFocus.Bind([this] { ForceByRefForArray(2); });
  // Brackets and dots are dropped before ValidTypeNameChars is asked, because a procedure name
  // can't contain them whatever a type name may.
  txtName.KeyPress.Bind([](int& key) {
    key = (key == '(' || key == '.' || key == ')') ? 0 : ValidTypeNameChars(key);
  });
  cboReturns.KeyPress.Bind([](int& key) { key = ValidTypeNameChars(key); });
  txtName.GotFocus.Bind([this] { SelectTextOnFocus(*this, txtName); });
  txtDesc.GotFocus.Bind([this] { SelectTextOnFocus(*this, txtDesc); });
  cboPara1.GotFocus.Bind([this] { SelectTextOnFocus(*this, cboPara1); });
  cboPara3.GotFocus.Bind([this] { SelectTextOnFocus(*this, cboPara3); });
}

// Returns pointers to the form's own controls, so a copy of the row stays usable as long as the
// form exists. Any index other than 0 or 1 gives the third row, so callers must stay within 0 to
// 2.
ParameterRow frmProcedureBuilder::Rows(int index) {
  switch (index) {
    case 0:
      return {&txtParaName1, &cboParaByVal1, &cboPara1, &chkPara1Opt};
    case 1:
      return {&txtParaName2, &cboParaByVal2, &cboPara2, &chkPara2Opt};
    default:
      return {&txtParaName3, &cboParaByVal3, &cboPara3, &chkPara3Opt};
  }
}

// The flag and the button are independent: Apply follows the name alone, so even
// DataChanged(false) enables it when a name is already present.
void frmProcedureBuilder::DataChanged(bool value) {
  dataChanged_ = value;
  cmdApply.Enabled(!vb::IsBlankText(txtName.Text()));
}

// Setting the position can raise Click, which calls this method again; the test for position 1
// ends that loop.
void frmProcedureBuilder::ForceByRefForArray(int row) {
  vb::Try([&] {
    ParameterRow r = Rows(row);
    // An array parameter can only be passed by reference.
    if (Array_Variable(r.name->Text()) && r.passing->ListIndex() != 1) r.passing->ListIndex(1);
  });
}

// ---- public set-up ----

void frmProcedureBuilder::LoadErrorsAndTypes() {
  // Guarded separately, so that a failure with the error handlers doesn't cost the type lists.
  vb::Try([&] { AddErrorHandlers(cboErrors); });
  vb::Try([&] { Generate_DataTypes_For_Combo(cboPara1, &cboPara2, &cboPara3, &cboReturns); });
}

// The base state on which ApplyDefaults lays the stored values. It leaves the procedure name
// alone, so a name taken from the caret survives.
void frmProcedureBuilder::SetDefaults() {
  vb::Guard(Name(), "SetDefaults", [&] {
    cboScope.ListIndex(0);
    cboType.ListIndex(0);
    cboReturns.Text("String");
    if (cboErrors.ListCount() > 0) cboErrors.ListIndex(0);
    for (int i = 0; i < 3; ++i) {
      Rows(i).passing->ListIndex(0);
      Rows(i).type->Text("");
    }
  });
}

// Resets the fields, then overlays one stored set: the active project's if it has a scope value,
// otherwise the one under AnyProject. The two sets are never mixed, so a value missing from the
// project's set is not looked up in the general one. With neither set, only the result of
// SetDefaults remains.
void frmProcedureBuilder::ApplyDefaults() {
  MousePointer(kHourglass);
  vb::Guard(Name(), "ApplyDefaults", [&] {
    try {
      SetDefaults();
      std::string entry;
      const std::string project = VBInstance && VBInstance->ActiveVBProject() ? VBInstance->ActiveVBProject()->Name() : "";
      if (ReadProcedureDefault(project, PBDefScope))
        entry = project;
      else if (ReadProcedureDefault(AnyProject, PBDefScope))
        entry = AnyProject;
      if (!entry.empty()) {
        auto read = [&](std::string_view value) { return ReadProcedureDefault(entry, value); };
        // Stored choices are list positions kept as text. A missing scope or type goes to position
        // 0; a missing passing mode keeps what SetDefaults chose.
        auto position = [&](vb::ComboBox& box, std::string_view value, bool resetWhenMissing) {
          if (auto text = read(value))
            box.ListIndex(vb::CLng(*text));
          else if (resetWhenMissing)
            box.ListIndex(0);
        };
        position(cboScope, PBDefScope, true);
        position(cboType, PBDefKind, true);
        cboReturns.Text(read(PBDefReturnType).value_or(""));
        for (int i = 0; i < 3; ++i) Rows(i).name->Text(read(PBDefName[i]).value_or(""));
        if (auto handler = read(PBDefErrorHandler)) {
          // A stored handler that is no longer offered falls back to none, never to another one.
          if (cboErrors.ListCount() > 0) cboErrors.ListIndex(ItemOrFirst(cboErrors, *handler));
        } else if (cboErrors.ListCount() > 0) {
          cboErrors.ListIndex(0);
        }
        for (int i = 0; i < 3; ++i) {
          ParameterRow row = Rows(i);
          position(*row.passing, PBDefPassing[i], false);
          if (auto type = read(PBDefType[i]))
            row.type->Text(*type);
          else if (row.type->ListCount() > 0)
            row.type->ListIndex(0);
        }
        for (int i = 0; i < 3; ++i) Rows(i).optional->Value(static_cast<int>(vb::CLng(read(PBDefOptional[i]).value_or("0"))));
        vb::CBool(read(PBDefClasses).value_or(std::string(NotFound)));
        MoveCursorToProcedure = vb::CBool(read(PBDefMoveCursor).value_or(std::string(NotFound)));
      }
    } catch (...) {
      // The pointer is restored before the error travels on to the Guard, so the hourglass is gone
      // whatever happens there.
      MousePointer(0);
      throw;
    }
  });
  MousePointer(0);
}

// ---- naming helpers ----

void frmProcedureBuilder::TagVariable(std::string& name, std::string_view typeName, std::string_view) {
  vb::Guard(Name(), "TagVariable", [&] {
    if (!Get_Type_From_Prefix(GetPossiblePrefix(name), "").empty()) return;
    name = vb::UCase(vb::Left(name, 1)) + vb::Mid(name, 2);
    const std::string type = vb::LCase(typeName);
    // The comma is part of the search so that the mere beginning of a listed type, such as "int"
    // of "integer,", doesn't match.
    if (vb::InStr(vb::LCase(GetCurrentTypes()), type + ",") > 0) {
      name = Get_Prefix_From_Type(typeName) + name;
      return;
    }
    std::string prefix;
    if (type == "object" || type == "class")
      prefix = "obj";
    else if (type == "collection")
      prefix = "col";
    else if (vb::Left(type, 3) == "cls")
      prefix = "obj";
    else if (vb::Left(type, 3) == "col")
      prefix = "col";
    name = prefix + name;
  });
}

// A leading "g_" or "m_" keeps its small letter, because it marks the scope; only the parts after
// underscores are then passed on for capitals.
std::string frmProcedureBuilder::Cap(std::string_view text) {
  return vb::Guard(Name(), "Cap", std::string(), [&] {
    std::string result = vb::Trim(text);
    if (vb::Left(result, 2) != "g_" && vb::Left(result, 2) != "m_")
      result = vb::CapitalFirst(result);
    return vb::CapitalAfterUnderscores(result);
  });
}

// One bracket is enough, so that a half-typed "items(" already counts as an array. An error counts
// as no array.
bool frmProcedureBuilder::Array_Variable(std::string_view text) {
  return vb::Guard(Name(), "Array_Variable", false,
                   [&] { return vb::InStr(text, "(") > 0 || vb::InStr(text, ")") > 0; });
}

// ---- Apply, OK, Cancel ----

bool frmProcedureBuilder::Refuse(std::string_view message, vb::Control* focus) {
  vb::MsgBox(message, vb::vbExclamation);
  if (focus) SafeSetFocus(*focus);
  ApplyFailed = true;
  return false;
}

// Checks run in order and stop at the first refusal, so one message appears at a time. Nothing is
// written to the module here; Create_Procedure runs only after this returns true.
bool frmProcedureBuilder::CheckInput() {
  componentTypeName_.clear();
  auto component = VBInstance ? VBInstance->SelectedVBComponent() : nullptr;
  // Raised rather than refused: cmdApply_Click catches exactly this error number and asks for a
  // module to be selected.
  if (!component) vb::Raise(vb::vbErrObjectNotSet);
  const long type = component->Type();
  if (!SuitableComponentWithCode(type)) return Refuse("Select a valid module type!", nullptr);
  componentTypeName_ = Get_Component_Type_Name(type);
  // The generator writes a blank of the procedure's name as "_".
  if (InvalidName(vb::Replace(vb::Trim(txtName.Text()), " ", "_"))) return Refuse("Invalid Name!", &txtName);
  std::vector<std::string> declared;
  for (int i = 0; i < 3; ++i) {
    ParameterRow row = Rows(i);
    // A row without a name is no parameter, so whatever else it holds is ignored.
    if (vb::IsBlankText(row.name->Text())) continue;
    const std::string n = std::to_string(i + 1);
    if (vb::IsBlankText(row.type->Text())) return Refuse("You need to specify the type for parameter" + n + "!", row.type);
    // An array parameter is its name followed by "()".
    std::string name = vb::Trim(row.name->Text());
    // "items()" has length 7 and is cut to "items"; the RTrim also accepts "items ()". A name with
    // a single bracket is left as it is and goes to InvalidName whole.
    if (vb::Right(name, 2) == "()") name = vb::RTrim(vb::Left(name, vb::Len(name) - 2));
    if (InvalidName(name)) return Refuse("Invalid name for parameter " + n + "!", row.name);
    // Two parameters of one name, as the generator will write them, are a duplicate declaration.
    TagVariable(name, row.type->Text(), row.passing->Text());
    for (const std::string& earlier : declared)
      if (vb::IEquals(earlier, name)) return Refuse("Parameter name " + name + " already used!", row.name);
    // The tagged form is kept, so the same typed name can pass twice when the types give different
    // prefixes, as with "objCount" and "colCount".
    declared.push_back(name);
  }
  if (cboReturns.Enabled()) {
    const std::string returns = vb::Trim(cboReturns.Text());
    if (returns.empty()) return Refuse("You need to specify the type for the function!", &cboReturns);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a non-ASCII character can produce. Only the first character is tested, so "1Type" is refused
    // here.
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(returns[0])));
    if (first < 'A' || first > 'Z') return Refuse("Invalid function return type!", &cboReturns);
  }
  // A variable, constant or property of that name is a second definition as much as a procedure.
  if (MemberExists(txtName.Text(), *component->CodeModule()))
    return Refuse("Procedure name already used!", &txtName);
  // Visual Basic requires every parameter after an optional one to be optional too. Neighbouring
  // rows are compared, so the loop stops at the second row, and the focus goes to the later row's
  // check box.
  for (int i = 0; i < 2; ++i) {
    ParameterRow row = Rows(i), next = Rows(i + 1);
    if (row.optional->Value() == vb::vbChecked && !vb::IsBlankText(next.name->Text()) && next.optional->Value() != vb::vbChecked)
      return Refuse("Can't have non optional parameter after an optional one!", next.optional);
  }
  return true;
}

// Returns nothing, so the outcome is left in ApplyFailed for cmdOK_Click. The flag is cleared
// first, or an earlier refusal would keep OK from closing the window.
void frmProcedureBuilder::cmdApply_Click() {
  vb::Guard(Name(), "cmdApply_Click", [&] {
    ApplyFailed = false;
    try {
      if (!CheckInput()) return;
    } catch (const vb::VbError& e) {
      if (e.Number != vb::vbErrObjectNotSet) throw;
      // Nothing selected in the IDE: no type name is known yet, so the refusal names a module.
      vb::MsgBox("Select a " + (componentTypeName_.empty() ? std::string("module") : componentTypeName_) + "!",
                 vb::vbExclamation);
      ApplyFailed = true;
      return;
    }
    bool isPrivate = cboScope.ListIndex() == 0;
    Create_Procedure(cboType.ListIndex() == 1, isPrivate, cboReturns.Text(), vb::UCase(cboErrors.Text()));
    // Only a normal window's position is stored; a minimised or maximised one would give unusable
    // geometry for the next opening.
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, ProcedureBuilderName);
    // Puts the fields back to the stored defaults, ready for the next procedure.
    ApplyDefaults();
    ApplyFailed = false;
  });
}

void frmProcedureBuilder::cmdOK_Click() {
  vb::Try([&] {
    // OK is the default button and stays enabled without a name, unlike Apply, so it needs this
    // test of its own.
    if (vb::IsBlankText(txtName.Text())) {
      vb::MsgBox("Enter a procedure name!", vb::vbExclamation, Caption());
      SafeSetFocus(txtName);
      return;
    }
    cmdApply_Click();
    // After a refusal the window stays open with the input in place for correction.
    if (!ApplyFailed) Hide();
  });
}

void frmProcedureBuilder::cmdCancel_Click() {
  vb::Try([&] {
    // Apply is enabled exactly while a name is typed; an unreadable option asks.
    if (MayDropChanges(cmdApply.Enabled(), true)) vb::Unload(*this);
  });
}

// ---- window events ----

void frmProcedureBuilder::Form_Load() {
  vb::Try([&] { AuthorName = GetCurrentUser(); });
  vb::Try([&] { mnuAbout.Caption(GetAboutMenuCaption()); });
  vb::Try([&] { DataChanged(false); });
}

void frmProcedureBuilder::Form_Activate() { SafeSetFocus(txtName); }

void frmProcedureBuilder::Form_Unload(int&) {
  vb::Try([&] {
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, ProcedureBuilderName);
  });
  // Each box has its own guard, so one that fails doesn't keep the rest from being cleared.
  for (vb::TextBox* box : {&txtName, &txtDesc, &txtParaName1, &txtParaName2, &txtParaName3})
    vb::Try([&] { box->Text(""); });
}

void frmProcedureBuilder::Form_Resize() {
  vb::Try([&] {
    if (WindowState() != vb::vbNormal) return;
    // Written only when the size is out of bounds, so a Resize raised by the correction itself
    // finds nothing more to change.
    if (Width() < kMinWidth) Width(kMinWidth);
    if (Height() != kFixedHeight) Height(kFixedHeight);
    fraProcedure.Width(Width() - 255);
    txtName.Width(fraProcedure.Width() - 210);
    txtDesc.Width(txtName.Width());
    // What the name and type columns share. At the smallest width the frame is 6180 and this is
    // 4065; 38 percent gives 1544.7 and 45 percent 1829.25, matching the constructor's 1545 and
    // 1829.
    const long free = fraProcedure.Width() - 2115;
    cboReturns.Width(fraProcedure.Width() - 2925);
    // Windows selects the text of an editable combo box when it is resized. The selection is
    // removed unless the person is working in this box.
    if (ActiveControl() != &cboReturns) cboReturns.SelLength(0);
    for (int i = 0; i < 3; ++i) {
      ParameterRow row = Rows(i);
      row.name->Width(RoundTwips(free * 0.38));
      // Columns are placed from the first row's controls, which the first pass has just resized.
      // Setting the widths before these positions keeps all three rows aligned.
      row.passing->Left(txtParaName1.Left() + txtParaName1.Width() + 60);
      row.type->Width(RoundTwips(free * 0.45));
      row.type->Left(cboParaByVal1.Left() + cboParaByVal1.Width() + 60);
      row.optional->Left(cboPara1.Left() + cboPara1.Width() + 60);
    }
    cboErrors.Width(txtParaName1.Left() + txtParaName1.Width() + cboParaByVal1.Width() - 40);
    for (int i = 0; i < 3; ++i) Rows(i).type->SelLength(0);
    // The buttons are chained from the right edge, so Apply must be placed first: at width 6435
    // they land at 5010, 3710 and 2410.
    cmdApply.Left(Width() - 1425);
    cmdCancel.Left(cmdApply.Left() - 1300);
    cmdOK.Left(cmdCancel.Left() - 1300);
  });
}

// ---- menus ----

void frmProcedureBuilder::mnuManageErrors_Click() {
  vb::Try([&] {
    ShowCustomErrorHandlers();
    // The handlers may have changed in that window, so the list is filled again once the call
    // returns.
    AddErrorHandlers(cboErrors);
  });
}

void frmProcedureBuilder::mnuFileProcedureBuilder_Click() {
  vb::Try([&] {
    frmProcedureBuilderOptions& options = vb::FormInstance<frmProcedureBuilderOptions>();
    options.VBInstance = VBInstance;
    const std::string project = VBInstance && VBInstance->ActiveVBProject() ? VBInstance->ActiveVBProject()->Name() : "";
    options.LoadForm(project);
    // Has its own guard, so that the unload below is reached even if showing the window fails.
    vb::Try([&] { options.Show(vb::vbModal); });
    // Looked up again instead of using the reference above, because the window may already have
    // been unloaded while it was open.
    if (vb::Form* still = vb::Forms().DefaultInstance(typeid(frmProcedureBuilderOptions))) vb::Unload(*still);
  });
}

}  // namespace qv
