// VB's settings functions, transactions, durability and the store file itself.
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "RegistryFixture.h"
#include "registry/Settings.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"
#include "support/CodePageInForce.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/Paths.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "support/ErrorOf.h"
#include "support/ShellQuote.h"
#include "support/WriteLimits.h"

namespace {

using namespace regtest;
using Pairs = std::vector<std::pair<std::string, std::string>>;

using Settings = FreshRegistry;

constexpr const char* kApp = "Qorvanette";

using qvtest::ErrorOf;

TEST_F(Settings, MissingSectionsAndKeysGiveTheDefaultAndCreateNothing) {
  EXPECT_EQ(vb::GetSetting(kApp, "Options", "CmTUs155"), "");
  EXPECT_EQ(vb::GetSetting(kApp, "Options", "CmTUs155", "not_found"), "not_found");
  EXPECT_FALSE(vb::GetAllSettings(kApp, "Options"));
  reg::HKEY key = 0;
  EXPECT_EQ(reg::RegOpenKeyEx(reg::HKEY_CURRENT_USER, "Software", 0, reg::KEY_READ, &key), reg::ERROR_FILE_NOT_FOUND);

  vb::SaveSetting(kApp, "Options", "PBWL46", "1000");
  EXPECT_EQ(vb::GetSetting(kApp, "Options", "Other", "Missing"), "Missing");
  EXPECT_EQ(vb::GetSetting(kApp, "options", "pbwl46"), "1000");
}

TEST_F(Settings, SaveSettingWritesTextValuesWhereTheRegistryWrappersFindThem) {
  vb::SaveSetting(kApp, "Options", " Toolbar", "True");
  vb::SaveSetting(kApp, "Options", "Toolbar", "False");
  vb::SaveSetting(kApp, "Options", "empty", "");
  reg::HKEY key = 0;
  ASSERT_EQ(reg::RegOpenKeyEx(reg::HKEY_CURRENT_USER, "SOFTWARE\\VB and VBA Program Settings\\Qorvanette\\Options",
                              0, reg::KEY_READ, &key),
            reg::ERROR_SUCCESS);
  Read r = Query(key, " Toolbar");
  EXPECT_EQ(r.type, reg::REG_SZ);
  EXPECT_EQ(r.data, Sz("True"));
  EXPECT_EQ(Query(key, "empty").data, std::string(1, '\0'));
  reg::RegCloseKey(key);
  EXPECT_EQ(vb::GetSetting(kApp, "Options", "Toolbar"), "False");
  EXPECT_EQ(vb::GetSetting(kApp, "Options", " Toolbar"), "True");

  // What the wrappers write is what GetSetting reads.
  key = Create(reg::HKEY_CURRENT_USER, "SOFTWARE\\VB and VBA Program Settings\\Qorvanette\\PBO36\\Any Project");
  ASSERT_EQ(Set(key, "Scope", reg::REG_SZ, Sz("Public")), reg::ERROR_SUCCESS);
  reg::RegCloseKey(key);
  EXPECT_EQ(vb::GetSetting(kApp, "PBO36\\Any Project", "Scope"), "Public");
}

TEST_F(Settings, GetAllSettingsGivesStoreOrderOrNothing) {
  reg::RegCloseKey(Create(reg::HKEY_CURRENT_USER, "Software\\VB and VBA Program Settings\\Qorvanette\\ZIR95"));
  EXPECT_FALSE(vb::GetAllSettings(kApp, "ZIR95")) << "a section without values is Empty, not an empty list";

  for (const char* prefix : {"str", "int", "lng"}) vb::SaveSetting(kApp, "ZIR95", prefix, "type");
  vb::SaveSetting(kApp, "ZIR95", "INT", "Integer");
  vb::DeleteSetting(kApp, "ZIR95", "str");
  vb::SaveSetting(kApp, "ZIR95", "dbl", "Double");
  EXPECT_EQ(vb::GetAllSettings(kApp, "ZIR95"), (Pairs{{"int", "Integer"}, {"lng", "type"}, {"dbl", "Double"}}));

  // The list rewrite: delete the section, write the entries in their new order.
  vb::DeleteSetting(kApp, "ZIR95");
  for (const char* prefix : {"dbl", "int"}) vb::SaveSetting(kApp, "ZIR95", prefix, prefix);
  EXPECT_EQ(vb::GetAllSettings(kApp, "ZIR95"), (Pairs{{"dbl", "dbl"}, {"int", "int"}}));
}

// A value a hand-written .reg file or another program left in another kind than text: a dword or
// qword reads as its decimal text, as the registry editor shows it; a kind that holds no text
// (binary, a list of texts) is refused naming the setting and its kind.
TEST_F(Settings, ADwordOrQwordReadsAsItsDecimalTextAndABinaryValueIsRefusedByName) {
  reg::ImportText(
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Qorvanette\\Options]\r\n"
      "\"SCM97nM164\"=dword:00000001\r\n\"CoNu11\"=dword:0000004b\r\n\"Big\"=dword:ffffffff\r\n"
      "\"Q\"=hex(b):00,00,00,00,01,00,00,00\r\n\"Bin\"=hex:01,02\r\n\"Multi\"=hex(7):61,00,00\r\n"
      "\"Short\"=hex(4):01,00\r\n");
  EXPECT_EQ(vb::GetSetting(kApp, "Options", "SCM97nM164"), "1");
  EXPECT_EQ(vb::GetSetting(kApp, "Options", "CoNu11"), "75");
  EXPECT_EQ(vb::GetSetting(kApp, "Options", "Big"), "4294967295");
  EXPECT_EQ(vb::GetSetting(kApp, "Options", "Q"), "4294967296");
  for (const auto& [name, kind] : {std::pair{"Bin", "binary data (REG_BINARY)"},
                                   {"Multi", "a list of texts (REG_MULTI_SZ)"},
                                   {"Short", "a dword that is not 4 bytes long"}}) {
    std::string said;
    EXPECT_EQ(ErrorOf([&] { vb::GetSetting(kApp, "Options", name); }, &said), vb::vbErrTypeMismatch);
    EXPECT_EQ(said, "Type mismatch: the setting \"" + std::string(name) + "\" of section \"Options\" holds " + kind +
                        ", not a text");
  }
  std::string said;
  EXPECT_EQ(ErrorOf([] { vb::GetAllSettings(kApp, "Options"); }, &said), vb::vbErrTypeMismatch);
  EXPECT_NE(said.find("\"Bin\""), std::string::npos) << said;
}

