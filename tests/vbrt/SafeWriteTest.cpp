// What a write cut short leaves, and what the next open makes of it: a file with two names is
// written in place, cut first to the part the old and new text share, and a kill half-way
// through the rest leaves a head of the new text under both names.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ErrorOf.h"
#include "support/SessionHalfWay.h"
#include "support/WriteLimits.h"
#include "support/Writable.h"
#include "vbrt/edge/Environment.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/files/SafeWriteInPlace.h"
#include "vbrt/files/TempFolder.h"

namespace {

using namespace vb;
using qvtest::ErrorOf;

const std::string kOld = "Attribute VB_Name = \"modS\"\r\n' the old text, which is the longer of the two\r\n";
const std::string kNew = "Attribute VB_Name = \"modS\"\r\n' the new text\r\n";
// What a kill half-way through the write of `text` over `old` leaves.
std::string HalfWritten(const std::string& old, const std::string& text) {
  std::size_t shared = 0;
  while (shared < old.size() && shared < text.size() && old[shared] == text[shared]) ++shared;
  return text.substr(0, shared + (text.size() - shared) / 2);
}
const std::string kTorn = HalfWritten(kOld, kNew);
// An old text that is a head of the new one: a kill before the write's first byte leaves it whole.
const std::string kHead = kNew.substr(0, kNew.size() - 1);
// Field `i` of a record's name, "DEVICE-INODE-BIRTH-BEGUN-RANDOM".
std::string Field(const std::string& name, std::size_t i) {
  std::size_t at = 0;
  for (std::size_t k = 0; k < i; ++k) at = name.find('-', at) + 1;
  return name.substr(at, name.find('-', at) - at);
}
// A new text of several blocks.
const std::string kLong = [] {
  std::string text = kNew;
  for (int i = 0; text.size() < 14000; ++i) text += "' line " + std::to_string(i) + " of a long module, past many blocks\r\n";
  return text;
}();
// kLong as a power cut can leave it: `zeros` zero bytes from `at`, the file `size` bytes long.
std::string Zeroed(std::size_t at, std::size_t zeros, std::size_t size) {
  std::string text = kLong.substr(0, size);
  text.replace(at, zeros, std::string(zeros, '\0'));
  return text;
}

class SafeWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = vb::TempFolder() / ("qv-safewrite-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "App");
    fs::create_directories(root / "Other");
    fs::create_directories(root / "data");
    if (const char* data = std::getenv("XDG_DATA_HOME")) savedData = data;
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  }
  void TearDown() override {
    if (savedData.empty())
      ::unsetenv("XDG_DATA_HOME");
    else
      ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    qvtest::MakeWritable(root);
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  static void Put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  static std::string Get(const fs::path& p) { return ReadFileBytes(p); }
  static std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // `name` (modS.bas) in App with a second name in Other, whose write of `text` over `old` a kill
  // cut short.
  // `opened`: the names the writing session opened the file by first.
  void CutAWriteShort(const std::string& text = kNew, const std::string& name = "modS.bas",
                      const std::string& old = kOld, const std::vector<fs::path>& opened = {}) {
    Put(root / "App" / name, old);
    fs::create_hard_link(root / "App" / name, root / "Other" / name);
    KillAWriteHalfWay(root / "App" / name, text, opened);
    ASSERT_EQ(Get(root / "Other" / name), HalfWritten(old, text));
    // Nothing of it beside the file but its mark, which tells any other user's open of the cut.
    ASSERT_EQ(Names(root / "App"), Marked(name));
  }
  // A folder's names where `name` is a file whose save was cut short: it and its mark.
  static std::vector<std::string> Marked(const std::string& name) {
    std::vector<std::string> names{"." + name.substr(0, std::min<std::size_t>(name.size(), 248)) + ".qvcut", name};
    std::sort(names.begin(), names.end());
    return names;
  }
  // A session killed half-way through its write of `text` into `file`.
  static void KillAWriteHalfWay(const fs::path& file, const std::string& text, const std::vector<fs::path>& opened = {}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Opened as an open does: each file read once its leftovers are judged, the read waiting for
      // another session's save itself (and knowing the file's names) where no save was cut short.
      if (!opened.empty()) {
        const LeftWrites left = FinishWritesLeftFor(opened);
        for (const fs::path& file : opened) {
          FileStamp stamp;
          ReadFileBytes(file, stamp, left.readsWait);
        }
      }
      OnWriteInPlaceHalfWay([](const fs::path&) { ::kill(::getpid(), SIGKILL); });
      try {
        WriteFileAtomic(file, text);
      } catch (...) {
      }
      ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  }
  fs::path Records() const { return root / "data" / "qorvanette" / "unfinished writes"; }
  // What waits in the records' folders: the names of the records and kept texts, wherever they are;
  // not a record whose file is put right, kept for copies of the torn file alone ("-done").
  std::vector<std::string> Waiting() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto e = fs::recursive_directory_iterator(Records(), ec); !ec && e != fs::recursive_directory_iterator();
         e.increment(ec))
      if (e->is_directory() && (e->path().filename() == "names" || e->path().filename() == "links" ||
                                  e->path().filename() == "called"))
        e.disable_recursion_pending();  // the names records know their files by, their last parts, the files' own names
      else if (!e->is_directory() && !e->path().filename().string().ends_with("-done"))
        names.push_back(e->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The folder of the records of the one file that has any.
  fs::path FileRecords() const {
    std::vector<fs::path> folders;
    for (const auto& e : fs::directory_iterator(Records() / "files")) folders.push_back(e.path());
    EXPECT_EQ(folders.size(), 1u);
    return folders.empty() ? fs::path() : folders[0];
  }
  // The record's name with one of its dash-separated fields (0 the device, 2 the birth) moved on by one.
  static fs::path Renumbered(const fs::path& record, std::size_t field) {
    std::string name = record.filename().string();
    std::size_t at = 0;
    for (std::size_t i = 0; i < field; ++i) at = name.find('-', at) + 1;
    name.replace(at, name.find('-', at) - at, std::to_string(std::stoll(Field(name, field)) + 1));
    return record.parent_path() / name;
  }
  // The file's records as an earlier build wrote them: no names of the session's, in the folder
  // of them all, naming the file as a message shows it (`shown`, when given, in its place).
  void LeaveAsEarlierBuild(const std::optional<std::string>& shown = std::nullopt) const {
    const fs::path folder = FileRecords();
    for (const auto& e : fs::directory_iterator(folder)) {
      const std::string bytes = Get(e.path());
      const std::size_t name = bytes.find('\n') + 1, sizes = bytes.find('\n', name) + 1;
      const std::size_t end = bytes.find('\n', sizes);
      // "OLD TEXT CHANGED NAMESIZE ...", of which that build wrote the first three.
      std::istringstream line(bytes.substr(sizes, end - sizes));
      std::string oldSize, textSize, changed;
      std::size_t named = 0;
      line >> oldSize >> textSize >> changed >> named;
      Put(Records() / e.path().filename(), "Qorvanette unfinished write 1\n" +
                                               (shown ? *shown + "\n" : bytes.substr(name, sizes - name)) + oldSize +
                                               " " + textSize + " " + changed + "\n" + bytes.substr(end + 1 + named));
      fs::remove(e.path());
    }
    fs::remove(folder);
  }
  // A record of Many/modN.bas, a file that is there, which no open of it has judged yet.
  void PlantARecordOfAFileThere(int n) const {
    fs::create_directories(root / "Many");
    const fs::path file = root / "Many" / ("mod" + std::to_string(n) + ".bas");
    Put(file, "' x\r\n");
    const std::optional<detail::Identity> id = detail::IdentityOf(file);
    ASSERT_TRUE(id);
    const fs::path folder = detail::FolderOfRecords(*id);
    fs::create_directories(folder);
    const std::string name = file.string();
    Put(folder / (id->Key() + "1-1"), "Qorvanette unfinished write 2\n" + name + "\n1 1 0 " +
                                          std::to_string(name.size() + 1) + "\n" + name + '\0' + "ab");
  }
  // The file's records, and their folder, named with one field moved on by one (see Renumbered).
  void RenumberRecords(std::size_t field) const {
    const fs::path folder = FileRecords();
    for (const auto& e : fs::directory_iterator(folder)) fs::rename(e.path(), Renumbered(e.path(), field));
    fs::path renamed = Renumbered(folder.string() + "-0", field);
    fs::rename(folder, renamed.string().substr(0, renamed.string().size() - 2));
  }

  fs::path root;
  std::string savedData;
};

// One table over what an open finds after a write in place was cut short: the whole new text
// goes back only while the file holds what the cut left (a head of the new text, or of the old
// one as it was being written back, no shorter than the part the two share, zeros where a power
// cut lost bytes past that part), found from either of its names; a text the user put there
// since, the old text whole included, stays, and the new one is kept and named; a write killed
// before its first byte just loses its record; a save that landed since, in place or written
// aside, leaves nothing to put back; a record of another file (another device or birth on the
// same inode) is never this file's: one of another birth stays, its file having had a name the
// writing session never opened it by, which may lead to it still.
TEST_F(SafeWriteTest, ACutShortWriteIsFinishedOnlyWhileTheFileHoldsWhatTheCutLeft) {
  struct Row {
    const char* name;
    std::function<void(const fs::path& app, const fs::path& other)> after;  // what happened since the cut
    const char* openedAs;  // the name the next open comes through
    std::string holds;     // what both names hold afterwards
    const char* told;      // the start of what was told, after the file's name
    std::string old = kOld, text = kNew;  // the texts of the write cut short
    bool recordStays = false;             // the record is not this file's and waits
  };
  const Row rows[] = {
      {"torn, opened by the name written", nullptr, "App", kNew, " was left half-written by a save cut short; its whole"},
      {"torn, opened by the other name", nullptr, "Other", kNew, " was left half-written by a save cut short; its whole"},
      {"the old text whole again", [](const fs::path& app, const fs::path&) { Put(app, kOld); }, "App", kOld,
       " was changed since a save of it was cut short and is kept as it is; the text"},
      {"changed since in another editor",
       [](const fs::path& app, const fs::path&) { Put(app, "' the user's fix\r\n"); }, "Other",
       "' the user's fix\r\n", " was changed since a save of it was cut short and is kept as it is; the text"},
      {"a put-back that failed, then a save that landed",
       [](const fs::path& app, const fs::path&) {
         FailWritesInto(app, 4);
         const LeftWrites left = FinishWritesLeftFor({app});
         FailWritesInto(app, 0, 0);
         ASSERT_EQ(left.held.size(), 1u);
         ASSERT_EQ(Get(app), kNew.substr(0, kTorn.size() + 4));
         WriteFileAtomic(app, "' saved later\r\n");
       },
       "Other", "' saved later\r\n", nullptr},
      {"a head of the new text, the rest of its block not landed (zeros)",
       [](const fs::path& app, const fs::path&) { Put(app, kTorn + std::string(3, '\0')); }, "App", kNew,
       " was left half-written by a save cut short; its whole"},
      {"a head of the old text, its write-back cut short",
       [&](const fs::path& app, const fs::path&) {
         // A save that failed half-way and failed again as it wrote the old text back.
         fs::remove_all(root / "data");
         Put(app, kOld);
         FailWritesInto(app, 4, 2);
         EXPECT_EQ(ErrorOf([&] { WriteFileAtomic(app, kNew); }), vbErrDeviceIO);
         FailWritesInto(app, 0, 0);
         ASSERT_EQ(Get(app), kOld.substr(0, kNew.find("new") + 4));  // 4 bytes past the shared part
       },
       "App", kNew, " was left half-written by a save cut short; its whole"},
      {"a head of the old text, no write-back begun: the user's",
       [](const fs::path& app, const fs::path&) { Put(app, kOld.substr(0, kTorn.size())); }, "App",
       kOld.substr(0, kTorn.size()), " was changed since a save of it was cut short and is kept as it is; the text"},
      {"shorter than the part both texts share",
       [](const fs::path& app, const fs::path&) { Put(app, kNew.substr(0, 10)); }, "App", kNew.substr(0, 10),
       " was changed since a save of it was cut short and is kept as it is; the text"},
      {"a head of the new text, then a byte of another's",
       [](const fs::path& app, const fs::path&) { Put(app, kTorn + "X"); }, "App", kTorn + "X",
       " was changed since a save of it was cut short and is kept as it is; the text"},
      {"the new text whole already",
       [](const fs::path& app, const fs::path&) { Put(app, kNew); }, "App", kNew, nullptr},
      {"the new text whole, and read-only since",
       [](const fs::path& app, const fs::path&) {
         Put(app, kNew);
         fs::permissions(app, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
       },
       "Other", kNew, nullptr},
      {"killed before its first byte: the old text whole, untouched", nullptr, "Other", kHead, nullptr, kHead},
      {"the old text, a head of the new, put back whole since",
       [](const fs::path& app, const fs::path&) { Put(app, kHead); }, "App", kHead,
       " was changed since a save of it was cut short and is kept as it is; the text", kHead},
      {"zeros over the last two blocks",
       [](const fs::path& app, const fs::path&) { Put(app, Zeroed(kLong.size() - 8192, 8192, kLong.size())); }, "App",
       kLong, " was left half-written by a save cut short; its whole", kOld, kLong},
      {"zeros over a block's length across a block boundary, the text's bytes after them",
       [](const fs::path& app, const fs::path&) { Put(app, Zeroed(6000, 4096, 12000)); }, "App", kLong,
       " was left half-written by a save cut short; its whole", kOld, kLong},
      {"zeros, then a byte of another's",
       [](const fs::path& app, const fs::path&) {
         std::string text = Zeroed(6000, 4096, 12000);
         text[11000] = '#';
         Put(app, text);
       },
       "App", [] { std::string t = Zeroed(6000, 4096, 12000); t[11000] = '#'; return t; }(),
       " was changed since a save of it was cut short and is kept as it is; the text", kOld, kLong},
      {"a record of the same inode and birth on another device",
       [&](const fs::path&, const fs::path&) { RenumberRecords(0); },
       "App", kTorn, nullptr, kOld, kNew, true},
      {"a record of the same device and inode, another birth",
       [&](const fs::path&, const fs::path&) { RenumberRecords(2); },
       "Other", kTorn, nullptr, kOld, kNew, true},
      {"the other name gone, then a save that landed, written aside",
       [&](const fs::path& app, const fs::path& other) {
         fs::remove(other);
         WriteFileAtomic(app, "' saved later\r\n");
         fs::create_hard_link(app, other);
       },
       "App", "' saved later\r\n", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    qvtest::MakeWritable(root);
    fs::remove(root / "App" / "modS.bas");
    fs::remove(root / "Other" / "modS.bas");
    fs::remove_all(root / "data");
    CutAWriteShort(row.text, "modS.bas", row.old);
    const fs::path app = root / "App" / "modS.bas", other = root / "Other" / "modS.bas";
    if (row.after) row.after(app, other);
    const fs::path opened = root / row.openedAs / "modS.bas";
    const LeftWrites left = FinishWritesLeftFor({opened});
    EXPECT_TRUE(left.failed.empty()) << left.failed.front().Description;
    EXPECT_EQ(Get(app), row.holds);
    EXPECT_TRUE(fs::equivalent(app, other));
    if (!row.told) {
      EXPECT_TRUE(left.told.empty());
    } else {
      ASSERT_EQ(left.told.size(), 1u);
      EXPECT_EQ(left.told[0].substr(0, opened.string().size() + std::string(row.told).size()), opened.string() + row.told);
    }
    // A text the user's change kept is in a file of its own, named; nothing else is left waiting.
    const std::vector<std::string> waiting = Waiting();
    if (row.told && std::string(row.told).starts_with(" was changed since")) {
      ASSERT_EQ(waiting.size(), 1u);
      const fs::path kept = root / "data" / "qorvanette" / "unfinished writes" / waiting[0];
      EXPECT_NE(left.told[0].find(kept.string()), std::string::npos);
      EXPECT_EQ(Get(kept), row.text);
    } else if (row.recordStays) {
      ASSERT_EQ(waiting.size(), 1u);
      EXPECT_FALSE(waiting[0].starts_with("kept"));
    } else {
      EXPECT_TRUE(waiting.empty()) << waiting.front();
    }
    // A second open finds nothing more to do.
    const LeftWrites again = FinishWritesLeftFor({app, other});
    EXPECT_TRUE(again.told.empty() && again.failed.empty());
  }
}

// Two saves of one file, each cut short in turn (the second read what the first left), leave two
// records. The newest is judged first, whatever order the folder lists them in (here the older
// first, as in the runs that lost the newer text): its text is put back, and the older record,
// whose text that save replaced, is dropped without a word.
TEST_F(SafeWriteTest, TheNewestOfAFilesRecordsIsJudgedFirst) {
  const std::string head = "Attribute VB_Name = \"modS\"\r\n";
  const std::string old = head + "' old\r\n", first = head + "' " + std::string(200, 'a') + "\r\n";
  const std::string second = first.substr(0, first.size() - 5) + "' the second session's text, longer\r\n";
  CutAWriteShort(first, "modS.bas", old);
  const fs::path app = root / "App" / "modS.bas";
  KillAWriteHalfWay(app, second);
  const std::string left = Get(app);
  ASSERT_EQ(left, HalfWritten(HalfWritten(old, first), second));
  ASSERT_TRUE(first.starts_with(left));  // what the first record would take for its own cut
  std::vector<std::string> records = Names(FileRecords());
  ASSERT_EQ(records.size(), 2u);
  // The folder's order, not the names', decides which comes first when listed; names are moved
  // (their order kept) until the older is listed first.
  const auto begun = [](const std::string& name) { return std::stoull(Field(name, 3)); };
  std::sort(records.begin(), records.end(), [&](const auto& a, const auto& b) { return begun(a) < begun(b); });
  const auto olderListedFirst = [&] {
    for (const auto& e : fs::directory_iterator(FileRecords())) return e.path().filename() == records[0];
    return false;
  };
  for (int i = 0; i < 64 && !olderListedFirst(); ++i) {
    std::string& moved = records[i % 2];
    const std::string renamed = moved.substr(0, moved.rfind('-') + 1) + std::to_string(1000 + i);
    fs::rename(FileRecords() / moved, FileRecords() / renamed);
    moved = renamed;
  }
  ASSERT_TRUE(olderListedFirst());
  const LeftWrites found = FinishWritesLeftFor({root / "Other" / "modS.bas"});
  EXPECT_TRUE(found.failed.empty());
  ASSERT_EQ(found.told.size(), 1u);
  EXPECT_EQ(found.told[0], (root / "Other" / "modS.bas").string() +
                               " was left half-written by a save cut short; its whole new text is put back");
  EXPECT_EQ(Get(app), second);
  EXPECT_TRUE(Waiting().empty());
}

// Two saves of one file cut short in turn, their records in shapes other than this build's own
// fresh pair, each listed first and last by the folder: names an earlier build gave (no order of
// their own: the record written last is the newer), an order that can go no higher (a clock once
// far ahead, a record from elsewhere), and a second save killed before its first byte whose file
// has been made read-only and writable again since (a check-in and a check-out). Each time the newer save's text, or, where it never
// began, the first save's, is what the file holds afterwards, and nothing is left waiting.
TEST_F(SafeWriteTest, TheNewerOfTwoRecordsWinsWhateverTheirNamesAndOrder) {
  const std::string head = "Attribute VB_Name = \"modS\"\r\n";
  const std::string old = head + "' old\r\n", first = head + "' " + std::string(200, 'a') + "\r\n";
  const std::string second = first.substr(0, first.size() - 5) + "' the second session's text, longer\r\n";
  // A record's name up to its order: "DEVICE-INODE-BIRTH-".
  const auto key = [](const std::string& name) {
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) at = name.find('-', at) + 1;
    return name.substr(0, at);
  };
  const auto renameEach = [&](const std::function<std::string(const std::string&)>& to) {
    for (const auto& name : Names(FileRecords())) fs::rename(FileRecords() / name, FileRecords() / to(name));
  };
  struct Row {
    const char* name;
    std::function<void()> betweenSaves;  // after the first cut
    bool secondBegins;                   // the second save wrote a byte before its kill
    std::function<void()> afterSaves;
  };
  const fs::path app = root / "App" / "modS.bas";
  const Row rows[] = {
      {"names an earlier build gave", nullptr, true,
       [&] {
         renameEach([&](const std::string& name) {
           return key(name) + name.substr(name.rfind('-') + 1);
         });
       }},
      {"the first record's order as high as it goes", [&] {
         renameEach([&](const std::string& name) {
           return key(name) + "18446744073709551615" + name.substr(name.rfind('-'));
         });
       }, true, nullptr},
      {"the second save killed before its first byte, the file checked in and out since", nullptr, false,
       [&] {
         fs::permissions(app, fs::perms::owner_write, fs::perm_options::remove);
         fs::permissions(app, fs::perms::owner_write, fs::perm_options::add);
       }},
  };
  for (const Row& row : rows) {
    for (const bool newerFirst : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (newerFirst ? ", the newer listed first" : ", the older listed first"));
      qvtest::MakeWritable(root);
      fs::remove(app);
      fs::remove(root / "Other" / "modS.bas");
      fs::remove_all(root / "data");
      CutAWriteShort(first, "modS.bas", old);
      if (row.betweenSaves) row.betweenSaves();
      const std::string torn = Get(app);
      const std::string text = row.secondBegins ? second : torn + "\n";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      KillAWriteHalfWay(app, text);
      ASSERT_EQ(Get(app) == torn, !row.secondBegins);
      ASSERT_EQ(Names(FileRecords()).size(), 2u);
      // Which is newer, by when each was written: renames keep it.
      const auto written = [&](const std::string& name) { return fs::last_write_time(FileRecords() / name); };
      if (row.afterSaves) row.afterSaves();
      for (int i = 0; i < 200; ++i) {
        std::vector<std::string> listed;
        for (const auto& e : fs::directory_iterator(FileRecords())) listed.push_back(e.path().filename().string());
        ASSERT_EQ(listed.size(), 2u);
        if ((written(listed[0]) > written(listed[1])) == newerFirst) break;
        const std::string& moved = listed[i % 2];
        fs::rename(FileRecords() / moved, FileRecords() / (moved.substr(0, moved.rfind('-') + 1) + std::to_string(1000 + i)));
      }
      const LeftWrites found = FinishWritesLeftFor({root / "Other" / "modS.bas"});
      EXPECT_TRUE(found.failed.empty());
      EXPECT_EQ(Get(app), row.secondBegins ? second : first);
      EXPECT_FALSE(found.told.empty());
      EXPECT_EQ(found.told.back(), (root / "Other" / "modS.bas").string() +
                                      " was left half-written by a save cut short; its whole new text is put back");
      for (const auto& name : Waiting()) EXPECT_TRUE(name.starts_with("kept ")) << name;
    }
  }
}

// A records folder that cannot take a record (a file in its place here; read-only or full alike)
// fails the save of a file with more than one name before a byte is written: the error names the
// folder, not the module, whose disk is fine, and says nothing was written: the module keeps its
// bytes and the time it was written (the room reserved for the text changes only its ctime), and
// the next write, once the folder can take records, goes ahead.
TEST_F(SafeWriteTest, ARecordsFolderThatCannotBeWrittenIsNamed) {
  const fs::path app = root / "App" / "modS.bas";
  Put(app, kOld);
  fs::create_hard_link(app, root / "Other" / "modS.bas");
  const std::optional<FileStamp> stamp = StampOf(app);
  fs::create_directories(Records().parent_path());
  Put(Records(), "a file where the folder should be");
  std::string description;
  EXPECT_EQ(ErrorOf([&] { WriteFileAtomic(app, kNew); }, &description), vbErrPathNotFound);
  EXPECT_EQ(description, "Path not found: " + Records().string() +
                             ", the folder of the records of saves in place, could not take the record of this save of " +
                             app.string() + " (a file with more than one name, hard links, written in place). Nothing was written");
  EXPECT_EQ(Get(root / "Other" / "modS.bas"), kOld);
  ASSERT_TRUE(StampOf(app) && stamp);
  EXPECT_EQ(StampOf(app)->Modified, stamp->Modified);
  EXPECT_TRUE(fs::equivalent(app, root / "Other" / "modS.bas"));
  EXPECT_EQ(Names(root / "App"), std::vector<std::string>{"modS.bas"});
  fs::remove(Records());
  const FileStamp written = WriteFileAtomic(app, kNew);
  EXPECT_EQ(StampOf(root / "Other" / "modS.bas"), written);
  EXPECT_EQ(Get(root / "Other" / "modS.bas"), kNew);
  // A disk that takes no new folder (read-only) is told as such, not as a folder missing.
  const fs::path readOnly = "/sys/qv-data";
  ::setenv("XDG_DATA_HOME", readOnly.c_str(), 1);
  EXPECT_EQ(ErrorOf([&] { WriteFileAtomic(app, kOld); }, &description), vbErrPermissionDenied);
  EXPECT_TRUE(description.starts_with("Permission denied: " + (readOnly / "qorvanette" / "unfinished writes").string() +
                                      ", the folder of the records"))
      << description;
  EXPECT_EQ(Get(app), kNew);
}

// A file with two names in a folder that takes no new file (the mark that tells other users' opens
// of the save can't be made beside it) is not written: the refusal names the mark's place and the
// system's reason, and no record of the save is left. Once the folder takes it, the save goes.
TEST_F(SafeWriteTest, AWriteInPlaceWhoseMarkCantBeMadeWritesNothing) {
  const fs::path app = root / "App" / "modS.bas";
  Put(app, kOld);
  fs::create_hard_link(app, root / "Other" / "modS.bas");
  std::string description;
  {
    qvtest::UnwritableFolder locked(root / "App");
    ASSERT_TRUE(locked.Holds());
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomic(app, kNew); }, &description), vbErrPermissionDenied);
  }
  const std::string why = ::geteuid() == 0 ? "Operation not permitted" : "Permission denied";
  EXPECT_EQ(description, "Permission denied: " + (root / "App" / ".modS.bas.qvcut").string() + ", which marks this save of " +
                             app.string() + " (a file with more than one name, hard links, written in place) for any "
                             "other user's open should it be cut short, could not be made in its folder (" + why +
                             "). Nothing was written");
  EXPECT_EQ(Get(root / "Other" / "modS.bas"), kOld);
  EXPECT_TRUE(fs::is_empty(Records() / "files"));
  WriteFileAtomic(app, kNew);
  EXPECT_EQ(Get(root / "Other" / "modS.bas"), kNew);
  EXPECT_EQ(Names(root / "App"), std::vector<std::string>{"modS.bas"});
}

