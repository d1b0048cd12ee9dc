/*
 * Lets the user pick which properties of a control type are kept as its defaults for a project.
 * LoadForm fills the boxes; MoveControlProperties then lists a live control's properties on the
 * left, and MoveSelectedProperties shifts those named in the store to the right. The buttons move
 * entries between the lists, and SaveDefaults writes the right one. An entry is one text holding
 * name and value, taken apart again by EntryName and EntryValue. Loading silences clicks while the
 * boxes fill, and the enabled state of Apply marks unsaved changes.
 */
#include "designer/frmControlDefaulter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "builders/BuilderControls.h"
#include "codemodel/ActiveProject.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsControls.h"
#include "commands/ControlDefaultsStore.h"
#include "commands/Launchers.h"
#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "core/modRegistry.h"
#include "core/modSettings.h"
#include "generators/WaitPointer.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/ObjectRef.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

constexpr long kMinWidth = 8685;
constexpr long kMinHeight = 6930;
// The error number that makes MoveControlProperties leave a property out; one that fails with any
// other number is listed with an empty value.
constexpr long kNeedsIndex = 450;

const bool kRegistered = vb::RegisterFormClass<frmControlDefaulter>("frmControlDefaulter");

// The launcher: the window filled for the chosen control of the selected designer, then shown in
// its normal state.
const bool kLauncher = RegisterLauncher<frmControlDefaulter>("Show_ControlDefaulter",
                                                             [](frmControlDefaulter& w, Launch& l) {
                                                               w.LoadForm(l.Designer, ActiveProjectName(gobjVBInstance),
                                                                          vb::Obj(l.Control).ClassName(),
                                                                          l.ControlType, l.Control);
                                                               w.WindowState(vb::vbNormal);
                                                               return SetUpResult::Show;
                                                             });

// Only projects of these four types are offered in the project box.
bool CodeProject(vbide::vbext_ProjectType type) {
  return type == vbide::vbext_pt_StandardExe || type == vbide::vbext_pt_ActiveXExe ||
         type == vbide::vbext_pt_ActiveXDll || type == vbide::vbext_pt_ActiveXControl;
}

// A project name the store can hold a key for; any other has no defaults to show.
bool StorableProject(const std::string& project) {
  // CheckKeyName reports a bad name by raising an error, so a Try that returns no failure means
  // the name will do.
  return !vb::Try([&] { CheckKeyName(project); });
}

bool Ask(const std::string& question, long icon) { return vb::MsgBox(question, vb::vbYesNo | icon) == vb::vbYes; }

// The entry whose name is the one given, or -1.
int FindEntry(const vb::ListBox& list, std::string_view name) {
  // Compares only the part before the tab, so an entry is found whatever value it shows.
  for (int i = 0; i < list.ListCount(); ++i)
    if (EntryName(list.List(i)) == name) return i;
  return -1;
}

// Moves the entry at index from one list to the other; the source keeps its selection at the
// same place (one up when it was the last), the target selects the entry moved.
void MoveEntry(vb::ListBox& from, vb::ListBox& to, int index) {
  // Copied before the removal. Taking index 2 out of three entries leaves two, so min(2, 1)
  // selects 1; taking out index 0 selects 0 again, now the next entry.
  const std::string entry = from.List(index);
  to.AddItem(entry);
  from.RemoveItem(index);
  if (from.ListCount() > 0) from.ListIndex(std::min(index, from.ListCount() - 1));
  // The target may be sorted, so the new entry need not be the last; NewIndex tells where it went.
  to.ListIndex(to.NewIndex());
}

}  // namespace

// The name Left with the value 120 becomes Left, a tab, then (120). EntryName and EntryValue
// depend on exactly this form, so the three must change together.
std::string PropertyEntry(std::string_view name, std::string_view value) {
  return std::string(name) + "\t(" + std::string(value) + ")";
}

// Without a tab the whole text is the name.
std::string EntryName(std::string_view entry) { return std::string(entry.substr(0, entry.find('\t'))); }

