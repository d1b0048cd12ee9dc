/*
 * Drives a source-control run with two instances of one window: the launcher, on which Run
 * executes, and a report instance that Run opens and writes to. Run collects the projects and
 * settings, opens the database, copies the logon values to the report and hands the projects one
 * after another to the caller's work function. Sizes come from SourceSafeRunText, applied first by
 * the constructor and later by Form_Resize. Errors that reach the end of Run become messages
 * there, while those inside RunProject stop only that piece of work.
 */
#include "project/SourceSafeWindow.h"

#include <filesystem>

#include "core/modGeneralEnvironment.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

constexpr std::string_view kCrLf = "\r\n";

void Exclaim(const std::string& text) { vb::MsgBox(text, vb::vbExclamation); }

}  // namespace

// Keeps a reference to text, not a copy, so the text must outlive the window. The handlers are
// bound after the first layout, so Form_Resize takes no part in it.
SourceSafeWindow::SourceSafeWindow(std::string name, std::string caption, const SourceSafeRunText& text)
    : Form(std::move(name)), text_(text) {
  Caption(std::move(caption));
  Move(0, 0, text.MinWidth, text.MinHeight);
  // The form sees keys before its controls do, so the help key also works while the report box has
  // the focus.
  KeyPreview(true);
  txtReport.MultiLine(true);
  txtReport.ScrollBars(vb::vbVertical);
  txtReport.Move(0, 0, text.MinWidth - text.ReportNarrower, text.MinHeight - text.ReportLower);
  cmdClose.Caption("&Close");
  cmdClose.Move(text.MinWidth - text.CloseFromRight, txtReport.Height() + 100, 1215, 345);

  On(cmdClose.Click, &SourceSafeWindow::cmdClose_Click);
  On(Resize, &SourceSafeWindow::Form_Resize);
  Activate.Bind([this] { vb::Try([&] { cmdClose.SetFocus(); }); });
  KeyDown.Bind([this](int& keyCode, int) {
    if (keyCode == 112) vb::Try([&] { ShowHelp(hWnd(), text_.HelpTopic); });
  });
}

void SourceSafeWindow::cmdClose_Click() {
  // Only a window in its normal state stores its position. The save has its own Try so that a
  // failure there still lets the window unload.
  vb::Try([&] {
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, text_.ToolName);
  });
  vb::Unload(*this);
}

void SourceSafeWindow::Form_Resize() {
  vb::Try([&] {
    if (WindowState() == vb::vbMinimized) return;
    // The smallest size is enforced first, because the box and the button are then placed from the
    // resulting Width and Height.
    if (Width() < text_.MinWidth) Width(text_.MinWidth);
    if (Height() < text_.MinHeight) Height(text_.MinHeight);
    txtReport.Width(Width() - text_.ReportNarrower);
    txtReport.Height(Height() - text_.ReportLower);
    cmdClose.Top(txtReport.Top() + txtReport.Height() + 100);
    cmdClose.Left(Width() - text_.CloseFromRight);
  });
}

void SourceSafeWindow::PageDown() {
  vb::Try([&] {
    // SendKeys goes to whatever has the focus, so the report box must take it first.
    txtReport.SetFocus();
    vb::SendKeys("{PGDN}");
  });
}

void SourceSafeWindow::Append(std::string_view text) { txtReport.Text(txtReport.Text() + std::string(text)); }

std::string SourceSafeWindow::ShownItem(const std::string& name) { return vb::ShownHostText(name); }

std::string SourceSafeWindow::LogonName() const {
  // The option is read again on each call; the SourceSafe_Use_Current_User property plays no part
  // here.
  return Options::ReadFlag(KeySourceSafeUseCurrentUser, false) ? GetCurrentUser() : SourceSafe_User();
}

void SourceSafeWindow::RunProject(const std::function<void()>& body, std::string_view procedure) {
  // The error stops here in both cases, so Run can go on to the next project.
  if (auto error = vb::Try(body)) {
    if (error->Number == vss::kErrItemNotFound)
      Exclaim("MS SourceSafe can't find the project in the database!");
    else
      vb::ReportError(std::move(*error), text_.ErrorModule, procedure);
  }
}

void SourceSafeWindow::Run(const std::function<SourceSafeWindow&()>& newReport, const ProjectWork& work) {
  // Declared outside the Try so that the messages below can still name the user after the body has
  // failed.
  std::string user;
  auto error = vb::Try([&] {
    auto database = vss::CreateVSSDatabase();
    colProjects projects;
    bool found = false;
    std::string db, useCurrent, name, password;
    Get_Current_SourceSafe_Project_Settings(*VBInstance, projects, found, db, useCurrent, name, password,
                                            text_.ScopeKey);
    if (!found) {
      Exclaim("No projects under source code control could be found!");
      return;
    }
    SourceSafe_DB(db);
    SourceSafe_Use_Current_User(useCurrent);
    SourceSafe_User(name);
    SourceSafe_PWD(password);
    if (vb::Trim(SourceSafe_DB()).empty()) {
      Exclaim("You haven't set the MS SourceSafe .ini file location in options!");
      return;
    }
    user = LogonName();
    database->Open(SourceSafe_DB(), user, SourceSafe_PWD());

    SourceSafeWindow& report = newReport();
    // The report is a separate instance with its own properties, so it needs its own copy of the
    // IDE pointer and the logon values.
    report.VBInstance = VBInstance;
    report.SourceSafe_DB(SourceSafe_DB());
    report.SourceSafe_Use_Current_User(SourceSafe_Use_Current_User());
    report.SourceSafe_User(SourceSafe_User());
    report.SourceSafe_PWD(SourceSafe_PWD());
    if (text_.RestoreReportPosition && report.WindowState() == vb::vbNormal)
      RestoreFormPosition(report, text_.ToolName);
    Hide();
    report.cmdClose.Enabled(false);  // the run owns the window until it ends
    report.Show(vb::vbModeless);
    vb::DoEvents();
    report.txtReport.Text(std::string(text_.StartLine) + std::string(kCrLf));
    vb::DoEvents();
    for (const auto& project : projects) {
      database->SetCurrentProject(project->Project_Title());
      report.PageDown();
      report.Append(std::string(kCrLf) + "Project - " + project->Project_Title());
      vb::DoEvents();
      report.Refresh();
      vb::DoEvents();
      work(*database, report, *project);
    }
    // Enabled before SetFocus, since a disabled control cannot take the focus.
    report.cmdClose.Enabled(true);
    report.Append(std::string(kCrLf) + std::string(kCrLf) + "Finished!");
    vb::Try([&] { report.cmdClose.SetFocus(); });
    vb::DoEvents();
    // This is the last use of report, which must not be touched once it is unloaded.
    if (Options::ReadLong(text_.AutoCloseKey, 0) == 1) vb::Unload(report);
  });
  // The early returns in the body also arrive here without an error, having shown their own
  // message.
  if (!error) return;
  switch (error->Number) {
    case vss::kErrCannotCreate:
      Exclaim("MS SourceSafe V6 does not seem to be installed! " + std::string(text_.RunName) +
              " will not be available until MS SourceSafe V6 is installed!");
      break;
    case vss::kErrDatabaseNotFound:
      Exclaim(std::string(text_.DatabaseMessage));
      break;
    case vss::kErrUserNotFound:
      Exclaim("The user '" + user + "' could not be found in the MS SourceSafe database.");
      break;
    case vss::kErrInvalidPassword:
      Exclaim("The password is invalid for user '" + user + "'.");
      break;
    default:
      vb::ReportError(std::move(*error), text_.ErrorModule, text_.ErrorProcedure);
  }
}

}  // namespace qv
