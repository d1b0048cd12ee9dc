// The source-control tools end to end: a qvss database holding the sample App project, bob's
// working folder a copy of it, the options set in their window, then Get Latest Versions and Multi
// Check In from the Add-Ins menu, their report windows read back, the working copies checked.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "QvideRun.h"
#include "QvideSettings.h"
#include "support/WriteLimits.h"
#include "support/ShellQuote.h"
#include "vbrt/text/Text.h"

namespace {

namespace fs = std::filesystem;
using qvide::testing::QvideRun;
using qvide::testing::QvideSettings;
using qvide::testing::ReadAll;

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";

int Qvss(const std::string& args, const std::string& password = "pw") {
  const std::string command = "QVSS_PASSWORD='" + password + "' " + shell::Quote(QVSS_PATH) + " " + args + " >/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool IsReadOnly(const fs::path& file) {
  return (fs::status(file).permissions() & fs::perms::owner_write) == fs::perms::none;
}

using shell::Quote;

// A run on a copy of the sample group whose App project is in a fresh database as $/SampleOrders,
// with users BOB and alice (password "pw") and BOB's working folder the copy. User names compare
// without case: the options say "bob".
class SourceSafeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ini_ = run_.Work().parent_path() / "ss" / "srcsafe.ini";
    ASSERT_EQ(Qvss("create " + Quote(ini_) + " " + Quote(ini_.parent_path() / "data")), 0);
    ASSERT_EQ(Qvss("adduser " + Quote(ini_) + " BOB"), 0);  // the options will say "bob"
    ASSERT_EQ(Qvss("adduser " + Quote(ini_) + " alice"), 0);
    BeforeAdding();
    ASSERT_EQ(Qvss("addproject " + Quote(ini_) + " '$/SampleOrders' " + Quote(App())), 0);
    ASSERT_EQ(Qvss("workfold " + Quote(ini_) + " bob '$/SampleOrders' " + Quote(App())), 0);
    ASSERT_EQ(run_.Run("", "Sample.vbg"), 0) << run_.Err;  // the first run writes the defaults
    for (const char* key : {"SGLV137", "SMCkIns145", "SSOs138"}) settings_.Set("Options", std::string(key) + "nM164", "True");
  }

  // What the working folder holds when the store takes the project in.
  virtual void BeforeAdding() {}

  fs::path App(const std::string& file = {}) const { return file.empty() ? run_.Work("App") : run_.Work("App/" + file); }

  // The options as a user sets them in the window.
  std::string SetOptions(const std::string& user = "bob", const std::string& password = "pw") const {
    return "menu 1 Add-Ins \"MS SourceSafe Options\"\n"
           "set frmMSSourceSafeOptions.txtINIFile \"" + ini_.string() + "\"\n"
           "set frmMSSourceSafeOptions.txtUsername " + user + "\n"
           "set frmMSSourceSafeOptions.txtPassword " + password + "\n"
           "click frmMSSourceSafeOptions.cmdOK\n";
  }

  // Another user changes a file: checks it out, checks in the given text.
  void CheckInAs(const std::string& user, const std::string& file, const std::string& text) {
    const fs::path from = run_.Work().parent_path() / ("new-" + file);
    std::ofstream(from, std::ios::binary) << text;
    ASSERT_EQ(Qvss("checkout " + Quote(ini_) + " " + user + " '$/SampleOrders/" + file + "'"), 0);
    ASSERT_EQ(Qvss("checkin " + Quote(ini_) + " " + user + " '$/SampleOrders/" + file + "' " + Quote(from)), 0);
  }

  std::string Status() const {
    const fs::path out = run_.Work().parent_path() / "status.txt";
    std::system((shell::Quote(QVSS_PATH) + " status " + Quote(ini_) + " >" + Quote(out)).c_str());
    return ReadAll(out);
  }

  QvideRun run_{kSample};
  QvideSettings settings_{run_};
  fs::path ini_;
};

