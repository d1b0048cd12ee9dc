/*
 * Drives an editor whose lists depend on each other: a new project reruns cboControls_Click, which
 * rebuilds the event list for the control type and runs cboEvents_Click to load the stored entry.
 * The enabled state of Save doubles as the mark of unsaved edits, which cmdClose_Click reads, so
 * loading an event ends by disabling it. Loading keeps Choice_Click from setting that mark while
 * code fills the choices. Events with stored code carry "* " in the list, and EventName takes it
 * off before the store is asked.
 */
#include "generators/frmControlCoder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "builders/BuilderControls.h"
#include "codemodel/ActiveProject.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsControls.h"
#include "commands/ControlCoderStore.h"
#include "commands/Launchers.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "generators/CodeBoxEditing.h"
#include "generators/WaitPointer.h"
#include "generators/frmControlCoderOptions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

constexpr const char* kModule = "frmControlCoder";
constexpr std::string_view kWindowName = "Control Coder";
// Doubles as a marker: ShowsPlaceholder compares the event box with this text, so the item added
// to the list must come from this same constant.
constexpr std::string_view kPlaceholder = "No events found for control type.";
constexpr long kMinWidth = 8900;
constexpr long kMinHeight = 7365;
constexpr int kTabStepsAfterShow = 4;

// Initialising this constant is what registers the form class, at program start; the value itself
// is not read here.
const bool registered = vb::RegisterFormClass<frmControlCoder>("frmControlCoder");

// The launcher: the lists filled for the active project and the chosen control's type; once
// shown, the first event is loaded and the focus moves on four tab stops within the window.
const bool kLauncher = RegisterLauncher<frmControlCoder>(
    "Show_ControlCoder",
    [](frmControlCoder& w, Launch& l) {
      w.LoadForm(ActiveProjectName(gobjVBInstance), l.ControlType);
      return SetUpResult::Show;
    },
    [](frmControlCoder& w, Launch&) {
      // An empty list has no item 0 to select, hence the test. DoEvents then lets pending messages
      // run before the focus is moved.
      if (w.cboEvents.ListCount() > 0) w.cboEvents.ListIndex(0);
      vb::DoEvents();
      for (int i = 0; i < kTabStepsAfterShow; ++i) w.FocusNext(false);
    });

// Any answer other than Yes counts as no, so callers can simply return on false.
bool Ask(const std::string& question, long icon = vb::vbExclamation) {
  return vb::MsgBox(question, vb::vbYesNo | icon) == vb::vbYes;
}

// Decides which open projects LoadForm offers; a project whose type is not one of these four stays
// out of the list.
bool CodeProject(vbide::vbext_ProjectType type) {
  return type == vbide::vbext_pt_StandardExe || type == vbide::vbext_pt_ActiveXExe ||
         type == vbide::vbext_pt_ActiveXDll || type == vbide::vbext_pt_ActiveXControl;
}

}  // namespace