std::string EntryValue(std::string_view entry) {
  const auto tab = entry.find('\t');
  // A value needs at least the tab and both brackets after the name; anything shorter yields an
  // empty value.
  if (tab == std::string_view::npos || entry.size() < tab + 3) return {};
  // For Left, a tab and (120), the tab is at 4 and the size is 10, so 3 characters are taken from
  // position 6: 120. Only the outer brackets are dropped, so a value may hold brackets of its own.
  return std::string(entry.substr(tab + 2, entry.size() - tab - 3));
}

frmControlDefaulter::frmControlDefaulter() : Form("frmControlDefaulter") {
  Caption(std::string(ControlDefaulterName));
  Move(2000, 1000, kMinWidth, kMinHeight);

  fraOptions.Caption("Optio&ns");
  lblProject.Caption("&Project:");
  lblControls.Caption("C&ontrols:");
  cboControls.Style(vb::vbComboDropdownList);
  lblOtherProjects.Caption("&Set Proj. As:");
  cboOtherProjects.Style(vb::vbComboDropdownList);
  cmdProjectSetup.Caption("Set&up");
  cmdClear.Caption("C&lear");
  chkConfirm.Caption("Confir&m Defaults");
  fraProperties.Caption("Properti&es");
  lblAllProperties.Caption("Control Propert&ies:");
  // Both lists are sorted, so an index held from before an insertion or removal may name another
  // entry afterwards.
  lstAllProperties.Sorted(true);
  cmdSelectOne.Caption(">");
  cmdSelectOne.ToolTipText("Select control property");
  cmdUnSelectOne.Caption("<");
  cmdUnSelectOne.ToolTipText("Remove selected property");
  cmdUnSelectAll.Caption("<<");
  cmdUnSelectAll.ToolTipText("Remove all selected properties");
  lblSelectedProperties.Caption("&Default Properties:");
  lstSelectedProperties.Sorted(true);
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdApply.Caption("&Apply");
  // Disabled means nothing to save. Each edit enables it, a completed save or a reload disables
  // it, and Cancel reads it to decide whether to ask.
  cmdApply.Enabled(false);

  fraOptions.Move(135, 60, kMinWidth - 270, 1350);
  lblProject.Move(120, 300, 900, 195);
  cboProject.Move(1080, 240, 2700, 315);
  lblOtherProjects.Move(3900, 300, 1100, 195);
  cboOtherProjects.Move(5040, 240, 2100, 315);
  cmdProjectSetup.Move(7200, 240, 1000, 315);
  lblControls.Move(120, 720, 900, 195);
  cboControls.Move(1080, 660, kMinWidth * 40 / 100, 315);
  cmdClear.Move(7200, 660, 1000, 315);
  chkConfirm.Move(1080, 1020, 2000, 255);

  // Each label and frame stands just before what it names, so its access key reaches that control.
  int tab = 0;
  for (vb::Control* c : std::initializer_list<vb::Control*>{
           &fraOptions, &lblProject, &cboProject, &lblOtherProjects, &cboOtherProjects, &cmdProjectSetup,
           &lblControls, &cboControls, &cmdClear, &chkConfirm, &fraProperties, &lblAllProperties,
           &lstAllProperties, &cmdSelectOne, &cmdUnSelectOne, &cmdUnSelectAll, &lblSelectedProperties,
           &lstSelectedProperties, &cmdOK, &cmdCancel, &cmdApply})
    c->TabIndex(tab++);

  On(Load, &frmControlDefaulter::Form_Load);
  On(Activate, &frmControlDefaulter::Form_Activate);
  On(Resize, &frmControlDefaulter::Form_Resize);
  // The project box and the control box share one handler, since either choice changes which
  // defaults are shown.
  On(cboProject.Click, &frmControlDefaulter::cboControls_Click);
  On(cboControls.Click, &frmControlDefaulter::cboControls_Click);
  On(cmdSelectOne.Click, &frmControlDefaulter::cmdSelectOne_Click);
  On(lstAllProperties.DblClick, &frmControlDefaulter::cmdSelectOne_Click);
  On(cmdUnSelectOne.Click, &frmControlDefaulter::cmdUnSelectOne_Click);
  On(lstSelectedProperties.DblClick, &frmControlDefaulter::cmdUnSelectOne_Click);
  On(cmdUnSelectAll.Click, &frmControlDefaulter::cmdUnSelectAll_Click);
  chkConfirm.Click.Bind([this] { vb::Try([&] { cmdApply.Enabled(true); }); });
  On(cmdApply.Click, &frmControlDefaulter::cmdApply_Click);
  On(cmdOK.Click, &frmControlDefaulter::cmdOK_Click);
  On(cmdCancel.Click, &frmControlDefaulter::cmdCancel_Click);
  On(cmdProjectSetup.Click, &frmControlDefaulter::cmdProjectSetup_Click);
  On(cmdClear.Click, &frmControlDefaulter::cmdClear_Click);
}