TEST_F(SourceSafeTest, GetLatestVersionsFetchesWhatChangedAndLeavesCheckedOutFilesAlone) {
  const std::string changed = "Attribute VB_Name = \"modMain\"\r\n' changed by alice\r\nPublic Sub Hello()\r\nEnd Sub\r\n";
  CheckInAs("alice", "modMain.bas", changed);
  // alice changes clsCustomer too and keeps it checked out: bob's copy stays as it is.
  const std::string customer = ReadAll(App("clsCustomer.cls"));
  CheckInAs("alice", "clsCustomer.cls", customer + "' newer\r\n");
  ASSERT_EQ(Qvss("checkout " + Quote(ini_) + " alice '$/SampleOrders/clsCustomer.cls'"), 0);

  ASSERT_EQ(run_.Run(SetOptions() + "menu 1 Add-Ins \"Get Latest Versions\"\n"
                                    "read frmGetLatestVersions.txtReport\n"
                                    "read frmGetLatestVersions.cmdClose.Enabled\n"
                                    "read frmGetLatestVersions.txtReport.ScrollBars\n"
                                    "print modMain\n",
                     "Sample.vbg"),
            0)
      << run_.Err;
  EXPECT_NE(run_.Out.find("\"Getting Latest Versions\\n\\nProject - $/SampleOrders\\nGetting - modMain.bas\\n\\n"
                          "Finished!\"\nTrue\n2\n"),
            std::string::npos)
      << run_.Out;
  EXPECT_NE(run_.Out.find("' changed by alice\nPublic Sub Hello()"), std::string::npos) << run_.Out;
  EXPECT_EQ(ReadAll(App("modMain.bas")), changed);
  EXPECT_TRUE(IsReadOnly(App("modMain.bas")));
  EXPECT_EQ(ReadAll(App("clsCustomer.cls")), customer);

  // The options were stored enciphered: the name reads back, but the store never shows it.
  EXPECT_EQ(settings_.Export("Options").find("bob"), std::string::npos);
  ASSERT_EQ(run_.Run("menu 1 Add-Ins \"MS SourceSafe Options\"\nread frmMSSourceSafeOptions.txtUsername.Text\n"
                     "read frmMSSourceSafeOptions.txtPassword.Text\nread frmMSSourceSafeOptions.cboGLVUse.Text\n",
                     "Sample.vbg"),
            0)
      << run_.Err;
  EXPECT_NE(run_.Out.find("bob\npw\nCurrent Project\n"), std::string::npos) << run_.Out;
}

TEST_F(SourceSafeTest, MissingWorkingFilesAreFetchedAndTheProjectOpenedAgainOnce) {
  for (const char* file : {"ctlBadge.ctl", "colCustomers.cls"}) {
    fs::permissions(App(file), fs::perms::owner_write, fs::perm_options::add);
    fs::remove(App(file));
  }
  ASSERT_EQ(run_.Run(SetOptions() + "menu 1 Add-Ins \"Get Latest Versions\"\nread frmGetLatestVersions.txtReport\n"
                                    "print colCustomers SampleOrders\n",
                     "Sample.vbg"),
            0)
      << run_.Err;
  EXPECT_NE(run_.Out.find("Project - $/SampleOrders\\nGetting - colCustomers.cls\\nGetting - ctlBadge.ctl\\n\\nFinished!"),
            std::string::npos)
      << run_.Out;
  // The only errors are the IDE's own, opening the project with the files missing.
  EXPECT_EQ(run_.Err.find("error ", run_.Err.find("show frmGetLatestVersions")), std::string::npos) << run_.Err;
  EXPECT_TRUE(fs::exists(App("ctlBadge.ctl")));
  EXPECT_TRUE(IsReadOnly(App("colCustomers.cls")));
  EXPECT_NE(run_.Out.find("Public Function Add(ByVal strName As String"), std::string::npos) << run_.Out;
  EXPECT_EQ(ReadAll(App("App.vbp")), ReadAll(kSample / "App" / "App.vbp")) << "the project file lists every component";
}

