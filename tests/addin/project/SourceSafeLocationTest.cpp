// Where a project lives in source control, read from the mssccprj.scc beside its project file,
// and the collection of the open projects under source control with the logon settings.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/modEncryption.h"
#include "core/modSettings.h"
#include "project/SourceSafeProjects.h"
#include "registry/Registry.h"
#include "vbide/VBE.h"
#include "vbide/VBProject.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Checks source control lookups against small project and mssccprj.scc files written into a
// temporary folder. One test rewrites a single mssccprj.scc and looks at the path read from it;
// the other opens two projects and gathers those under control together with the stored logon
// settings. SetUp opens a store in the folder and collects error reports in a vector, and TearDown
// puts the earlier reporter back before deleting the folder.
class SourceSafeLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (vb::TempFolder() / "qv-scc-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    reg::OpenStore(dir_ / "registry.db");
    gstrAppName = GetAppName();
    previous_ = vb::SetErrorReporter([this](const vb::VbError& e) { reports.push_back(e); });
  }
  void TearDown() override {
    vb::SetErrorReporter(previous_);
    fs::remove_all(dir_);
  }
  // Opening the stream truncates the file, so each call replaces the earlier content; binary mode
  // writes the \r\n endings as given.
  void Scc(const std::string& text) { std::ofstream(dir_ / "mssccprj.scc", std::ios::binary) << text; }

  fs::path dir_;
  std::vector<vb::VbError> reports;
  vb::ErrorReporter previous_;
};

TEST_F(SourceSafeLocationTest, TheProjectPathIsTheQuotedTextBeforeTheFirstComma) {
  const std::string vbp = (dir_ / "Shop.vbp").string();
  EXPECT_EQ(GetSourceSafeLocation(vbp), NotUnderSourceControl) << "no mssccprj.scc";
  // The text before the comma loses its first and last characters, whether or not they are quotes:
  // "$/Shop" in quotes gives $/Shop, and ab gives an empty path. With a alone, or nothing, before
  // the comma there are not two characters to drop, and the lookup reports an error.
  const struct {
    std::string line, expected;
    size_t reports;
  } cases[] = {
      {"SCC_Project_Name = \"$/Shop\", BAAAAAAA", "$/Shop", 0},
      {"SCC_Project_Name = \"$/Shop/Sub\",X", "$/Shop/Sub", 0},
      {"SCC_Project_Name = ab,c", "", 0},  // the first comma third: an empty path
      {"SCC_Project_Name = this project is not under source code control", std::string(NotUnderSourceControl), 0},
      {"Other = 1", std::string(NotUnderSourceControl), 0},
      // No path before a comma: reported, and the project counts as not under control.
      {"SCC_Project_Name = a,bc", std::string(NotUnderSourceControl), 1},
      {"SCC_Project_Name = ,abc", std::string(NotUnderSourceControl), 1},
      {"SCC_Project_Name = no comma", std::string(NotUnderSourceControl), 1},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so the count below covers this lookup only.
    reports.clear();
    Scc("SCC = This is a Source Code Control file\r\n\r\n[Shop.vbp]\r\n" + c.line + "\r\n");
    EXPECT_EQ(GetSourceSafeLocation(vbp), c.expected) << c.line;
    // Must be an ASSERT: the next line reads reports[0], which does not exist if the count is
    // short.
    ASSERT_EQ(reports.size(), c.reports) << c.line;
    if (c.reports) { EXPECT_NE(reports[0].Source.find(".modVBIDEFunctions.GetSourceSafeLocation"), std::string::npos); }
  }
  // The file now has a valid path, but under another project file's name, so the section heading
  // has to match Shop.vbp for the path to count.
  Scc("[Other.vbp]\r\nSCC_Project_Name = \"$/Other\", B\r\n");
  EXPECT_EQ(GetSourceSafeLocation(vbp), NotUnderSourceControl) << "another project's section";
}

TEST_F(SourceSafeLocationTest, TheScopeChoosesTheProjectsAndTheSettingsComeBackDeciphered) {
  vbide::VBE vbe;
  for (const char* name : {"One", "Two"}) {
    fs::create_directories(dir_ / name);
    std::ofstream(dir_ / name / (std::string(name) + ".vbp"), std::ios::binary)
        << "Type=Exe\r\nModule=modA; modA.bas\r\nName=\"" << name << "\"\r\n";
    std::ofstream(dir_ / name / "modA.bas", std::ios::binary) << "Attribute VB_Name = \"modA\"\r\n";
    std::ofstream(dir_ / name / "mssccprj.scc", std::ios::binary)
        << "[" << name << ".vbp]\r\nSCC_Project_Name = \"$/" << name << "\", AAAA\r\n";
    vbe.VBProjects().AddFromFile((dir_ / name / (std::string(name) + ".vbp")).string());
  }
  // Items count from 1 and Two was added second, so Two is the active project that the narrower
  // scopes pick.
  vbe.SetActiveVBProject(vbe.VBProjects().Item(2));
  // The user and password are stored enciphered under the same key the reader uses; the database
  // path is stored as plain text.
  Options::WriteText(KeySourceSafeUser, EncryptText(SourceSafeCipherKey(), "bob"));
  Options::WriteText(KeySourceSafePassword, EncryptText(SourceSafeCipherKey(), "pw"));
  Options::WriteText(KeySourceSafeDatabase, "/ss/srcsafe.ini");
  // Of these scopes only "Project Group" takes in both projects; "Group" gives the active project
  // alone, just as "Current Project" does.
  const struct {
    std::string scope;
    std::string titles;
  } cases[] = {{"Project Group", "$/One $/Two "}, {"Current Project", "$/Two "}, {"Group", "$/Two "}};
  for (const auto& c : cases) {
    Options::WriteText(KeyGetLatestScope, c.scope);
    // A new collection for each case, so titles from the previous scope cannot mix in.
    colProjects projects;
    bool found = false;
    std::string db, ucu, user, password;
    EXPECT_TRUE(Get_Current_SourceSafe_Project_Settings(vbe, projects, found, db, ucu, user, password,
                                                        KeyGetLatestScope));
    EXPECT_TRUE(found);
    std::string titles;
    for (const auto& p : projects) titles += p->Project_Title() + " ";
    EXPECT_EQ(titles, c.titles) << c.scope;
    EXPECT_EQ(user, "bob");
    EXPECT_EQ(password, "pw");
    EXPECT_EQ(db, "/ss/srcsafe.ini");
    // One file is expected for the single module, although the project's folder also holds the
    // .vbp and the mssccprj.scc.
    EXPECT_EQ(projects.Item(1)->Files()->Count(), 1);
  }
  // The last case left the scope at "Group", so only the active project Two is looked at. Without
  // its mssccprj.scc nothing is found, even though One still has its own.
  fs::remove(dir_ / "Two" / "mssccprj.scc");
  colProjects none;
  // Starts as true so that the check below proves the call itself sets it to false.
  bool found = true;
  std::string db, ucu, user, password;
  EXPECT_FALSE(Get_Current_SourceSafe_Project_Settings(vbe, none, found, db, ucu, user, password, KeyGetLatestScope));
  EXPECT_FALSE(found);
  EXPECT_EQ(user, "bob") << "the settings are read before the walk";
}

}  // namespace
}  // namespace qv
