// The work folder: which settings may name it, and that what the run writes and deletes stays
// inside the run folder whatever was left in it (links to folders and files elsewhere, a second
// name of a file elsewhere).
#include <unistd.h>

#include "DocumentorTest.h"
#include "documentor/DocumentorOptions.h"
#include "documentor/WorkFolder.h"
#include "support/CodePageInForce.h"

namespace qv::test {
namespace {

using namespace documentor;

class WorkFolderTest : public DocumentorTest {
 protected:
  void SetUp() override {
    DocumentorTest::SetUp();
    outside_ = Projects() / "outside";
    fs::create_directories(outside_);
    WriteFile(outside_ / "Styles.css", "the user's own");
    WriteFile(outside_ / "Description.html", "the user's own");
  }
  void TearDown() override {
    std::error_code ec;
    for (const char* name : {"lnk", "file", "deep"}) fs::remove_all(Run() / name, ec);
    DocumentorTest::TearDown();
  }
  static fs::path Run() { return fs::path(RunFolder()); }
  // The files outside, which no setting may change.
  std::map<std::string, std::string> Outside() const {
    std::map<std::string, std::string> files;
    for (auto& e : fs::directory_iterator(outside_)) files[e.path().filename().string()] = ReadFile(e.path());
    return files;
  }
  fs::path outside_;
};

TEST_F(WorkFolderTest, ASettingThatLeadsOutIsRefusedByName) {
  const std::pair<std::string_view, std::string_view> refused[] = {
      {"\\..\\x\\", "'..' steps up out of the run folder"},
      {"\\a\\..\\..\\x\\", "'..' steps up out of the run folder"},
      {"/HTML Files/../../x/", "'..' steps up out of the run folder"},
      {"..\\x\\", "it does not begin with \\, so it names a folder beside the run folder"},
      {"HTML Files\\", "it does not begin with \\, so it names a folder beside the run folder"},
      {"\\C:\\x\\", "'C:' names a drive"},
      {"\\x\\D:\\", "'D:' names a drive"},
      {"\\x:y\\", "'x:y' holds a ':', which Windows reads as a drive or a stream"},
  };
  for (const auto& [setting, why] : refused) {
    EXPECT_EQ(WorkFolderFault(setting), "The work folder '" + std::string(setting) + "' is refused: " +
                                            std::string(why) + ". The Auto Documentor writes only inside its run folder.");
    Options::WriteText(KeyWorkFolder, setting);
    EXPECT_EQ(vb::Try([] { WorkFolder(); })->Number, 75) << setting;
    EXPECT_EQ(vb::Try([] { WriteWorkFile("Styles.css", "x"); })->Number, 75) << setting;
  }
  // The run folder itself, and folders below it, however spelled.
  for (std::string_view setting : {"", "\\", "\\\\", "\\HTML Files\\", "\\Docs\\Out", "/Docs/Out/", "\\.\\x\\",
                                   "\\\\server\\share\\", "\\x..\\"})
    EXPECT_EQ(WorkFolderFault(setting), "") << setting;
  Options::WriteText(KeyWorkFolder, "");
  EXPECT_EQ(WorkFolder(), RunFolder() + "/");
  Options::WriteText(KeyWorkFolder, "\\Docs");
  EXPECT_EQ(WorkFolder(), RunFolder() + "/Docs/");
  fs::create_directories(Run() / "deep" / "Docs");
  Options::WriteText(KeyWorkFolder, "\\DEEP\\docs\\");
  EXPECT_EQ(WorkFolder(), RunFolder() + "/deep/Docs/");  // as the disk names it
  // By character: in code page 932 the second byte of 表 is a "\\", which parts 表.. into no
  // name and a step up.
  qvtest::CodePageInForce japanese(932);
  EXPECT_EQ(WorkFolderFault("\\\x95\x5C..\\"), "");
  Options::WriteText(KeyWorkFolder, "\\\x95\x5C..");
  EXPECT_EQ(WorkFolder(), RunFolder() + "/\x95\x5C../");
}

// A link or a file in the run folder where the setting needs a folder: refused, and neither a
// write nor the clean-up reaches what the link leads to.
TEST_F(WorkFolderTest, ALinkOnTheWayIsRefusedAndNeverFollowed) {
  fs::create_directory_symlink(outside_, Run() / "lnk");
  WriteFile(Run() / "file", "x");
  const auto before = Outside();
  EXPECT_EQ(WorkFolderFault("\\lnk\\"),
            "The work folder '\\lnk\\' is refused: 'lnk' is a link. The Auto Documentor writes only inside its run folder.");
  EXPECT_EQ(WorkFolderFault("\\LNK\\deeper\\"),
            "The work folder '\\LNK\\deeper\\' is refused: 'lnk' is a link. The Auto Documentor writes only inside its run folder.");
  EXPECT_EQ(WorkFolderFault("\\file\\"),
            "The work folder '\\file\\' is refused: 'file' is no folder. The Auto Documentor writes only inside its run folder.");
  Options::WriteText(KeyWorkFolder, "\\lnk\\");
  EXPECT_EQ(vb::Try([] { WriteWorkFile("Styles.css", "x"); })->Number, 75);
  EXPECT_EQ(vb::Try([] { WorkFolderHeld held; })->Number, 75);
  EmptyWorkFolder();
  RemoveWorkFileLinks("Styles.css");
  EXPECT_EQ(Outside(), before);
}

// What a run finds under a name it writes (a link to a file elsewhere, a second name of one) is
// replaced by a file of its own; the clean-up removes links as links.
TEST_F(WorkFolderTest, AFileIsWrittenAnewAndNeverThroughALinkOrASecondName) {
  const auto before = Outside();
  Options::WriteText(KeyWorkFolder, "\\deep\\er\\");
  {
    WorkFolderHeld held;  // made, both levels
    fs::create_symlink(outside_ / "Description.html", Run() / "deep" / "er" / "Description.html");
    fs::create_hard_link(outside_ / "Styles.css", Run() / "deep" / "er" / "Styles.css");
    WritePage("Description.html", "page");
    WriteWorkFile("Styles.css", "css");
    EXPECT_FALSE(fs::is_symlink(Run() / "deep" / "er" / "Description.html"));
    EXPECT_EQ(ReadFile(Run() / "deep" / "er" / "Description.html"), "page");
    EXPECT_EQ(ReadFile(Run() / "deep" / "er" / "Styles.css"), "css");
    // What the run holds is the folder it entered: one swapped for a link meanwhile is not followed.
    fs::rename(Run() / "deep" / "er", Run() / "deep" / "was");
    fs::create_directory_symlink(outside_, Run() / "deep" / "er");
    WriteWorkFile("Styles.css", "again");
    EXPECT_EQ(ReadFile(Run() / "deep" / "was" / "Styles.css"), "again");
  }
  fs::remove(Run() / "deep" / "er");
  fs::rename(Run() / "deep" / "was", Run() / "deep" / "er");
  // Where the help compiler is to write: a link or a second name goes, a file of its own stays.
  const fs::path work = Run() / "deep" / "er";
  fs::create_symlink(outside_ / "Styles.css", work / "a.chm");
  fs::create_hard_link(outside_ / "Description.html", work / "b.chm");
  WriteFile(work / "c.chm", "own");
  for (const char* name : {"a.chm", "b.chm", "c.chm"}) RemoveWorkFileLinks(name);
  EXPECT_FALSE(fs::exists(fs::symlink_status(work / "a.chm")));
  EXPECT_FALSE(fs::exists(work / "b.chm"));
  EXPECT_EQ(ReadFile(work / "c.chm"), "own");
  fs::create_symlink(outside_ / "Styles.css", work / "link.css");
  EmptyWorkFolder();
  EXPECT_TRUE(fs::is_empty(Run() / "deep" / "er"));
  EXPECT_EQ(Outside(), before);
}

}  // namespace
}  // namespace qv::test
