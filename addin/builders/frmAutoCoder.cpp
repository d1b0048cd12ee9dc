/*
 * Runs the Auto Coder window: it fills the controls from the stored settings, keeps them
 * consistent as boxes are ticked, and starts the passes over the active module. The error list has
 * to be filled before Set_Options can select the stored kind in it, and the user name fetched
 * before the name box shows it. Process looks up the active module, runs the handler pass and then
 * the header pass, and closes the window when both are done. The menu commands that open other
 * dialogs reapply the stored settings afterwards.
 */
#include "builders/frmAutoCoder.h"

#include "builders/BuilderControls.h"
#include "builders/frmAutoCoderOptions.h"
#include "codemodel/ProcedureHeader.h"
#include "codemodel/modVBIDEFunctions.h"
#include "commands/Launchers.h"
#include "core/modGeneralEnvironment.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

// Both the starting width and the lower limit that Form_Resize enforces.
constexpr long kMinWidth = 3590;
constexpr long kFixedHeight = 4380;
// With the top bit set, a VB colour names a Windows system colour by its index, here 5 and 15, so
// the name box follows the person's colour scheme.
constexpr long kWindowBackground = static_cast<long>(0x80000005);
constexpr long kButtonFace = static_cast<long>(0x8000000F);

bool Checked(const vb::CheckBox& box) { return box.Value() == vb::vbChecked; }
int CheckedFrom(const FlagSetting& setting) { return setting.Read() ? vb::vbChecked : vb::vbUnchecked; }

// The Auto Coder's launcher: the kinds, the stored options and the indentation, then the enabling
// rules once the window shows, and Process ready for Enter.
const bool kLauncher = RegisterLauncher<frmAutoCoder>(
    "Show_AutoCoder",
    [](frmAutoCoder& w, Launch&) {
      // Each step has its own Try, so a failure in one still lets the others run and the window
      // show.
      vb::Try([&] { w.GetStandardErrors(); });
      vb::Try([&] { w.GetCustomErrors(); });
      vb::Try([&] { w.Set_Options(); });
      vb::Try([&] { w.Set_Tabs(); });
      return SetUpResult::Show;
    },
    [](frmAutoCoder& w, Launch&) {
      vb::Try([&] { w.chkErrorHandlers_Click(); });
      vb::Try([&] { w.chkProcedureHeaders_Click(); });
      vb::Try([&] { w.chkUserName_Click(); });
      // Comes last, because the click rules above decide whether Process is enabled.
      SafeSetFocus(w.cmdCreate);
    });

}  // namespace

frmAutoCoder::frmAutoCoder() : Form("frmAutoCoder") {
  Caption(std::string(AutoCoderName));
  Move(0, 0, kMinWidth, kFixedHeight);

  mnuFile.Caption("&File");
  mnuCustomErrors.Caption("Custom &Error Handlers Setup...");
  mnuSep2.Caption("-");
  mnuOptions.Caption("&Options");
  mnuFileAutoCoder.Caption("&Auto Coder...");
  mnuFileGeneral.Caption("&General...");
  mnuFileSep.Caption("-");
  mnuExit.Caption("E&xit");
  mnuHelp.Caption("&Help");
  mnuHelpContents.Caption("&Contents...");
  mnuHelpContents.Shortcut("{F1}");
  mnuSepBar2.Caption("-");
  mnuAbout.Caption("&About");

  fraOptions.Caption("Op&tions");
  // The offsets used from here on (235, 690, 1200, 195, 1400, 1300) are repeated in Form_Resize;
  // change them in both places or the layout jumps at the first resize.
  fraOptions.Move(60, 0, kMinWidth - 235, 3300);
  chkErrorHandlers.Caption("Generate &Error Handlers");
  chkErrorHandlers.Move(120, 270, 3000, 285);
  cboErrors.Style(vb::vbComboDropdownList);
  cboErrors.Move(360, 600, kMinWidth - 235 - 690, 315);
  chkProcedureHeaders.Caption("Generate &Procedure Headers");
  chkProcedureHeaders.Move(120, 1050, 3000, 285);
  chkUserName.Caption("&Include Login Username");
  chkUserName.Move(360, 1380, 2800, 285);
  lblName.Caption("&Name:");
  lblName.Move(360, 1740, 1000, 195);
  txtName.Move(360, 1980, kMinWidth - 235 - 1200, 315);
  prgProgress.Move(120, 2820, kMinWidth - 235 - 195, 255);
  cmdCreate.Caption("Process");
  cmdCreate.Default(true);
  cmdCreate.Move(kMinWidth - 1400 - 1300, 3420, 1215, 345);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(kMinWidth - 1400, 3420, 1215, 345);

  On(Load, &frmAutoCoder::Form_Load);
  On(Resize, &frmAutoCoder::Form_Resize);
  On(cmdCreate.Click, &frmAutoCoder::cmdCreate_Click);
  On(cmdCancel.Click, &frmAutoCoder::cmdCancel_Click);
  On(mnuExit.Click, &frmAutoCoder::cmdCancel_Click);
  On(mnuCustomErrors.Click, &frmAutoCoder::mnuCustomErrors_Click);
  On(mnuFileAutoCoder.Click, &frmAutoCoder::mnuFileAutoCoder_Click);
  On(chkErrorHandlers.Click, &frmAutoCoder::chkErrorHandlers_Click);
  On(chkProcedureHeaders.Click, &frmAutoCoder::chkProcedureHeaders_Click);
  On(chkUserName.Click, &frmAutoCoder::chkUserName_Click);
  mnuFileGeneral.Click.Bind([] { vb::Try([] { ShowGeneralOptions(); }); });
  mnuHelpContents.Click.Bind([this] { vb::Try([&] { ShowHelp(hWnd(), "AutoCoder.html"); }); });
  mnuAbout.Click.Bind([] { vb::Try([] { ShowAbout(); }); });
  txtName.GotFocus.Bind([this] { vb::Try([&] { SelectTextOnFocus(*this, txtName); }); });
}