frmControlCoder::frmControlCoder() : Form("frmControlCoder") {
  Caption("Control Coder");
  Move(1000, 2000, kMinWidth, kMinHeight);

  fraControlCoder.Caption("Control Coder");
  fraControlCoder.Move(120, 60, 8535, 4815);
  lblProject.Caption("Pro&ject:");
  lblProject.Move(120, 300, 1320, 195);
  cboProject.Style(vb::vbComboDropdownList);
  cboProject.Move(1500, 240, 2500, 315);
  cmdClearProject.Caption("Clear");
  cmdClearProject.Move(4080, 240, 735, 315);
  lblOtherProjects.Caption("Set &Proj. As:");
  lblOtherProjects.Move(4920, 300, 1000, 195);
  cboOtherProjects.Style(vb::vbComboDropdownList);
  cboOtherProjects.Move(5960, 240, 1700, 315);
  cmdProjectSetup.Caption("Set&up");
  cmdProjectSetup.Move(7720, 240, 735, 315);
  lblControls.Caption("Co&ntrol:");
  lblControls.Move(120, 720, 1320, 195);
  cboControls.Style(vb::vbComboDropdownList);
  cboControls.Move(1500, 660, 2500, 315);
  cmdClearControls.Caption("Cl&ear");
  cmdClearControls.Move(4080, 660, 735, 315);
  lblEvents.Caption("E&vents:");
  lblEvents.Move(120, 1140, 1320, 195);
  // No Style is set here, unlike the other combo boxes, so this one keeps an edit part. That is
  // why key presses are swallowed below and why several handlers reset SelLength to drop the
  // highlight.
  cboEvents.Move(1500, 1080, 5000, 315);
  cmdClearEvent.Caption("Clea&r Event");
  cmdClearEvent.Move(6580, 1080, 1100, 315);
  lblStandardElements.Caption("S&tandard Elements:");
  lblStandardElements.Move(120, 1560, 1380, 195);
  imgcboStandardElements.Move(1500, 1500, 2500, 330);
  cmdAdd.Caption("Add");
  cmdAdd.Move(4080, 1500, 735, 315);
  txtCode.MultiLine(true);
  txtCode.AcceptsTab(true);  // Tab types the tab text (txtCode_KeyDown) instead of leaving the box
  txtCode.Move(120, 1920, 8295, 2775);
  fraOptions.Caption("Options");
  fraOptions.Move(120, 4920, 8535, 735);
  chkConfirm.Caption("Conf&irm Code");
  chkConfirm.Move(120, 300, 1500, 255);
  chkCreateHeader.Caption("Create Hea&der");
  chkCreateHeader.Move(1800, 300, 1600, 255);
  lblErrorHandler.Caption("Err&or Handler:");
  lblErrorHandler.Move(3600, 330, 1100, 195);
  cboErrorHandler.Style(vb::vbComboDropdownList);
  cboErrorHandler.Move(4740, 270, 2500, 315);
  cmdClear.Caption("C&lear");
  cmdClear.Move(4620, 5820, 1215, 375);
  cmdSave.Caption("&Save");
  cmdSave.Move(5940, 5820, 1215, 375);
  cmdClose.Caption("&Close");
  cmdClose.Move(7260, 5820, 1215, 375);

  mnuFile.Caption("&File");
  mnuCustomErrors.Caption("Custo&m Error Handlers Setup...");
  mnuFileSep1.Caption("-");
  mnuOptions.Caption("&Options");
  mnuControlCoderOptions.Caption("Control Co&der...");
  mnuGeneral.Caption("&General...");
  mnuFileSep2.Caption("-");
  mnuExit.Caption("E&xit");
  mnuHelp.Caption("&Help");
  mnuContents.Caption("&Contents...");
  mnuContents.Shortcut("{F1}");
  mnuHelpSep.Caption("-");
  mnuAbout.Caption("&About");

  // The order of this list is the tab order, counted from 0. A control added to the form needs its
  // place here, and every later one then shifts by one.
  int tab = 0;
  for (vb::Control* c : std::initializer_list<vb::Control*>{
           &cboProject, &cmdClearProject, &cboOtherProjects, &cmdProjectSetup, &cboControls, &cmdClearControls,
           &cboEvents, &cmdClearEvent, &imgcboStandardElements, &cmdAdd, &txtCode, &chkConfirm, &chkCreateHeader,
           &cboErrorHandler, &cmdClear, &cmdSave, &cmdClose})
    c->TabIndex(tab++);

  On(Load, &frmControlCoder::Form_Load);
  On(Resize, &frmControlCoder::Form_Resize);
  On(cboProject.Click, &frmControlCoder::cboProject_Click);
  On(cboControls.Click, &frmControlCoder::cboControls_Click);
  // Keeps the title in step when the box reports a Change instead of a Click; cboControls_Click
  // sets the same title.
  cboControls.Change.Bind([this] { vb::Try([&] { Caption("Control Coder - " + cboControls.Text()); }); });
  On(cboEvents.Click, &frmControlCoder::cboEvents_Click);
  On(chkConfirm.Click, &frmControlCoder::Choice_Click);
  On(chkCreateHeader.Click, &frmControlCoder::Choice_Click);
  On(cboErrorHandler.Click, &frmControlCoder::Choice_Click);
  On(txtCode.Change, &frmControlCoder::txtCode_Change);
  On(txtCode.KeyDown, &frmControlCoder::txtCode_KeyDown);
  On(cmdAdd.Click, &frmControlCoder::cmdAdd_Click);
  On(cmdClear.Click, &frmControlCoder::cmdClear_Click);
  On(cmdSave.Click, &frmControlCoder::cmdSave_Click);
  On(cmdClearEvent.Click, &frmControlCoder::cmdClearEvent_Click);
  On(cmdClearControls.Click, &frmControlCoder::cmdClearControls_Click);
  On(cmdClearProject.Click, &frmControlCoder::cmdClearProject_Click);
  On(cmdProjectSetup.Click, &frmControlCoder::cmdProjectSetup_Click);
  On(cmdClose.Click, &frmControlCoder::cmdClose_Click);
  On(mnuExit.Click, &frmControlCoder::cmdClose_Click);
  On(mnuCustomErrors.Click, &frmControlCoder::mnuCustomErrors_Click);
  On(mnuControlCoderOptions.Click, &frmControlCoder::mnuControlCoderOptions_Click);
  mnuGeneral.Click.Bind([] { vb::Try([] { ShowGeneralOptions(); }); });
  mnuContents.Click.Bind([this] { vb::Try([&] { ShowHelp(hWnd(), "ControlCoder.html"); }); });
  mnuAbout.Click.Bind([] { vb::Try([] { ShowAbout(); }); });
  // Typing into the element and event lists is ignored.
  imgcboStandardElements.KeyPress.Bind([](int& keyAscii) { keyAscii = 0; });
  cboEvents.KeyPress.Bind([](int& keyAscii) { keyAscii = 0; });
  cboEvents.GotFocus.Bind([this] { vb::Try([&] { SelectTextOnFocus(*this, cboEvents); }); });
  // Removes the highlight that SelectTextOnFocus put on the event box once the focus has gone to
  // the code.
  txtCode.GotFocus.Bind([this] { vb::Try([&] { cboEvents.SelLength(0); }); });
  cmdClearEvent.LostFocus.Bind([this] { vb::Try([&] { cboEvents.SelLength(0); }); });
}