// A session ended once it put a cut write's text back, before it told so: the next open tells it,
// from either name, once, and nothing waits after.
TEST_F(SafeWriteTest, APutBackIsToldEvenWhenTheSessionThatPutItBackEnded) {
  CutAWriteShort();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    OnTextPutBack([](const fs::path&) { ::kill(::getpid(), SIGKILL); });
    FinishWritesLeftFor({root / "Other" / "modS.bas"});
    ::_exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  ASSERT_EQ(Get(root / "App" / "modS.bas"), kNew);
  const LeftWrites found = FinishWritesLeftFor({root / "App" / "modS.bas"});
  EXPECT_TRUE(found.failed.empty());
  EXPECT_EQ(found.told, std::vector<std::string>{(root / "App" / "modS.bas").string() +
                                                 " was left half-written by a save cut short; its whole new text is put back"});
  EXPECT_EQ(Get(root / "Other" / "modS.bas"), kNew);
  EXPECT_TRUE(Waiting().empty());
  EXPECT_TRUE(FinishWritesLeftFor({root / "Other" / "modS.bas"}).told.empty());
}

// A text that is the head of the one it replaces: a kill anywhere in its write leaves the file
// holding something other than the old text, so that an old text whole is always the user's.
TEST_F(SafeWriteTest, AWriteInPlaceCutShortNeverLeavesTheOldTextWhole) {
  const std::string head = kOld.substr(0, 40);
  CutAWriteShort(head);
  EXPECT_EQ(Get(root / "Other" / "modS.bas"), head);
  const LeftWrites left = FinishWritesLeftFor({root / "App" / "modS.bas"});
  EXPECT_TRUE(left.told.empty() && left.failed.empty());
  EXPECT_TRUE(Waiting().empty());
}