TEST_F(Settings, DeletingWhatDoesNotExistIsError5) {
  vb::SaveSetting(kApp, "Options", "a", "1");
  vb::SaveSetting(kApp, "TT", "b", "2");
  vb::SaveSetting(kApp, "TT\\Nested", "c", "3");
  EXPECT_EQ(ErrorOf([] { vb::DeleteSetting(kApp, "Options", "missing"); }), 5);
  EXPECT_EQ(ErrorOf([] { vb::DeleteSetting(kApp, "NoSection", "a"); }), 5);
  EXPECT_EQ(ErrorOf([] { vb::DeleteSetting(kApp, "NoSection"); }), 5);
  EXPECT_EQ(ErrorOf([] { vb::DeleteSetting("NoApp"); }), 5);
  EXPECT_EQ(vb::IgnoreErrors({5}, [] { vb::DeleteSetting(kApp, "NoSection"); }), 5);

  // A section goes with the keys below it; the application with every section.
  vb::DeleteSetting(kApp, "TT");
  EXPECT_EQ(vb::GetSetting(kApp, "TT\\Nested", "c", "gone"), "gone");
  EXPECT_EQ(vb::GetSetting(kApp, "Options", "a"), "1");
  vb::DeleteSetting(kApp);
  EXPECT_EQ(vb::GetSetting(kApp, "Options", "a", "gone"), "gone");
}