// ---- the public members, in the order the launcher calls them ----

void frmAutoCoder::GetStandardErrors() {
  vb::Try([&] {
    // Emptying the list first makes a refill possible without doubled entries. It also drops the
    // custom names, so GetCustomErrors has to follow.
    cboErrors.Clear();
    AddItems(cboErrors, {"Show", "Raise", "Next", "Blank"});
  });
}

bool frmAutoCoder::GetCustomErrors() {
  vb::Guard(Name(), "GetErrorTypes", [&] {
    AddCustomErrorNames(cboErrors);
    // Gives the list a selection before Set_Options looks for the stored kind; an empty list has
    // no entry 0 to select.
    if (cboErrors.ListCount() > 0) cboErrors.ListIndex(0);
  });
  return true;
}

void frmAutoCoder::Set_Options() {
  vb::Guard(Name(), "Set_Options", [&] {
    SelectExactItem(cboErrors, setting::AutoCoderKind.Read());
    chkErrorHandlers.Value(CheckedFrom(setting::AutoCoderHandlers));
    chkProcedureHeaders.Value(CheckedFrom(setting::AutoCoderHeaders));
    // The stored user-name choice is applied only when headers are on; otherwise the box keeps the
    // state it has.
    if (Checked(chkProcedureHeaders)) chkUserName.Value(CheckedFrom(setting::AutoCoderUserName));
  });
}

void frmAutoCoder::Set_Tabs() {
  vb::Guard(Name(), "Set_Tabs", [&] {
    // Cleared first, so a failed read leaves no indentation rather than an outdated one.
    mstrTabs.clear();
    mstrTabs = ReadCodeIndent().Text();
  });
}

void frmAutoCoder::chkErrorHandlers_Click() {
  vb::Try([&] { cboErrors.Enabled(Checked(chkErrorHandlers)); });
  // Process needs at least one pass to run, so it is disabled when both boxes are clear. The
  // header box applies the same rule, as either one may change last.
  vb::Try([&] { cmdCreate.Enabled(Checked(chkErrorHandlers) || Checked(chkProcedureHeaders)); });
}

void frmAutoCoder::chkProcedureHeaders_Click() {
  vb::Try([&] {
    chkUserName.Enabled(Checked(chkProcedureHeaders));
    txtName.Enabled(Checked(chkProcedureHeaders));
  });
  vb::Try([&] { cmdCreate.Enabled(Checked(chkErrorHandlers) || Checked(chkProcedureHeaders)); });
}

void frmAutoCoder::chkUserName_Click() {
  vb::Try([&] {
    const bool on = Checked(chkUserName);
    txtName.Locked(!on);
    txtName.BackColor(on ? kWindowBackground : kButtonFace);
    // Ticking the box puts the stored user name back, so text typed before it was cleared is lost.
    txtName.Text(on ? mstrUserName : std::string());
    txtName.TabStop(on);
  });
}

std::string frmAutoCoder::Remove_Char(std::string_view text, std::string_view character) {
  // The qualifier matters: without it the call would find this member again and never end.
  return vb::Guard(Name(), "Remove_Char", std::string(text), [&] { return qv::Remove_Char(text, character); });
}

// ---- window events ----

