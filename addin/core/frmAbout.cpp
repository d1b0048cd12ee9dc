/*
 * Shows the running version, the contact address and a web link, starts a mail or System
 * Information, and checks whether the web site publishes a newer version. The constructor places
 * the controls and connects the events; Form_Load then fills in the texts and shifts the rows, so
 * the final layout is the one it leaves. The version check gets its text through clsGeneral, which
 * reads the page with the Inet1 control of the shared frmAbout instance. mblnFromStartup decides
 * how much the check says, and linkVisited_ goes through each MakeLink call so that the link's
 * states share it.
 */
#include "core/frmAbout.h"

#include <filesystem>
#include <string>

#include "core/MakerAddresses.h"
#include "core/clsGeneral.h"
#include "core/modGeneralWindows.h"
#include "core/modRegistry.h"
#include "core/modSettings.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/edge/App.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/Paths.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Shell.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"

namespace qv {

namespace {

constexpr std::string_view kForm = "frmAbout";
constexpr long kHeight = 4750;
constexpr long kStartupWaitSeconds = 5;
constexpr long kRequestWaitSeconds = 60;

std::string VersionText() {
  const vb::AppObject& app = vb::App();
  return std::to_string(app.Major) + "." + std::to_string(app.Minor) + "." + std::to_string(app.Revision);
}

// Starts System Information from a path the registry gave: that exact file, run directly (no
// shell, no search of PATH), and only when it is an existing executable file.
void StartProgramFile(const std::string& path) {
  // The search goes by character because in some double-byte code pages the second byte of a
  // character has the backslash's value; a byte search would find a separator inside such a name.
  const bool namesAPath = vb::FindFirstOfByCharacter(path, "\\/") != std::string::npos;  // 表.exe names none
  std::error_code ec;
  const std::filesystem::path file = vb::HostPath(path);
  // The error_code form returns false instead of throwing when the path cannot be examined, so
  // that case ends in the same error as a missing file.
  if (!namesAPath || !std::filesystem::is_regular_file(file, ec))
    vb::Raise(vb::vbErrFileNotFound, "", "File not found: " + vb::ShownText(path));
  const auto perms = std::filesystem::status(file, ec).permissions();
  // One execute bit of the three is enough: mode 0744 masked with 0111 leaves 0100 and passes,
  // 0644 leaves 0 and raises.
  if ((perms & (std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                std::filesystem::perms::others_exec)) == std::filesystem::perms::none)
    vb::Raise(vb::vbErrPathFileAccess, "", "Path/File access error: " + vb::ShownText(path));
  vb::RunProgram({path});
}

// A lookup can come back as the NotFound marker or as an empty text; both mean there is no value
// to use.
bool Found(const std::string& value) { return !value.empty() && value != NotFound; }

}  // namespace

frmAbout::frmAbout() : Form("frmAbout") {
  Move(0, 0, 5895, kHeight);
  lblTitle.Move(120, 120, 5535, 300);
  lblTitle.Font().Bold = true;
  lblDescription.Move(120, 480, 5535, 1560);
  lblDescription.WordWrap(true);
  fraSplit1.Move(120, 2100, 5535, 75);
  lblEmail.Move(120, 2300, 4200, 390);
  lblEmail.WordWrap(true);
  cmdEmail.Caption("&Email");
  cmdEmail.ToolTipText("Loads your email client");
  cmdEmail.Move(4440, 2300, 1215, 345);
  lblLatestVersion.Move(120, 2650, 4200, 195);
  lblDownloadsPage.Move(120, 2826, 4200, 195);
  fraSplit2.Move(120, 3006, 5535, 75);
  cmdOK.Caption("OK");
  // Enter and Esc both press OK, so either key saves the window position through cmdOK_Click.
  cmdOK.Default(true);
  cmdOK.Cancel(true);
  cmdOK.Move(4440, 3106, 1215, 345);
  cmdSysInfo.Caption("&System Info...");
  cmdSysInfo.Move(4440, 3396, 1215, 345);
  cmdGetVersionDesc.Caption("Latest &Version");
  cmdGetVersionDesc.ToolTipText("Check that you are using the latest version");
  cmdGetVersionDesc.Move(3120, 3106, 1215, 345);
  // The form must see keys before the focused control does, or F1 would not reach Form_KeyDown
  // while a button has the focus.
  KeyPreview(true);

  On(Load, &frmAbout::Form_Load);
  On(Activate, &frmAbout::Form_Activate);
  On(Resize, &frmAbout::Form_Resize);
  On(KeyDown, &frmAbout::Form_KeyDown);
  On(lblDownloadsPage.Click, &frmAbout::lblDownloadsPage_Click);
  On(cmdOK.Click, &frmAbout::cmdOK_Click);
  On(cmdEmail.Click, &frmAbout::cmdEmail_Click);
  On(lblEmail.Click, &frmAbout::lblEmail_Click);
  On(cmdSysInfo.Click, &frmAbout::cmdSysInfo_Click);
  On(cmdGetVersionDesc.Click, &frmAbout::cmdGetVersionDesc_Click);
}

void frmAbout::Form_Load() {
  vb::Guard(kForm, "Form_Load", [&] {
    // Loading clears the flag, so a caller that wants the start-up behaviour must set it after the
    // form has loaded and before it calls cmdGetVersionDesc_Click.
    mblnFromStartup = false;
    RestoreFormPosition(*this, AboutWindowName);
    Caption("About " + vb::App().Title);
    lblTitle.Caption(gstrAppName + " V" + VersionText());
    lblEmail.Caption("If you have questions, suggestions or bug reports use the email address " +
                     ReadAddress(ContactEmail) + ".");
    lblLatestVersion.Caption("The " + gstrAppName + " web site is at ");
    lblDownloadsPage.Caption(ReadAddress(AddinWebPage));
    // The caption must be set first, as it is passed on as the link's address. The number tells
    // MakeLink the occasion: 1 at load, 2 on a click, 3 with the mouse off the link, 4 with it
    // over the link.
    MakeLink(lblDownloadsPage, lblDownloadsPage.Caption(), 1, *this, linkVisited_);
    cmdGetVersionDesc.Visible(false);
    const std::string breaks = std::string(vb::vbCrLf) + std::string(vb::vbCrLf);
    lblDescription.Caption(gstrAppName + " is an add-in for the Visual Basic 6 development environment." + breaks +
                           "Its tools write, tidy, document and check code for you, so that you get more done "
                           "in less time." +
                           breaks +
                           "It helps to remove some of the repetitive elements in VB programming, this allows "
                           "you to focus on your more important tasks. ");
    lblDescription.Height(lblDescription.Height() + 100);
    // From here each row is placed from the one above it, so the order matters. With the
    // constructor's figures the first divider goes from 2100 to 2250, lblEmail to 2375,
    // lblLatestVersion to 2725, the link to 2901, the second divider to 3081 and OK to 3181.
    fraSplit1.Top(fraSplit1.Top() + 150);
    lblEmail.Top(fraSplit1.Top() + 125);
    cmdEmail.Top(lblEmail.Top());
    lblLatestVersion.Top(lblEmail.Top() + 350);
    lblDownloadsPage.Top(lblLatestVersion.Top() + 176);
    fraSplit2.Move(fraSplit1.Left(), lblDownloadsPage.Top() + 180, fraSplit1.Width(), fraSplit2.Height());
    cmdOK.Top(fraSplit2.Top() + 100);
    cmdSysInfo.Top(cmdOK.Top() + 290);
  });
}

void frmAbout::Form_Activate() { SafeSetFocus(cmdOK); }

void frmAbout::Form_Resize() {
  vb::Try([&] {
    // Setting Height can raise Resize again; the comparison ends that, since the second pass finds
    // 4750 and does nothing. A minimised or maximised window is left alone.
    if (WindowState() == vb::vbNormal && Height() != kHeight) Height(kHeight);
  });
}

void frmAbout::Form_KeyDown(int& KeyCode, int) {
  if (KeyCode == vb::vbKeyF1) ShowHelp(hWnd(), "Index.html");
}

void frmAbout::Form_MouseMove() { MakeLink(lblDownloadsPage, lblDownloadsPage.Caption(), 3, *this, linkVisited_); }

void frmAbout::lblDownloadsPage_MouseMove() {
  MakeLink(lblDownloadsPage, lblDownloadsPage.Caption(), 4, *this, linkVisited_);
}

void frmAbout::lblDownloadsPage_Click() {
  MakeLink(lblDownloadsPage, ReadAddress(AddinWebPage) + "?About", 2, *this, linkVisited_);
}

void frmAbout::cmdOK_Click() {
  // The position has to be read while the window still exists, so it is saved before the unload.
  SaveFormPosition(*this, AboutWindowName);
  vb::Unload(*this);
}

void frmAbout::cmdEmail_Click() {
  // SendEmail returns at once without the matching key, and shows its own message when the mail
  // program does not start, so there is no result to test here.
  vb::Try([&] { clsGeneral().SendEmail(clsGeneral::EmailCallerKey, hWnd(), ReadAddress(ContactEmail), "", ""); });
}

void frmAbout::lblEmail_Click() { cmdEmail_Click(); }

void frmAbout::cmdSysInfo_Click() {
  vb::Guard(kForm, "cmdSysInfo_Click", [&] {
    const std::string program =
        GetRegistryValue(reg::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH");
    // A value here settles the matter: if its file is missing, StartProgramFile raises and the
    // folder below is not tried.
    if (Found(program)) {
      StartProgramFile(program);
      return;
    }
    const std::string folder =
        GetRegistryValue(reg::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO");
    if (Found(folder)) {
      // The second key holds a folder, not a file: C:\Shared becomes C:\Shared\MSINFO32.EXE.
      const std::string file = folder + "\\MSINFO32.EXE";
      std::error_code ec;
      if (std::filesystem::exists(vb::HostPath(file), ec)) {
        StartProgramFile(file);
        return;
      }
    }
    // Neither place names the program: the report has no error to show, only where it came from.
    vb::VbError none(0);
    none.Description.clear();
    throw none;
  });
}

void frmAbout::cmdGetVersionDesc_Click() {
  vb::Guard(kForm, "cmdGetVersionDesc_Click", [&] {
    // The start-up check holds up the IDE's start while it waits: a server that takes the
    // connection and never answers costs a few seconds, not the control's minute.
    Inet1.RequestTimeout(mblnFromStartup ? kStartupWaitSeconds : kRequestWaitSeconds);
    bool ok = false;
    const std::string version = clsGeneral().GetLatestVersionDesc(clsGeneral::VersionCallerKey, ok, "downloads.php");
    // GetLatestVersionDesc has already told the user about a failed read, except when the control
    // was still busy (icExecuting), which it passes over without a word.
    if (!ok) return;
    const std::string breaks = std::string(vb::vbCrLf) + std::string(vb::vbCrLf);
    if (vb::Trim(version).empty()) {
      if (mblnFromStartup) return;
      vb::MsgBox("Unable to get the lastest version details!" + breaks +
                     "Check on the Downloads page on the website, " + ReadAddress(DownloadsWebPage) + " or " +
                     std::string(vb::vbCrLf) + "add yourself to the Qorvane mailing list, " +
                     ReadAddress(MailingListWebPage),
                 vb::vbExclamation);
      return;
    }
    const std::vector<std::string> parts = vb::Split(version, ".");
    if (parts.size() < 3) vb::Raise(vb::vbErrSubscriptOutOfRange);
    const long major = vb::CLng(parts[0]), minor = vb::CLng(parts[1]), revision = vb::CLng(parts[2]);
    const vb::AppObject& app = vb::App();
    // The parts are compared as numbers, and a lower part counts only when those before it are
    // equal. Against a running 2.9.3, version 2.10.0 is newer because 10 > 9, though as text it
    // would sort lower.
    const bool newer = major > app.Major || (major == app.Major && minor > app.Minor) ||
                       (major == app.Major && minor == app.Minor && revision > app.Revision);
    if (!newer) {
      if (!mblnFromStartup) vb::MsgBox("You are using the latest version!", vb::vbInformation);
      return;
    }
    vb::DoEvents();
    // The stored version is compared as exact text. A check on demand skips this test and
    // announces the version each time.
    if (mblnFromStartup && Options::ReadText(KeyAnnouncedVersion, "") == version) return;
    vb::MsgBox("The lastest version available is " + version + " and you are using " + VersionText() + "!",
               vb::vbExclamation);
    // Stored after the message has been shown, and not for a check on demand, so a version seen
    // that way is still announced once at start-up.
    if (mblnFromStartup) Options::WriteText(KeyAnnouncedVersion, version);
  });
}

}  // namespace qv