void frmControlCoder::Form_Load() {
  vb::Try([&] { mnuAbout.Caption(GetAboutMenuCaption()); });
  vb::Try([&] { Load_StandardElements(imgcboStandardElements, false, true, false, false); });
  // The text that the Tab key types: a tab width of 4 gives four spaces. The lower bound of 0
  // matters because a negative width cast to size_t would become a huge length.
  vb::Try([&] { tabText_ = std::string(static_cast<std::size_t>(std::max(0L, GetVBTabWidth())), ' '); });
}

// Each step has its own Try, so one that fails does not stop the rest of the layout. Order counts:
// the minimum size comes first, then the outer frame, then what is measured from it.
void frmControlCoder::Form_Resize() {
  auto step = [](auto&& body) { vb::Try(body); };
  step([&] {
    if (Width() < kMinWidth) Width(kMinWidth);
  });
  step([&] {
    if (Height() < kMinHeight) Height(kMinHeight);
  });
  // At the minimum width of 8900 this gives 8535, the constructor's frame width, and the code box
  // becomes 8535 - 240 = 8295.
  step([&] { fraControlCoder.Width(Width() - 365); });
  step([&] { fraOptions.Width(fraControlCoder.Width()); });
  step([&] { txtCode.Width(fraControlCoder.Width() - 240); });
  // At the minimum height of 7365 the frame gets 4815 and the code box 4815 - 1920 - 120 = 2775.
  // The options frame then lands at 60 + 4815 + 45 = 4920.
  step([&] { fraControlCoder.Height(Height() - 2550); });
  step([&] { txtCode.Height(fraControlCoder.Height() - txtCode.Top() - 120); });
  step([&] { fraOptions.Top(fraControlCoder.Top() + fraControlCoder.Height() + 45); });
  step([&] {
    // Worked out from the options frame already moved above: 4920 + 735 + 165 = 5820 at the
    // minimum height. The buttons are chained from right to left, so Close must be placed before
    // Save, and Save before Clear.
    const long top = fraOptions.Top() + fraOptions.Height() + 165;
    cmdClose.Left(Width() - 1430);
    cmdSave.Left(cmdClose.Left() - 1320);
    cmdClear.Left(cmdSave.Left() - 1320);
    for (vb::CommandButton* button : {&cmdClose, &cmdSave, &cmdClear}) button->Top(top);
  });
  step([&] {
    // Resizing can leave the event text highlighted; it is cleared unless the person is working in
    // that box.
    if (!ActiveControl() || ActiveControl() != &cboEvents) cboEvents.SelLength(0);
  });
}

