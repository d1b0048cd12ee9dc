// Projects whose files are named where spellings meet, opened through qvide in the locales a
// user runs it under; names holding control characters in what qvide prints.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "QvideRun.h"
#include "QvideSettings.h"
#include "support/ShellQuote.h"
#include "vbrt/files/TempFolder.h"

namespace {

using qvide::testing::QvideRun;
using qvide::testing::QvideSettings;
using qvide::testing::ReadAll;
namespace fs = std::filesystem;

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";

void AddEntry(QvideRun& run, const std::string& entry) {
  std::string vbp = ReadAll(run.Work("App/App.vbp"));
  vbp.insert(vbp.find("Module=modMain;"), entry + "\r\n");
  std::ofstream(run.Work("App/App.vbp"), std::ios::binary) << vbp;
}

void Put(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// An ISO-8859-1 locale of the test's own, made from the system's definitions (LOCPATH); empty
// when it could not be made.
std::string Latin1Locale() {
  static const struct Made {
    fs::path folder = vb::TempFolder() / ("qv-locales-" + std::to_string(::getpid()));
    std::string name = [this] {
      fs::create_directories(folder);
      const std::string command =
          "localedef -i en_US -f ISO-8859-1 " + shell::Quote(folder / "en_US.ISO-8859-1") + " >/dev/null 2>&1";
      if (std::system(command.c_str()) != 0) return std::string();
      setenv("LOCPATH", folder.c_str(), 1);
      return std::string("en_US.ISO-8859-1");
    }();
    ~Made() { fs::remove_all(folder); }
  } made;
  return made.name;
}

// A project this system saved under a UTF-8 locale holds the module's name in the code page while
// the file on disk is named in UTF-8; a checkout may hold two folders that spell one name; a
// project file saved as UTF-8 by another editor names a file in capitals; some checkouts write
// names decomposed. Each file is found, under C, C.UTF-8 and ISO-8859-1 alike, and the project
// file is kept byte for byte.
TEST(QvideFileNames, EveryFileIsFoundWhereSpellingsMeetInEveryLocale) {
  const std::string latin1 = Latin1Locale();
  ASSERT_FALSE(latin1.empty()) << "localedef could not make an ISO-8859-1 locale (the locales package)";
  QvideRun run(kSample);
  Put(run.Work("App/M\xC3\xB3" "dulo2.bas"), "Attribute VB_Name = \"M\xF3" "dulo2\"\r\n' saved under UTF-8\r\n");
  Put(run.Work("App/Modules/modOther.bas"), "Attribute VB_Name = \"modOther\"\r\n");
  Put(run.Work("App/modules/modTwo.bas"), "Attribute VB_Name = \"modTwo\"\r\n' in the other folder\r\n");
  Put(run.Work("App/Mo\xCC\x81" "dulo3.bas"), "Attribute VB_Name = \"modTres\"\r\n' decomposed\r\n");
  Put(run.Work("App/C\xE1lculo.bas"), "Attribute VB_Name = \"modCalc\"\r\n' code page on disk\r\n");
  AddEntry(run, "Module=M\xF3" "dulo2; M\xF3" "dulo2.bas");
  AddEntry(run, "Module=modOther; Modules\\modOther.bas");
  AddEntry(run, "Module=modTwo; Modules\\modTwo.bas");
  AddEntry(run, "Module=modTres; M\xF3" "dulo3.bas");
  AddEntry(run, "Module=modCalc; C\xC3\x81LCULO.BAS");
  const std::string vbp = ReadAll(run.Work("App/App.vbp"));
  for (const std::string& locale : {std::string("C"), std::string("C.UTF-8"), latin1}) {
    SCOPED_TRACE(locale);
    run.Locale = locale;
    // The script is text in the locale's character set.
    const std::string modulo = locale == "C.UTF-8" ? "M\xC3\xB3" "dulo2" : "M\xF3" "dulo2";
    ASSERT_EQ(run.Run("print " + modulo + " SampleOrders\nprint modTwo\nprint modTres\nprint modCalc\nsave-all\n",
                      "App/App.vbp", "--no-addin"),
              0)
        << run.Err;
    EXPECT_EQ(run.Out, "' saved under UTF-8\n' in the other folder\n' decomposed\n' code page on disk\n");
    EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
    EXPECT_EQ(ReadAll(run.Work("App/App.vbp")), vbp);
    EXPECT_FALSE(fs::exists(run.Work("App/M\xF3" "dulo2.bas"))) << "no second file in the code page's spelling";
    EXPECT_FALSE(fs::exists(run.Work("App/Modules/modTwo.bas"))) << "no second file in the other folder";
  }
}

// Many containers have only C and C.UTF-8 installed while LANG names the user's own UTF-8 locale:
// qvide reads the script and prints as UTF-8 all the same, as the terminal expects.
TEST(QvideFileNames, ALocaleNamedButNotInstalledCountsByItsCharacterSet) {
  QvideRun run(kSample);
  Put(run.Work("App/M\xF3" "dulo2.bas"), "Attribute VB_Name = \"M\xF3" "dulo2\"\r\n' Caf\xE9 M\xFC" "ller\r\n");
  AddEntry(run, "Module=M\xF3" "dulo2; M\xF3" "dulo2.bas");
  run.Locale = "qv_QV.UTF-8";  // a name no system has installed
  ASSERT_EQ(run.Run("print M\xC3\xB3" "dulo2\n", "App/App.vbp", "--no-addin"), 0) << run.Err;
  EXPECT_EQ(run.Out, "' Caf\xC3\xA9 M\xC3\xBC" "ller\n");
}

// Under a UTF-8 locale a host name the code page cannot spell ("şube") prints as `ls` shows it, never
// as the code page's reading of its bytes ("ÅŸube"), while the code page's own letters print as
// UTF-8 around it.
TEST(QvideFileNames, AHostNameWithoutACodePageSpellingPrintsAsItIs) {
  QvideRun run(kSample);
  run.Locale = "C.UTF-8";
  AddEntry(run, "Module=modX; Caf\xE9.bas");
  fs::rename(run.Work("App"), run.Work("\xC5\x9F" "ube"));
  ASSERT_EQ(run.Run("", "\xC5\x9F" "ube/App.vbp"), 0) << run.Err;
  EXPECT_NE(run.Err.find("(Module=modX; Caf\xC3\xA9.bas): File not found: " + run.Work().string() + "/\xC5\x9F" "ube/Caf\xC3\xA9.bas"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(run.Err.find("\xC3\x85\xC5\xB8"), std::string::npos) << run.Err;
}

// A second checkout beside the project, in another case, is another project: the Task List's
// export goes into the project's own folder and the other's file of that name is left as it was.
TEST(QvideFileNames, AFolderInAnotherCaseBesideTheProjectIsNotItsFolder) {
  QvideRun run(kSample);
  Put(run.Work("APP/SampleOrders_Tasks.csv"), "another project's tasks\r\n");
  ASSERT_EQ(run.Run("", "App/App.vbp"), 0) << run.Err;
  QvideSettings(run).Set("Options", "easr345ghdfSEFGwefkqwerf" "nM164", "True");
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Task List\"\nclick frmTaskList.cmdAdd\nclick frmTaskEdit.cmdOK\n"
                    "click frmTaskList.cmdExport\n",
                    "App/App.vbp"),
            0)
      << run.Err;
  EXPECT_EQ(ReadAll(run.Work("APP/SampleOrders_Tasks.csv")), "another project's tasks\r\n");
  EXPECT_NE(ReadAll(run.Work("App/SampleOrders_Tasks.csv")).find("Needs to be Started"), std::string::npos);
  EXPECT_NE(run.Err.find(run.Work("App/SampleOrders_Tasks.csv").string() + " created."), std::string::npos) << run.Err;
}

// A name holding control characters prints them visibly, as `ls` shows them, in every message
// that names a path or quotes a project's line: the terminal never receives them. Here the
// project's folder and a file it names hold them: the IDE's error for the file it cannot load
// (the line and the path), the Task List's message naming its export, and qvide's own error.
TEST(QvideFileNames, ControlCharactersInANameAreShownNeverSent) {
  const std::string hostile = "a\x1B[2J\x1B]0;PWNED\x07" "b";
  const std::string shown = "a\\033[2J\\033]0;PWNED\\ab";
  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    QvideRun run(kSample);
    run.Locale = locale;
    AddEntry(run, "Module=modX; " + hostile + ".bas");
    fs::rename(run.Work("App"), run.Work(hostile));
    ASSERT_EQ(run.Run("", hostile + "/App.vbp"), 0) << run.Err;
    QvideSettings(run).Set("Options", "easr345ghdfSEFGwefkqwerf" "nM164", "True");
    ASSERT_EQ(run.Run("menu 1 Add-Ins \"Task List\"\nclick frmTaskList.cmdAdd\nclick frmTaskEdit.cmdOK\n"
                      "click frmTaskList.cmdExport\n",
                      hostile + "/App.vbp"),
              0)
        << run.Err;
    std::string printed = run.Out + run.Err;
    const std::string folder = run.Work().string() + "/" + shown;
    EXPECT_NE(run.Err.find("(Module=modX; " + shown + ".bas): File not found: " + folder + "/" + shown + ".bas"),
              std::string::npos)
        << run.Err;
    EXPECT_NE(run.Err.find("msgbox [Qorvanette] " + folder + "/SampleOrders_Tasks.csv created."), std::string::npos)
        << run.Err;
    EXPECT_EQ(run.Run("", hostile + "/Missing.vbp"), 2);
    printed += run.Out + run.Err;
    EXPECT_NE(run.Err.find(folder + "/Missing.vbp"), std::string::npos) << run.Err;
    for (char control : {'\x1B', '\x07'}) EXPECT_EQ(printed.find(control), std::string::npos) << printed;
  }
}

// A file named with control characters that the IDE cannot read, or that changed on disk since the
// session read it, is named as `ls` shows it in the error, and what the file holds is quoted so
// too: a designer with a line that is no property, a project file with a line that is no
// Key=Value, and a module the session renamed after another program wrote it (error 75).
TEST(QvideFileNames, AFileThatCannotBeReadOrWrittenIsNamedAsShown) {
  const std::string hostile = "a\x1B[2J\x1B]0;PWNED\x07" "b";
  const std::string shown = "a\\033[2J\\033]0;PWNED\\ab";
  auto noControl = [](const std::string& printed) {
    for (char control : {'\x1B', '\x07'}) EXPECT_EQ(printed.find(control), std::string::npos) << printed;
  };
  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    QvideRun run(kSample);
    run.Locale = locale;
    const std::string folder = run.Work("App").string() + "/";
    AddEntry(run, "Form=" + hostile + ".frm");
    Put(run.Work("App/" + hostile + ".frm"), "VERSION 5.00\r\nBegin VB.Form frmHostile\r\n   Caption = \"x\"\r\n"
                                               "   painted \x1B[31m red\r\nEnd\r\nAttribute VB_Name = \"frmHostile\"\r\n");
    EXPECT_EQ(run.Run("designer frmHostile\n", "App/App.vbp"), 1);
    EXPECT_NE(run.Err.find(folder + shown + ".frm, line 4: not a property line: '   painted \\033[31m red'"),
              std::string::npos)
        << run.Err;
    noControl(run.Out + run.Err);

    Put(run.Work("App/" + hostile + ".vbp"), "Type=Exe\r\nModule=modMain; modMain.bas\r\nno key here\r\n");
    EXPECT_EQ(run.Run("", "App/" + hostile + ".vbp"), 2);
    EXPECT_NE(run.Err.find("Invalid file format: " + folder + shown + ".vbp, line 3: expected Key=Value"),
              std::string::npos)
        << run.Err;
    noControl(run.Out + run.Err);

    // The session reads the module, another program writes it, the session renames it and saves.
    const fs::path module = run.Work("App/" + hostile + ".bas");
    Put(module, "Attribute VB_Name = \"modHostile\"\r\nPublic Sub Hostile()\r\nEnd Sub\r\n");
    AddEntry(run, "Module=modHostile; " + hostile + ".bas");
    const fs::path typed = run.Work().parent_path() / "typed";
    ASSERT_EQ(::mkfifo(typed.c_str(), 0600), 0);
    int status = -1;
    std::thread session([&] { status = run.RunFrom(typed, "App/App.vbp", "--console"); });
    {
      std::ofstream lines(typed);  // open once qvide's shell opens it
      for (int waited = 0; waited < 3000 && run.ErrSoFar().find("connected") == std::string::npos; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Put(module, "Attribute VB_Name = \"modHostile\"\r\n' written elsewhere\r\n");
      lines << "rename modHostile modCalm\nsave\n" << std::flush;
    }
    session.join();
    EXPECT_EQ(status, 1) << run.Err;
    EXPECT_NE(run.Err.find("Path/File access error: " + folder + shown + ".bas changed on disk since it was read"),
              std::string::npos)
        << run.Err;
    EXPECT_EQ(ReadAll(module), "Attribute VB_Name = \"modHostile\"\r\n' written elsewhere\r\n");
    noControl(run.Out + run.Err);
  }
}

}  // namespace
