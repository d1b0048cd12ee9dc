/*
 * Runs a stopwatch for one task inside the VB IDE and writes its time, with a reference text, to
 * the clipboard or into code. The form owns the clock object and acts as its display: timer ticks
 * go to the clock, whose second, minute and hour events come back here to advance three strings.
 * The Start button's caption is the state that decides what a press does. Unloading saves a
 * running or paused clock under the active project's section, and the host's query at startup
 * reads it back, presses Start, then puts the saved time and reference over the fresh ones.
 */
#include "project/frmTaskTracker.h"

#include <regex>

#include "codemodel/VbLimits.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "commands/Launchers.h"
#include "core/modGeneralWindows.h"
#include "core/modRegistry.h"
#include "core/modSettings.h"
#include "host/ConnectServices.h"
#include "host/ConnectGlobals.h"
#include "registry/Settings.h"
#include "vbide/CodeModule.h"
#include "vbide/VBE.h"
#include "vbide/Window.h"
#include "vbrt/runtime/Clipboard.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Format.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/ObjectRef.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

constexpr const char* kModule = "frmTaskTracker";
constexpr const char* kWindowName = "Task Tracker";
// Saved clocks are written, read and deleted under this value name, so changing it orphans those
// already in users' registries.
constexpr const char* kSavedClock = "dfgsdfguoauwe";
constexpr const char* kNoReference = "No Reference";
constexpr long kWidth = 4440;
constexpr long kHeight = 2265;

const bool kRegistered = vb::RegisterFormClass<frmTaskTracker>("frmTaskTracker");
const bool kLauncher = RegisterLauncher<frmTaskTracker>("Show_TaskTracker");
// The comma expression makes both assignments run during static initialisation, so the host can
// call these services without including this form.
const bool kServices = (Services().TimerRunning = [](const std::string& name) { return TimerRunning(name); },
                        Services().StartTaskTracker = [](vbide::VBE* vbe) { StartTaskTracker(vbe); }, true);

// "h:m:s" in whole numbers, as the button shows a time.
bool IsTime(const std::string& text) {
  // Built once and kept. The whole text must match, so "1:2:3" passes while "" and "12:30" don't;
  // the size of the numbers isn't checked.
  static const std::regex time("[0-9]+:[0-9]+:[0-9]+");
  return std::regex_match(text, time);
}

// The section of a project's saved clock; nullopt for a name that can't be a section of its own
// (an empty one would be the bar's own section "TT").
std::optional<std::string> ClockSection(const std::string& projectName) {
  // Try yields a true result when CheckKeyName raises, so a refused name ends here instead of
  // reaching the registry calls.
  if (vb::Try([&] { CheckKeyName(projectName); })) return std::nullopt;
  return std::string(SectionTaskTracker) + projectName;
}

// The display rule of seconds and minutes: "59" wraps to "00", below 9 a zero goes in front.
std::string NextUnit(const std::string& unit) {
  // "8" gives "09", "9" gives "10" and "59" gives "00". The carry isn't made here: minutes and
  // hours advance through their own events.
  if (unit == "59") return "00";
  const long v = vb::CLng(unit);
  return (v < 9 ? "0" : "") + std::to_string(v + 1);
}

}  // namespace

frmTaskTracker::frmTaskTracker() : Form("frmTaskTracker") {
  Caption("Task Tracker");
  Move(500, 500, kWidth, kHeight);
  Frame1.Caption("Task Trac&ker");
  Frame1.Move(60, 0, 4215, 1155);
  lblReference.Caption("Re&ference:");
  lblReference.Move(120, 300, 855, 195);
  txtReference.Move(1020, 240, 3075, 315);
  cmdStart.Caption("&Start");
  cmdStart.Default(true);
  cmdStart.Move(120, 660, 945, 345);
  cmdStop.Caption("S&top");
  cmdStop.Enabled(false);
  cmdStop.Move(1110, 660, 945, 345);
  cmdPasteCode.Caption("Past&e Code");
  cmdPasteCode.Move(2100, 660, 945, 345);
  cmdCopyToClipboard.Caption("Clip&board");
  cmdCopyToClipboard.Move(3090, 660, 945, 345);
  cmdClose.Caption("&Close");
  cmdClose.Cancel(true);
  cmdClose.Move(3060, 1230, 1215, 345);
  tmrTrackTime.Interval(1000);
  tmrTrackTime.Enabled(true);
  On(Load, &frmTaskTracker::Form_Load);
  On(Activate, &frmTaskTracker::Form_Activate);
  On(QueryUnload, &frmTaskTracker::Form_QueryUnload);
  On(Unload, &frmTaskTracker::Form_Unload);
  On(cmdStart.Click, &frmTaskTracker::cmdStart_Click);
  On(cmdStop.Click, &frmTaskTracker::cmdStop_Click);
  On(cmdClose.Click, &frmTaskTracker::cmdClose_Click);
  On(cmdCopyToClipboard.Click, &frmTaskTracker::cmdCopyToClipboard_Click);
  On(cmdPasteCode.Click, &frmTaskTracker::cmdPasteCode_Click);
  On(tmrTrackTime.Timer, &frmTaskTracker::tmrTrackTime_Timer);
  On(txtReference.GotFocus, &frmTaskTracker::txtReference_Focus);
  On(txtReference.LostFocus, &frmTaskTracker::txtReference_Focus);
}

