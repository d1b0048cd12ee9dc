/*
 * Runs the add-in's shutdown step on real files and checks what it empties, deletes or leaves. One
 * option empties and write-protects the .vbw file beside the project; another deletes the .exp and
 * .lib files beside the project's build file. Both are off after connecting until a test turns
 * them on. Linker files meant to go are written after the add-in connects, because only those as
 * new as the session may be deleted. The tests then call Shutdown and look at the disk and at the
 * collected reports.
 */
#include <chrono>
#include <functional>

#include "HostTest.h"
#include "vbrt/files/Paths.h"

namespace qv::test {
namespace {

class ShutdownTest : public HostTest {
 protected:
  // Raises only the shutdown event, without disconnecting, so one test can shut the same add-in
  // down several times with different files.
  void Shutdown(Connect& addin) {
    vbide::CustomArray custom;
    addin.OnBeginShutdown(custom);
  }
};

TEST_F(ShutdownTest, TheWorkspaceFileIsEmptiedAndProtectedOnce) {
  WriteFile(dir_ / "Prj.vbw", "Module1 = 25, 25, 600, 400, \r\n");
  Connect& addin = ConnectAddin();
  Shutdown(addin);
  EXPECT_EQ(ReadFile(dir_ / "Prj.vbw"), "Module1 = 25, 25, 600, 400, \r\n");  // option off

  SetOption("dvdfg348sdfgsdg", "True");
  Shutdown(addin);
  EXPECT_EQ(fs::file_size(dir_ / "Prj.vbw"), 0u);
  EXPECT_TRUE(vb::IsReadOnly(dir_ / "Prj.vbw"));
  Shutdown(addin);  // the next shutdown finds it protected
  EXPECT_TRUE(vb::IsReadOnly(dir_ / "Prj.vbw"));

  // A workspace the user made read-only keeps what it holds.
  vb::SetReadOnly(dir_ / "Prj.vbw", false);
  WriteFile(dir_ / "Prj.vbw", "kept");
  vb::SetReadOnly(dir_ / "Prj.vbw", true);
  Shutdown(addin);
  EXPECT_EQ(ReadFile(dir_ / "Prj.vbw"), "kept");
  EXPECT_TRUE(reports.empty());
  Disconnect(addin);
}

TEST_F(ShutdownTest, ALinkNamedLikeTheWorkspaceFileIsLeftAlone) {
  WriteFile(dir_ / "elsewhere.txt", "not a workspace");
  // Emptying or protecting Prj.vbw through the link would hit elsewhere.txt, so both the link and
  // its target are checked.
  fs::create_symlink(dir_ / "elsewhere.txt", dir_ / "Prj.vbw");
  Connect& addin = ConnectAddin();
  SetOption("dvdfg348sdfgsdg", "True");
  Shutdown(addin);
  EXPECT_TRUE(fs::is_symlink(dir_ / "Prj.vbw"));
  EXPECT_EQ(ReadFile(dir_ / "elsewhere.txt"), "not a workspace");
  EXPECT_FALSE(vb::IsReadOnly(dir_ / "elsewhere.txt"));
  EXPECT_TRUE(reports.empty());
  Disconnect(addin);
}

TEST_F(ShutdownTest, LinkerFilesBesideTheBuildFileGo) {
  Connect& addin = ConnectAddin();
  // What the session's build wrote.
  WriteFile(dir_ / "Prj.exe", "MZ");
  WriteFile(dir_ / "Prj.exp", "x");
  // The upper-case name must go too: the match ignores case, as file names do on Windows, even
  // where the file system tells them apart.
  WriteFile(dir_ / "PRJ.LIB", "x");
  WriteFile(dir_ / "Other.exp", "x");
  fs::create_directory(dir_ / "kept");
  WriteFile(dir_ / "kept" / "Prj.lib", "x");
  Shutdown(addin);
  EXPECT_TRUE(fs::exists(dir_ / "Prj.exp"));  // option off

  SetOption("ReCFonCl16", "True");
  Shutdown(addin);
  EXPECT_FALSE(fs::exists(dir_ / "Prj.exp"));
  EXPECT_FALSE(fs::exists(dir_ / "PRJ.LIB"));
  EXPECT_TRUE(fs::exists(dir_ / "Prj.exe"));
  EXPECT_TRUE(fs::exists(dir_ / "Other.exp"));
  EXPECT_TRUE(fs::exists(dir_ / "kept" / "Prj.lib"));

  // A link named like a linker file is no linker file; a read-only one is not forced away.
  fs::create_symlink(dir_ / "Other.exp", dir_ / "Prj.exp");
  WriteFile(dir_ / "Prj.lib", "x");
  vb::SetReadOnly(dir_ / "Prj.lib", true);
  Shutdown(addin);
  EXPECT_TRUE(fs::is_symlink(dir_ / "Prj.exp"));
  EXPECT_TRUE(fs::exists(dir_ / "Other.exp"));
  EXPECT_TRUE(fs::exists(dir_ / "Prj.lib"));
  EXPECT_TRUE(reports.empty());
  Disconnect(addin);
}

// Only a build of this session's leaves linker files the shutdown may delete: where the project
// compiles to a folder outside it, what an earlier build or another program left there stays.
TEST_F(ShutdownTest, LinkerFilesOfNoBuildOfTheSessionsStay) {
  fs::create_directories(dir_ / "App");
  fs::create_directories(dir_ / "Outside");
  // Path32 is relative to the project's folder: from App, "..\Outside" is the Outside folder
  // beside it, so the build file is Outside/Lib.dll and its linker files are Lib.exp and Lib.lib.
  WriteFile(dir_ / "App" / "App.vbp", "Type=OleDll\r\nName=\"App\"\r\nExeName32=\"Lib.dll\"\r\nPath32=\"..\\Outside\"\r\n");
  vbe->OpenProject((dir_ / "App" / "App.vbp").string());
  Connect& addin = ConnectAddin();
  SetOption("ReCFonCl16", "True");
  const fs::path out = dir_ / "Outside";
  const auto age = [](const fs::path& file) {
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
  };
  struct Row {
    const char* name;
    std::function<void()> make;  // the build file and its linker files, as found at shutdown
    bool gone;
  };
  // Two conditions must hold together: a regular Lib.dll from this session, and linker files from
  // this session. The third row has fresh linker files beside an old Lib.dll and they stay; only
  // the last row meets both.
  const Row rows[] = {
      {"all from an earlier build", [&] { for (const char* f : {"Lib.dll", "Lib.exp", "Lib.lib"}) { WriteFile(out / f, "x"); age(out / f); } }, false},
      {"no build file", [&] { WriteFile(out / "Lib.exp", "x"); WriteFile(out / "Lib.lib", "x"); }, false},
      {"an old build file", [&] { WriteFile(out / "Lib.dll", "x"); age(out / "Lib.dll"); WriteFile(out / "Lib.exp", "x"); WriteFile(out / "Lib.lib", "x"); }, false},
      {"a build file that is a link",
       [&] { WriteFile(dir_ / "made.dll", "x"); fs::create_symlink(dir_ / "made.dll", out / "Lib.dll"); WriteFile(out / "Lib.exp", "x"); WriteFile(out / "Lib.lib", "x"); }, false},
      {"a build of the session's", [&] { for (const char* f : {"Lib.dll", "Lib.exp", "Lib.lib"}) WriteFile(out / f, "x"); }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(out);
    fs::create_directories(out);
    row.make();
    Shutdown(addin);
    EXPECT_EQ(fs::exists(out / "Lib.exp"), !row.gone);
    EXPECT_EQ(fs::exists(out / "Lib.lib"), !row.gone);
  }
  // A linker file older than the session stays beside a build of the session's.
  fs::remove_all(out);
  fs::create_directories(out);
  for (const char* f : {"Lib.dll", "Lib.exp", "Lib.lib"}) WriteFile(out / f, "x");
  // With Lib.dll fresh and only Lib.lib aged, age is judged file by file: Lib.exp goes, Lib.lib
  // stays.
  age(out / "Lib.lib");
  Shutdown(addin);
  EXPECT_FALSE(fs::exists(out / "Lib.exp"));
  EXPECT_TRUE(fs::exists(out / "Lib.lib"));
  EXPECT_TRUE(reports.empty());
  Disconnect(addin);
}

TEST_F(ShutdownTest, ABuildFileWithoutANameDeletesNothing) {
  WriteFile(dir_ / "Prj.vbp", "Type=Exe\r\nName=\"Prj\"\r\nExeName32=\".exe\"\r\n");
  vbe->OpenProject((dir_ / "Prj.vbp").string());
  Connect& addin = ConnectAddin();
  // With ".exe" as the build file, the name before the extension is empty, which would point at
  // ".exp" and ".lib"; std::filesystem instead takes ".exe" as the whole stem, which would point
  // at ".exe.exp". All three must stay.
  for (const char* name : {".exe", ".exp", ".lib", ".exe.exp"}) WriteFile(dir_ / name, "x");
  SetOption("ReCFonCl16", "True");
  Shutdown(addin);
  EXPECT_TRUE(fs::exists(dir_ / ".exp"));
  EXPECT_TRUE(fs::exists(dir_ / ".lib"));
  EXPECT_TRUE(fs::exists(dir_ / ".exe.exp"));
  EXPECT_TRUE(reports.empty());
  Disconnect(addin);
}

TEST_F(ShutdownTest, EachProjectOfAGroupLosesTheLinkerFilesBesideItsOwnBuildFile) {
  fs::create_directories(dir_ / "A");
  fs::create_directories(dir_ / "B");
  fs::create_directories(dir_ / "Out" / "bin");
  WriteFile(dir_ / "A" / "A.vbp", "Type=Exe\r\nName=\"A\"\r\nExeName32=\"App.exe\"\r\nPath32=\"..\\Out\\bin\"\r\n");
  WriteFile(dir_ / "B" / "B.vbp", "Type=OleDll\r\nName=\"B\"\r\nExeName32=\"MyLib.dll\"\r\nPath32=\"..\\Out\"\r\n");
  WriteFile(dir_ / "Group.vbg", "VBGROUP 5.0\r\nStartupProject=A\\A.vbp\r\nProject=B\\B.vbp\r\n");
  vbe->OpenProjectGroup((dir_ / "Group.vbg").string());
  Connect& addin = ConnectAddin();
  // A builds to Out/bin/App.exe and B to Out/MyLib.dll. Out/bin/MyLib.exp and Out/App.lib carry
  // the other project's name, and A/App.exp and B/MyLib.lib lie beside the project file instead of
  // the build file, so these four stay.
  for (const char* name : {"Out/bin/App.exe", "Out/bin/App.exp", "Out/bin/App.lib", "Out/MyLib.exp", "Out/MyLib.lib",
                           "Out/bin/MyLib.exp", "Out/App.lib", "Out/MyLib.dll", "A/App.exp", "B/MyLib.lib"})
    WriteFile(dir_ / name, "x");
  SetOption("ReCFonCl16", "True");
  Shutdown(addin);
  for (const char* gone : {"Out/bin/App.exp", "Out/bin/App.lib", "Out/MyLib.exp", "Out/MyLib.lib"})
    EXPECT_FALSE(fs::exists(dir_ / gone)) << gone;
  for (const char* kept : {"Out/bin/App.exe", "Out/bin/MyLib.exp", "Out/App.lib", "Out/MyLib.dll", "A/App.exp", "B/MyLib.lib"})
    EXPECT_TRUE(fs::exists(dir_ / kept)) << kept;
  EXPECT_TRUE(reports.empty());
  Disconnect(addin);
}

TEST_F(ShutdownTest, AnUnsavedProjectIsPassedOver) {
  vbe->NewProject(vbide::vbext_pt_StandardExe);
  Connect& addin = ConnectAddin();
  // Both options are on so that both cleanups meet a project that has not been saved to a file
  // yet.
  SetOption("dvdfg348sdfgsdg", "True");
  SetOption("ReCFonCl16", "True");
  Shutdown(addin);
  EXPECT_TRUE(reports.empty());
  Disconnect(addin);
}

TEST_F(ShutdownTest, AMissingRemoveFilesOptionIsReported) {
  Connect& addin = ConnectAddin();
  // Removed after connecting, so that the shutdown finds no value. A missing option is not read as
  // off: it raises a type mismatch, which reaches the reporter with the handler's name in its
  // Source.
  vb::DeleteSetting(gstrAppName, SectionOptions, "ReCFonCl16");
  Shutdown(addin);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Number, vb::vbErrTypeMismatch);
  EXPECT_NE(reports[0].Source.find(".Connect.AddinInstance_OnBeginShutdown"), std::string::npos);
  Disconnect(addin);
}

}  // namespace
}  // namespace qv::test