// The box must have been filled by AddErrorHandlers beforehand, as LoadForm and
// mnuCustomErrors_Click do.
void frmControlCoder::SelectErrorHandler(const std::string& kind) {
  cboErrorHandler.ListIndex(ItemOrFirst(cboErrorHandler, kind));
}

// VBInstance must be set before this call, since both the projects and the control types are read
// through it. Loading stays true during the filling so that setting the default choices does not
// count as an edit.
void frmControlCoder::LoadForm(const std::string& projectName, const std::string& controlType) {
  vb::Guard(kModule, "LoadForm", [&] {
    Loading = true;
    AddErrorHandlers(cboErrorHandler);
    SelectErrorHandler(ControlCoderDefaultErrorHandler());
    chkCreateHeader.Value(ControlCoderDefaultCreateHeader() ? vb::vbChecked : vb::vbUnchecked);
    chkConfirm.Value(ControlCoderDefaultConfirmCode() ? vb::vbChecked : vb::vbUnchecked);
    cmdSave.Enabled(false);

    std::vector<std::string> projects;
    for (const auto& project : VBInstance->VBProjects())
      if (CodeProject(project->Type())) projects.push_back(project->Name());
    // The comparison is by character code, so "Zoo" comes before "apple". The "any project" entry
    // is added separately and stays at index 0 whatever the names are.
    std::sort(projects.begin(), projects.end());
    cboProject.Clear();
    cboProject.AddItem(std::string(AnyProject));
    for (const auto& name : projects) cboProject.AddItem(name);
    // Index 1 is the first real project and serves as the fallback. With projects A and B and
    // projectName "B", the selection goes to 1 here and to 2 in the loop; an unknown name leaves
    // it at 1.
    if (cboProject.ListCount() > 1) cboProject.ListIndex(1);
    for (int i = 0; i < cboProject.ListCount(); ++i)
      if (cboProject.List(i) == projectName) cboProject.ListIndex(i);
    GetOtherProjects();

    cboControls.Clear();
    for (const std::string& type : GetFormControlTypes(*VBInstance))
      if (!type.empty()) cboControls.AddItem(type);
    // Same pattern as for the projects: the first type is the fallback, and the requested one
    // replaces it if the list has it.
    if (cboControls.ListCount() > 0) cboControls.ListIndex(0);
    for (int i = 0; i < cboControls.ListCount(); ++i)
      if (cboControls.List(i) == controlType) {
        Caption("Control Coder - " + controlType);
        cboControls.ListIndex(i);
      }
    RestoreFormPosition(*this, kWindowName);
    // Disabled a second time because the selections above can run handlers that enable Save; a
    // freshly opened form has nothing to save.
    cmdSave.Enabled(false);
    Loading = false;
  });
}

// Takes the current project from cboProject, so it has to run after the selection there has
// changed, and again whenever stored projects may have been added or removed.
void frmControlCoder::GetOtherProjects() {
  vb::Guard(kModule, "GetOtherProjects", [&] {
    FillOtherProjects(cboOtherProjects, cmdProjectSetup, ControlCoderProjects(), cboProject.Text());
  });
}