// Two sessions at once: while one writes (a module in place, another aside in a batch not yet
// committed), the other's open leaves what the writes hold, says so, refuses the module it could
// not wait for, and the writes then land.
TEST_F(SafeWriteTest, AnOpenLeavesAnotherSessionsWritesInProgress) {
  const fs::path app = root / "App";
  Put(app / "modS.bas", kOld);
  fs::create_hard_link(app / "modS.bas", root / "Other" / "modS.bas");
  Put(app / "Module1.bas", "' old\r\n");
  qvtest::SessionHalfWay other([&] {
    WriteBatch batch;
    WriteFileAtomic(app / "Module1.bas", "' new\r\n");
    WriteFileAtomic(app / "modS.bas", kNew);
    batch.Commit();
  });
  ASSERT_TRUE(other.Started());
  WaitForOtherSavesUpTo(std::chrono::milliseconds(100));
  const LeftWrites left = FinishWritesLeftFor({app / "Module1.bas", app / "modS.bas"});
  WaitForOtherSavesUpTo(std::chrono::minutes(1));
  const std::vector<std::string> hidden = Names(app);
  EXPECT_EQ(other.Finish(), 0);
  EXPECT_TRUE(left.failed.empty());
  ASSERT_EQ(left.told.size(), 1u);
  EXPECT_NE(left.told[0].find(", is being written by another session and is left as it is"), std::string::npos)
      << left.told[0];
  ASSERT_EQ(left.held.size(), 1u);
  EXPECT_EQ(left.held[0].file, app / "modS.bas");
  EXPECT_EQ(left.held[0].error.Description, "Path/File access error: " + (app / "modS.bas").string() +
                                                " is being saved by another session and was not opened; open it "
                                                "again once that save is done");
  EXPECT_EQ(hidden.size(), 4u);  // the text written aside stayed, and the module's mark
  EXPECT_EQ(Get(app / "Module1.bas"), "' new\r\n");
  EXPECT_EQ(Get(root / "Other" / "modS.bas"), kNew);
  EXPECT_EQ(Names(app), (std::vector<std::string>{"Module1.bas", "modS.bas"}));
  EXPECT_TRUE(Waiting().empty());
}