TEST_F(SourceSafeTest, MultiCheckInSavesThenChecksInTheUsersFiles) {
  // The database knows the user as "BOB"; the options say "bob".
  ASSERT_EQ(Qvss("adduser " + Quote(ini_) + " bob"), 1) << "names compare without case";
  ASSERT_EQ(Qvss("checkout " + Quote(ini_) + " bob '$/SampleOrders/frmMain.frm'"), 0);
  ASSERT_EQ(Qvss("checkout " + Quote(ini_) + " alice '$/SampleOrders/modMain.bas'"), 0);
  ASSERT_FALSE(IsReadOnly(App("frmMain.frm")));
  const std::string before = ReadAll(App("frmMain.frm"));

  ASSERT_EQ(run_.Run(SetOptions() + "designer frmMain\nadd-control VB.Label lblAdded\n"
                                    "menu 1 Add-Ins \"Multi Check In\"\nread frmMultiCheckIn.txtReport\n",
                     "Sample.vbg"),
            0)
      << run_.Err;
  EXPECT_NE(run_.Out.find("\"Checking in all checked out files\\n\\nProject - $/SampleOrders\\n"
                          "Checked in - frmMain.frm\\n\\nFinished!\""),
            std::string::npos)
      << run_.Out;
  const std::string saved = ReadAll(App("frmMain.frm"));
  EXPECT_NE(saved, before);
  EXPECT_NE(saved.find("lblAdded"), std::string::npos);
  EXPECT_TRUE(IsReadOnly(App("frmMain.frm")));
  EXPECT_EQ(Status().find("frmMain.frm"), std::string::npos) << Status();
  EXPECT_NE(Status().find("modMain.bas\talice"), std::string::npos) << "another user's check-out stays";

  // Update SourceSafe: checked in and out again, still writable.
  ASSERT_EQ(Qvss("checkout " + Quote(ini_) + " bob '$/SampleOrders/frmMain.frm'"), 0);
  settings_.Set("Options", "Csghfgs308pdate", "1");
  ASSERT_EQ(run_.Run("menu 1 Add-Ins \"Multi Check In\"\nread frmMultiCheckIn.txtReport\n", "Sample.vbg"), 0)
      << run_.Err;
  EXPECT_NE(run_.Out.find("Updated - frmMain.frm"), std::string::npos) << run_.Out;
  EXPECT_FALSE(IsReadOnly(App("frmMain.frm")));
  EXPECT_NE(Status().find("frmMain.frm\tBOB"), std::string::npos) << Status();
}

// A check-in that fails is never listed as done: its line is written once the check-in landed.
TEST_F(SourceSafeTest, MultiCheckInListsOnlyWhatWasCheckedIn) {
  ASSERT_EQ(Qvss("checkout " + Quote(ini_) + " bob '$/SampleOrders/frmMain.frm'"), 0);
  // The store can't move its branch on: every check-in fails as the version is stored.
  qvtest::UnwritableFolder refs(ini_.parent_path() / "data" / "versions.git" / "refs" / "heads");
  if (!refs.Holds()) GTEST_SKIP() << "this file system keeps no folder from being written";
  ASSERT_EQ(run_.Run(SetOptions() + "designer frmMain\nadd-control VB.Label lblAdded\n"
                                    "menu 1 Add-Ins \"Multi Check In\"\nclick frmVBError.cmdClose\n"
                                    "read frmMultiCheckIn.txtReport\n",
                     "Sample.vbg"),
            0)
      << run_.Err;
  EXPECT_NE(run_.Err.find("error 75 "), std::string::npos) << run_.Err;
  EXPECT_NE(run_.Out.find("\"Checking in all checked out files\\n\\nProject - $/SampleOrders\\n\\nFinished!\""),
            std::string::npos)
      << run_.Out;
  EXPECT_NE(Status().find("frmMain.frm\tBOB"), std::string::npos) << "the check-out is still held";
  EXPECT_FALSE(IsReadOnly(App("frmMain.frm")));
}

// A database whose current version can't be read is told as damaged: it is never taken for an
// empty one, in which a project added would start a second history and the stored one be lost.
TEST_F(SourceSafeTest, ADamagedDatabaseIsToldAndNothingIsAddedToIt) {
  const fs::path head = ini_.parent_path() / "data" / "versions.git" / "HEAD";
  const fs::path other = run_.Work().parent_path() / "Other";
  fs::create_directories(other);
  std::ofstream(other / "modOther.bas", std::ios::binary) << "Attribute VB_Name = \"modOther\"\r\n";
  for (const char* damaged : {"ref: refs/heads/mast", "garbage\n"}) {
    SCOPED_TRACE(damaged);
    std::ofstream(head, std::ios::binary | std::ios::trunc) << damaged;
    EXPECT_EQ(Qvss("addproject " + Quote(ini_) + " '$/Other' " + Quote(other)), 1);
    EXPECT_EQ(ReadAll(head), damaged) << "nothing was stored";
    ASSERT_EQ(run_.Run(SetOptions() + "menu 1 Add-Ins \"Get Latest Versions\"\nclick frmVBError.cmdClose\n", "Sample.vbg"),
              0)
        << run_.Err;
    EXPECT_NE(run_.Err.find("is damaged: its current version can't be read"), std::string::npos) << run_.Err;
    EXPECT_EQ(run_.Err.find("can't find the project"), std::string::npos) << run_.Err;
  }
}