// Each load makes a new clock, because Form_Unload destroys the old one. The three events are
// bound before any Start can reach the clock.
void frmTaskTracker::Form_Load() {
  vb::Guard(kModule, "Form_Load", [&] {
    menus.Loaded();
    mstrSeconds = mstrMinutes = mstrHours = "0";
    mobjTimer = std::make_unique<clsTaskTrackerTimer>();
    // A plain pointer back to the form. The form owns the clock and resets it on unload, so the
    // pointer doesn't outlive its target.
    mobjTimer->frmTaskTracker = this;
    mobjTimer->Second.Bind([this] { mobjTimer_Second(); });
    mobjTimer->Minute.Bind([this] { mobjTimer_Minute(); });
    mobjTimer->Hour.Bind([this] { mobjTimer_Hour(); });
    cmdStart.Caption("&Start");
  });
}

void frmTaskTracker::cmdStart_Click() {
  vb::Guard(kModule, "cmdStart_Click", [&] {
    // The caption is the only record of which action comes next, so the strings compared here must
    // match those set in Form_Load, cmdStop_Click and the branches below, ampersand included.
    const std::string state = cmdStart.Caption();
    if (state == "&Start") {
      tmrTrackTime.Enabled(true);
      const std::string reference = vb::Trim(txtReference.Text());
      // The placeholder goes into the text box before StartCounting reads it; ClipText later
      // recognises the same text and leaves it out.
      if (reference.empty()) txtReference.Text(kNoReference);
      vb::Obj(gobjTaskTrackerButton).TooltipText(reference.empty() ? kNoReference : reference);
      mobjTimer->StartCounting(txtReference.Text());
      cmdStart.Caption("&Pause");
      cmdStop.Enabled(true);
      Hide();
      // Form_Unload and cmdStop_Click find the saved clock by this name, so it is fixed at Start
      // and doesn't follow a later change of active project. Resume leaves it alone.
      mstrActiveProject = vb::Obj(vb::Obj(VBInstance).ActiveVBProject()).Name();
    } else if (state == "&Pause") {
      mobjTimer->PauseCounting();
      cmdStart.Caption("&Resume");
    } else if (state == "&Resume") {
      mobjTimer->StartCounting(txtReference.Text());
      cmdStart.Caption("&Pause");
      Hide();
    }
  });
}

void frmTaskTracker::cmdStop_Click() {
  vb::Guard(kModule, "cmdStop_Click", [&] {
    cmdStop.Enabled(false);
    mobjTimer->StopCounting();
    tmrTrackTime.Enabled(false);
    cmdStart.Caption("&Start");
    // Only a named project's saved clock goes; the bar's own section stays.
    vb::Try([&] {
      // Must run before the name is cleared below. An error in the deletion stays inside this Try,
      // so the name is cleared either way.
      if (auto section = ClockSection(mstrActiveProject))
        DeleteRegistryKey(reg::HKEY_CURRENT_USER, SettingsRootPath() + "\\" + *section);
    });
    // With no name there is no section, so an unload after Stop neither saves nor deletes a clock.
    mstrActiveProject.clear();
  });
}

std::string frmTaskTracker::GetElapsedTime() {
  std::string text;
  // Seconds are used as they stand, since NextUnit pads them: after loading this reads "00:00:0",
  // and one second later "00:00:01". If formatting fails, the result is empty.
  vb::Try([&] { text = vb::Format(mstrHours, "00") + ":" + vb::Format(mstrMinutes, "00") + ":" + mstrSeconds; });
  return text;
}