// Two sessions saving one file with two names at once: while one writes it in place, the other's
// write of it, through either name, kept waiting past its limit, is refused and writes nothing,
// and its open, kept waiting too, leaves the file and what the cut of an earlier save left be and
// refuses to read it; the first write then lands whole under both names.
TEST_F(SafeWriteTest, AWriteInPlaceUnderWayKeepsOtherSessionsOffTheFile) {
  CutAWriteShort();  // an earlier save's record, which the open would put back
  const fs::path app = root / "App" / "modS.bas", other = root / "Other" / "modS.bas";
  const std::string text = "Attribute VB_Name = \"modS\"\r\n' the first session's text\r\n";
  qvtest::SessionHalfWay first([&] { WriteFileAtomic(app, text); });
  ASSERT_TRUE(first.Started());
  std::string byApp, byOther;
  WaitForOtherSavesUpTo(std::chrono::milliseconds(100));
  const long appError = ErrorOf([&] { WriteFileAtomic(app, "' the second session's\r\n"); }, &byApp);
  const long otherError = ErrorOf([&] { WriteFileAtomic(other, "' the second session's\r\n"); }, &byOther);
  const LeftWrites left = FinishWritesLeftFor({other});
  WaitForOtherSavesUpTo(std::chrono::minutes(1));
  const std::string afterOpen = Get(other);
  EXPECT_EQ(first.Finish(), 0);
  EXPECT_EQ(appError, vbErrPathFileAccess);
  EXPECT_EQ(byApp, "Path/File access error: " + app.string() + " is being saved by another session. Nothing was written");
  EXPECT_EQ(otherError, vbErrPathFileAccess);
  EXPECT_TRUE(left.failed.empty() && left.told.empty());
  ASSERT_EQ(left.held.size(), 1u);
  EXPECT_EQ(left.held[0].file, other);
  EXPECT_EQ(left.held[0].error.Number, vbErrPathFileAccess);
  EXPECT_EQ(afterOpen, HalfWritten(kOld, text));  // nothing written by the open
  EXPECT_EQ(Get(app), text);
  EXPECT_TRUE(fs::equivalent(app, other));
  EXPECT_TRUE(Waiting().empty());
}

// An open with no record of the save under way (another user's, or this user's under another
// home) of a module of two names waits for that save as its own user's open does: the module is
// neither refused as cut short nor stripped of the save's mark while the save writes it.
TEST_F(SafeWriteTest, AnOpenWithoutTheRecordWaitsForAWriteInPlaceUnderWay) {
  const fs::path app = root / "App" / "modS.bas", other = root / "Other" / "modS.bas";
  Put(app, kOld);
  fs::create_hard_link(app, other);
  qvtest::SessionHalfWay first([&] { WriteFileAtomic(app, kNew); });
  ASSERT_TRUE(first.Started());
  fs::create_directories(root / "elsewhere");
  ::setenv("XDG_DATA_HOME", (root / "elsewhere").c_str(), 1);
  WaitForOtherSavesUpTo(std::chrono::milliseconds(100));
  const LeftWrites left = FinishWritesLeftFor({app});
  std::string refusal;
  if (left.held.empty() && left.failed.empty())
    ErrorOf([&] {
      FileStamp stamp;
      ReadFileBytes(app, stamp, left.readsWait);
    }, &refusal);
  else if (!left.held.empty())
    refusal = left.held[0].error.Description;
  const bool markStayed = fs::exists(root / "App" / ".modS.bas.qvcut");
  WaitForOtherSavesUpTo(std::chrono::minutes(1));
  EXPECT_EQ(first.Finish(), 0);
  EXPECT_EQ(refusal, "Path/File access error: " + app.string() +
                         " is being saved by another session and was not opened; open it again once that save is done");
  EXPECT_TRUE(markStayed);
  EXPECT_EQ(Get(other), kNew);
  EXPECT_EQ(Names(root / "App"), std::vector<std::string>{"modS.bas"});
}