void frmControlDefaulter::Form_Load() {
  // Guarded by itself, so the menus are still set up when the position cannot be restored.
  vb::Try([&] { RestoreFormPosition(*this, ControlDefaulterName); });
  menus.Loaded();
  HideOptionsMenu(*this);
}

void frmControlDefaulter::Form_Activate() {
  vb::Try([&] { cboControls.SetFocus(); });
}

void frmControlDefaulter::Form_Resize() {
  auto step = [](auto&& body) { vb::Try(body); };
  step([&] {
    // The minimum size is enforced before the layout, as the steps below read Width and Height
    // afresh.
    if (Width() < kMinWidth) Width(kMinWidth);
  });
  step([&] {
    if (Height() < kMinHeight) Height(kMinHeight);
  });
  step([&] { fraOptions.Width(Width() - 270); });
  step([&] { cboControls.Width(Width() * 40 / 100); });
  step([&] {
    // At the minimum size the options frame ends at 60 + 1350 = 1410, so this frame starts at 1470
    // and is 6930 - 1245 - 1470 = 4215 high. The part held back leaves room for the bottom
    // buttons.
    const long top = fraOptions.Top() + fraOptions.Height() + 60;
    fraProperties.Move(fraOptions.Left(), top, Width() - 270, Height() - 1245 - top);
  });
  step([&] {
    // The two lists share the frame's width, the three move buttons standing between them.
    constexpr long kButton = 495, kGap = 120;
    // With a frame 8415 wide each list gets (8415 - 240 - 495 - 240) / 2 = 3720. The buttons then
    // stand at 3960 and the right list at 4575, ending at 8295, one gap short of the frame's edge.
    const long listWidth = (fraProperties.Width() - 2 * kGap - kButton - 2 * kGap) / 2;
    const long listHeight = fraProperties.Height() - 600;
    lblAllProperties.Move(kGap, 240, listWidth, 195);
    lstAllProperties.Move(kGap, 480, listWidth, listHeight);
    const long buttonsLeft = kGap + listWidth + kGap;
    cmdSelectOne.Move(buttonsLeft, 480 + listHeight / 2 - 600, kButton, 375);
    cmdUnSelectOne.Move(buttonsLeft, cmdSelectOne.Top() + 450, kButton, 375);
    cmdUnSelectAll.Move(buttonsLeft, cmdUnSelectOne.Top() + 450, kButton, 375);
    lblSelectedProperties.Move(buttonsLeft + kButton + kGap, 240, listWidth, 195);
    lstSelectedProperties.Move(buttonsLeft + kButton + kGap, 480, listWidth, listHeight);
  });
  step([&] {
    // Measured from the properties frame after it has been moved, then laid out from right to
    // left, each button placed from the one before.
    const long top = fraProperties.Top() + fraProperties.Height() + 120;
    const long right = fraProperties.Left() + fraProperties.Width();
    cmdApply.Move(right - 1215, top, 1215, 375);
    cmdCancel.Move(cmdApply.Left() - 1320, top, 1215, 375);
    cmdOK.Move(cmdCancel.Left() - 1320, top, 1215, 375);
  });
}