// qvss's listing of the check-outs must land on standard output, or the command fails.
TEST_F(SourceSafeTest, AListingThatIsNotPrintedFails) {
  ASSERT_EQ(Qvss("checkout " + Quote(ini_) + " bob '$/SampleOrders/frmMain.frm'"), 0);
  const fs::path err = run_.Work().parent_path() / "qvss-err.txt";
  for (const char* output : {"/dev/full", "&-"}) {
    SCOPED_TRACE(output);
    const int status =
        std::system((Quote(QVSS_PATH) + " status " + Quote(ini_) + " >" + output + " 2>" + Quote(err)).c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_EQ(ReadAll(err).rfind("qvss: the listing was not written to standard output: ", 0), 0u) << ReadAll(err);
  }
}

TEST_F(SourceSafeTest, MultiCheckInAsTheCurrentUserChecksInThatUsersFiles) {
  // The Windows user is carol; the options keep "bob" typed before Use Current User was ticked.
  ASSERT_EQ(Qvss("adduser " + Quote(ini_) + " carol"), 0);
  ASSERT_EQ(Qvss("workfold " + Quote(ini_) + " carol '$/SampleOrders' " + Quote(App())), 0);
  ASSERT_EQ(Qvss("checkout " + Quote(ini_) + " carol '$/SampleOrders/modMain.bas'"), 0);
  ASSERT_EQ(Qvss("checkout " + Quote(ini_) + " bob '$/SampleOrders/frmMain.frm'"), 0);
  settings_.Set("Options", "dfgdfgdf34jhg", "1");
  settings_.Set("Options", "dsfgs56djfhgysdjig", "carol");

  ASSERT_EQ(run_.Run(SetOptions() + "menu 1 Add-Ins \"MS SourceSafe Options\"\n"
                                    "set frmMSSourceSafeOptions.chkUseCurrentUsername 1\n"
                                    "click frmMSSourceSafeOptions.cmdOK\n"
                                    "menu 1 Add-Ins \"Multi Check In\"\nread frmMultiCheckIn.txtReport\n",
                     "Sample.vbg"),
            0)
      << run_.Err;
  EXPECT_NE(run_.Out.find("Project - $/SampleOrders\\nChecked in - modMain.bas\\n\\nFinished!"), std::string::npos)
      << run_.Out;
  EXPECT_TRUE(IsReadOnly(App("modMain.bas")));
  EXPECT_NE(Status().find("frmMain.frm\tBOB"), std::string::npos) << "bob's check-out is not carol's to check in";
}

// A user added at a UTF-8 terminal is stored as the add-in names users, in the project's code page:
// the add-in finds 山田, and the listing shows the name in UTF-8 again.
TEST_F(SourceSafeTest, AUserAddedInUtf8IsFoundByTheAddInAndListedInUtf8) {
  const auto qvss = [&](const std::string& args) {
    const std::string command = "LC_ALL=ja_JP.UTF-8 QVSS_PASSWORD=pw " + Quote(QVSS_PATH) + " " + args;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  ASSERT_EQ(qvss("adduser " + Quote(ini_) + " 山田 >/dev/null"), 0);
  ASSERT_EQ(qvss("workfold " + Quote(ini_) + " 山田 '$/SampleOrders' " + Quote(App()) + " >/dev/null"), 0);
  ASSERT_EQ(qvss("checkout " + Quote(ini_) + " 山田 '$/SampleOrders/modMain.bas' >/dev/null"), 0);
  const fs::path listed = run_.Work().parent_path() / "status.txt";
  ASSERT_EQ(qvss("status " + Quote(ini_) + " >" + Quote(listed)), 0);
  EXPECT_NE(ReadAll(listed).find("modMain.bas\t山田\t"), std::string::npos) << ReadAll(listed);

  run_.Limits = "QORVANETTE_CODEPAGE=932 ";
  ASSERT_EQ(run_.Run(SetOptions("\x8e\x52\x93\x63") + "menu 1 Add-Ins \"Multi Check In\"\nread frmMultiCheckIn.txtReport\n",
                     "Sample.vbg"),
            0)
      << run_.Err;
  EXPECT_EQ(run_.Err.find("could not be found"), std::string::npos) << run_.Err;
  EXPECT_NE(run_.Out.find("Checked in - modMain.bas"), std::string::npos) << run_.Out;
}

// A working folder named in UTF-8 on disk is listed as `ls` shows it, not read as the code page.
TEST_F(SourceSafeTest, AWorkingFolderNamedInUtf8IsListedAsItIsNamed) {
  const fs::path folder = run_.Work().parent_path() / "作業";
  fs::create_directories(folder);
  const std::string command = "LC_ALL=ja_JP.UTF-8 QVSS_PASSWORD=pw " + Quote(QVSS_PATH) + " workfold " + Quote(ini_) +
                              " alice '$/SampleOrders' " + Quote(folder) + " && LC_ALL=ja_JP.UTF-8 QVSS_PASSWORD=pw " +
                              Quote(QVSS_PATH) + " checkout " + Quote(ini_) + " alice '$/SampleOrders/modMain.bas'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const fs::path listed = run_.Work().parent_path() / "status.txt";
  const std::string status = "LC_ALL=ja_JP.UTF-8 " + Quote(QVSS_PATH) + " status " + Quote(ini_) + " >" + Quote(listed);
  ASSERT_EQ(std::system(status.c_str()), 0);
  EXPECT_NE(ReadAll(listed).find("\t" + (folder / "modMain.bas").string() + "\n"), std::string::npos) << ReadAll(listed);
}

TEST_F(SourceSafeTest, FailuresEndTheRunWithOneMessage) {
  struct Case {
    std::string name, script, message;
    std::function<void()> prepare;
  };
  const std::string glv = "menu 1 Add-Ins \"Get Latest Versions\"\n";
  const std::string mci = "menu 1 Add-Ins \"Multi Check In\"\n";
  const std::vector<Case> cases{
      {"no ini", glv, "You haven't set the MS SourceSafe .ini file location in options!", [] {}},
      {"wrong password", SetOptions("bob", "nope") + glv, "The password is invalid for user 'bob'.", [] {}},
      {"unknown user", SetOptions("carol") + mci, "The user 'carol' could not be found in the MS SourceSafe database.",
       [] {}},
      {"missing database", SetOptions() + glv,
       "The MS SourceSafe database could not be opened, please check the .ini file location.",
       [&] { fs::rename(ini_, ini_.string() + ".gone"); }},
      {"nothing under control", glv, "No projects under source code control could be found!",
       [&] { fs::remove(App("mssccprj.scc")); }},
      {"not installed, get", SetOptions() + glv,
       "MS SourceSafe V6 does not seem to be installed! Get Latest Versions will not be available until MS "
       "SourceSafe V6 is installed!",
       [&] { std::system((shell::Quote(QVREG_PATH) + " --registry " + Quote(run_.Work().parent_path() / "registry.db") +
                          " set 'HKLM\\SOFTWARE\\Qorvanette\\Stand-ins' SourceSafe 0").c_str()); }},
      {"not installed, check in", mci,
       "MS SourceSafe V6 does not seem to be installed! Multi Check In will not be available until MS SourceSafe V6 "
       "is installed!",
       [] {}},
  };
  for (const auto& c : cases) {
    c.prepare();
    ASSERT_EQ(run_.Run(c.script, "Sample.vbg"), 0) << c.name << "\n" << run_.Err;
    EXPECT_NE(run_.Err.find("msgbox [Qorvanette] " + c.message + " -> OK"), std::string::npos) << c.name << "\n"
                                                                                                << run_.Err;
    EXPECT_EQ(run_.Err.find("show frmGetLatestVersions\nhide frmGetLatestVersions\nshow frmGetLatestVersions"),
              std::string::npos)
        << c.name << ": no report window";
  }
}

// A working copy is known by the file it is, as Windows knows it, whatever the case of its name
// in the store, on disk or in the project: Multi Check In saves the session's change before the
// file goes in, and Get Latest Versions reloads what it fetched, the component or the project.
struct Spelling {
  const char* name;
  const char* original;  // the file in the sample
  const char* stored;    // its name in the store
  const char* onDisk;    // its name in the working folder as the session runs
};

void PrintTo(const Spelling& spelling, std::ostream* out) { *out << spelling.name; }

class SourceSafeSpellingTest : public SourceSafeTest, public ::testing::WithParamInterface<Spelling> {
 protected:
  void BeforeAdding() override {
    fs::rename(App(GetParam().original), App(GetParam().stored));
  }
  void SetUp() override {
    SourceSafeTest::SetUp();
    if (!HasFatalFailure()) fs::rename(App(GetParam().stored), App(GetParam().onDisk));
  }
  bool IsProject() const { return std::string(GetParam().original) == "App.vbp"; }
  std::string Item() const { return std::string("'$/SampleOrders/") + GetParam().stored + "'"; }
  // The working folder holds the file under one name only.
  void ExpectOneName() const {
    int names = 0;
    for (const auto& entry : fs::directory_iterator(App()))
      names += vb::IEquals(entry.path().filename().string(), GetParam().original);
    EXPECT_EQ(names, 1);
  }
};

TEST_P(SourceSafeSpellingTest, MultiCheckInSavesTheChangeAndStoresIt) {
  const fs::path alice = run_.Work().parent_path() / "alice";
  ASSERT_EQ(Qvss("workfold " + Quote(ini_) + " alice '$/SampleOrders' " + Quote(alice)), 0);
  ASSERT_EQ(Qvss("checkout " + Quote(ini_) + " bob " + Item()), 0);
  const std::string change = IsProject() ? "add-component module\n" : "designer frmMain\nadd-control VB.Label lblAdded\n";
  const std::string mark = IsProject() ? "Module=Module1; Module1.bas" : "lblAdded";
  ASSERT_EQ(run_.Run(SetOptions() + change + "menu 1 Add-Ins \"Multi Check In\"\nread frmMultiCheckIn.txtReport\n",
                     "Sample.vbg"),
            0)
      << run_.Err;
  EXPECT_NE(run_.Out.find(std::string("Project - $/SampleOrders\\nChecked in - ") + GetParam().stored + "\\n\\nFinished!"),
            std::string::npos)
      << run_.Out;
  EXPECT_NE(ReadAll(App(GetParam().onDisk)).find(mark), std::string::npos) << "the change was saved before";
  EXPECT_TRUE(IsReadOnly(App(GetParam().onDisk)));
  ExpectOneName();
  EXPECT_EQ(Status().find(GetParam().stored), std::string::npos) << Status();
  // The version stored holds the change: another user's copy of it shows it.
  ASSERT_EQ(Qvss("checkout " + Quote(ini_) + " alice " + Item()), 0);
  EXPECT_NE(ReadAll(alice / GetParam().stored).find(mark), std::string::npos);
}

TEST_P(SourceSafeSpellingTest, GetLatestVersionsReloadsWhatItFetched) {
  std::string newer = ReadAll(App(GetParam().onDisk));
  const std::string title = "Title=\"Sample Orders\"";
  if (IsProject())
    newer.replace(newer.find(title), title.size(), "Title=\"Sample Orders Two\"");
  else
    newer += "' changed by alice\r\n";
  CheckInAs("alice", GetParam().stored, newer);
  ASSERT_EQ(run_.Run(SetOptions() + "menu 1 Add-Ins \"Get Latest Versions\"\nread frmGetLatestVersions.txtReport\n"
                                    "print frmMain SampleOrders\n",
                     "Sample.vbg"),
            0)
      << run_.Err;
  const std::string fetched = std::string("Getting - ") + GetParam().stored;
  EXPECT_NE(run_.Out.find(fetched + (IsProject() ? "\\nReloading Project - SampleOrders" : "") + "\\n\\nFinished!"),
            std::string::npos)
      << run_.Out;
  if (!IsProject()) {
    EXPECT_NE(run_.Out.find("' changed by alice\n"), std::string::npos) << "the session shows it";
  }
  EXPECT_EQ(ReadAll(App(GetParam().onDisk)), newer) << "the session kept what was fetched";
  ExpectOneName();
}

// A project added from a folder whose names are UTF-8 on disk is stored in the project's code
// page, as the add-in names it: the add-in finds it through the mssccprj.scc beside it and checks
// its file in, and qvss lists its names at the terminal as they were typed.
TEST(SourceSafeNames, AProjectAddedFromUtf8NamesIsStoredAsTheAddInNamesIt) {
  struct Case {
    const char* codePage;
    std::string name, spelled;  // in UTF-8, in the code page
  };
  for (const Case& c : {Case{"932", "表示", "\x95\x5c\x8e\xa6"}, Case{"932", "ソート", "\x83\x5c\x81\x5b\x83\x67"},
                        Case{"932", "能力", "\x94\x5c\x97\xcd"}, Case{"1253", "Ελλάδα", "\xc5\xeb\xeb\xdc\xe4\xe1"}}) {
    SCOPED_TRACE(c.name);
    QvideRun run;
    const fs::path folder = run.Work(c.name), ini = run.Work().parent_path() / "ss" / "srcsafe.ini";
    fs::create_directories(folder);
    std::ofstream(folder / (c.name + ".vbp"), std::ios::binary)
        << "Type=Exe\r\nModule=M; " + c.spelled + ".bas\r\nName=\"P\"\r\n";
    std::ofstream(folder / (c.name + ".bas"), std::ios::binary) << "Attribute VB_Name = \"M\"\r\n";
    const std::string under = std::string("LC_ALL=C.UTF-8 QORVANETTE_CODEPAGE=") + c.codePage + " QVSS_PASSWORD=pw ";
    const auto qvss = [&](const std::string& args) {
      const int status = std::system((under + Quote(QVSS_PATH) + " " + args).c_str());
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string project = Quote("$/" + c.name), item = Quote("$/" + c.name + "/" + c.name + ".bas");
    ASSERT_EQ(qvss("create " + Quote(ini) + " " + Quote(ini.parent_path() / "data")), 0);
    ASSERT_EQ(qvss("adduser " + Quote(ini) + " bob"), 0);
    ASSERT_EQ(qvss("addproject " + Quote(ini) + " " + project + " " + Quote(folder)), 0);
    ASSERT_EQ(qvss("workfold " + Quote(ini) + " bob " + project + " " + Quote(folder)), 0);
    ASSERT_EQ(qvss("checkout " + Quote(ini) + " bob " + item), 0);
    const fs::path listed = run.Work().parent_path() / "status.txt";
    ASSERT_EQ(qvss("status " + Quote(ini) + " >" + Quote(listed)), 0);
    EXPECT_EQ(ReadAll(listed), "$/" + c.name + "/" + c.name + ".bas\tbob\t" + (folder / (c.name + ".bas")).string() + "\n");

    run.Locale = "C.UTF-8";
    run.Limits = std::string("QORVANETTE_CODEPAGE=") + c.codePage + " ";
    const std::string vbp = c.name + "/" + c.name + ".vbp";
    ASSERT_EQ(run.Run("", vbp), 0) << run.Err;  // the first run writes the defaults
    for (const char* key : {"SMCkIns145nM164", "SSOs138nM164"}) QvideSettings(run).Set("Options", key, "True");
    ASSERT_EQ(run.Run("menu 1 Add-Ins \"MS SourceSafe Options\"\n"
                      "set frmMSSourceSafeOptions.txtINIFile \"" + ini.string() + "\"\n"
                      "set frmMSSourceSafeOptions.txtUsername bob\nset frmMSSourceSafeOptions.txtPassword pw\n"
                      "click frmMSSourceSafeOptions.cmdOK\n"
                      "menu 1 Add-Ins \"Multi Check In\"\nread frmMultiCheckIn.txtReport\n",
                      vbp),
              0)
        << run.Err;
    EXPECT_NE(run.Out.find("Project - $/" + c.name + "\\nChecked in - " + c.name + ".bas\\n"), std::string::npos)
        << run.Out << run.Err;
    ASSERT_EQ(qvss("status " + Quote(ini) + " >" + Quote(listed)), 0);
    EXPECT_EQ(ReadAll(listed), "");
  }
}

// Two files of a folder that name one item (表示.bas in UTF-8 beside the same name in 932's bytes,
// A.bas beside a.bas) are refused by name: nothing is stored, no file is made read-only, rather
// than one file's text kept under the name of both.
TEST(SourceSafeNames, AFolderWithTwoFilesOfOneItemNameIsRefusedWhole) {
  struct Case {
    std::string one, other;
  };
  for (const Case& c : {Case{"表示.bas", "\x95\x5c\x8e\xa6.bas"}, Case{"A.bas", "a.bas"}}) {
    SCOPED_TRACE(c.one);
    QvideRun run;
    const fs::path folder = run.Work("P"), ini = run.Work().parent_path() / "ss" / "srcsafe.ini";
    fs::create_directories(folder);
    std::ofstream(folder / c.one, std::ios::binary) << "one\r\n";
    std::ofstream(folder / c.other, std::ios::binary) << "other\r\n";
    const std::string under = "LC_ALL=C.UTF-8 QORVANETTE_CODEPAGE=932 QVSS_PASSWORD=pw ";
    const fs::path told = run.Work().parent_path() / "told.txt";
    const auto qvss = [&](const std::string& args) {
      const int status = std::system((under + Quote(QVSS_PATH) + " " + args + " 2>" + Quote(told)).c_str());
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(qvss("create " + Quote(ini) + " " + Quote(ini.parent_path() / "data")), 0);
    ASSERT_EQ(qvss("adduser " + Quote(ini) + " bob"), 0);
    EXPECT_EQ(qvss("addproject " + Quote(ini) + " '$/P' " + Quote(folder)), 1);
    EXPECT_NE(ReadAll(told).find("both name the item"), std::string::npos) << ReadAll(told);
    // Nothing was stored: the project can be added once the folder is put right.
    for (const fs::path& file : {folder / c.one, folder / c.other})
      EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none) << file;
    fs::remove(folder / c.other);
    EXPECT_EQ(qvss("addproject " + Quote(ini) + " '$/P' " + Quote(folder)), 0) << ReadAll(told);
  }
}

// An item whose name the code page cannot spell shows in the report as `ls` shows it under a
// UTF-8 locale, as the messages show such a name.
class SourceSafeHostNameTest : public SourceSafeTest {
 protected:
  static constexpr const char* kName = "\xE3\x83\x8E\xE3\x83\xBC\xE3\x83\x88.bas";  // ノート.bas
  void BeforeAdding() override { std::ofstream(App(kName), std::ios::binary) << "Attribute VB_Name = \"Note\"\r\n"; }
};

TEST_F(SourceSafeHostNameTest, TheReportShowsANameTheCodePageCannotSpellAsLsDoes) {
  fs::remove(App(kName));
  run_.Locale = "C.UTF-8";
  ASSERT_EQ(run_.Run(SetOptions() + "menu 1 Add-Ins \"Get Latest Versions\"\nread frmGetLatestVersions.txtReport\n",
                     "Sample.vbg"),
            0)
      << run_.Err;
  EXPECT_NE(run_.Out.find(std::string("\\nGetting - ") + kName + "\\n"), std::string::npos) << run_.Out;
  EXPECT_TRUE(fs::exists(App(kName)));
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, SourceSafeSpellingTest,
    ::testing::Values(Spelling{"ComponentInAnotherCase", "frmMain.frm", "frmMain.frm", "FRMMAIN.FRM"},
                      Spelling{"ItemInAnotherCase", "frmMain.frm", "FRMMAIN.FRM", "frmMain.frm"},
                      Spelling{"ProjectFileInUpperCase", "App.vbp", "APP.VBP", "APP.VBP"}),
    [](const ::testing::TestParamInfo<Spelling>& info) { return std::string(info.param.name); });

TEST_F(SourceSafeTest, OptionsRefuseAMissingFolderAndCancelWritesNothing) {
  const std::string stored = settings_.Export("Options");
  ASSERT_EQ(run_.Run("menu 1 Add-Ins \"MS SourceSafe Options\"\n"
                     "set frmMSSourceSafeOptions.txtINIFile /no/such/folder/srcsafe.ini\n"
                     "click frmMSSourceSafeOptions.cmdOK\n"
                     "read frmMSSourceSafeOptions.Visible\n"
                     "set frmMSSourceSafeOptions.txtUsername bob\n"
                     "set frmMSSourceSafeOptions.chkUseCurrentUsername 1\n"
                     "read frmMSSourceSafeOptions.txtUsername.Enabled\n"
                     "click frmMSSourceSafeOptions.cmdCancel\n",
                     "Sample.vbg"),
            0)
      << run_.Err;
  EXPECT_NE(run_.Err.find("msgbox [Qorvanette] You must enter a valid path! -> OK"), std::string::npos) << run_.Err;
  EXPECT_NE(run_.Out.find("True\nFalse\n"), std::string::npos) << run_.Out;
  EXPECT_EQ(settings_.Export("Options"), stored);

  // Use Current User keeps the name typed before, enciphered.
  ASSERT_EQ(run_.Run("menu 1 Add-Ins \"MS SourceSafe Options\"\nset frmMSSourceSafeOptions.txtUsername bob\n"
                     "set frmMSSourceSafeOptions.chkUseCurrentUsername 1\nclick frmMSSourceSafeOptions.cmdOK\n"
                     "menu 1 Add-Ins \"MS SourceSafe Options\"\nset frmMSSourceSafeOptions.chkUseCurrentUsername 0\n"
                     "read frmMSSourceSafeOptions.txtUsername.Text\n",
                     "Sample.vbg"),
            0)
      << run_.Err;
  EXPECT_NE(run_.Out.find("bob\n"), std::string::npos) << run_.Out;
}

}  // namespace