// One wait for the whole of an open, however its reads nest (a project's read within a group's
// open): two files, each held half-way through another session's save, cost the open the limit
// once in all, and both are refused.
TEST_F(SafeWriteTest, AnOpenWaitsOnceForAllTheFilesOtherSessionsHold) {
  const fs::path app = root / "App", other = root / "Other";
  for (const char* name : {"modS.bas", "modT.bas"}) {
    Put(app / name, kOld);
    fs::create_hard_link(app / name, other / name);
  }
  qvtest::SessionHalfWay first([&] { WriteFileAtomic(app / "modS.bas", kNew); });
  ASSERT_TRUE(first.Started());
  qvtest::SessionHalfWay second([&] { WriteFileAtomic(app / "modT.bas", kNew); });
  ASSERT_TRUE(second.Started());
  constexpr auto kLimit = std::chrono::milliseconds(400);
  WaitForOtherSavesUpTo(kLimit);
  for (const bool nested : {false, true}) {
    SCOPED_TRACE(nested ? "the first read within a nested open" : "both reads in one open");
    std::size_t held = 0;
    const auto began = std::chrono::steady_clock::now();
    {
      const OneWaitPerOpen open;
      if (nested) {
        const OneWaitPerOpen project;
        held += FinishWritesLeftFor({other / "modS.bas"}).held.size();
      } else {
        held += FinishWritesLeftFor({other / "modS.bas"}).held.size();
      }
      held += FinishWritesLeftFor({other / "modT.bas"}).held.size();
    }
    const auto waited = std::chrono::steady_clock::now() - began;
    EXPECT_EQ(held, 2u);
    EXPECT_GE(waited, kLimit);
    EXPECT_LT(waited, kLimit * 3 / 2);
  }
  WaitForOtherSavesUpTo(std::chrono::minutes(1));
  EXPECT_EQ(first.Finish(), 0);
  EXPECT_EQ(second.Finish(), 0);
}

// An open that meets another session's write in place waits for it: once that write ends (here
// while the open waits, through either name), the file is judged and read whole, never torn; so
// is a form whose binary file is the one being written.
TEST_F(SafeWriteTest, AnOpenWaitsForAnotherSessionsWriteInPlaceToEnd) {
  const fs::path app = root / "App", other = root / "Other";
  Put(app / "modS.bas", kOld);
  fs::create_hard_link(app / "modS.bas", other / "modS.bas");
  Put(app / "Form1.frm", "VERSION 5.00\r\n");
  Put(app / "Form1.frx", kOld);
  fs::create_hard_link(app / "Form1.frx", other / "Form1.frx");
  struct Row {
    fs::path written, opened, read;
  };
  for (const Row& row : {Row{app / "modS.bas", other / "modS.bas", other / "modS.bas"},
                         Row{other / "modS.bas", app / "modS.bas", app / "modS.bas"},
                         Row{app / "Form1.frx", app / "Form1.frm", other / "Form1.frx"}}) {
    SCOPED_TRACE(row.written.string());
    Put(row.read, kOld);
    qvtest::SessionHalfWay session([&] { WriteFileAtomic(row.written, kNew); });
    ASSERT_TRUE(session.Started());
    int status = -1;
    // Let go a little after the open began to wait; the open reads the same whenever it lands.
    std::thread ends([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      status = session.Finish();
    });
    const LeftWrites left = FinishWritesLeftFor({row.opened});
    const std::string read = Get(row.read);
    ends.join();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(left.told.empty() && left.failed.empty() && left.held.empty());
    EXPECT_EQ(read, kNew);
  }
  EXPECT_TRUE(Waiting().empty());
}

// A file with two names too large for its record to be read back (a sparse file of 1 GiB here)
// is not rewritten in place: a clear error naming it, and nothing written, the record included.
TEST_F(SafeWriteTest, AWriteInPlaceBeyondWhatARecordHoldsIsRefused) {
  const fs::path big = root / "App" / "big.bas";
  Put(big, "");
  fs::resize_file(big, 1ULL << 30);
  fs::create_hard_link(big, root / "Other" / "big.bas");
  std::string description;
  EXPECT_EQ(ErrorOf([&] { WriteFileAtomic(big, "Attribute VB_Name = \"big\"\r\n"); }, &description),
            vbErrPathFileAccess);
  EXPECT_EQ(description, "Path/File access error: " + big.string() +
                             " has more than one name (hard links) and is too large to be rewritten in place safely: "
                             "its old and new text together pass 1 GiB. Nothing was written");
  EXPECT_EQ(fs::file_size(root / "Other" / "big.bas"), 1ULL << 30);
  EXPECT_EQ(ReadFileRange(big, 0, 4), std::string(4, '\0'));
  EXPECT_TRUE(Waiting().empty());
}

// The text a user's change kept aside has a name that fits beside a file of the longest name, and
// its record goes: a second open finds nothing more to do.
TEST_F(SafeWriteTest, TheTextKeptAsideFitsAFileOfTheLongestName) {
  const std::string name = std::string(246, 'M') + ".bas";
  CutAWriteShort(kNew, name);
  Put(root / "App" / name, "' the user's fix\r\n");
  const LeftWrites left = FinishWritesLeftFor({root / "App" / name});
  EXPECT_TRUE(left.failed.empty());
  ASSERT_EQ(left.told.size(), 1u);
  const std::vector<std::string> waiting = Waiting();
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_TRUE(waiting[0].ends_with(".txt")) << waiting[0];
  EXPECT_TRUE(left.told[0].ends_with("the text that save was writing is in " +
                                     (root / "data" / "qorvanette" / "unfinished writes" / waiting[0]).string()));
  EXPECT_EQ(Get(root / "data" / "qorvanette" / "unfinished writes" / waiting[0]), kNew);
  const LeftWrites again = FinishWritesLeftFor({root / "App" / name});
  EXPECT_TRUE(again.told.empty() && again.failed.empty());
  EXPECT_EQ(Get(root / "Other" / name), "' the user's fix\r\n");
}

// A form's binary file in another case than the form's (FORM1.FRX beside Form1.frm) is the
// form's all the same: what a save of it left is found from the form and finished.
TEST_F(SafeWriteTest, AFormsBinaryFileInAnotherCaseIsFinishedWithIt) {
  CutAWriteShort(kNew, "FORM1.FRX");
  Put(root / "App" / "Form1.frm", "VERSION 5.00\r\n");
  Put(root / "App" / ".FORM1.FRX.qv7.tmp", "written aside");
  const LeftWrites left = FinishWritesLeftFor({root / "App" / "Form1.frm"});
  EXPECT_TRUE(left.failed.empty());
  ASSERT_EQ(left.told.size(), 2u);
  EXPECT_EQ(left.told[1], (root / "App" / "FORM1.FRX").string() +
                              " was left half-written by a save cut short; its whole new text is put back");
  EXPECT_EQ(Get(root / "Other" / "FORM1.FRX"), kNew);
  EXPECT_EQ(Names(root / "App"), (std::vector<std::string>{"FORM1.FRX", "Form1.frm"}));
}

// A file put in the name's place between the record being found and the file being read (a copy
// of what the cut left, say) is another file: it is neither judged nor written, and the record
// waits for the file's own next open, by the other name the session that wrote it knew.
TEST_F(SafeWriteTest, AFileSwappedInUnderTheOpenIsNotWritten) {
  CutAWriteShort(kNew, "modS.bas", kOld, {root / "App" / "modS.bas", root / "Other" / "modS.bas"});
  const fs::path app = root / "App" / "modS.bas";
  OnRecordFound([](const fs::path& file) {
    fs::rename(file, file.string() + ".away");
    std::ofstream(file, std::ios::binary) << kTorn;
  });
  const LeftWrites left = FinishWritesLeftFor({app});
  OnRecordFound(nullptr);
  EXPECT_TRUE(left.told.empty() && left.failed.empty());
  EXPECT_EQ(Get(app), kTorn);
  EXPECT_FALSE(fs::equivalent(app, root / "Other" / "modS.bas"));
  EXPECT_EQ(FinishWritesLeftFor({root / "Other" / "modS.bas"}).told.size(), 1u);
  EXPECT_EQ(Get(root / "Other" / "modS.bas"), kNew);
  EXPECT_EQ(Get(app), kTorn);
}

// A file whose name is as long as the system allows is saved like any other: what is written
// beside it takes a name cut to fit (at a character's start), which the open still knows for the
// file's and removes, while a user's file of a like name beside another file stays.
TEST_F(SafeWriteTest, AFileOfTheLongestNameIsSavedAndWhatItsSaveLeavesIsKnown) {
  const std::string names[] = {std::string(251, 'M') + ".bas", std::string(236, 'M') + ".bas",
                               std::string(230, 'M') + "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9.bas"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    const fs::path file = root / "App" / name;
    Put(file, "' old\r\n");
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomic(file, "' new\r\n"); }), 0);
    EXPECT_EQ(Get(file), "' new\r\n");
    EXPECT_EQ(Names(root / "App"), std::vector<std::string>{name});
    const fs::path left = TemporaryName(file);
    const std::string leftName = left.filename().string();
    EXPECT_LE(leftName.size(), 255u);
    EXPECT_TRUE(leftName.starts_with("." + name.substr(0, 200)));
    EXPECT_NE(static_cast<unsigned char>(leftName[leftName.find(".qv") - 1]), 0xc3);  // no character cut in two
    Put(left, "written aside");
    const LeftWrites found = FinishWritesLeftFor({file});
    ASSERT_EQ(found.told.size(), 1u);
    EXPECT_EQ(found.told[0], ShownPath(left) + ", left beside " + ShownPath(file) + " by a save cut short, is removed");
    EXPECT_EQ(Names(root / "App"), std::vector<std::string>{name});
    fs::remove(file);
  }
  // A name no cut made (shorter than the longest) that merely starts like the file's is not that
  // file's: it is kept, told as the text of a file of its own name that is not there.
  const std::string shorter = std::string(240, 'M') + ".bas";
  Put(root / "App" / shorter, "' M\r\n");
  const std::string users = "." + std::string(200, 'M') + ".qv1.tmp";
  Put(root / "App" / users, "' a user's file\r\n");
  const LeftWrites found = FinishWritesLeftFor({root / "App" / shorter});
  ASSERT_EQ(found.told.size(), 1u);
  EXPECT_TRUE(found.told[0].ends_with(std::string(200, 'M') + ", which was never made; it is kept")) << found.told[0];
  EXPECT_TRUE(fs::exists(root / "App" / users));
}

