// Archives written through libzip: the names entries are stored under, and an archive replaced
// only by a complete new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "support/CodePageInForce.h"
#include "vbrt/edge/EndingSignals.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/TempFolder.h"
#include "zip/ZipArchive.h"

namespace {

namespace fs = std::filesystem;

TEST(ZipArchive, EntryNamesAreRelative) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Work\\Shop\\Form1.frm", "Work/Shop/Form1.frm"},
      {"/tmp/x/App.vbp", "tmp/x/App.vbp"},
      {"\\\\server\\share\\a.bas", "server/share/a.bas"},
      {"C:\\Work\\..\\..\\etc\\passwd", "etc/passwd"},
      {"/home/ann/App/../Other/a.bas", "home/ann/Other/a.bas"},
      {"./a/./b.cls", "a/b.cls"},
      {"Form1.frm", "Form1.frm"},
  };
  for (auto [path, name] : cases) EXPECT_EQ(vbzip::EntryName(std::string_view(path)).bytes, name) << path;
  // A host path's "\\" belongs to a name, stored so that no reader takes it for a folder step.
  EXPECT_EQ(vbzip::EntryName(fs::path("/tmp/x/a\\b.txt")).bytes, "tmp/x/a_b.txt");
  EXPECT_EQ(vbzip::EntryName(std::string_view("/tmp/x/a\\b.txt")).bytes, "tmp/x/a/b.txt");
}

// Names are stored in UTF-8, spelled from the side their path is on. VB text is the code page even
// where its bytes also read as UTF-8: ﾃｽﾄ表 (C3 BD C4 95 5C in 932) reads as "ýĕ\\", 鄐功 (E0 A4 A5 5C
// in 950) as "थ\\"; their "\\" is the second byte of 表 and 功, never a folder step nor a "_". A host
// name is UTF-8 where its bytes are, else the code page's own bytes; bytes whose UTF-8 reading holds
// a "\\" and a character the code page lacks, where the code page reads no "\\" of its own, are
// the code page's kept as its bytes (ﾃｽﾄ表 saved under LC_ALL=C).
TEST(ZipArchive, EntryNamesAreSpelledInUtf8FromTheirSide) {
  struct Case {
    unsigned codePage;
    bool host;
    const char* path;
    const char* name;
  };
  const bool vbText = false, host = true;
  const Case cases[] = {
      {932, vbText, "C:\\App\\\xC3\xBD\xC4\x95\x5C.bas", "App/ﾃｽﾄ表.bas"},
      {932, vbText, "/tmp/\xC3\x95\x5C\\\xC3\xBD\xC4\x95\x5C\\Form1.frm", "tmp/ﾃ表/ﾃｽﾄ表/Form1.frm"},
      {932, vbText, "/tmp/J/\x83\x5C\x81\x5B\x83\x67.bas", "tmp/J/ソート.bas"},
      {932, vbText, "\xC3\x95\x5C\\..\\\x95\x5C\x8E\xA6.vbp", "表示.vbp"},
      {950, vbText, "C:\\\xE0\xA4\xA5\x5C\\\xB3\x5C.bas", "鄐功/許.bas"},
      {932, host, "/tmp/J/\x83\x5C\x81\x5B\x83\x67.bas", "tmp/J/ソート.bas"},
      {932, host, "/tmp/J/\xE3\x83\x86\\x.bas", "tmp/J/テ_x.bas"},
      {932, host, "/tmp/\xC3\xBD\xC4\x95\x5C.bas", "tmp/ﾃｽﾄ表.bas"},
      {1252, host, "/tmp/\xC3\xBD\xC4\x95\x5C.bas", "tmp/\xC3\xBD\xC4\x95_.bas"},
      {950, host, "/tmp/\xA5\x5C\xAF\xE0.bas", "tmp/功能.bas"},
  };
  for (const Case& c : cases) {
    const qvtest::CodePageInForce page(c.codePage);
    EXPECT_EQ((c.host ? vbzip::EntryName(fs::path(c.path)) : vbzip::EntryName(std::string_view(c.path))).bytes, c.name) << c.codePage << " " << c.name;
  }
}

class ZipWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (vb::TempFolder() / "qv-zip-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    std::ofstream(dir / "a.txt") << std::string(5000, 'a');
    std::ofstream(dir / "b.txt") << "b";
  }
  void TearDown() override { fs::remove_all(dir); }

  long Count(const fs::path& archive) {
    int error = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!z) return -1;
    long n = static_cast<long>(zip_get_num_entries(z, 0));
    zip_close(z);
    return n;
  }

  fs::path dir;
};