// The numbers are stored without padding, which NextUnit accepts: "5" becomes "06" at the next
// second.
void frmTaskTracker::SetDisplay(long seconds, long minutes, long hours) {
  mstrSeconds = std::to_string(seconds);
  mstrMinutes = std::to_string(minutes);
  mstrHours = std::to_string(hours);
}

void frmTaskTracker::tmrTrackTime_Timer() {
  // A tick changes no display string itself; that happens in the handlers bound in Form_Load.
  vb::Try([&] { mobjTimer->IncrementTimer(); });
}

void frmTaskTracker::mobjTimer_Second() {
  vb::Guard(kModule, "mobjTimer_Second", [&] { mstrSeconds = NextUnit(mstrSeconds); });
}

void frmTaskTracker::mobjTimer_Minute() {
  vb::Guard(kModule, "mobjTimer_Minute", [&] { mstrMinutes = NextUnit(mstrMinutes); });
}

void frmTaskTracker::mobjTimer_Hour() {
  // Hours neither wrap nor get a zero in front, so "23" becomes "24"; GetElapsedTime pads them.
  vb::Guard(kModule, "mobjTimer_Hour", [&] { mstrHours = std::to_string(vb::CLng(mstrHours) + 1); });
}

std::string frmTaskTracker::ClipText() {
  auto component = vb::Obj(VBInstance).SelectedVBComponent();
  if (!component) return {};
  if (!SuitableComponentWithCode(component->Type())) {
    vb::MsgBox("Select a valid module type!", vb::vbOKOnly | vb::vbExclamation);
    return {};
  }
  // Under the placeholder the time stands alone; otherwise "Fix menu" at 00:12:05 gives "Fix menu
  // 00:12:05".
  if (vb::Trim(txtReference.Text()) == kNoReference) return mobjTimer->CurrentTime;
  return txtReference.Text() + " " + mobjTimer->CurrentTime;
}

void frmTaskTracker::SavePosition() {
  // A minimised or maximised window has no position worth restoring, so the last normal one is
  // kept.
  if (WindowState() == vb::vbNormal) SaveFormPosition(*this, kWindowName);
}

void frmTaskTracker::cmdCopyToClipboard_Click() {
  vb::Guard(kModule, "cmdCopyToClipboard_Click", [&] {
    const std::string clip = ClipText();
    // ClipText has already told the user if a message was due; leaving before Clear keeps what the
    // clipboard holds.
    if (clip.empty()) return;
    vb::Clipboard().Clear();
    vb::Clipboard().SetText(clip);
    SavePosition();
  });
}

void frmTaskTracker::cmdPasteCode_Click() {
  vb::Guard(kModule, "cmdPasteCode_Click", [&] {
    const std::string clip = ClipText();
    if (clip.empty()) return;
    auto module = vb::Obj(vb::Obj(VBInstance).SelectedVBComponent()).CodeModule();
    long line = 0, endLine = 0;
    vb::Column column, endColumn;
    // Only the start of the selection is used below, so selected text is kept and the clip goes in
    // front of it.
    vb::Obj(vb::Obj(module).CodePane()).GetSelection(line, column, endLine, endColumn);
    const bool below = line > module->CountOfLines();
    const std::string text = below ? std::string() : module->Lines(line, 1);
    // At the first column the clip goes in front of the line, which loses its indentation. Further
    // in, the line is split at the caret: column 4 in "abcdef" gives "abc", the clip, then "def".
    const std::string newLine = column <= 1 ? clip + vb::Trim(text)
                                            : std::string(vb::BeforeColumn(text, column)) + clip +
                                                  std::string(vb::FromColumn(text, column));
    // A reference too long for one of VB's lines is not written.
    if (const std::string breach = VbLimitBreach(newLine); !breach.empty())
      return ShowVbLimitRefusal("The Task Tracker", breach);
    // Both writes come after the limit check, so a refused line leaves the module unchanged.
    if (below)
      module->InsertLines(module->CountOfLines() + 1, newLine);
    else
      module->ReplaceLine(line, newLine);
    SavePosition();
  });
}

