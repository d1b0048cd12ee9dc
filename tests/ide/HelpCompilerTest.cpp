// qvhhc, the help compiler's stand-in, on help projects of its own: a project large enough for a
// directory of several blocks, listed back as every reader lists it, and a compile that is stopped.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "HelpFileReader.h"
#include "QvideRun.h"
#include "support/NoCoreFiles.h"
#include "support/Processes.h"
#include "support/WriteLimits.h"
#include "vbrt/runtime/Shell.h"
#include "support/ShellQuote.h"

namespace qvide::testing {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Listed(const fs::path& file) { return HelpFileReader(file).Objects(); }

// A help project of pages named as the documentor names them, written the way the add-in writes
// its projects (full paths in the contents file).
void WriteProject(const fs::path& folder, int pages) {
  fs::create_directories(folder);
  std::string files, contents = "<HTML><BODY><UL>\r\n";
  for (int i = 0; i < pages; ++i) {
    const std::string name = "Module (modBig) Procedure (Proc" + std::to_string(i) + ").html";
    std::ofstream(folder / name, std::ios::binary) << "<HTML><BODY><P>" << i << "</P></BODY></HTML>";
    files += name + "\r\n";
    contents += "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Proc" + std::to_string(i) +
                "\"><param name=\"Local\" value=\"" + (folder / name).string() + "\"></OBJECT>\r\n";
  }
  std::ofstream(folder / "Big.hhc", std::ios::binary) << contents << "</UL></BODY></HTML>";
  std::ofstream(folder / "Big.hhp", std::ios::binary)
      << "[OPTIONS]\r\nCompiled file=Big.chm\r\nContents file=Big.hhc\r\nTitle=Big\r\n\r\n[FILES]\r\n" << files;
}

class HelpCompiler : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Temp());
    setenv("TMPDIR", Temp().c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    unsetenv("QORVANETTE_CHMCMD");
  }
  fs::path Temp() const { return run.Work("tmp"); }
  bool CopyLeft() const { return !fs::is_empty(Temp()); }

  QvideRun run;
};

TEST_F(HelpCompiler, EveryReaderListsEveryEntryOfAHelpFileOfThousandsOfPages) {
  const int pages = 3000;
  WriteProject(run.Work("Big"), pages);
  const std::string command = shell::Quote(QV_HELP_COMPILER) + " '" + run.Work("Big/Big.hhp").string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_FALSE(CopyLeft());
  const auto listed = Listed(run.Work("Big/Big.chm"));
  EXPECT_EQ(listed.count("/Big.hhc"), 1u);
  EXPECT_EQ(listed.count("/#SYSTEM"), 1u);
  for (int i = 0; i < pages; ++i) {
    const std::string page = "/Module (modBig) Procedure (Proc" + std::to_string(i) + ").html";
    ASSERT_EQ(listed.count(page), 1u) << page;
  }
  // chmlib's own lister walks the same chain.
  const std::string enumerate = "enum_chmLib '" + run.Work("Big/Big.chm").string() + "' | grep -c 'Proc[0-9]*).html' > '" +
                                run.Work("count.txt").string() + "'";
  ASSERT_EQ(std::system(enumerate.c_str()), 0);
  EXPECT_EQ(std::stoi(ReadAll(run.Work("count.txt"))), pages);
}

// The compiled file goes to a project folder on another file system through a file beside the
// target: when that disk is full, the compile fails naming the target and leaves no partial file
// there; an older help file stays as it was.
// TMPDIR set but empty is no temporary folder of its own: the compile takes the system's (/tmp),
// as the system's own tools do. One that does not exist fails the compile, naming it.
TEST_F(HelpCompiler, AnEmptyTmpdirIsTheSystemsTemporaryFolder) {
  WriteProject(run.Work("Small"), 3);
  const std::string command = shell::Quote(QV_HELP_COMPILER) + " '" + run.Work("Small/Big.hhp").string() + "' >/dev/null 2>'" +
                              run.Work("err.txt").string() + "'";
  setenv("TMPDIR", "", 1);
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(run.Work("err.txt"));
  EXPECT_EQ(Listed(run.Work("Small/Big.chm")).count("/Big.hhc"), 1u);

  setenv("TMPDIR", run.Work("gone").c_str(), 1);
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
  EXPECT_NE(ReadAll(run.Work("err.txt")).find(run.Work("gone").string() + " (the temporary folder, TMPDIR"), std::string::npos)
      << ReadAll(run.Work("err.txt"));
}