TEST_F(ZipWrite, ReplacesAnArchiveOnlyWithACompleteOne) {
  const fs::path archive = dir / "out.zip";
  std::vector<int> progress;
  vbzip::WriteArchive(archive, {{dir / "a.txt", vb::Utf8Text("a.txt")}, {dir / "b.txt", vb::Utf8Text("b.txt")}}, 9,
                      [&](int p) { progress.push_back(p); });
  EXPECT_EQ(Count(archive), 2);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), 0);
  EXPECT_EQ(progress.back(), 100);
  const std::string before = vb::ReadFileBytes(archive);

  try {
    vbzip::WriteArchive(archive, {{dir / "b.txt", vb::Utf8Text("b.txt")}, {dir / "gone.txt", vb::Utf8Text("gone.txt")}}, 5);
    FAIL() << "a missing file must fail the archive";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number, 53);
  }
  EXPECT_EQ(vb::ReadFileBytes(archive), before);
  long files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 3);  // nothing left aside

  vb::SetReadOnly(archive, true);
  try {
    vbzip::WriteArchive(archive, {{dir / "b.txt", vb::Utf8Text("b.txt")}}, 0);
    FAIL() << "a read-only archive must be kept";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number, 75);
  }
  EXPECT_EQ(vb::ReadFileBytes(archive), before);
}

// A file whose name holds a control character (ESC, as a hostile checkout can name one) is backed
// up with the rest, stored under its own bytes: libzip refuses such a name flagged as UTF-8.
TEST_F(ZipWrite, AFileNamedWithAControlCharacterIsStoredWithTheRest) {
  const std::string named = "e\x1B[31mx.bas";
  std::ofstream(dir / named) << "Attribute VB_Name = \"x\"";
  const fs::path archive = dir / "out.zip";
  vbzip::WriteArchive(archive, {{dir / "a.txt", vb::Utf8Text("a.txt")}, {dir / named, vb::Utf8Text("App/" + named)}, {dir / "b.txt", vb::Utf8Text("b.txt")}}, 6);
  int error = 0;
  zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  ASSERT_NE(z, nullptr);
  std::vector<std::string> names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) names.push_back(zip_get_name(z, i, ZIP_FL_ENC_RAW));
  zip_close(z);
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "App/" + named, "b.txt"}));
}

// A full disk is told as one whichever of libzip's steps met it; other refusals by the system
// read as their cause where a write met them, and the rest as a device error.
TEST(ZipArchive, FailuresToFinishAnArchiveReadAsTheirCause) {
  struct Case {
    int zip, system;
    long number;
  };
  const Case cases[] = {
      {ZIP_ER_SEEK, ENOSPC, vb::vbErrDiskFull},  {ZIP_ER_TELL, EFBIG, vb::vbErrDiskFull},
      {ZIP_ER_WRITE, EDQUOT, vb::vbErrDiskFull}, {ZIP_ER_CLOSE, EACCES, vb::vbErrPermissionDenied},
      {ZIP_ER_SEEK, EIO, vb::vbErrDeviceIO},     {ZIP_ER_INTERNAL, 0, vb::vbErrDeviceIO},
  };
  for (const Case& c : cases) {
    const vb::VbError e = vbzip::ArchiveError(c.zip, c.system, "/x/out.zip", "why");
    EXPECT_EQ(e.Number, c.number) << c.zip << " " << c.system;
  }
  EXPECT_EQ(vbzip::ArchiveError(ZIP_ER_SEEK, ENOSPC, "/x/out.zip", "").Description, "Disk full: /x/out.zip");
}

// Ctrl+C while the archive is written ends the run by the signal and leaves nothing beside the
// archive: neither the file the backup writes first nor the one the library writes it through.
// The run is one at a terminal, whatever the suite's own (a background job ignores SIGINT), and
// one the signal did not end gives up after a while rather than waiting for ever.
TEST_F(ZipWrite, ASignalDuringTheBackupLeavesNoTemporaryFile) {
  std::ofstream(dir / "Backup.zip") << "the old backup";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGINT, SIG_DFL);
    ::alarm(30);
    vb::CleanUpOnEndingSignals();
    int calls = 0;
    vbzip::WriteArchive(dir / "Backup.zip", {{dir / "a.txt", vb::Utf8Text("a.txt")}, {dir / "b.txt", vb::Utf8Text("b.txt")}}, 9, [&](int) {
      if (++calls < 2) return;  // the first comes before the library writes
      ::kill(::getpid(), SIGINT);
      for (;;) ::pause();
    });
    ::_exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Backup.zip", "a.txt", "b.txt"}));
}

}  // namespace