TEST_F(Settings, EmptyApplicationOrSectionNamesAreError5) {
  EXPECT_EQ(ErrorOf([] { vb::SaveSetting("", "Options", "a", "1"); }), 5);
  EXPECT_EQ(ErrorOf([] { vb::SaveSetting(kApp, "", "a", "1"); }), 5);
  EXPECT_EQ(ErrorOf([] { vb::GetSetting("", "Options", "a"); }), 5);
  EXPECT_EQ(ErrorOf([] { vb::GetAllSettings(kApp, ""); }), 5);
  EXPECT_EQ(ErrorOf([] { vb::DeleteSetting(""); }), 5);
  reg::HKEY key = 0;
  EXPECT_EQ(reg::RegOpenKeyEx(reg::HKEY_CURRENT_USER, "Software", 0, reg::KEY_READ, &key), reg::ERROR_FILE_NOT_FOUND);
}

// In a double-byte code page a section or application whose last character has "\\" for its
// second byte (十, 能, ソ, 表, 予 in 932) is a name like any other; a "\\" of its own at the end
// names no section.
TEST_F(Settings, NamesEndingInASecondByteBackslashAreNames) {
  vb::SetCodePage(932);
  for (const std::string name : {"\x95\x5c\x8e\xa6", "\x83\x5c\x81\x5b\x83\x67", "\x94\x5c\x97\xcd",
                                 "\x8f\x5c", "\x97\x5c\x92\xe8", "\x8f\x5c\x94\x5c"}) {
    SCOPED_TRACE(name);
    vb::SaveSetting(kApp, name, "Clock", "1");
    vb::SaveSetting(name, "Tasks", "Clock", "2");
    EXPECT_EQ(vb::GetSetting(kApp, name, "Clock"), "1");
    EXPECT_EQ(vb::GetSetting(name, "Tasks", "Clock"), "2");
    EXPECT_EQ(vb::GetAllSettings(kApp, name), (std::optional<Pairs>{{{"Clock", "1"}}}));
    vb::DeleteSetting(kApp, name);
    EXPECT_EQ(vb::GetSetting(kApp, name, "Clock", "gone"), "gone");
  }
  EXPECT_EQ(ErrorOf([] { vb::SaveSetting(kApp, "Tasks\\", "a", "1"); }), 5);
  EXPECT_EQ(ErrorOf([] { vb::SaveSetting("App\\", "Tasks", "a", "1"); }), 5);
  vb::SetCodePage(0);
}

TEST_F(Settings, AFailedListRewriteLeavesTheOldList) {
  const Pairs old{{"1", "SPB35nM164"}, {"2", "PRB38nM164"}, {"3", "ERR40nM164"}};
  for (const auto& [k, v] : old) vb::SaveSetting(kApp, "gwejwegijrwegij", k, v);

  try {
    reg::Transaction t;
    vb::IgnoreErrors({5}, [] { vb::DeleteSetting(kApp, "gwejwegijrwegij"); });
    vb::SaveSetting(kApp, "gwejwegijrwegij", "1", "ERR40nM164");
    // Seen from another process in the middle of the rewrite: still the old list, whole.
    Ran other = Shell(Qvreg(file, "get 'HKCU\\Software\\VB and VBA Program Settings\\Qorvanette\\gwejwegijrwegij' 3"));
    EXPECT_EQ(other.status, 0);
    EXPECT_EQ(other.out, "ERR40nM164\n");
    vb::Raise(13);  // a failure before the list is complete
  } catch (const vb::VbError&) {
  }
  EXPECT_EQ(vb::GetAllSettings(kApp, "gwejwegijrwegij"), old);

  {
    reg::Transaction t;
    vb::DeleteSetting(kApp, "gwejwegijrwegij");
    {
      reg::Transaction inner;  // undone on its own, the outer work kept
      vb::SaveSetting(kApp, "gwejwegijrwegij", "9", "lost");
    }
    vb::SaveSetting(kApp, "gwejwegijrwegij", "1", "ERR40nM164");
    t.Commit();
  }
  EXPECT_EQ(vb::GetAllSettings(kApp, "gwejwegijrwegij"), (Pairs{{"1", "ERR40nM164"}}));
}