// Refills the whole window, for the launcher and again after cmdClear_Click. The third argument is
// not used. The boxes must be filled before MoveControlProperties and ReadConfirm run, because
// these read the project and the type from them.
void frmControlDefaulter::LoadForm(const std::shared_ptr<vbide::VBForm>& objForm, const std::string& strProject,
                                   const std::string&, const std::string& strProgID,
                                   const vbide::VBControlRef& objControl) {
  // Clear passes the boxes' own texts, which the boxes lose as they are refilled: keep copies.
  const std::string project = strProject, progID = strProgID;
  vb::Guard(Name(), "LoadForm", [&] {
    // Filling the boxes and setting their selection can raise Click; while this is set,
    // cboControls_Click returns at once.
    Loading = true;
    // Kept so that cmdClear_Click can load the window again for the same form and control.
    form_ = objForm;
    launchControl_ = objControl;

    cboProject.Clear();
    cboProject.AddItem(std::string(AnyProject));
    std::vector<std::string> projects;
    for (const auto& project : VBInstance->VBProjects())
      if (CodeProject(project->Type())) projects.push_back(project->Name());
    // Both bounds are inclusive, so an empty list must be kept out: its upper bound would be -1.
    if (!projects.empty()) QuickSort(projects, 0, static_cast<long>(projects.size()) - 1);
    for (const std::string& name : projects) cboProject.AddItem(name);
    // The loop variable of the same name is out of scope here; this is the copied argument.
    cboProject.Text(project);

    // Comes after the project box has its text, which GetOtherProjects reads.
    GetOtherProjects();

    cboControls.Clear();
    for (const std::string& type : GetFormControlTypes(*VBInstance)) {
      // An empty type starts out as listed and is therefore skipped, and a type already in the box
      // is not added twice.
      bool listed = type.empty();
      for (int i = 0; i < cboControls.ListCount() && !listed; ++i) listed = cboControls.List(i) == type;
      if (!listed) cboControls.AddItem(type);
    }
    for (int i = 0; i < cboControls.ListCount(); ++i)
      if (cboControls.List(i) == progID) cboControls.ListIndex(i);

    Loading = false;
    MoveControlProperties(vb::Obj(objControl));
    ReadConfirm();
    // Last of all, because setting the confirm box can raise its Click, which enables Apply.
    cmdApply.Enabled(false);
  });
  // Repeated outside the guard: an error part way would otherwise leave Loading set and the boxes
  // without effect.
  Loading = false;
}

void frmControlDefaulter::GetOtherProjects() {
  vb::Guard(Name(), "GetOtherProjects",
            [&] { FillOtherProjects(cboOtherProjects, cmdProjectSetup, ControlDefaultsProjects(), cboProject.Text()); });
}

void frmControlDefaulter::ReadConfirm() {
  const std::string project = cboProject.Text();
  // The store is asked only for a name it can hold; for any other the box is left unticked.
  const bool confirm = StorableProject(project) && ReadControlDefaultsConfirm(project, cboControls.Text());
  chkConfirm.Value(confirm ? vb::vbChecked : vb::vbUnchecked);
}

void frmControlDefaulter::AddControlProperty(const std::string& strName, const std::string& value) {
  lstAllProperties.AddItem(PropertyEntry(strName, value));
}