TEST_F(HelpCompiler, AProjectFolderWithoutRoomKeepsItsOlderHelpFile) {
  const fs::path folder = run.Work("Full");
  qvtest::SmallDisk disk(folder, "256k");
  if (!disk.Mounted()) GTEST_SKIP() << "no small disk can be mounted here";
  WriteProject(folder, 3);
  std::ofstream(folder / "Big.chm", std::ios::binary) << "older";
  disk.Fill(2048);
  const std::string command = shell::Quote(QV_HELP_COMPILER) + " '" + (folder / "Big.hhp").string() + "' >'" +
                              run.Work("out.txt").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_NE(ReadAll(run.Work("out.txt")).find("qvhhc: Disk full: " + (folder / "Big.chm").string()), std::string::npos)
      << ReadAll(run.Work("out.txt"));
  EXPECT_EQ(ReadAll(folder / "Big.chm"), "older");
  for (auto& e : fs::directory_iterator(folder))
    EXPECT_EQ(e.path().filename().string().find(".Big.chm"), std::string::npos) << e.path();
  EXPECT_FALSE(CopyLeft());
}

// A temporary folder without room: for the copy of the project (a page does not fit), or for the
// compiled file once the copy is made. Either way the compile fails naming that folder and why, as
// the system says it or as the room left shows it; nothing is left there, nor beside the project.
TEST_F(HelpCompiler, ATemporaryFolderWithoutRoomIsNamed) {
  qvtest::SmallDisk disk(Temp(), "512k");
  if (!disk.Mounted()) GTEST_SKIP() << "no small disk can be mounted here";
  // Pages of 60 KB that do not compress: the copy takes 180 KB, the compiled file as much again.
  const fs::path project = run.Work("Pages");
  WriteProject(project, 3);
  std::mt19937 random(7);
  for (auto& entry : fs::directory_iterator(project)) {
    if (entry.path().extension() != ".html") continue;
    std::string text(60000, ' ');
    for (char& c : text) c = static_cast<char>('a' + random() % 26);
    std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << text;
  }
  const std::string temp = Temp().string();
  struct Case {
    std::size_t left;
    std::string told;
  };
  for (const Case& c : {Case{100 * 1024, "into the temporary folder " + temp + ": No space left on device\n"},
                        Case{300 * 1024, "qvhhc: the temporary folder " + temp + " is full ("}}) {
    SCOPED_TRACE(c.left);
    disk.Fill(c.left);
    const std::string command = shell::Quote(QV_HELP_COMPILER) + " '" + (project / "Big.hhp").string() + "' >/dev/null 2>'" +
                                run.Work("err.txt").string() + "'";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_NE(ReadAll(run.Work("err.txt")).find(c.told), std::string::npos) << ReadAll(run.Work("err.txt"));
    EXPECT_FALSE(fs::exists(project / "Big.chm"));
    fs::remove(Temp() / "filler");
    EXPECT_FALSE(CopyLeft());
  }
}

using testing_support::Gone;