void frmControlCoder::DeleteProject() {
  vb::Guard(kModule, "DeleteProject", [&] { ClearControlCoderProject(cboProject.Text()); });
}

bool frmControlCoder::ShowsPlaceholder() const { return cboEvents.Text() == kPlaceholder; }

// "* Click" becomes "Click"; a name without the mark comes back unchanged.
std::string frmControlCoder::EventName() const { return vb::Replace(cboEvents.Text(), "* ", ""); }

// The project and control lists stay usable, so the person can move on from a type without events.
// The code box is locked, not disabled, and Save is left to the caller.
void frmControlCoder::SetEditing(bool enabled) {
  for (vb::Control* c : std::initializer_list<vb::Control*>{&cmdClear, &cmdAdd, &cboErrorHandler, &cboEvents,
                                                            &cmdClearEvent, &chkConfirm, &chkCreateHeader,
                                                            &cmdClearControls})
    c->Enabled(enabled);
  txtCode.Locked(!enabled);
}

// The marks in the event list depend on the project, so the list is rebuilt even though the
// control type is the same. Without a chosen type there is nothing to rebuild.
void frmControlCoder::cboProject_Click() {
  vb::Try([&] {
    if (!vb::Trim(cboControls.Text()).empty()) cboControls_Click();
  });
  GetOtherProjects();
}

// Rebuilds the event list for the chosen type, then loads the first event. It is also called
// directly by the clearing handlers to refresh the marks after the store has changed.
void frmControlCoder::cboControls_Click() {
  auto step = [](auto&& body) { vb::Try(body); };
  const std::string type = cboControls.Text();
  step([&] { Caption("Control Coder - " + type); });
  step([&] { cboEvents.Clear(); });
  if (vb::Trim(type).empty()) return;
  step([&] {
    bool found = false;
    const std::vector<std::string> events = GetControlEvents(type, found);
    // Leaves the list empty, which the next step turns into the placeholder and a form closed to
    // editing.
    if (!found) return;
    const std::string project = cboProject.Text();
    // An event with stored code for this project and type is listed as "* Click", one without as
    // "Click".
    for (const std::string& event : events)
      cboEvents.AddItem(ControlCoderHasEvent(project, type, event) ? "* " + event : event);
  });
  step([&] {
    if (cboEvents.ListCount() > 0) {
      cboEvents.ListIndex(0);
      SetEditing(true);
    } else {
      cboEvents.AddItem(std::string(kPlaceholder));
      cboEvents.ListIndex(0);
      SetEditing(false);
      cmdSave.Enabled(false);
    }
  });
  // Pending events are handled first, so the test below sees the settled text of the event box.
  vb::DoEvents();
  if (ShowsPlaceholder())
    step([&] { cmdSave.Enabled(false); });
  else
    cboEvents_Click();
}

// Loads the stored entry of the selected event into the controls. For an event with nothing stored
// only the code is emptied; the header, error-handler and confirm choices keep their present
// values.
void frmControlCoder::cboEvents_Click() {
  if (ShowsPlaceholder()) return;
  auto step = [](auto&& body) { vb::Try(body); };
  // Save is not repainted while the steps below switch it on and off; both branches turn the
  // redraw on again.
  step([&] { qv::SetRedraw(cmdSave, false); });
  Loading = true;
  step([&] { txtCode.Text(""); });
  const std::string project = cboProject.Text(), type = cboControls.Text(), event = EventName();
  bool stored = false;
  step([&] { stored = ControlCoderHasEvent(project, type, event); });
  if (stored) {
    step([&] {
      const ControlCoderEvent e = ReadControlCoderEvent(project, type, event);
      txtCode.Text(e.Code);
      cmdClear.Enabled(true);
      // The stored kind, the empty one ("no handler") included; a missing value reads as the default.
      SelectErrorHandler(e.ErrorHandler);
      chkCreateHeader.Value(e.CreateHeader ? vb::vbChecked : vb::vbUnchecked);
      chkConfirm.Value(e.ConfirmCode ? vb::vbChecked : vb::vbUnchecked);
    });
    step([&] { qv::SetRedraw(cmdSave, true); });
    Loading = false;
    // Has to follow the text change, because txtCode_Change enables Save even while Loading is
    // true.
    step([&] { cmdSave.Enabled(false); });
  } else {
    Loading = false;
    step([&] { qv::SetRedraw(cmdSave, true); });
    step([&] { cmdSave.Enabled(false); });
    step([&] { cmdClear.Enabled(false); });
  }
}

