/*
 * Runs the window that collects one property's name, description, scope, type and accessor kinds
 * and hands them to the generator as a PropertySpec. The launcher at the top first tries to
 * convert the word at the caret without showing the window, and only if that writes nothing does
 * it load types and defaults and show it. Apply runs CheckInput, fills the spec and generates; OK
 * runs the same path and closes only when ApplyFailed is false. The enabled state of cmdApply
 * doubles as the mark for unapplied entries, so code that fills fields switches it off afterwards.
 */
#include "builders/frmPropertyBuilder.h"

#include <string>

#include "builders/BuilderControls.h"
#include "builders/PropertyBuilderDefaults.h"
#include "builders/PropertyGenerator.h"
#include "builders/frmPropertyBuilderOptions.h"
#include "codemodel/ActiveProject.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "commands/Launchers.h"
#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

// Form_Resize enforces both values. The constructor's layout matches the minimum width: 4830 - 255
// gives the 4575 of fraProperty, so a change here needs the positions below checked too.
constexpr long kMinWidth = 4830;
constexpr long kFixedHeight = 4290;

// The Property Builder's launcher: the word at the caret is offered as a property or a constant
// first; when neither is written the window opens with the word as the proposed name.
const bool kLauncher = RegisterLauncher<frmPropertyBuilder>(
    "Show_PropertyBuilder",
    [](frmPropertyBuilder& w, Launch&) {
      // Stays 0 when the selection cannot be read. ConvertVariableToProperty takes a line within
      // the declarations as one to leave alone, and 0 falls under that, so no code line is
      // rewritten then.
      long line = 0;
      vb::Try([&] {
        long endLine = 0;
        vb::Column column, endColumn;
        gobjVBInstance->SelectedVBComponent()->CodeModule()->CodePane()->GetSelection(line, column, endLine,
                                                                                       endColumn);
      });
      bool converted = false;
      vb::Try([&] {
        w.txtName.Text(Get_Word_At_Cursor(*gobjVBInstance));
        const std::string word = vb::Trim(w.txtName.Text());
        if (word.empty()) return;
        // A word with a lower-case letter, such as mCount, is tried as a variable; one without,
        // such as MAX_ROWS, as a constant. An error in here leaves converted false, and the window
        // opens as usual.
        converted = HasLowerCaseLetter(word) ? w.ConvertVariableToProperty(line) : w.ConvertVariableToConstant();
      });
      if (converted) return SetUpResult::Stop;
      vb::Try([&] { w.LoadTypes(); });
      // Must come before the test of LoadClasses() below, because the stored default read here
      // decides whether the project's classes are added to the type list.
      vb::Try([&] { w.ApplyDefaults(); });
      vb::Try([&] {
        if (w.LoadClasses()) LoadTheClasses(*gobjVBInstance, w.cboTypes);
      });
      // Filling the fields can enable Apply, for instance through cboTypes_Click, although the
      // person has entered nothing yet.
      vb::Try([&] { w.cmdApply.Enabled(false); });
      return SetUpResult::Show;
    },
    [](frmPropertyBuilder& w, Launch&) { SafeSetFocus(w.txtName); });

}  // namespace