// Stopped by the add-in's time-out (SIGTERM to its group) or by Ctrl+\ at the terminal (SIGQUIT to
// the foreground group), qvhhc ends what the compiler started and removes its copy.
TEST_F(HelpCompiler, StoppingTheCompilerEndsWhatItStartedAndRemovesItsCopy) {
  const testing_support::NoCoreFiles noCore;
  WriteProject(run.Work("Small"), 3);
  // A compiler that starts a process of its own and never finishes.
  const fs::path marks = run.Work("marks");
  std::ofstream(run.Work("hang.sh")) << "#!/bin/sh\necho $$ > '" << (marks / "compiler").string()
                                     << "'\nsleep 300 &\necho $! > '" << (marks / "child").string() << "'\nwait\n";
  fs::permissions(run.Work("hang.sh"), fs::perms::owner_all);
  setenv("QORVANETTE_CHMCMD", run.Work("hang.sh").c_str(), 1);

  for (const int stop : {SIGTERM, SIGQUIT}) {
    SCOPED_TRACE(stop);
    fs::remove_all(marks);
    fs::create_directories(marks);
    const long process = vb::RunProgram({QV_HELP_COMPILER, run.Work("Small/Big.hhp").string()});
    for (int i = 0; i < 500 && !fs::exists(marks / "child"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(marks / "child"));
    const pid_t compiler = std::stoi(ReadAll(marks / "compiler"));
    const pid_t child = std::stoi(ReadAll(marks / "child"));
    EXPECT_TRUE(CopyLeft());

    if (stop == SIGTERM)
      vb::StopProgram(process);
    else
      ::kill(-static_cast<pid_t>(process), stop);
    for (int i = 0; i < 500 && vb::ProgramRunning(process); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(vb::ProgramRunning(process));
    for (int i = 0; i < 100 && !(Gone(compiler) && Gone(child)); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(Gone(compiler));
    // The shell's background child ignores Ctrl+\ as it ignores Ctrl+C; the time-out's SIGTERM
    // reaches it.
    if (stop == SIGTERM) {
      EXPECT_TRUE(Gone(child));
    }
    if (!Gone(child)) kill(child, SIGKILL);
    EXPECT_FALSE(CopyLeft());
    EXPECT_FALSE(fs::exists(run.Work("Small/Big.chm")));
  }
}

// In a double-byte code page a page file is found without regard to case by character: ア (83 41)
// and ヂ (83 61) differ only in a second byte that is no letter, so each page keeps its own name.
TEST_F(HelpCompiler, PagesWhoseNamesDifferInASecondByteAreEachCompiled) {
  const fs::path folder = run.Work("Kana");
  fs::create_directories(folder);
  std::string files;
  for (const std::string& name : {std::string("\xe3\x82\xa2.html"), std::string("\xe3\x83\x82.html")})
    std::ofstream(folder / name, std::ios::binary) << "<HTML><BODY><P>" << name << "</P></BODY></HTML>";
  std::ofstream(folder / "Kana.hhp", std::ios::binary)
      << "[OPTIONS]\r\nCompiled file=Kana.chm\r\nTitle=Kana\r\n\r\n[FILES]\r\n\x83\x41.html\r\n\x83\x61.html\r\n";
  const std::string command = "QORVANETTE_CODEPAGE=932 " + shell::Quote(QV_HELP_COMPILER) + " '" +
                              (folder / "Kana.hhp").string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const auto listed = Listed(folder / "Kana.chm");
  EXPECT_EQ(listed.count("/\x83\x41.html"), 1u);
  EXPECT_EQ(listed.count("/\x83\x61.html"), 1u);
}

// Every file the compile reads or writes is inside its copy of the project: a name the project
// gives that leads out of the folder (a root, a step up, a "\\" that is the second byte of 表 in
// code page 932 as the compiler reads it) is refused before anything is written, and the file it
// names keeps its inode, its mode, its links and its bytes.
TEST_F(HelpCompiler, ANameLeadingOutOfTheProjectIsRefusedAndTheFileItNamesIsUntouched) {
  const fs::path victim = run.Work("victim.hhc"), link = run.Work("victim-link.hhc");
  std::ofstream(victim, std::ios::binary) << "<HTML><BODY><UL></UL></BODY></HTML>";
  fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_hard_link(victim, link);
  struct stat before {};
  ASSERT_EQ(::stat(victim.c_str(), &before), 0);
  struct Case {
    std::string key, name;  // an option's key, or "" for a [FILES] entry
  };
  // From the copy (TMPDIR/qvhhc-XXXXXX) and from the project's folder alike, each leads to the victim.
  for (const Case& c : {Case{"Contents file", victim.string()}, Case{"Contents file", "..\\..\\victim.hhc"},
                        Case{"Contents file", "a\\..\\..\\..\\victim.hhc"},
                        Case{"Contents file", "\x95\x5c..\\..\\..\\victim.hhc"}, Case{"Index file", "../../victim.hhc"},
                        Case{"", victim.string()},
                        // A second compiled file, spelled with blanks and in another case: chmcmd
                        // trims and takes the last it finds, and would write there.
                        Case{" compiled FILE ", victim.string()}}) {
    SCOPED_TRACE(c.key + " " + c.name);
    const fs::path folder = run.Work("P");
    fs::remove_all(folder);
    WriteProject(folder, 2);
    std::ofstream(folder / "Big.hhp", std::ios::binary)
        << "[OPTIONS]\r\nCompiled file=Big.chm\r\n" << (c.key.empty() ? "" : c.key + "=" + c.name + "\r\n")
        << "Title=Big\r\n\r\n[FILES]\r\n" << (c.key.empty() ? c.name + "\r\n" : "")
        << "Module (modBig) Procedure (Proc0).html\r\n";
    const std::string command = "QORVANETTE_CODEPAGE=932 " + shell::Quote(QV_HELP_COMPILER) + " " +
                                shell::Quote(folder / "Big.hhp") + " 2>" + shell::Quote(run.Work("err.txt"));
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_EQ(ReadAll(run.Work("err.txt")).rfind("qvhhc: the project names a file outside its folder, not compiled: ", 0), 0u)
        << ReadAll(run.Work("err.txt"));
    struct stat after {};
    ASSERT_EQ(::stat(victim.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(ReadAll(victim), "<HTML><BODY><UL></UL></BODY></HTML>");
    EXPECT_FALSE(fs::exists(folder / "Big.chm"));
    EXPECT_FALSE(CopyLeft());
  }
}

// A project whose own name holds a "\\" as a second byte (能表.hhp in code page 932) is compiled
// into the help file it names.
TEST_F(HelpCompiler, AProjectNamedWithASecondByteBackslashGetsItsHelpFile) {
  const fs::path folder = run.Work("Kanji");
  fs::create_directories(folder);
  std::ofstream(folder / "Description.html", std::ios::binary) << "<HTML><BODY><P>x</P></BODY></HTML>";
  std::ofstream(folder / "\xe8\x83\xbd\xe8\xa1\xa8.hhp", std::ios::binary)
      << "[OPTIONS]\r\nCompiled file=\x94\x5c\x95\x5c.chm\r\nTitle=x\r\n\r\n[FILES]\r\nDescription.html\r\n";
  const std::string command = "QORVANETTE_CODEPAGE=932 " + shell::Quote(QV_HELP_COMPILER) + " " +
                              shell::Quote(folder / "\xe8\x83\xbd\xe8\xa1\xa8.hhp") + " 2>" + shell::Quote(run.Work("err.txt"));
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(run.Work("err.txt"));
  EXPECT_EQ(Listed(folder / "\xe8\x83\xbd\xe8\xa1\xa8.chm").count("/Description.html"), 1u);
  EXPECT_FALSE(CopyLeft());
}

// The project's own files are read, never written: a file of the folder named as qvhhc's own
// report once was (a plain one, or a link to a file elsewhere) keeps its bytes through a failed
// compile; a link to a file beside the folder is compiled as that file, as chmcmd compiles it there;
// no file of the folder is placed outside the copy.
TEST_F(HelpCompiler, TheProjectsFilesAndLinksAreReadNeverWritten) {
  const fs::path folder = run.Work("P"), victim = run.Work("victim.txt");
  fs::create_directories(folder);
  fs::create_directories(run.Work("shared"));
  std::ofstream(victim, std::ios::binary) << "victim";
  std::ofstream(run.Work("shared/style.css"), std::ios::binary) << "body {}";
  std::ofstream(folder / "a.html", std::ios::binary) << "<HTML><BODY><P>a</P></BODY></HTML>";
  fs::create_symlink("../shared/style.css", folder / "style.css");
  const std::string command = shell::Quote(QV_HELP_COMPILER) + " " + shell::Quote(folder / "P.hhp") + " 2>" +
                              shell::Quote(run.Work("err.txt"));
  for (const char* log : {"qvhhc.log", "report.txt"}) {
    SCOPED_TRACE(log);
    fs::remove(folder / log);
    fs::create_symlink(victim, folder / log);
    std::ofstream(folder / "P.hhp", std::ios::binary)
        << "[OPTIONS]\r\nCompiled file=P.chm\r\nTitle=P\r\n\r\n[FILES]\r\na.html\r\nmissing.html\r\n";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
    EXPECT_EQ(ReadAll(victim), "victim");
    fs::remove(folder / log);
    std::ofstream(folder / log, std::ios::binary) << "mine";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
    EXPECT_EQ(ReadAll(folder / log), "mine");
    EXPECT_FALSE(CopyLeft());
  }
  // Files whose names lead out of the folder as chmcmd reads them (no project can name them) are
  // left out of the copy, never placed outside it.
  const std::string planted = "..\\..\\..\\planted.txt";
  std::string rooted = run.Work("rooted.txt").string();
  std::replace(rooted.begin(), rooted.end(), '/', '\\');
  std::ofstream(folder / planted, std::ios::binary) << "planted";
  std::ofstream(folder / rooted, std::ios::binary) << "rooted";
  std::ofstream(folder / "P.hhp", std::ios::binary)
      << "[OPTIONS]\r\nCompiled file=P.chm\r\nTitle=P\r\n\r\n[FILES]\r\na.html\r\nstyle.css\r\n";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(run.Work("err.txt"));
  EXPECT_EQ(Listed(folder / "P.chm").count("/style.css"), 1u);
  EXPECT_TRUE(fs::is_symlink(folder / "style.css"));
  EXPECT_FALSE(fs::exists(run.Work("planted.txt")));
  EXPECT_FALSE(fs::exists(run.Work("rooted.txt")));
  EXPECT_FALSE(CopyLeft());
}

// A compiler that cannot be started is named, with why, in what qvhhc reports (which the Auto
// Documentor shows); nothing is left behind.
TEST_F(HelpCompiler, ACompilerThatCannotBeStartedIsNamed) {
  WriteProject(run.Work("Small"), 3);
  struct Case {
    std::string environment, told;
  };
  for (const Case& c : {Case{"QORVANETTE_CHMCMD=/nonexistent/chmcmd",
                             "qvhhc: can't start the help compiler /nonexistent/chmcmd (QORVANETTE_CHMCMD): No such "
                             "file or directory\n"},
                        Case{"PATH=/nonexistent", "qvhhc: can't start the help compiler chmcmd: there is none on PATH "
                                                  "(install fp-utils, or name it in QORVANETTE_CHMCMD)\n"}}) {
    const std::string command = "env -u QORVANETTE_CHMCMD " + c.environment + " " + shell::Quote(QV_HELP_COMPILER) + " '" +
                                run.Work("Small/Big.hhp").string() + "' 2>'" + run.Work("err.txt").string() + "'";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << c.environment;
    EXPECT_EQ(ReadAll(run.Work("err.txt")), c.told);
    EXPECT_FALSE(CopyLeft());
    EXPECT_FALSE(fs::exists(run.Work("Small/Big.chm")));
  }
}

}  // namespace
}  // namespace qvide::testing