// Rebuilds both lists from one live control. The left list must be complete before the stored
// names are moved out of it, and drawing is off meanwhile. Each step is guarded by itself, so a
// failure in one does not prevent those after it, above all the two that turn drawing on again.
void frmControlDefaulter::MoveControlProperties(vbide::VBControl& objControl) {
  auto step = [](auto&& body) { vb::Try(body); };
  step([&] { qv::SetRedraw(lstAllProperties, false); });
  step([&] { qv::SetRedraw(lstSelectedProperties, false); });
  step([&] { lstAllProperties.Clear(); });
  step([&] { lstSelectedProperties.Clear(); });
  step([&] { Caption(std::string(ControlDefaulterName) + " - " + cboControls.Text()); });
  step([&] {
    for (vbide::ControlProperty& property : objControl.Properties()) {
      // The font is listed once, below, with its size: the form the store keeps.
      if (property.Name() == "Font") continue;
      std::string text;
      // Reading the value can fail for a single property; caught here, it does not end the loop
      // over the others.
      const auto failure = vb::Try([&] { text = property.Value().ToText(); });
      if (failure && failure->Number == kNeedsIndex) continue;
      AddControlProperty(property.Name(), text);
    }
  });
  step([&] {
    // A control without a font gets no entry. For Arial at 8.25 the value reads Arial - 8.25.
    if (vbide::ControlProperty* font = objControl.Properties().Find("Font")) {
      const auto object = font->Object();
      AddControlProperty("Font", object->Name() + " - " + vb::CStr(static_cast<float>(object->Size())));
    }
  });
  step([&] { MoveSelectedProperties(objControl.ProgID()); });
  step([&] { ProgID(objControl.ProgID()); });
  // Replaces the caption set above from the box, which remains if the control's ProgID cannot be
  // read.
  step([&] { Caption(std::string(ControlDefaulterName) + " - " + ProgID()); });
  step([&] {
    // Selects the first entry on the left, or on the right when the store's names have emptied the
    // left list.
    if (lstAllProperties.ListCount() > 0)
      lstAllProperties.ListIndex(0);
    else if (lstSelectedProperties.ListCount() > 0)
      lstSelectedProperties.ListIndex(0);
  });
  vb::DoEvents();
  step([&] { qv::SetRedraw(lstAllProperties, true); });
  step([&] { qv::SetRedraw(lstSelectedProperties, true); });
}

void frmControlDefaulter::MoveSelectedProperties(const std::string& strProgID) {
  vb::Guard(Name(), "MoveSelectedProperties", [&] {
    const std::string project = cboProject.Text();
    // A project that cannot be a key, or that has nothing stored for this type, leaves every
    // property on the left.
    if (StorableProject(project) && ControlDefaultsHasType(project, strProgID)) {
      for (const auto& [name, value] : ReadControlDefaults(project, strProgID)) {
        // The live control's value is shown; a name the control lacks is left out.
        const int index = FindEntry(lstAllProperties, name);
        if (index < 0) continue;
        // Added to the right before it is removed from the left, while the index still names it.
        // The removal shifts later entries, so each name is searched for afresh.
        lstSelectedProperties.AddItem(lstAllProperties.List(index));
        lstAllProperties.RemoveItem(index);
      }
    }
  });
  // Outside the guard, so the pointer is also restored after an error.
  vb::Screen().MousePointer = vb::vbDefault;
}

void frmControlDefaulter::cboControls_Click() {
  if (Loading) return;
  vb::Guard(Name(), "cboControls_Click", [&] {
    const auto designer = vb::Obj(VBInstance->SelectedVBComponent()).Designer();
    for (const vbide::VBControlRef& control : vb::Obj(designer).VBControls()) {
      // The first control of the chosen type stands for the type; the loop ends there.
      if (control->ProgID() != cboControls.Text()) continue;
      MoveControlProperties(*control);
      break;
    }
    ReadConfirm();
    // What is shown now is what is stored: nothing waits to be applied.
    cmdApply.Enabled(false);
    GetOtherProjects();
  });
}

void frmControlDefaulter::cmdSelectOne_Click() {
  vb::Try([&] {
    // Nothing moves without a selected entry; this also covers a double click in an empty list.
    if (lstAllProperties.ListCount() == 0 || lstAllProperties.ListIndex() < 0) return;
    MoveEntry(lstAllProperties, lstSelectedProperties, lstAllProperties.ListIndex());
    cmdApply.Enabled(true);
  });
}

void frmControlDefaulter::cmdUnSelectOne_Click() {
  vb::Try([&] {
    if (lstSelectedProperties.ListCount() == 0 || lstSelectedProperties.ListIndex() < 0 ||
        vb::Trim(lstSelectedProperties.Text()).empty())
      return;
    MoveEntry(lstSelectedProperties, lstAllProperties, lstSelectedProperties.ListIndex());
    cmdApply.Enabled(true);
  });
}