frmPropertyBuilder::frmPropertyBuilder() : Form("frmPropertyBuilder") {
  Caption(std::string(PropertyBuilderName));
  Move(0, 0, kMinWidth, kFixedHeight);

  mnuFile.Caption("&File");
  mnuOptions.Caption("&Options");
  mnuFilePropertyBuilder.Caption("&Property Builder...");
  mnuFileGeneral.Caption("&General...");
  mnuFileSep.Caption("-");
  mnuExit.Caption("E&xit");
  mnuHelp.Caption("&Help");
  mnuHelpContents.Caption("&Contents...");
  mnuHelpContents.Shortcut("{F1}");
  mnuSepBar2.Caption("-");
  mnuAbout.Caption("&About");

  fraProperty.Caption("&Property");
  fraProperty.Move(45, 30, 4575, 3045);
  lblName.Caption("&Name:");
  lblName.Move(120, 285, 1140, 195);
  txtName.MaxLength(100);
  txtName.Move(105, 525, 4380, 315);
  lblDesc.Caption("&Description:");
  lblDesc.Move(105, 855, 1755, 195);
  txtDesc.MaxLength(255);
  txtDesc.Move(105, 1080, 4380, 315);
  lblScope.Caption("Scop&e:");
  lblScope.Move(105, 1425, 1155, 195);
  cboScope.Style(vb::vbComboDropdownList);
  // The order is part of the data: index 1 means Public when the spec is built, and the stored
  // scope default is such an index as well.
  AddItems(cboScope, {"Private", "Public"});
  cboScope.Move(105, 1665, 1545, 315);
  lblReturnType.Caption("Return &Type:");
  lblReturnType.Move(1710, 1425, 1875, 195);
  cboTypes.Move(1695, 1665, 2790, 315);
  fraTypes.Caption("T&ypes");
  fraTypes.Move(105, 2025, 4395, 975);
  chkLet.Caption("&Let");
  chkLet.Move(165, 315, 870, 195);
  // Let and Get on with Set off is also what the type rule gives for String, the type that
  // SetDefaults selects.
  chkLet.Value(vb::vbChecked);
  chkGet.Caption("&Get");
  chkGet.Move(2100, 315, 1275, 195);
  chkGet.Value(vb::vbChecked);
  chkSet.Caption("&Set");
  chkSet.Move(165, 630, 975, 240);
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  cmdOK.Move(870, 3165, 1215, 345);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(2145, 3165, 1215, 345);
  cmdApply.Caption("&Apply");
  cmdApply.Move(3420, 3165, 1215, 345);
  cmdApply.Enabled(false);

  On(Load, &frmPropertyBuilder::Form_Load);
  On(Activate, &frmPropertyBuilder::Form_Activate);
  On(Resize, &frmPropertyBuilder::Form_Resize);
  On(cboTypes.Click, &frmPropertyBuilder::cboTypes_Click);
  On(cmdApply.Click, &frmPropertyBuilder::cmdApply_Click);
  On(cmdOK.Click, &frmPropertyBuilder::cmdOK_Click);
  On(cmdCancel.Click, &frmPropertyBuilder::cmdCancel_Click);
  On(mnuExit.Click, &frmPropertyBuilder::cmdCancel_Click);
  On(mnuFilePropertyBuilder.Click, &frmPropertyBuilder::mnuFilePropertyBuilder_Click);
  mnuFileGeneral.Click.Bind([] { vb::Try([] { ShowGeneralOptions(); }); });
  mnuHelpContents.Click.Bind([this] { vb::Try([&] { ShowHelp(hWnd(), "PropertyBuilder.html"); }); });
  mnuAbout.Click.Bind([] { vb::Try([] { ShowAbout(); }); });

  // A typed name enables Apply, an emptied one disables it; the other entries only enable it,
  // and only while there is a name.
  txtName.Change.Bind([this] { vb::Try([&] { cmdApply.Enabled(!vb::IsBlankText(txtName.Text())); }); });
  txtDesc.Change.Bind([this] { NameEntryChanged(); });
  cboTypes.Change.Bind([this] { NameEntryChanged(); });
  for (vb::CheckBox* box : {&chkLet, &chkGet, &chkSet}) box->Click.Bind([this] { NameEntryChanged(); });
  cboScope.Click.Bind([this] { NameEntryChanged(); });
  // A key set to 0 is dropped. Brackets and the period are refused here for names before
  // ValidTypeNameChars is asked, while the type box leaves every key to that function. Text set by
  // code does not pass through here, so CheckInput tests the name again.
  txtName.KeyPress.Bind([](int& key) {
    vb::Try([&] { key = (key == '(' || key == '.' || key == ')') ? 0 : ValidTypeNameChars(key); });
  });
  cboTypes.KeyPress.Bind([](int& key) { vb::Try([&] { key = ValidTypeNameChars(key); }); });
  txtName.GotFocus.Bind([this] { SelectTextOnFocus(*this, txtName); });
  txtDesc.GotFocus.Bind([this] { SelectTextOnFocus(*this, txtDesc); });
}

void frmPropertyBuilder::NameEntryChanged() {
  vb::Try([&] {
    if (!vb::IsBlankText(txtName.Text())) cmdApply.Enabled(true);
  });
}

// ---- public set-up ----

void frmPropertyBuilder::LoadTypes() {
  vb::Try([&] { Generate_DataTypes_For_Combo(cboTypes); });
}

// Gives the state that remains when neither the project nor the common entry has stored defaults.
// The three method boxes are not touched here.
void frmPropertyBuilder::SetDefaults() {
  vb::Try([&] { cboScope.ListIndex(0); });
  vb::Try([&] { cboTypes.Text("String"); });
  loadClasses_ = true;
  UseErrorHandling = false;
}

void frmPropertyBuilder::ApplyDefaults() {
  vb::Guard(Name(), "ApplyDefaults", [&] {
    SetDefaults();
    const std::string project = ActiveProjectName(VBInstance);
    // A stored scope is what marks an entry as existing. The choice is made once for the whole
    // entry: a project with a scope but no stored type gets an empty type, not the one from the
    // common entry.
    const bool own = ReadPropertyDefault(project, PrBDefScope).has_value();
    const std::string entry = own ? project : std::string(AnyProject);
    auto scope = ReadPropertyDefault(entry, PrBDefScope);
    if (!scope) return;
    cboScope.ListIndex(static_cast<int>(vb::CLng(*scope)));
    cboTypes.Text(ReadPropertyDefault(entry, PrBDefType).value_or(""));
    // Only the project's own entry sets the three boxes by the type rule.
    if (own) cboTypes_Click();
    // The fallbacks repeat the values of SetDefaults, so a missing switch behaves the same with or
    // without a stored entry.
    loadClasses_ = vb::CBool(ReadPropertyDefault(entry, PrBDefClasses).value_or("True"));
    UseErrorHandling = vb::CBool(ReadPropertyDefault(entry, PrBDefErrorHandling).value_or("False"));
  });
}