// The files as a crash would leave them: copied while the store is open, nothing closed or
// checkpointed.
fs::path CrashCopy(const fs::path& file, const fs::path& to) {
  fs::create_directories(to);
  for (const char* suffix : {"", "-wal"}) {
    fs::path from = file.string() + suffix;
    if (fs::exists(from)) fs::copy_file(from, to / (file.filename().string() + suffix));
  }
  return to / file.filename();
}

TEST_F(Settings, WritesAreOnDiskWhenTheCallReturns) {
  vb::SaveSetting(kApp, "Options", "AdVnc1", "7");
  reg::HKEY key = Create(reg::HKEY_LOCAL_MACHINE, "Software\\ODBC\\ODBC.INI\\ODBC Data Sources");
  ASSERT_EQ(Set(key, "Books", reg::REG_SZ, Sz("SQLite3")), reg::ERROR_SUCCESS);
  reg::RegCloseKey(key);

  fs::path copy = CrashCopy(file, dir / "crash");
  Ran ran = Shell(Qvreg(copy, "get 'HKCU\\Software\\VB and VBA Program Settings\\Qorvanette\\Options' AdVnc1"));
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.out, "7\n");
  ran = Shell(Qvreg(copy, "get 'HKLM\\Software\\ODBC\\ODBC.INI\\ODBC Data Sources' Books"));
  EXPECT_EQ(ran.out, "SQLite3\n");

  // And across closing and opening again.
  reg::OpenStore(dir / "elsewhere.db");
  EXPECT_EQ(vb::GetSetting(kApp, "Options", "AdVnc1", "none"), "none");
  reg::OpenStore(file);
  EXPECT_EQ(vb::GetSetting(kApp, "Options", "AdVnc1"), "7");
}

TEST_F(Settings, TwoProcessesSeeEachOthersWrites) {
  vb::SaveSetting(kApp, "WCW92", "pv", "Private");
  std::string section = "'HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Qorvanette\\WCW92'";
  Ran ran = Shell(Qvreg(file, "get " + section + " PV"));
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.out, "Private\n");
  EXPECT_EQ(Shell(Qvreg(file, "get " + section + " missing")).status, 1);

  EXPECT_EQ(vb::GetAllSettings(kApp, "WCW92"), (Pairs{{"pv", "Private"}}));
  ASSERT_EQ(Shell(Qvreg(file, "set " + section + " pb 'Public'")).status, 0);
  EXPECT_EQ(vb::GetSetting(kApp, "WCW92", "pb"), "Public");
  EXPECT_EQ(vb::GetAllSettings(kApp, "WCW92"), (Pairs{{"pv", "Private"}, {"pb", "Public"}}));
}

// A settings file another program holds locked for writing: qvreg waits its while, then says so in
// the file's own words, naming it, and changes nothing.
TEST_F(Settings, AWriteToAFileHeldLockedSaysSoNamingTheFile) {
  vb::SaveSetting(kApp, "Options", "a", "1");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const Ran ran = Shell(Qvreg(file, "set 'HKCU\\Software\\VB and VBA Program Settings\\Qorvanette\\Options' a 2 2>&1"));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(ran.status, 2);
  EXPECT_EQ(ran.out, "qvreg: The registry file '" + file.string() +
                         "' could not be used: database is locked (another program has held it locked for more than 10 "
                         "seconds).\n");
  EXPECT_EQ(vb::GetSetting(kApp, "Options", "a"), "1");
}