// Shared by the two check boxes and the error-handler list: a choice made by the person makes the
// entry savable, one set by code during loading does not.
void frmControlCoder::Choice_Click() {
  if (Loading) return;
  vb::Try([&] {
    cmdSave.Enabled(true);
    cmdClear.Enabled(true);
  });
}

void frmControlCoder::txtCode_Change() {
  vb::Guard(kModule, "txtCode_Change", [&] {
    cmdSave.Enabled(true);
    if (!Loading && !ShowsPlaceholder()) {
      cmdSave.Enabled(true);
      cmdAdd.Enabled(true);
      cmdClear.Enabled(true);
    }
    // Runs last and so decides the state of Clear: it is available only while the box holds more
    // than spaces.
    cmdClear.Enabled(!vb::Trim(txtCode.Text()).empty());
  });
}

void frmControlCoder::txtCode_KeyDown(int& keyCode, int shift) { TypeTabText(txtCode, keyCode, shift, tabText_); }

void frmControlCoder::cmdAdd_Click() { PasteStandardElement(imgcboStandardElements, txtCode); }

// Empties the code box only; the stored entry stays until Save is pressed. The question is skipped
// when there is no text to lose.
void frmControlCoder::cmdClear_Click() {
  vb::Try([&] {
    if (!vb::Trim(txtCode.Text()).empty() && !Ask("Are you sure?")) return;
    txtCode.Text("");
    txtCode.SetFocus();
  });
}

void frmControlCoder::cmdSave_Click() {
  vb::Try([&] {
    {
      // This inner block ends the first wait pointer before the question about empty code; a
      // second one is made for the actual saving.
      WaitPointer wait;
      cmdSave.Enabled(false);
      if (ShowsPlaceholder()) {
        vb::MsgBox(
            "No events file was found!\r\n\r\nYou can create an events file for the control type using the "
            "procedure described in the help file.",
            vb::vbExclamation);
        return;
      }
    }
    // A copy is tested, so the stored code keeps its line breaks and tabs. Text such as "\r\n\t"
    // leaves nothing and counts as no code, which may still be saved after a Yes.
    std::string test = vb::Trim(txtCode.Text());
    std::erase_if(test, [](char c) { return c == '\r' || c == '\n' || c == '\t'; });
    if (test.empty()) {
      if (!Ask("There is no code, are you sure?")) {
        // The edits are still unsaved: Save stays available for them.
        cmdSave.Enabled(true);
        return;
      }
      cmdClear.Enabled(false);
    }
    WaitPointer wait;
    ControlCoderEvent e;
    e.Event = EventName();
    e.Code = txtCode.Text();
    e.CreateHeader = chkCreateHeader.Value() == vb::vbChecked;
    e.ErrorHandler = cboErrorHandler.Text();
    e.ConfirmCode = chkConfirm.Value() == vb::vbChecked;
    SaveControlCoderEvent(cboProject.Text(), cboControls.Text(), e);
    const int index = cboEvents.ListIndex();
    // Marks the event as stored without reloading the list. The test for a leading "*" keeps a
    // second save from producing "* * Click".
    if (index >= 0 && cboEvents.List(index).rfind("*", 0) != 0) {
      cboEvents.List(index, "* " + cboEvents.List(index));
    }
    // Only a normal window has its position stored, so a minimised or maximised one leaves the
    // earlier position in place.
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, kWindowName);
    cmdSave.Enabled(false);
  });
}