// ---- the type rule ----

void frmPropertyBuilder::cboTypes_Click() {
  // Ticks the accessors that suit the type: Let for plain values, Set for object references, both
  // for Variant, which can hold either. The comparison ignores letter case, and a type that
  // matches no rule leaves the boxes as they were.
  vb::Guard(Name(), "cboTypes_Click", [&] {
    cmdApply.Enabled(true);
    const std::string t = vb::LCase(cboTypes.Text());
    auto set = [&](bool let, bool get, bool set) {
      chkLet.Value(let ? vb::vbChecked : vb::vbUnchecked);
      chkGet.Value(get ? vb::vbChecked : vb::vbUnchecked);
      chkSet.Value(set ? vb::vbChecked : vb::vbUnchecked);
    };
    for (std::string_view value : {"integer", "long", "string", "single", "double", "date", "boolean", "byte"})
      if (t == value) set(true, true, false);
    if (t == "object" || t == "collection" || t == "adodb.recordset") set(false, true, true);
    if (t == "variant") set(true, true, true);
    const std::string start = vb::Left(t, 3);
    // Goes by the first three letters alone, so clsOrder gets Get and Set without Let.
    if (start == "cls" || start == "col" || start == "obj") set(false, true, true);
  });
}

// ---- Apply, OK, Cancel ----

bool frmPropertyBuilder::Refuse(std::string_view message, vb::Control* focus) {
  // Returns false so that CheckInput can refuse and leave in one statement. The flag it sets is
  // what keeps the window open after OK.
  vb::MsgBox(message, vb::vbExclamation);
  if (focus) SafeSetFocus(*focus);
  ApplyFailed = true;
  return false;
}

bool frmPropertyBuilder::CheckInput(std::string& typeName) {
  auto component = VBInstance ? VBInstance->SelectedVBComponent() : nullptr;
  if (!component) vb::Raise(vb::vbErrObjectNotSet);
  if (!SuitableComponentWithCode(component->Type())) return Refuse("Select a valid module type!", nullptr);
  if (WindowState() == vb::vbNormal) SaveFormPosition(*this, PropertyBuilderName);
  // Filled before the module is fetched, so that when the raise below is caught in cmdApply_Click,
  // the message can name the kind of component.
  typeName = Get_Component_Type_Name(component->Type());
  auto cm = component->CodeModule();
  if (!cm) vb::Raise(vb::vbErrObjectNotSet);
  // Any member of that name, not only a property: the module would then define it twice.
  if (MemberExists(txtName.Text(), *cm)) return Refuse("Property name already used!", &txtName);
  // An empty name is refused as such, before the name test, which cannot read it.
  if (vb::IsBlankText(txtName.Text())) return Refuse("You must specify a name!", &txtName);
  // The generator writes a blank of the name as "_".
  if (InvalidName(vb::Replace(vb::Trim(txtName.Text()), " ", "_"))) return Refuse("Invalid Name!", &txtName);
  const std::string type = vb::Trim(cboTypes.Text());
  if (type.empty()) return Refuse("You need to specify the properties type!", &cboTypes);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // characters beyond ASCII can have. A type such as 1st is refused by the range test that
  // follows.
  const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(type[0])));
  if (first < 'A' || first > 'Z') return Refuse("Invalid Type!", &cboTypes);
  if (chkLet.Value() != vb::vbChecked && chkGet.Value() != vb::vbChecked && chkSet.Value() != vb::vbChecked)
    return Refuse("You must specify the properties methods.", &chkLet);
  return true;
}