// A file the open does not know, or no longer has, is no file of the cut write: nothing is made
// under its name and its record stays for the file's next open by its other name, which the
// session that wrote it had opened it by.
TEST_F(SafeWriteTest, NoFileOfThatNameIsMadeFromARecord) {
  CutAWriteShort(kNew, "modS.bas", kOld, {root / "App" / "modS.bas", root / "Other" / "modS.bas"});
  fs::remove(root / "App" / "modS.bas");
  const LeftWrites left = FinishWritesLeftFor({root / "App" / "modS.bas"});
  EXPECT_TRUE(left.told.empty() && left.failed.empty());
  EXPECT_FALSE(fs::exists(root / "App" / "modS.bas"));
  EXPECT_EQ(FinishWritesLeftFor({root / "Other" / "modS.bas"}).told.size(), 1u);
  EXPECT_EQ(Get(root / "Other" / "modS.bas"), kNew);
}

// Beside the files an open names, only the writers' own leftovers are removed: regular files of
// this user's, named ".NAME.qvDIGITS.tmp" for one of those files. A link (to a file elsewhere or
// to a device), a pipe, a folder, another user's file, a user's own file of a like name, and the
// name a former version gave a waiting text stay as they are, and so does what a link points at;
// another user's is told, with whose it is. One written for a file that is not there (a new module's first save, killed before it was put in
// place) holds the only copy of its text: it is kept, and told with where it is.
TEST_F(SafeWriteTest, OnlyTheWritersOwnLeftoversBesideTheOpenedFilesAreRemoved) {
  const fs::path app = root / "App", outside = root / "Other";
  Put(app / "Module1.bas", "Attribute VB_Name = \"Module1\"\r\n");
  Put(outside / "victim.txt", "outside");
  Put(app / ".Module1.bas.qv1.tmp", "a text written aside");
  struct Kept {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const Kept kept[] = {
      {".Module1.bas.qv2.tmp", [&](const fs::path& p) { fs::create_symlink(outside / "victim.txt", p); }},
      {".Module1.bas.qv3.tmp", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {".Module1.bas.qv4.tmp", [](const fs::path& p) { fs::create_directory(p); }},
      {".Module1.bas.qv5.tmp", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {".Module1.bas.qv6.whole.tmp", [](const fs::path& p) { Put(p, "' planted\r\n"); }},
      {".Module1.bas.qvx7.tmp", [](const fs::path& p) { Put(p, "' a user's file\r\n"); }},
      {".Module1.bas.qv.tmp", [](const fs::path& p) { Put(p, "' a user's file\r\n"); }},
      {".Module1.bas.qv8.tmp",
       [](const fs::path& p) {
         Put(p, "' another user's\r\n");
         ASSERT_EQ(::chown(p.c_str(), ::geteuid() + 4242, ::getegid()), 0);
       }},
      {".Module2.bas.qv1.tmp", [](const fs::path& p) { Put(p, "Attribute VB_Name = \"Module2\"\r\n"); }},
  };
  for (const Kept& k : kept) k.make(app / k.name);
  struct stat zero {};
  ASSERT_EQ(::stat("/dev/zero", &zero), 0);
  Put(outside / ".victim.txt.qv1.tmp", "in a folder no file of the project is in");

  const LeftWrites left = FinishWritesLeftFor({app / "Module1.bas", root / "Missing" / "gone.bas"});
  EXPECT_TRUE(left.failed.empty());
  std::vector<std::string> told = left.told;
  std::sort(told.begin(), told.end());
  ASSERT_EQ(told.size(), 3u);
  EXPECT_EQ(told[0], (app / ".Module1.bas.qv1.tmp").string() + ", left beside " + (app / "Module1.bas").string() +
                         " by a save cut short, is removed");
  // Another user's is not this user's to judge or remove, but it is told, with whose it is.
  const std::string other = vb::AccountName(::geteuid() + 4242);
  EXPECT_EQ(told[1], (app / ".Module1.bas.qv8.tmp").string() + ", beside " + (app / "Module1.bas").string() +
                         ", is the text of a save of " + other + "'s (under way, or cut short) and is left as it is; " +
                         other + "'s next open of its project removes it once no save of " + other + "'s holds it");
  EXPECT_EQ(told[2], (app / ".Module2.bas.qv1.tmp").string() +
                         ", left by a save cut short, holds the text it was writing for " + (app / "Module2.bas").string() +
                         ", which was never made; it is kept");
  EXPECT_FALSE(fs::exists(fs::symlink_status(app / ".Module1.bas.qv1.tmp")));
  for (const Kept& k : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(app / k.name))) << k.name;
  EXPECT_EQ(Get(app / "Module1.bas"), "Attribute VB_Name = \"Module1\"\r\n");
  EXPECT_EQ(Get(outside / "victim.txt"), "outside");
  EXPECT_TRUE(fs::exists(outside / ".victim.txt.qv1.tmp"));
  struct stat after {};
  ASSERT_EQ(::stat("/dev/zero", &after), 0);
  EXPECT_EQ(after.st_mode, zero.st_mode);
}

// A record in the user's folder that this system did not write as it writes them (a link, or a
// file of another form) is never taken for one: the file stays, and the open says so.
TEST_F(SafeWriteTest, ARecordNotOfTheWritersOwnIsNotActedOn) {
  CutAWriteShort();
  const fs::path records = FileRecords();
  const std::vector<std::string> names = Names(records);
  ASSERT_EQ(names.size(), 1u);
  Put(root / "planted", "Qorvanette unfinished write 1\nx\n0 3\nabc");
  fs::remove(records / names[0]);
  fs::create_symlink(root / "planted", records / names[0]);
  const LeftWrites left = FinishWritesLeftFor({root / "App" / "modS.bas"});
  EXPECT_TRUE(left.told.empty());
  ASSERT_EQ(left.failed.size(), 1u);
  EXPECT_EQ(Get(root / "App" / "modS.bas"), kTorn);
}

// An open or a write in place looks at the records of its own files alone: however many other
// files have records waiting (here their files are there, so that none of them is dropped), what
// an open, a save of a file with two names and the open after it read of the records' folders is
// the same with 60 or with 240 of them.
TEST_F(SafeWriteTest, AnOpenAndAWriteReadOnlyTheirOwnFilesRecords) {
  const fs::path app = root / "App" / "modS.bas";
  Put(app, kOld);
  fs::create_hard_link(app, root / "Other" / "modS.bas");
  fs::create_directories(root / "Many");
  int planted = 0;
  const auto plant = [&](int upTo) {
    for (; planted < upTo; ++planted) PlantARecordOfAFileThere(planted);
  };
  // A first write makes the records' folders that every later one finds there.
  WriteFileAtomic(app, kNew);
  std::vector<std::size_t> read;
  for (const int others : {60, 240}) {
    plant(others);
    const std::size_t before = RecordEntriesRead();
    FinishWritesLeftFor({app});
    WriteFileAtomic(app, kNew + std::to_string(others));
    EXPECT_TRUE(FinishWritesLeftFor({app}).told.empty());
    read.push_back(RecordEntriesRead() - before);
  }
  EXPECT_EQ(read[0], read[1]);
  EXPECT_EQ(Get(root / "Other" / "modS.bas"), kNew + "240");
  EXPECT_EQ(Waiting().size(), 240u);
}

// An open of many files (a group, a project of many modules) looks for records of files gone
// once, as it ends, not once for each file it judges: what it reads of the records' folders grows
// with its files by no more than their own folders.
TEST_F(SafeWriteTest, AnOpenOfManyFilesLooksForFilesGoneOnce) {
  int planted = 0;
  while (planted < 40) PlantARecordOfAFileThere(planted++);
  std::vector<fs::path> files;
  for (int i = 0; i < 8; ++i) {
    files.push_back(root / "App" / ("mod" + std::to_string(i) + ".bas"));
    Put(files.back(), "' x\r\n");
  }
  const auto readByAnOpenOf = [&](std::size_t n) {
    const std::size_t before = RecordEntriesRead();
    {
      const OneWaitPerOpen open;
      for (std::size_t i = 0; i < n; ++i) FinishWritesLeftFor({files[i]});
    }
    return RecordEntriesRead() - before;
  };
  const std::size_t one = readByAnOpenOf(1), eight = readByAnOpenOf(8);
  EXPECT_GT(one, 16u);  // the look reached as many folders as it takes
  EXPECT_LT(eight, one + 7 * 4);
}

// The records of a file no name leads to any more are dropped by a later open, whatever it opens.
// Where the records' disk is the file's, the file's own name beside its records tells: its only
// name left, the file is gone. Elsewhere (`byNames`: the records on another disk) the names the
// writing session knew it by tell: the file is gone once none of them names it (the same inode
// and birth, on a disk numbered anew too) and they were every name it had; while the file had a
// name the writing session never opened it by, that name may lead to it still. Either way a file
// at a name the record knows that holds what the cut left keeps the record, and while a name
// still leads to the file its open puts the text back.
TEST_F(SafeWriteTest, ARecordGoesOnceNoNameItKnowsLeadsToItsFile) {
  const fs::path app = root / "App" / "modS.bas", other = root / "Other" / "modS.bas";
  struct Row {
    const char* name;
    bool bothOpened;  // the writing session opened the file by both names first
    std::function<void()> after;
    bool stays, staysByNames;
  };
  const Row rows[] = {
      {"both names removed", true, [&] { fs::remove(app), fs::remove(other); }, false, false},
      {"the name written removed, the other one opened", true, [&] { fs::remove(app); }, true, true},
      {"the name written removed, the other one never opened", false, [&] { fs::remove(app); }, true, true},
      {"both names removed, the other one never opened", false, [&] { fs::remove(app), fs::remove(other); }, false,
       true},
      {"the name written taken by another file, the other one opened", true,
       [&] {
         Put(root / "App" / "new.bas", "' another file\r\n");
         fs::rename(root / "App" / "new.bas", app);
       },
       true, true},
      {"both removed, a copy of what the cut left made under the name written", true,
       [&] {
         fs::remove(app), fs::remove(other);
         Put(app, kTorn);
       },
       true, true},
      {"both removed, another text made under the name written", true,
       [&] {
         fs::remove(app), fs::remove(other);
         Put(app, "' another text\r\n");
       },
       false, false},
      {"the disk numbered anew", false, [&] { RenumberRecords(0); }, true, true},
  };
  fs::create_directories(root / "Many");
  Put(root / "Many" / "Unrelated.bas", "' x\r\n");
  for (const bool byNames : {false, true})
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (byNames ? ", the records on another disk" : ""));
      fs::remove(app), fs::remove(other);
      fs::remove_all(root / "data");
      CutAWriteShort(kNew, "modS.bas", kOld, row.bothOpened ? std::vector<fs::path>{app, other} : std::vector<fs::path>{});
      if (byNames) fs::remove_all(Records() / "links");
      row.after();
      const LeftWrites left = FinishWritesLeftFor({root / "Many" / "Unrelated.bas"});
      EXPECT_TRUE(left.told.empty() && left.failed.empty());
      const bool stays = byNames ? row.staysByNames : row.stays;
      EXPECT_EQ(Waiting().size(), stays ? 1u : 0u);
      if (stays && fs::exists(other) && !(fs::exists(app) && fs::equivalent(app, other))) {
        const LeftWrites found = FinishWritesLeftFor({other});
        ASSERT_EQ(found.told.size(), 1u);
        EXPECT_EQ(found.told[0], other.string() + " was left half-written by a save cut short; its whole new text is put back");
        EXPECT_EQ(Get(other), kNew);
        EXPECT_TRUE(Waiting().empty());
      }
    }
}