void frmTaskTracker::cmdClose_Click() {
  // Each step has its own Try, so a failure to move the focus still lets the window hide and its
  // position be saved.
  vb::Try([&] { cmdStart.SetFocus(); });
  vb::Try([&] { Hide(); });
  vb::Try([&] { SaveFormPosition(*this, kWindowName); });
}

void frmTaskTracker::txtReference_Focus() {
  vb::Try([&] { SelectTextOnFocus(*this, txtReference); });
}

// The position comes back at every activation; the size stays as designed, as only the left and
// top are kept for this window.
void frmTaskTracker::Form_Activate() {
  vb::Try([&] {
    RestoreFormPosition(*this, kWindowName);
    // Must follow the restore, since it reads the restored left and top while setting the size
    // back.
    Move(Left(), Top(), kWidth, kHeight);
  });
}

// The close box hides the window; the clock goes on.
void frmTaskTracker::Form_QueryUnload(int& cancel, int unloadMode) {
  // Unloads from any other source pass through to Form_Unload, which saves the clock.
  if (unloadMode != vb::vbFormControlMenu) return;
  cancel = 1;
  vb::Try([&] { Hide(); });
}

void frmTaskTracker::Form_Unload(int&) {
  vb::Try([&] {
    if (!mobjTimer) return;
    if (auto section = ClockSection(mstrActiveProject)) {
      if (mobjTimer->Counting() || mobjTimer->Paused()) {
        // A clock saved before its first tick has no time on the button yet: it starts from zero.
        std::string time = vb::Obj(gobjTaskTrackerButton).Caption();
        if (!IsTime(time)) time = "00:00:00";
        // Stored as "00:12:05!Fix menu". The time holds just digits and colons, so the first "!"
        // ends it even when the reference contains another.
        vb::SaveSetting(gstrAppName, *section, kSavedClock, time + "!" + txtReference.Text());
      } else {
        // A clock that is neither counting nor paused must not be taken up at the next start. The
        // inner Try covers a value that was never saved.
        vb::Try([&] { vb::DeleteSetting(gstrAppName, *section, kSavedClock); });
      }
    }
  });
  // Kept apart from the saving above, so the clock is paused even when that fails.
  vb::Try([&] {
    if (mobjTimer) mobjTimer->PauseCounting();
  });
  mobjTimer.reset();
}

bool TimerRunning(const std::string& projectName) {
  return vb::Guard("Connect", "TimerRunning", false, [&] {
    auto section = ClockSection(projectName);
    if (!section) return false;
    const std::string saved = vb::GetSetting(gstrAppName, *section, kSavedClock, "");
    if (vb::Trim(saved).empty()) return false;
    // The host asks again once the IDE has started: a clock already taken up is not pressed
    // again, which would pause it.
    if (auto* open = dynamic_cast<frmTaskTracker*>(vb::Forms().Find("frmTaskTracker")))
      if (open->mobjTimer && (open->mobjTimer->Counting() || open->mobjTimer->Paused())) return true;
    // Start comes first because it loads the form, which makes the clock, and because it fills in
    // its own reference, tooltip and project. The saved values below then replace them; set
    // earlier, they would be overwritten.
    StartTaskTracker(gobjVBInstance);
    auto& window = vb::FormInstance<frmTaskTracker>();
    // Without a "!" the whole value is taken as the time and the reference is empty.
    const size_t bang = saved.find('!');
    std::string time = saved.substr(0, bang);
    const std::string reference = bang == std::string::npos ? std::string() : saved.substr(bang + 1);
    // A time that doesn't read counts from zero, under the saved reference.
    if (!IsTime(time)) time = "00:00:00";
    vb::Obj(gobjTaskTrackerButton).TooltipText("");
    gobjTaskTrackerButton->TooltipText(reference);
    window.mobjTimer->SetTime(time);
    window.txtReference.Text(gobjTaskTrackerButton->TooltipText());
    // Replaces the active project's name recorded by Start, so the clock is saved back to the
    // section it came from.
    window.mstrActiveProject = projectName;
    return true;
  });
}

void StartTaskTracker(vbide::VBE* vbe) {
  vb::Try([&] {
    auto& window = vb::FormInstance<frmTaskTracker>();
    // Must be set before the press, which reads the active project through it.
    window.VBInstance = vbe;
    // Acts as the button would in its present state, so a call while the clock is counting pauses
    // it.
    window.cmdStart_Click();
  });
}

}  // namespace qv