void frmAutoCoder::Form_Load() {
  vb::Guard(Name(), "Form_Load", [&] {
    prgProgress.Value(0);
    Set_Options();
    // Has to come before chkUserName_Click, which copies the name into the text box.
    mstrUserName = GetCurrentUser();
    chkUserName_Click();
    mnuAbout.Caption(GetAboutMenuCaption());
    Set_Tabs();
  });
}

void frmAutoCoder::Form_Resize() {
  vb::Try([&] {
    // Each size is set only when it is wrong, so a Resize raised by the correction itself finds
    // nothing more to change.
    if (Width() < kMinWidth) Width(kMinWidth);
    if (Height() != kFixedHeight) Height(kFixedHeight);
    fraOptions.Width(Width() - 235);
    // Process is placed from Cancel, so Cancel moves first: at width 3590 Cancel goes to 2190 and
    // Process to 890.
    cmdCancel.Left(Width() - 1400);
    cmdCreate.Left(cmdCancel.Left() - 1300);
    cboErrors.Width(fraOptions.Width() - 690);
    txtName.Width(fraOptions.Width() - 1200);
    prgProgress.Width(fraOptions.Width() - 195);
  });
}

void frmAutoCoder::cmdCancel_Click() {
  vb::Try([&] { vb::Unload(*this); });
}

void frmAutoCoder::mnuCustomErrors_Click() {
  vb::Try([&] { ShowCustomErrorHandlers(); });
  // The templates may have changed in that window, so the list is rebuilt from the start. Clearing
  // loses the selection, and Set_Options restores it from the settings, along with the stored
  // ticks in place of any unsaved ones.
  GetStandardErrors();
  GetCustomErrors();
  Set_Options();
}

void frmAutoCoder::mnuFileAutoCoder_Click() {
  vb::Try([&] {
    frmAutoCoderOptions& options = vb::FormInstance<frmAutoCoderOptions>();
    vb::Try([&] { options.Show(vb::vbModal); });
    // Looked up again instead of using the reference, since the form may already have unloaded
    // itself while it was shown.
    if (vb::Form* still = vb::Forms().DefaultInstance(typeid(frmAutoCoderOptions))) vb::Unload(*still);
  });
  Set_Options();
}

// ---- the run ----

void frmAutoCoder::Create_Objects() {
  vb::Rethrow(Name(), "Create_Objects", [&] {
    // Both are dropped first, so that after the message below they stay null, which tells
    // cmdCreate_Click to stop, and no earlier module is processed by mistake.
    mobjCodePane.reset();
    mobjCodeModule.reset();
    if (!VBInstance) vb::Raise(vb::vbErrObjectNotSet);
    auto pane = VBInstance->ActiveCodePane();
    auto module = pane ? pane->CodeModule() : nullptr;
    if (!module) {
      vb::MsgBox("No code window open!", vb::vbExclamation);
      return;
    }
    mobjCodePane = pane;
    mobjCodeModule = module;
  });
}

void frmAutoCoder::Progress(long startLine) {
  // The maximum is set before the value and read afresh each time, because the module grows as
  // lines are inserted and a position beyond the old maximum would be refused. Only that refusal
  // is ignored; other errors go on to the caller.
  vb::IgnoreErrors({vb::vbErrInvalidPropertyValue}, [&] { prgProgress.Max(mobjCodeModule->CountOfLines()); });
  vb::IgnoreErrors({vb::vbErrInvalidPropertyValue}, [&] { prgProgress.Value(startLine); });
}

void frmAutoCoder::cmdCreate_Click() {
  vb::Guard(Name(), "cmdCreate_Click", [&] {
    Create_Objects();
    if (!mobjCodeModule) return;
    // Each run reads the header settings afresh, once.
    settings_.reset();
    mblnRefused = false;
    try {
      if (Checked(chkErrorHandlers)) Process_CodeModule_For_ErrorHandlers(*mobjCodeModule);
      // After a refusal the header pass is skipped and the window stays open.
      if (mblnRefused) return;
      if (Checked(chkProcedureHeaders)) Process_CodeModule_For_Headers(*mobjCodeModule);
    } catch (const vb::VbError& e) {
      // A read-only module: the pass has told the person; the window stays as it is.
      if (e.Number == vb::vbErrReadOnlyComponent) return;
      throw;
    }
    vb::IgnoreErrors({vb::vbErrInvalidPropertyValue}, [&] { prgProgress.Value(prgProgress.Min()); });
    // The position is saved while the form still exists, and only in the normal state, so a
    // minimised or maximised window does not replace the stored geometry.
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, AutoCoderName);
    cmdCancel_Click();
  });
}

}  // namespace qv