// The records an earlier build left side by side in the records' folder are still found: a torn
// file's from either of its names, its text put back; one of a file gone, dropped like any.
TEST_F(SafeWriteTest, ARecordAnEarlierBuildLeftIsStillFound) {
  const fs::path app = root / "App" / "modS.bas", other = root / "Other" / "modS.bas";
  for (const fs::path& opened : {app, other}) {
    SCOPED_TRACE(opened.string());
    fs::remove(app), fs::remove(other);
    fs::remove_all(root / "data");
    CutAWriteShort();
    LeaveAsEarlierBuild();
    const LeftWrites found = FinishWritesLeftFor({opened});
    EXPECT_TRUE(found.failed.empty());
    ASSERT_EQ(found.told.size(), 1u);
    EXPECT_EQ(found.told[0], opened.string() + " was left half-written by a save cut short; its whole new text is put back");
    EXPECT_EQ(Get(other), kNew);
    EXPECT_TRUE(Waiting().empty());
  }
  fs::remove(app), fs::remove(other);
  fs::remove_all(root / "data");
  CutAWriteShort();
  LeaveAsEarlierBuild();
  fs::remove(app), fs::remove(other);
  fs::create_directories(root / "Many");
  Put(root / "Many" / "Unrelated.bas", "' x\r\n");
  EXPECT_TRUE(FinishWritesLeftFor({root / "Many" / "Unrelated.bas"}).told.empty());
  EXPECT_TRUE(Waiting().empty());
}

