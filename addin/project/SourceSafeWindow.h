// What Get Latest Versions and Multi Check In share: the report window (a Close button and a
// report box that the run appends to), the four logon properties, and the run's frame: collect the
// projects under source control, log on with a message for each way that can fail, open a second
// instance of the window as the report, walk the projects and finish.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "project/SourceSafeProjects.h"
#include "vbide/VBE.h"
#include "vss/SourceSafe.h"

namespace qv {

// What differs between the two runs' windows and frames.
struct SourceSafeRunText {
  std::string_view ToolName;       // the stored position's name
  std::string_view RunName;        // in the not-installed message
  std::string_view HelpTopic;
  std::string_view ScopeKey;
  std::string_view AutoCloseKey;
  std::string_view StartLine;
  std::string_view DatabaseMessage;
  std::string_view ErrorModule;    // appended to a failed run's error source
  std::string_view ErrorProcedure;
  bool RestoreReportPosition;
  long MinWidth, MinHeight;        // the window's smallest size
  long ReportNarrower, ReportLower;  // the report box against the window
  long CloseFromRight;             // the Close button's left edge from the window's right edge
};

class SourceSafeWindow : public vb::Form {
 public:
  vb::TextBox txtReport{this, "txtReport"};
  vb::CommandButton cmdClose{this, "cmdClose"};

  vbide::VBE* VBInstance = nullptr;

  const std::string& SourceSafe_DB() const { return mstrDatabase; }
  void SourceSafe_DB(std::string value) { mstrDatabase = std::move(value); }
  const std::string& SourceSafe_Use_Current_User() const { return mstrUseCurrentUser; }
  void SourceSafe_Use_Current_User(std::string value) { mstrUseCurrentUser = std::move(value); }
  const std::string& SourceSafe_User() const { return mstrUser; }
  void SourceSafe_User(std::string value) { mstrUser = std::move(value); }
  const std::string& SourceSafe_PWD() const { return mstrPassword; }
  void SourceSafe_PWD(std::string value) { mstrPassword = std::move(value); }

  // The report's end, shown as PAGE DOWN shows it; then text appended.
  void PageDown();
  void Append(std::string_view text);
  // An item's name as the report shows it: a file name of the host, shown as `ls` shows it, as
  // every message shows one.
  static std::string ShownItem(const std::string& name);

 protected:
  SourceSafeWindow(std::string name, std::string caption, const SourceSafeRunText& text);

  // One project of the run, its SourceSafe path already the database's current project.
  using ProjectWork = std::function<void(vss::VSSDatabase& database, SourceSafeWindow& report, clsProject& project)>;
  // The whole run on this (the launcher's) instance; newReport makes the report instance.
  void Run(const std::function<SourceSafeWindow&()>& newReport, const ProjectWork& work);
  // A project's work, its failures reported without ending the run.
  void RunProject(const std::function<void()>& body, std::string_view procedure);
  // The name the run logs on with: the current user's when the option says so.
  std::string LogonName() const;

 private:
  void cmdClose_Click();
  void Form_Resize();

  const SourceSafeRunText& text_;
  std::string mstrDatabase;
  std::string mstrUseCurrentUser;
  std::string mstrUser;
  std::string mstrPassword;
};

}  // namespace qv