// A store another program keeps locked (BEGIN EXCLUSIVE) costs a session one wait: the first write
// waits its while and names the file and the lock, the later ones are refused at once, and a save
// that changes nothing takes no lock at all. Once the store is free, writes go through again.
TEST_F(Settings, AStoreHeldLockedIsWaitedForOnceAndASaveOfNothingNewTakesNoLock) {
  vb::SaveSetting(kApp, "TT", "Top", "10");
  reg::HKEY key = Create(reg::HKEY_CURRENT_USER, "Software\\Microsoft\\Visual Basic\\6.0");
  ASSERT_EQ(Set(key, "MDIMaximized", reg::REG_SZ, Sz("1")), reg::ERROR_SUCCESS);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto timed = [](auto&& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::steady_clock::now() - start;
  };
  EXPECT_LT(timed([&] {
              vb::SaveSetting(kApp, "TT", "Top", "10");
              EXPECT_EQ(Set(key, "MDIMaximized", reg::REG_SZ, Sz("1")), reg::ERROR_SUCCESS);
            }),
            std::chrono::seconds(1));
  std::string first, second;
  EXPECT_GE(timed([&] { EXPECT_EQ(ErrorOf([] { vb::SaveSetting(kApp, "TT", "Top", "20"); }, &first), 75); }),
            std::chrono::seconds(9));
  EXPECT_EQ(first, "The registry file '" + file.string() +
                       "' could not be used: database is locked (another program has held it locked for more than 10 "
                       "seconds).");
  EXPECT_LT(timed([&] {
              EXPECT_EQ(ErrorOf([] { vb::SaveSetting(kApp, "TT", "Left", "5"); }, &second), 75);
              EXPECT_EQ(Set(key, "MDIMaximized", reg::REG_SZ, Sz("0")), reg::ERROR_BADDB);
            }),
            std::chrono::seconds(2));
  EXPECT_EQ(second, "The registry file '" + file.string() +
                        "' could not be used: database is locked (another program still holds it locked).");
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  vb::SaveSetting(kApp, "TT", "Top", "20");
  EXPECT_EQ(vb::GetSetting(kApp, "TT", "Top"), "20");
  reg::RegCloseKey(key);
}

// A settings file whose folder takes no journal beside it (another user's folder, a disk that
// takes no new file): the refusal names what refused, why and whose it is, and nothing changes.
TEST_F(Settings, ASettingsFileWhoseFolderRefusesItsJournalNamesTheFolder) {
  const fs::path folder = dir / "closed", other = folder / "registry.db";
  fs::create_directories(folder);
  const std::string key = "'HKCU\\Software\\VB and VBA Program Settings\\Qorvanette\\Options'";
  ASSERT_EQ(Shell(Qvreg(other, "set " + key + " a 1")).status, 0);
  qvtest::UnwritableFolder locked(folder);
  if (!locked.Holds()) GTEST_SKIP() << "this file system keeps no folder from being written";
  const Ran ran = Shell(Qvreg(other, "set " + key + " a 2 2>&1"));
  EXPECT_EQ(ran.status, 2);
  EXPECT_TRUE(ran.out.starts_with("qvreg: The registry file '" + other.string() + "' could not be used: ")) << ran.out;
  EXPECT_NE(ran.out.find(" (" + folder.string() + ": " + (::geteuid() == 0 ? "Operation not permitted" : "Permission denied") +
                         " (it belongs to "),
            std::string::npos)
      << ran.out;
}

// ---- the store file ----

using StoreFile = FreshRegistry;

std::string OpenError(const fs::path& path) {
  try {
    reg::OpenStore(path);
  } catch (const vb::VbError& e) {
    return e.Description;
  }
  return {};
}