void frmPropertyBuilder::cmdApply_Click() {
  vb::Guard(Name(), "cmdApply_Click", [&] {
    std::string typeName;
    try {
      if (!CheckInput(typeName)) return;
    } catch (const vb::VbError& e) {
      // Only the missing-object error becomes a message here; any other goes on to the surrounding
      // Guard.
      if (e.Number != vb::vbErrObjectNotSet) throw;
      vb::MsgBox("Select a " + typeName + "!", vb::vbExclamation);
      ApplyFailed = true;
      return;
    }
    PropertySpec spec;
    spec.Name = txtName.Text();
    spec.Description = txtDesc.Text();
    // Asks for the member variable along with the procedures, unlike ConvertVariableToProperty,
    // which wraps a variable that already exists.
    spec.MemberVariable = true;
    spec.Let = chkLet.Value() == vb::vbChecked;
    spec.Get = chkGet.Value() == vb::vbChecked;
    spec.Set = chkSet.Value() == vb::vbChecked;
    spec.Type = cboTypes.Text();
    spec.ByReference = NamesProjectType(VBInstance ? VBInstance->ActiveVBProject().get() : nullptr, spec.Type);
    spec.Public = cboScope.ListIndex() == 1;
    spec.ErrorHandler = UseErrorHandling;
    // A property that could not be written keeps its entries, and OK keeps the window open.
    if (!Create_Property_Procedures(*VBInstance->SelectedVBComponent()->CodeModule(), spec)) {
      ApplyFailed = true;
      return;
    }
    SafeSetFocus(txtName);
    // Only the name is emptied; description, scope, type and boxes stay for the next property.
    txtName.Text("");
    ApplyFailed = false;
    // Has to be off before OK goes on to cmdCancel_Click, which would otherwise treat the property
    // just written as unapplied.
    cmdApply.Enabled(false);
  });
}

void frmPropertyBuilder::cmdOK_Click() {
  vb::Guard(Name(), "cmdOK_Click", [&] {
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, PropertyBuilderName);
    // Tested before Apply, so OK on a blank name neither closes the window nor reaches the module
    // checks.
    if (vb::IsBlankText(txtName.Text())) {
      vb::MsgBox("You must specify a name!", vb::vbExclamation);
      SafeSetFocus(txtName);
      return;
    }
    cmdApply_Click();
    if (!ApplyFailed) cmdCancel_Click();
  });
}

void frmPropertyBuilder::cmdCancel_Click() {
  vb::Guard(Name(), "cmdCancel_Click", [&] {
    // Unapplied entries are those that leave Apply enabled; an unreadable option asks nothing.
    if (MayDropChanges(cmdApply.Enabled(), false)) vb::Unload(*this);
  });
}

// ---- window events ----

void frmPropertyBuilder::Form_Load() {
  vb::Try([&] { mnuAbout.Caption(GetAboutMenuCaption()); });
  vb::Try([&] { cmdApply.Enabled(false); });
}

void frmPropertyBuilder::Form_Activate() {
  SafeSetFocus(txtName);
  // Runs at each activation, so scope and type return to the defaults while name and description
  // are kept.
  ApplyDefaults();
  vb::Try([&] { cmdApply.Enabled(false); });
}

void frmPropertyBuilder::Form_Resize() {
  // Each step has its own Try, so a size that cannot be set does not stop the rest of the layout.
  auto step = [](auto&& body) { vb::Try(body); };
  step([&] {
    // Setting a size can raise Resize again; the tests here and for the height end that once the
    // size fits.
    if (Width() < kMinWidth) Width(kMinWidth);
  });
  step([&] {
    if (Height() != kFixedHeight) Height(kFixedHeight);
  });
  step([&] { fraProperty.Width(Width() - 255); });
  // The widths build on each other, so the frame must be set first: a form of 4830 gives a frame
  // of 4575, a name box of 4380 and a type box of 2790.
  step([&] { txtName.Width(fraProperty.Width() - 195); });
  step([&] { txtDesc.Width(txtName.Width()); });
  step([&] { fraTypes.Width(txtName.Width()); });
  step([&] { cboTypes.Width(fraProperty.Width() - 1785); });
  step([&] {
    // A selection is kept only while the person is in the type box.
    if (!ActiveControl() || ActiveControl()->Name() != "cboTypes") cboTypes.SelLength(0);
  });
  step([&] { lblReturnType.Left(cboTypes.Left()); });
  step([&] { cmdApply.Left(Width() - 1420); });
  // The buttons are placed from right to left, each from its neighbour: at width 4830 they land at
  // 3410, 2110 and 810.
  step([&] { cmdCancel.Left(cmdApply.Left() - 1300); });
  step([&] { cmdOK.Left(cmdCancel.Left() - 1300); });
}

void frmPropertyBuilder::mnuFilePropertyBuilder_Click() {
  vb::Guard(Name(), "mnuFilePropertyBuilder_Click", [&] {
    frmPropertyBuilderOptions& options = vb::FormInstance<frmPropertyBuilderOptions>();
    options.VBInstance = VBInstance;
    options.LoadForm(ActiveProjectName(VBInstance));
    // Has its own Try so that a failed Show still reaches the unload below, which removes an
    // instance that did not unload itself.
    vb::Try([&] { options.Show(vb::vbModal); });
    if (vb::Form* still = vb::Forms().DefaultInstance(typeid(frmPropertyBuilderOptions))) vb::Unload(*still);
  });
}

}  // namespace qv