void frmControlCoder::cmdClearEvent_Click() {
  vb::Guard(kModule, "cmdClearEvent_Click", [&] {
    if (!Ask("This will clear the code for the controls selected event, are you sure?")) return;
    ClearControlCoderEvent(cboProject.Text(), cboControls.Text(), EventName());
    // The defaults are set here because cboEvents_Click does not touch the choices of an event
    // with nothing stored; the cleared event's choices would otherwise stay on screen.
    chkCreateHeader.Value(ControlCoderDefaultCreateHeader() ? vb::vbChecked : vb::vbUnchecked);
    chkConfirm.Value(ControlCoderDefaultConfirmCode() ? vb::vbChecked : vb::vbUnchecked);
    txtCode.Text("");
    cmdSave.Enabled(false);
    // Rebuilds the list so the cleared event loses its mark, which also moves the selection back
    // to the first event.
    cboControls_Click();
    Loading = false;
  });
}

// Clears every event of the selected type, for the selected project only. Both lists that show the
// state of the store are then refreshed, and Save is disabled last because emptying the text
// enables it.
void frmControlCoder::cmdClearControls_Click() {
  vb::Guard(kModule, "cmdClearControls_Click", [&] {
    if (!Ask("This will clear all default code for the selected control, are you sure?")) return;
    ClearControlCoderType(cboProject.Text(), cboControls.Text());
    txtCode.Text("");
    GetOtherProjects();
    cboControls_Click();
    cboEvents_Click();
    cmdSave.Enabled(false);
  });
}

void frmControlCoder::cmdClearProject_Click() {
  vb::Guard(kModule, "cmdClearProject_Click", [&] {
    if (!Ask("This will clear all default code for the selected project, are you sure?")) return;
    // The store is cleared before the refresh, since the marks and the list of other projects are
    // read from it again.
    DeleteProject();
    txtCode.Text("");
    GetOtherProjects();
    cmdSave.Enabled(false);
    cboProject_Click();
  });
}

void frmControlCoder::cmdProjectSetup_Click() {
  vb::Guard(kModule, "cmdProjectSetup_Click", [&] {
    if (!Ask("Are you sure you want to setup '" + cboProject.Text() + "' to match '" + cboOtherProjects.Text() + "'?",
             vb::vbQuestion))
      return;
    WaitPointer wait;
    // The target comes first and the source second, matching the question: the selected project is
    // set up like the one in the other list.
    CopyControlCoderProject(cboProject.Text(), cboOtherProjects.Text());
    cboProject_Click();
    cmdSave.Enabled(false);
  });
}

void frmControlCoder::cmdClose_Click() {
  vb::Try([&] {
    // Save being enabled stands for unsaved edits. If they are not to be dropped, the form stays
    // open and the focus returns to the code.
    if (MayDropChanges(cmdSave.Enabled(), false))
      vb::Unload(*this);
    else
      txtCode.SetFocus();
  });
}

void frmControlCoder::mnuCustomErrors_Click() {
  vb::Try([&] {
    // The chosen kind is remembered because the list is filled again after the dialog, which may
    // have changed what it offers.
    const std::string kind = cboErrorHandler.Text();
    vb::Try([] { ShowCustomErrorHandlers(); });
    // Refilling the list is not an edit, so Loading is raised around it and then put back to its
    // earlier value instead of simply false.
    const bool wasLoading = Loading;
    Loading = true;
    AddErrorHandlers(cboErrorHandler);
    SelectErrorHandler(kind);
    Loading = wasLoading;
  });
}

void frmControlCoder::mnuControlCoderOptions_Click() {
  vb::Try([&] {
    vb::Try([] { vb::FormInstance<frmControlCoderOptions>().Show(vb::vbModal); });
    // Unloads the options form if it still exists after the modal call, so the next opening starts
    // from a newly loaded one. A null result means there is nothing left to unload.
    if (vb::Form* still = vb::Forms().DefaultInstance(typeid(frmControlCoderOptions))) vb::Unload(*still);
  });
}

}  // namespace qv