void frmControlDefaulter::cmdUnSelectAll_Click() {
  vb::Try([&] {
    for (int i = 0; i < lstSelectedProperties.ListCount(); ++i) lstAllProperties.AddItem(lstSelectedProperties.List(i));
    // Read after the loop, when it gives the sorted place of the last entry added, which is then
    // selected.
    const int last = lstAllProperties.NewIndex();
    lstSelectedProperties.Clear();
    if (last >= 0) lstAllProperties.ListIndex(last);
    cmdApply.Enabled(true);
  });
}

void frmControlDefaulter::cmdApply_Click() {
  // Cleared on each attempt and set only by the check below; cmdOK_Click reads it to keep the
  // window open after a refusal.
  refused_ = false;
  // Commas around each name make the search match whole names: in ,fontname,index, there is no
  // ,name, so that pair is accepted, while ,index,name, is refused. The names are lowered first so
  // that case does not matter.
  std::string names = ",";
  for (int i = 0; i < lstSelectedProperties.ListCount(); ++i)
    names += vb::Trim(EntryName(lstSelectedProperties.List(i))) + ",";
  names = vb::LCase(names);
  if (names.find(",name,") != std::string::npos && names.find(",index,") != std::string::npos) {
    vb::MsgBox("It is invalid to have both the Name and Index properties as defaults!", vb::vbExclamation);
    refused_ = true;
    return;
  }
  // A position that cannot be saved must not stop the defaults from being saved.
  vb::Try([&] {
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, ControlDefaulterName);
  });
  SaveDefaults();
}

void frmControlDefaulter::SaveDefaults() {
  vb::Guard(Name(), "SaveDefaults", [&] {
    const std::string project = cboProject.Text(), type = cboControls.Text();
    // An empty selection removes what is stored for the type instead of storing an empty set.
    if (lstSelectedProperties.ListCount() == 0) {
      RemoveControlDefaults(project, type);
    } else {
      ControlDefaults defaults;
      for (int i = 0; i < lstSelectedProperties.ListCount(); ++i) {
        const std::string entry = lstSelectedProperties.List(i);
        defaults.emplace_back(EntryName(entry), EntryValue(entry));
      }
      // The type's key and its confirm flag are replaced together, or not at all.
      SaveControlDefaults(project, type, defaults, chkConfirm.Value() == vb::vbChecked);
    }
    // Reached only when the store calls raised no error; after a failure Apply stays enabled and
    // the changes remain pending.
    cmdApply.Enabled(false);
  });
}

void frmControlDefaulter::cmdOK_Click() {
  cmdApply_Click();
  // If the save failed, Apply is still enabled, so cmdCancel_Click leaves it to MayDropChanges
  // whether the window closes.
  if (!refused_) cmdCancel_Click();
}

void frmControlDefaulter::cmdCancel_Click() {
  vb::Try([&] {
    // The window is unloaded, not just hidden, so its lists and the held form and control go with
    // it.
    if (MayDropChanges(cmdApply.Enabled(), false)) vb::Unload(*this);
  });
}

void frmControlDefaulter::cmdProjectSetup_Click() {
  vb::Guard(Name(), "cmdProjectSetup_Click", [&] {
    const std::string project = cboProject.Text(), other = cboOtherProjects.Text();
    // The project box is editable: a name that is no single key is refused before anything is asked.
    CheckKeyName(project);
    if (!Ask("Are you sure you want to setup '" + project + "' to match '" + other + "'?", vb::vbQuestion)) return;
    WaitPointer wait;
    // One transaction: the project holds exactly the other's defaults afterwards, or what it held.
    CopyControlDefaultsProject(project, other);
    // Shows the copied defaults: the handler reads the store again for the current project and
    // type, then disables Apply.
    cboControls_Click();
  });
}

void frmControlDefaulter::cmdClear_Click() {
  vb::Guard(Name(), "cmdClear_Click", [&] {
    // A name the store cannot hold raises an error here, before the question is asked or anything
    // is cleared.
    CheckKeyName(cboProject.Text());
    if (Ask("This will clear all default properties for the selected project, are you sure?", vb::vbExclamation))
      ClearControlDefaultsProject(cboProject.Text());
    LoadForm(form_, cboProject.Text(), ProgID(), cboControls.Text(), launchControl_);
    GetOtherProjects();
  });
}

}  // namespace qv