// An open finds the record of a write of its file cut short whatever else the records folder
// holds, and whatever it is: other files' records, only what records leave behind them (an empty
// folder of files, the folders of names, a text kept aside), a link to a folder elsewhere. An open
// that found none (the folder a FIFO, unreadable, or holding no record) before another session's
// write of the file was cut short leaves that write's record for the next open, which puts the
// text back.
TEST_F(SafeWriteTest, ACutWriteIsFoundWhateverTheRecordsFolderHoldsOrIs) {
  const fs::path app = root / "App" / "modS.bas", other = root / "Other" / "modS.bas";
  struct Case {
    const char* what;
    std::function<void()> before, between;
  };
  const std::vector<Case> cases = {
      {"other files' records", [&] { for (int n = 0; n < 3; ++n) PlantARecordOfAFileThere(n); }, [] {}},
      {"what records leave behind",
       [&] {
         for (const char* folder : {"files", "names", "links", "called"}) fs::create_directories(Records() / folder);
         Put(Records() / "kept 1-2-3-4-5.txt", kNew);
       },
       [] {}},
      {"a link to a folder elsewhere",
       [&] {
         fs::create_directories(root / "elsewhere");
         fs::create_directories(Records().parent_path());
         fs::create_directory_symlink(root / "elsewhere", Records());
       },
       [] {}},
      {"a FIFO", [&] {
         fs::create_directories(Records().parent_path());
         ASSERT_EQ(::mkfifo(Records().c_str(), 0600), 0);
       },
       [&] { fs::remove(Records()); }},
      {"unreadable", [&] {
         fs::create_directories(Records() / "files");
         fs::permissions(Records(), fs::perms::none);
       },
       [&] { fs::permissions(Records(), fs::perms::owner_all); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(app), fs::remove(other);
    qvtest::MakeWritable(root / "data");
    fs::remove_all(root / "data");
    fs::remove_all(root / "elsewhere");
    fs::remove_all(root / "Many");
    c.before();
    Put(app, kOld);
    fs::create_hard_link(app, other);
    {
      const OneWaitPerOpen open;
      const LeftWrites none = FinishWritesLeftFor({app});
      EXPECT_TRUE(none.told.empty() && none.failed.empty() && none.held.empty());
      c.between();
      KillAWriteHalfWay(app, kNew);
    }
    ASSERT_EQ(Get(other), kTorn);
    const LeftWrites found = FinishWritesLeftFor({other});
    EXPECT_TRUE(found.failed.empty());
    ASSERT_EQ(found.told.size(), 1u);
    EXPECT_EQ(found.told[0], other.string() + " was left half-written by a save cut short; its whole new text is put back");
    EXPECT_EQ(Get(app), kNew);
  }
}

// An earlier build named the file in its record as a message shows it, which is not always a name
// that leads to it (a control character shown as an escape, a path given relative to where that
// session ran): such a record stays while an open elsewhere looks for records of files gone, and
// the file's own open still puts the text back.
TEST_F(SafeWriteTest, AnEarlierBuildsRecordWhoseNameLeadsNowhereStaysForItsFile) {
  struct Row {
    const char* name;
    std::string file;
    std::optional<std::string> shown;
  };
  const Row rows[] = {
      {"a line break in the name", "mod\nS.bas", std::nullopt},
      {"a relative name", "modS.bas", "App/modS.bas"},
  };
  fs::create_directories(root / "Many");
  Put(root / "Many" / "Unrelated.bas", "' x\r\n");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path other = root / "Other" / row.file;
    for (const char* folder : {"App", "Other", "data"}) fs::remove_all(root / folder), fs::create_directories(root / folder);
    CutAWriteShort(kNew, row.file);
    LeaveAsEarlierBuild(row.shown);
    EXPECT_TRUE(FinishWritesLeftFor({root / "Many" / "Unrelated.bas"}).told.empty());
    EXPECT_EQ(Waiting().size(), 1u);
    const LeftWrites found = FinishWritesLeftFor({other});
    ASSERT_EQ(found.told.size(), 1u);
    EXPECT_EQ(Get(other), kNew);
  }
}

// However many folders of records stay, their files still there (records of a project not
// opened since its save was cut short), the opens that look for records of files gone reach the
// others in turn: a file gone whose folder is listed after them has its record dropped.
TEST_F(SafeWriteTest, TheLookForFilesGoneReachesPastFoldersThatStay) {
  fs::create_directories(root / "Many");
  int planted = 0;
  while (planted < 48) PlantARecordOfAFileThere(planted++);
  // Where a folder is listed is the disk's choice (a hashed folder puts a name anywhere): files
  // are cut short and removed until the folder of one of them is listed after 48 that stay.
  std::vector<fs::path> gone;  // the folders of the cut writes' records
  const auto listedBefore = [&](const fs::path& folder) {
    std::size_t at = 0;
    for (const auto& e : fs::directory_iterator(Records() / "files")) {
      if (e.path() == folder) return at;
      ++at;
    }
    return at;
  };
  const auto oneListedAfter48 = [&] {
    return std::any_of(gone.begin(), gone.end(),
                       [&](const fs::path& g) { return fs::exists(g) && listedBefore(g) >= 48; });
  };
  for (int cut = 0; cut < 20 && !oneListedAfter48(); ++cut) {
    const std::string name = "modS" + std::to_string(cut) + ".bas";
    CutAWriteShort(kNew, name, kOld, {root / "App" / name, root / "Other" / name});
    // The files go with the marks their cut saves left beside them, as a user removing them would.
    for (const fs::path& folder : {root / "App", root / "Other"})
      fs::remove(folder / name), fs::remove(folder / ("." + name + ".qvcut"));
    for (const auto& e : fs::directory_iterator(Records() / "files"))
      for (const auto& r : fs::directory_iterator(e.path()))
        if (Get(r.path()).find("App/" + name) != std::string::npos) gone.push_back(e.path());
    while (planted < 160) PlantARecordOfAFileThere(planted++);
  }
  ASSERT_TRUE(oneListedAfter48());
  Put(root / "Many" / "Unrelated.bas", "' x\r\n");
  const auto anyLeft = [&] { return std::any_of(gone.begin(), gone.end(), [](const fs::path& g) { return fs::exists(g); }); };
  for (std::size_t open = 0; open < (planted + gone.size()) / 16 + 4 && anyLeft(); ++open)
    FinishWritesLeftFor({root / "Many" / "Unrelated.bas"});
  EXPECT_FALSE(anyLeft());
  EXPECT_EQ(Waiting().size(), static_cast<std::size_t>(planted));
}

// A record an earlier build left side by side that can't be moved into its file's folder (the
// folder of the files' folders is no folder, or can't be made) is still judged where it is: the
// torn file is put right, never opened torn without a word.
// Whatever else the records folder holds: the indexes a record leaves beside it, or nothing else.
TEST_F(SafeWriteTest, AnEarlierBuildsRecordThatCantBeMovedIsStillJudged) {
  const fs::path other = root / "Other" / "modS.bas";
  for (const bool alone : {false, true}) {
    SCOPED_TRACE(alone ? "alone in the records folder" : "beside its indexes");
    fs::remove(root / "App" / "modS.bas"), fs::remove(other);
    fs::remove_all(root / "data");
    CutAWriteShort();
    LeaveAsEarlierBuild();
    fs::remove_all(Records() / "files");
    if (alone)
      for (const char* index : {"names", "called", "links"}) fs::remove_all(Records() / index);
    Put(Records() / "files", "not a folder");
    const LeftWrites found = FinishWritesLeftFor({other});
    ASSERT_EQ(found.told.size() + found.failed.size(), 1u);
    EXPECT_EQ(Get(other), kNew);
  }
}

// The mark beside a file of the longest name, of letters of two bytes each, is cut before a whole
// character: a name the system takes, and text every program reads.
TEST(CutSaveMarks, TheMarkOfALongNameEndsInAWholeCharacter) {
  for (const std::size_t bytes : {249u, 250u, 251u, 254u, 255u}) {
    SCOPED_TRACE(bytes);
    // Letters of two bytes (é), after one of one byte where the length is odd, so that every place
    // a cut can fall is met.
    std::string name = bytes % 2 ? "a" : "";
    while (name.size() + 2 <= bytes) name += "\xC3\xA9";
    const std::string mark = detail::MarkOf(fs::path("/p") / name).filename().string();
    EXPECT_LE(mark.size(), 255u);
    EXPECT_TRUE(mark.ends_with(".qvcut"));
    // Valid UTF-8: no lead byte without its trail byte.
    for (std::size_t i = 0; i < mark.size(); ++i) {
      const auto c = static_cast<unsigned char>(mark[i]);
      if (c < 0x80) continue;
      ASSERT_EQ(c & 0xE0, 0xC0) << i;
      ASSERT_LT(i + 1, mark.size());
      ASSERT_EQ(static_cast<unsigned char>(mark[++i]) & 0xC0, 0x80) << i;
    }
  }
}

}  // namespace

namespace {

using namespace vb;

class SafeWriteRules : public SafeWriteTest {};

// A save that failed half-way and wrote the old text back whole, ended before it could drop its
// record: the next open says the save was undone (nobody changed the file), keeps the old text and
// the text that save was writing, named.
TEST_F(SafeWriteRules, ASaveUndoneBeforeItsRecordWentIsToldAsUndone) {
  const fs::path app = root / "App" / "modS.bas", other = root / "Other" / "modS.bas";
  CutAWriteShort();
  const fs::path record = *fs::directory_iterator(FileRecords());
  fs::rename(record, record.string() + "-back");
  Put(app, kOld);
  const LeftWrites left = FinishWritesLeftFor({other});
  EXPECT_TRUE(left.failed.empty());
  ASSERT_EQ(left.told.size(), 1u);
  const std::string said = other.string() +
                           " holds its old text whole: a save of it failed and was undone before it was cut short; the "
                           "text that save was writing is in ";
  EXPECT_EQ(left.told[0].substr(0, said.size()), said);
  EXPECT_EQ(Get(other), kOld);
  ASSERT_EQ(Waiting().size(), 1u);
  EXPECT_EQ(Get(Records() / Waiting()[0]), kNew);
}

// A record another session holds (its write of the file under way) keeps the whole of its file's
// folder as the look for files gone passes, an older record of the same file whose names are all
// gone included; once that session lets go, both go.
TEST_F(SafeWriteRules, TheLookForFilesGoneLeavesAFolderASessionHolds) {
  const fs::path app = root / "App" / "modS.bas", other = root / "Other" / "modS.bas";
  CutAWriteShort(kNew, "modS.bas", kOld, {app, other});
  const fs::path record = *fs::directory_iterator(FileRecords()), live = record.string() + "1";
  fs::copy_file(record, live);
  const int held = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  fs::remove(app), fs::remove(other);
  fs::create_directories(root / "Many");
  Put(root / "Many" / "Unrelated.bas", "' x\r\n");
  FinishWritesLeftFor({root / "Many" / "Unrelated.bas"});
  EXPECT_EQ(Waiting().size(), 2u);
  ::close(held);
  FinishWritesLeftFor({root / "Many" / "Unrelated.bas"});
  EXPECT_TRUE(Waiting().empty());
}

// The look for files gone writes where it stopped only when that moved: an open with no new
// folder to look at writes nothing there; one that stops short of the end writes its place.
TEST_F(SafeWriteRules, TheLookForFilesGoneWritesWhereItStoppedOnlyWhenThatMoved) {
  const fs::path place = root / "data" / "qorvanette" / "unfinished writes swept";
  const auto written = [&] {
    struct stat st {};
    EXPECT_EQ(::stat(place.c_str(), &st), 0);
    return std::pair(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  };
  int planted = 0;
  while (planted < 3) PlantARecordOfAFileThere(planted++);
  Put(root / "Many" / "Unrelated.bas", "' x\r\n");
  FinishWritesLeftFor({root / "Many" / "Unrelated.bas"});
  EXPECT_EQ(Get(place), "0");
  const auto first = written();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  FinishWritesLeftFor({root / "Many" / "Unrelated.bas"});
  EXPECT_EQ(written(), first);
  while (planted < 40) PlantARecordOfAFileThere(planted++);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  FinishWritesLeftFor({root / "Many" / "Unrelated.bas"});
  EXPECT_NE(Get(place), "0");
  EXPECT_NE(written(), first);
}

}  // namespace