TEST_F(StoreFile, IsCreatedForTheUserAlone) {
  vb::SaveSetting(kApp, "Options", "a", "1");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((file.string() + "-wal").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(StoreFile, AFileThatIsNotOursIsRefusedAndLeftAlone) {
  vb::SaveSetting(kApp, "Options", "a", "1");

  fs::path text = dir / "notes.db";
  std::ofstream(text) << "these are not settings\n";
  std::string error = OpenError(text);
  EXPECT_NE(error.find(text.string()), std::string::npos) << error;
  EXPECT_NE(error.find("not a Qorvanette registry"), std::string::npos) << error;
  EXPECT_EQ(vb::ReadFileBytes(text), "these are not settings\n");

  // Another program's database: refused, not a byte changed.
  fs::path foreign = dir / "foreign.db";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  std::string before = vb::ReadFileBytes(foreign);
  error = OpenError(foreign);
  EXPECT_NE(error.find("foreign.db"), std::string::npos) << error;
  EXPECT_EQ(vb::ReadFileBytes(foreign), before);
  EXPECT_FALSE(fs::exists(foreign.string() + "-wal"));

  // The store in use is still the one before.
  EXPECT_EQ(vb::GetSetting(kApp, "Options", "a"), "1");
}

// A value is read in the code page it was written in: text a session in 1251 wrote reads as the
// same letters in a session of 932, a character the page in force lacks is refused naming the
// setting (and qvreg get, export and the Win32 calls say so too), and a session of the same page
// reads the bytes as written.
TEST_F(StoreFile, AValueIsReadInTheCodePageItWasWrittenIn) {
  const auto inPage = [](unsigned page, const char* utf8) {
    const unsigned before = vb::CodePage();
    vb::SetCodePage(page);
    std::string text = *vb::InCodePage(utf8);
    vb::SetCodePage(before);
    return text;
  };
  const std::string borisIn1251 = inPage(1251, "Борис");
  {
    const qvtest::CodePageInForce cyrillic(1251);
    vb::SaveSetting(kApp, "Options", "dsfgs56djfhgysdjig", borisIn1251);
    vb::SaveSetting(kApp, "Options", "Plain", "Bob");
    vb::SaveSetting(kApp, "Greek", "k", inPage(1251, "Ж"));
    EXPECT_EQ(vb::GetSetting(kApp, "Options", "dsfgs56djfhgysdjig"), borisIn1251);
  }
  {
    const qvtest::CodePageInForce greek(1253);
    vb::SaveSetting(kApp, "Greek", "k", inPage(1253, "λόγος"));
  }
  const qvtest::CodePageInForce japanese(932);
  EXPECT_EQ(vb::GetSetting(kApp, "Options", "dsfgs56djfhgysdjig"), inPage(932, "Борис"));
  EXPECT_EQ(vb::GetAllSettings(kApp, "Options"), (Pairs{{"dsfgs56djfhgysdjig", inPage(932, "Борис")}, {"Plain", "Bob"}}));
  std::string said;
  EXPECT_EQ(ErrorOf([] { vb::GetSetting(kApp, "Greek", "k"); }, &said), vb::vbErrTypeMismatch);
  EXPECT_EQ(said, "Type mismatch: the setting \"k\" of section \"Greek\" was written in code page 1253 and holds a "
                  "character (U+03CC) that code page 932 lacks");
  reg::HKEY key = 0;
  ASSERT_EQ(reg::RegOpenKeyEx(reg::HKEY_CURRENT_USER, "Software\\VB and VBA Program Settings\\Qorvanette\\Greek", 0,
                              reg::KEY_READ, &key),
            reg::ERROR_SUCCESS);
  unsigned long size = 0;
  EXPECT_EQ(reg::RegQueryValueEx(key, "k", nullptr, nullptr, nullptr, &size), reg::ERROR_NO_UNICODE_TRANSLATION);
  reg::RegCloseKey(key);
  EXPECT_EQ(ErrorOf([] { reg::ExportKey("HKCU\\Software\\VB and VBA Program Settings\\Qorvanette\\Greek"); }, &said), 5);
  EXPECT_NE(said.find("holds a character (U+03CC) that code page 932 lacks"), std::string::npos) << said;
  // Written again in this page, it is this page's.
  vb::SaveSetting(kApp, "Options", "dsfgs56djfhgysdjig", "\x82\xa0");
  const qvtest::CodePageInForce cyrillic(1251);
  EXPECT_EQ(ErrorOf([] { vb::GetSetting(kApp, "Options", "dsfgs56djfhgysdjig"); }), vb::vbErrTypeMismatch);
  EXPECT_EQ(vb::GetSetting(kApp, "Options", "Plain"), "Bob");
}

// A store of the first format, whose values recorded no code page, opens: its values read as
// written, and values written now record theirs.
TEST_F(StoreFile, AStoreOfTheFirstFormatOpensAndKeepsItsValues) {
  const fs::path old = dir / "old.db";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(old.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, name BLOB NOT NULL, "
                           "lname BLOB NOT NULL, UNIQUE(parent, lname));"
                           "CREATE INDEX keys_order ON keys(parent, id);"
                           "CREATE TABLE vals(id INTEGER PRIMARY KEY, key INTEGER NOT NULL, name BLOB NOT NULL, "
                           "lname BLOB NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL, UNIQUE(key, lname));"
                           "CREATE INDEX vals_order ON vals(key, id);"
                           "INSERT INTO keys VALUES(1, 0, 'HKEY_CLASSES_ROOT', 'hkey_classes_root'),"
                           "(2, 0, 'HKEY_CURRENT_USER', 'hkey_current_user'),"
                           "(3, 0, 'HKEY_LOCAL_MACHINE', 'hkey_local_machine'), (4, 0, 'HKEY_USERS', 'hkey_users'),"
                           "(5, 2, CAST('Software' AS BLOB), CAST('software' AS BLOB));"
                           "INSERT INTO vals(key, name, lname, type, data) "
                           "VALUES(5, CAST('Who' AS BLOB), CAST('who' AS BLOB), 1, X'C1EEF0E8F100');"
                           "PRAGMA application_id = 1366708839; PRAGMA user_version = 1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  const qvtest::CodePageInForce japanese(932);
  reg::OpenStore(old);
  reg::HKEY key = 0;
  ASSERT_EQ(reg::RegOpenKeyEx(reg::HKEY_CURRENT_USER, "Software", 0, reg::KEY_ALL_ACCESS, &key), reg::ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "Who").data, "\xC1\xEE\xF0\xE8\xF1" + std::string(1, '\0'));
  ASSERT_EQ(Set(key, "Now", reg::REG_SZ, Sz("\x82\xa0")), reg::ERROR_SUCCESS);
  reg::RegCloseKey(key);
  reg::OpenStore(dir / "elsewhere.db");
  const qvtest::CodePageInForce cyrillic(1251);
  reg::OpenStore(old);
  ASSERT_EQ(reg::RegOpenKeyEx(reg::HKEY_CURRENT_USER, "Software", 0, reg::KEY_READ, &key), reg::ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "Who").data, "\xC1\xEE\xF0\xE8\xF1" + std::string(1, '\0'));
  unsigned long size = 0;
  EXPECT_EQ(reg::RegQueryValueEx(key, "Now", nullptr, nullptr, nullptr, &size), reg::ERROR_NO_UNICODE_TRANSLATION);
  reg::RegCloseKey(key);
}

// A code page the store records that names no page (a row edited by hand, or by a later version)
// leaves the text read as written: it never fails a read, nor turns the text into other letters.
TEST_F(StoreFile, ACodePageThatNamesNoPageReadsTheTextAsWritten) {
  const qvtest::CodePageInForce western(1252);
  vb::SaveSetting(kApp, "Options", "a", "\xC1\xEE\xF0\xE8\xF1");
  for (const char* cp : {"NULL", "0", "-1", "99999", "4294968547", "'abc'", "X'00'", "1.5"}) {
    SCOPED_TRACE(cp);
    reg::OpenStore(dir / "elsewhere.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, (std::string("UPDATE vals SET cp = ") + cp).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    reg::OpenStore(file);
    EXPECT_EQ(vb::GetSetting(kApp, "Options", "a"), "\xC1\xEE\xF0\xE8\xF1");
  }
}

// A store whose folder cannot be made names the level that refused, with the system's reason for
// it; so does a folder level that is a file. Nothing is made.
TEST_F(StoreFile, AFolderThatCannotBeMadeIsNamedWithTheSystemsReason) {
  std::ofstream(dir / "plain") << "a file";
  const fs::path closed = dir / "closed";
  fs::create_directories(closed);
  qvtest::UnwritableFolder locked(closed);
  struct Case {
    fs::path store;
    std::string said;
  };
  std::vector<Case> cases = {
      {dir / "plain" / "qorvanette" / "registry.db", "'" + (dir / "plain").string() + "' is not a folder"},
      {dir / "plain" / "registry.db", "'" + (dir / "plain").string() + "' is not a folder"},
  };
  if (locked.Holds())
    cases.push_back({closed / "share" / "qorvanette" / "registry.db",
                     "the folder '" + (closed / "share").string() + "' could not be made: " +
                         (::geteuid() == 0 ? "Operation not permitted" : "Permission denied")});
  for (const Case& c : cases) {
    EXPECT_EQ(OpenError(c.store), "The registry file '" + c.store.string() + "' could not be created: " + c.said + ".");
    EXPECT_FALSE(fs::exists(closed / "share"));
  }
  EXPECT_EQ(reg::StorePath(), file);
}

// What stands in the store's place and is no file is named as what it is and left as it was, never
// opened: a FIFO (which would hold the open, or fail as the disk's error), a folder.
TEST_F(StoreFile, AFifoOrAFolderInTheStoresPlaceIsNamedAndLeftAlone) {
  const fs::path fifo = dir / "fifo.db", folder = dir / "folder.db";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(folder);
  EXPECT_EQ(OpenError(fifo), "The registry file '" + fifo.string() +
                                 "' could not be used: it is a FIFO (a named pipe), not a file; it was left as it is.");
  EXPECT_EQ(OpenError(folder),
            "The registry file '" + folder.string() + "' could not be used: it is a folder, not a file; it was left as it is.");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_EQ(reg::StorePath(), file);
}

TEST_F(StoreFile, ADamagedRegistryIsRefusedWithItsName) {
  for (int i = 0; i < 200; ++i) vb::SaveSetting(kApp, "Options", "key" + std::to_string(i), std::string(100, 'v'));
  reg::OpenStore(dir / "elsewhere.db");  // closing checkpoints everything into the file

  std::string bytes = vb::ReadFileBytes(file);
  ASSERT_GT(bytes.size(), 3 * 4096u);
  for (size_t i = 4096 + 16; i < bytes.size(); i += 97) bytes[i] = static_cast<char>(0x5a);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

  std::string error = OpenError(file);
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  EXPECT_EQ(vb::ReadFileBytes(file), bytes);
}

TEST_F(StoreFile, TheDefaultFileComesFromTheEnvironment) {
  // qvreg without --registry opens the default, as the add-in does.
  fs::path named = dir / "named.db";
  Ran ran = Shell("QORVANETTE_REGISTRY='" + named.string() + "' " + shell::Quote(QVREG_PATH) + " set HKCU\\\\Software x 1");
  EXPECT_EQ(ran.status, 0);
  EXPECT_TRUE(fs::exists(named));

  fs::path data = dir / "data";
  ran = Shell("env -u QORVANETTE_REGISTRY XDG_DATA_HOME='" + data.string() + "' " + shell::Quote(QVREG_PATH) +
            " set HKCU\\\\Software x 1");
  EXPECT_EQ(ran.status, 0);
  EXPECT_TRUE(fs::exists(data / "qorvanette" / "registry.db"));

  EXPECT_EQ(reg::StorePath(), file);
}

}  // namespace
