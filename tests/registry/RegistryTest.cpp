// The Win32 registry calls: results and error codes as the add-in's wrappers rely on them.
#include <sys/resource.h>
#include <csignal>
#include <fstream>

#include "RegistryFixture.h"

namespace {

using namespace regtest;
using namespace reg;

using Registry = FreshRegistry;

// Checks the registry calls one rule at a time: paths and letter case, enumeration order, buffer
// sizes, value types, deletion, handle rights and malformed paths. Each test builds its keys
// through the fixture's helpers in a fresh store, then compares return codes and contents. One
// test changes the store from a second process through qvreg, and the last one runs in a forked
// child so that a file size limit cannot reach the other tests.
TEST_F(Registry, CreateOpensOrMakesTheWholePathAndKeepsTheFirstCase) {
  HKEY key = 0;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Acme", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

  unsigned long disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Acme\\Tools", 0, "", REG_OPTION_NON_VOLATILE, KEY_WRITE,
                           nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(key);
  // Other letter case and a trailing backslash still name the key made above, so it is opened and
  // not created.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\ACME\\tools\\", 0, "", REG_OPTION_NON_VOLATILE, KEY_WRITE,
                           nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(key);

  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\acme", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(SubkeyNames(key), std::vector<std::string>{"Tools"});
  RegCloseKey(key);

  // The hives are separate trees.
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Acme", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, ValueNamesIgnoreCaseKeepTheirFirstCaseAndCountBlanks) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\VB and VBA Program Settings\\Qorvanette\\Options");
  ASSERT_EQ(Set(key, "Toolbar", REG_SZ, Sz("1")), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, " Toolbar", REG_SZ, Sz("2")), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, "r w 210", REG_SZ, Sz("3")), ERROR_SUCCESS);
  // Lands on the first value, "Toolbar", whose data becomes "4" while its name stays as first
  // written. The list below therefore has three names, not four.
  ASSERT_EQ(Set(key, "TOOLBAR", REG_SZ, Sz("4")), ERROR_SUCCESS);

  EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"Toolbar", " Toolbar", "r w 210"}));
  EXPECT_EQ(Query(key, "toolbar").data, Sz("4"));
  EXPECT_EQ(Query(key, " TOOLBAR").data, Sz("2"));
  // A blank counts at the end of a name as well as at the front, so this is neither of the two
  // values above.
  EXPECT_EQ(Query(key, "Toolbar ").rc, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Query(key, "rw210").rc, ERROR_FILE_NOT_FOUND);

  // The default value is the empty name, absent until written.
  EXPECT_EQ(Query(key, "").rc, ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(Set(key, "", REG_SZ, Sz("default")), ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "").data, Sz("default"));
  RegCloseKey(key);
}

TEST_F(Registry, EnumerationFollowsCreationOrderThroughRewritesAndDeletes) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\List");
  for (const char* name : {"c", "a", "b"}) ASSERT_EQ(Set(key, name, REG_SZ, Sz(name)), ERROR_SUCCESS);
  // Rewrites "a" in its old place; only the data changes.
  ASSERT_EQ(Set(key, "A", REG_SZ, Sz("rewritten")), ERROR_SUCCESS);
  EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"c", "a", "b"}));
  ASSERT_EQ(RegDeleteValue(key, "c"), ERROR_SUCCESS);
  // A deleted name that is written again counts as new and goes to the end, so c a b becomes a b
  // c.
  ASSERT_EQ(Set(key, "c", REG_SZ, Sz("again")), ERROR_SUCCESS);
  EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"a", "b", "c"}));

  // The handles are closed at once because only the keys matter here. Passing key as the root
  // makes them subkeys of Software\List.
  for (const char* name : {"Zeta", "Alpha", "Mid"}) RegCloseKey(Create(key, name));
  ASSERT_EQ(RegDeleteKey(key, "alpha"), ERROR_SUCCESS);
  RegCloseKey(Create(key, "Alpha"));
  EXPECT_EQ(SubkeyNames(key), (std::vector<std::string>{"Zeta", "Mid", "Alpha"}));

  // Changes between two steps of an enumeration are seen by the next step: the loop that deletes
  // index 0 until nothing is left, and a value added in the middle of a walk.
  char name[64];
  unsigned long size = sizeof name;
  ASSERT_EQ(RegEnumValue(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, "d", REG_SZ, Sz("new")), ERROR_SUCCESS);
  EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"a", "b", "c", "d"}));
  // Four values need four deletes, and the fifth call finds nothing and breaks out. The guard ends
  // the loop after ten rounds should a delete ever leave its value in place.
  for (int guard = 0; guard < 10; ++guard) {
    // The last call left the length of the name here, which would be too small a capacity for a
    // longer name.
    size = sizeof name;
    if (RegEnumValue(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    ASSERT_EQ(RegDeleteValue(key, std::string(name, size)), ERROR_SUCCESS);
  }
  EXPECT_TRUE(ValueNames(key).empty());
  RegCloseKey(key);
}

TEST_F(Registry, AnIndexCountsTheValuesAsTheyAreNow) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Walk");
  for (const char* name : {"a", "b", "c", "d", "e"}) ASSERT_EQ(Set(key, name, REG_SZ, Sz(name)), ERROR_SUCCESS);
  // Returns the name at an index, or the error code as text, so one comparison covers both
  // outcomes.
  auto at = [&](unsigned long index) {
    char name[64];
    unsigned long size = sizeof name;
    long rc = RegEnumValue(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
    return rc == ERROR_SUCCESS ? std::string(name, size) : "error " + std::to_string(rc);
  };
  EXPECT_EQ(at(0), "a");
  EXPECT_EQ(at(1), "b");
  ASSERT_EQ(RegDeleteValue(key, "a"), ERROR_SUCCESS);
  // An enumeration that held on to the list a b c d e would give "c" here.
  EXPECT_EQ(at(2), "d") << "b c d e after the delete";
  // The same when another process changes the key between two steps.
  std::ofstream(dir / "drop.reg") << "REGEDIT4\n[HKCU\\Software\\Walk]\n\"b\"=-\n";
  ASSERT_EQ(Shell(Qvreg(file, "import '" + (dir / "drop.reg").string() + "'")).status, 0);
  // With "a" and "b" gone three values remain, at indexes 0 to 2, so index 3 is past the end and
  // gives ERROR_NO_MORE_ITEMS.
  EXPECT_EQ(at(3), "error 259") << "c d e after the other process's delete";
  EXPECT_EQ(at(2), "e");
  RegCloseKey(key);
}

TEST_F(Registry, QueryReportsSizesAndTooSmallBuffers) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Sizes");
  ASSERT_EQ(Set(key, "text", REG_SZ, Sz("hello")), ERROR_SUCCESS);  // 6 bytes with its NUL
  ASSERT_EQ(Set(key, "long", REG_SZ, Sz(std::string(2048, 'x'))), ERROR_SUCCESS);

  unsigned long type = 0, size = 0;
  ASSERT_EQ(RegQueryValueEx(key, "text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 6u);

  // One read into a buffer of the given size. sizeAfter is the full size of the data whether or
  // not it fitted, so a caller can allocate that much and ask again.
  struct Case {
    const char* name;
    unsigned long buffer;
    long rc;
    unsigned long sizeAfter;
  };
  // Tries the exact fit, a roomy buffer and one byte too few. The long text is 2048 characters
  // plus its NUL, so 2048 bytes fail and 2049 succeed.
  for (const Case& c : {Case{"text", 6, ERROR_SUCCESS, 6}, Case{"text", 100, ERROR_SUCCESS, 6},
                        Case{"text", 5, ERROR_MORE_DATA, 6}, Case{"long", 2048, ERROR_MORE_DATA, 2049},
                        Case{"long", 2049, ERROR_SUCCESS, 2049}}) {
    std::string buf(c.buffer, '\0');
    size = c.buffer;
    EXPECT_EQ(RegQueryValueEx(key, c.name, nullptr, &type, reinterpret_cast<unsigned char*>(buf.data()), &size),
              c.rc)
        << c.name << " into " << c.buffer;
    EXPECT_EQ(size, c.sizeAfter) << c.name << " into " << c.buffer;
  }
  unsigned char byte;
  // A data buffer without a size is refused, as the call could not know how much it may write.
  EXPECT_EQ(RegQueryValueEx(key, "text", nullptr, &type, &byte, nullptr), ERROR_INVALID_PARAMETER);

  // Enumeration: a short name buffer or data buffer fails without touching the name.
  char name[8] = "#######";
  // The name at index 0 is "text", four characters and a NUL, so a capacity of 3 is too small.
  unsigned long nameSize = 3;
  EXPECT_EQ(RegEnumValue(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  unsigned char data[4];
  unsigned long dataSize = sizeof data;
  // "long" fits in the 8 bytes, so this time it is the 4-byte data buffer that fails the call.
  nameSize = sizeof name;
  // Cleared so that the check below can tell that the failed call left the type alone as well.
  type = 0;
  EXPECT_EQ(RegEnumValue(key, 1, name, &nameSize, nullptr, &type, data, &dataSize), ERROR_MORE_DATA);
  EXPECT_EQ(dataSize, 2049u);
  EXPECT_EQ(std::string(name), "#######");
  EXPECT_EQ(type, 0u);
  nameSize = sizeof name;
  // The key has two values, so index 2 is the first one past the end.
  EXPECT_EQ(RegEnumValue(key, 2, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  // A VB Long of -1 widened to the index is past every item, not the first one again.
  RegCloseKey(Create(key, "Sub"));
  nameSize = sizeof name;
  EXPECT_EQ(RegEnumValue(key, ~0ul, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  // "Sub" was created so that index 0 exists; an index that wrapped round would return it.
  EXPECT_EQ(RegEnumKey(key, ~0ul, name, sizeof name), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
}

TEST_F(Registry, ValuesKeepTheirTypeAndBytes) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Types");
  const std::string pound = "rthb4\xa3%^&serf7erv";  // Windows-1252 pound sign
  struct Case {
    std::string name;
    unsigned long type;
    std::string data;
  };
  // Covers bytes above 127, a lone NUL, NULs inside the data and no data at all. The lengths are
  // given explicitly because a plain literal would end at its first NUL.
  const std::vector<Case> cases = {
      {pound, REG_SZ, Sz("caf\xe9 \xa3")},
      {"empty", REG_SZ, std::string(1, '\0')},
      {"expand", REG_EXPAND_SZ, Sz("%TEMP%\\x")},
      {"dword", REG_DWORD, std::string("\xff\xff\xff\xff", 4)},
      {"binary", REG_BINARY, std::string("\x0a\xff\x00", 3)},
      {"multi", REG_MULTI_SZ, std::string("one\0two\0\0", 9)},
      {"none", REG_NONE, ""},
  };
  for (const auto& c : cases) ASSERT_EQ(Set(key, c.name, c.type, c.data), ERROR_SUCCESS) << c.name;
  // Reading starts only after every value is written, so a write that disturbed an earlier value
  // would show up here.
  for (const auto& c : cases) {
    Read r = Query(key, c.name);
    EXPECT_EQ(r.rc, ERROR_SUCCESS) << c.name;
    EXPECT_EQ(r.type, c.type) << c.name;
    EXPECT_EQ(r.data, c.data) << c.name;
  }
  RegCloseKey(Create(key, pound));
  EXPECT_EQ(SubkeyNames(key), std::vector<std::string>{pound});
  // The pound name was written first, so it is at index 0.
  EXPECT_EQ(ValueNames(key)[0], pound);
  RegCloseKey(key);
}

TEST_F(Registry, DeleteKeyRefusesKeysWithSubkeysWhileTreeDeleteTakesAll) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Tree\\Branch\\Leaf");
  ASSERT_EQ(Set(key, "v", REG_SZ, Sz("x")), ERROR_SUCCESS);
  RegCloseKey(key);
  RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Sibling"));

  // As the add-in's DeleteRegistryKey does it: the root opened with full access, the path below it.
  HKEY root = 0;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "", 0, KEY_ALL_ACCESS, &root), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(root, "Software\\Tree"), ERROR_ACCESS_DENIED);
  // Shows that the refused delete took nothing, not even the lowest key.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Tree\\Branch\\Leaf", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(RegDeleteKey(root, "Software\\Missing"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(root);

  EXPECT_EQ(SHDeleteKey(HKEY_CURRENT_USER, "software\\tree"), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Tree", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(SHDeleteKey(HKEY_CURRENT_USER, "Software\\Tree"), ERROR_FILE_NOT_FOUND);
  // The values went with the keys: a new key of the same name starts empty.
  key = Create(HKEY_CURRENT_USER, "Software\\Tree\\Branch\\Leaf");
  EXPECT_EQ(Query(key, "v").rc, ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  // Leaf has no subkeys, so it can go. Branch and Tree above it stay, which is why "Tree" is still
  // listed below, after "Sibling", because it was made again later.
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Tree\\Branch\\Leaf"), ERROR_SUCCESS);

  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(SubkeyNames(key), (std::vector<std::string>{"Sibling", "Tree"}));
  RegCloseKey(key);
  // An empty path means the hive itself, which cannot be deleted.
  EXPECT_EQ(SHDeleteKey(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);
}

TEST_F(Registry, HandlesCarryTheirAccessAndOutliveNothing) {
  HKEY write = Create(HKEY_CURRENT_USER, "Software\\Handles");
  HKEY read = 0;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Handles", 0, KEY_READ, &read), ERROR_SUCCESS);
  // Rights come from how the handle was opened, not from the key: the other handle may write the
  // same value.
  EXPECT_EQ(Set(read, "v", REG_SZ, Sz("x")), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValue(read, "v"), ERROR_ACCESS_DENIED);
  ASSERT_EQ(Set(write, "v", REG_SZ, Sz("x")), ERROR_SUCCESS);
  // Both handles look at the same key, so the write through one is seen at once through the other.
  EXPECT_EQ(Query(read, "v").data, Sz("x"));

  // The old forms hand back the key itself for an empty path.
  HKEY same = 0;
  EXPECT_EQ(RegOpenKey(write, "", &same), ERROR_SUCCESS);
  EXPECT_EQ(same, write);

  // A key deleted under an open handle.
  ASSERT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Handles"), ERROR_SUCCESS);
  EXPECT_EQ(Query(read, "v").rc, ERROR_KEY_DELETED);
  EXPECT_EQ(Set(write, "v", REG_SZ, Sz("y")), ERROR_KEY_DELETED);
  HKEY child = 0;
  EXPECT_EQ(RegCreateKey(write, "Child", &child), ERROR_KEY_DELETED);

  // A handle to a deleted key must still be closed and closes normally. After that the handle
  // itself is invalid, which is a different error from ERROR_KEY_DELETED.
  EXPECT_EQ(RegCloseKey(read), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(read), ERROR_INVALID_HANDLE);
  EXPECT_EQ(Query(read, "v").rc, ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegFlushKey(0x1234), ERROR_INVALID_HANDLE);
  // Closing a hive succeeds and does not end its use: the next Create starts from it.
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);

  // Handles belong to the file they were opened on.
  HKEY open = Create(HKEY_CURRENT_USER, "Software\\Kept");
  // Switching the store makes handles from the previous file invalid, even though the key still
  // exists there.
  reg::OpenStore(dir / "other.db");
  EXPECT_EQ(RegFlushKey(open), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, MalformedPathsAreRefused) {
  HKEY key = 0;
  EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, "\\Software", &key), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\\\X", &key), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "\\Software", 0, KEY_READ, &key), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegOpenKeyEx(0x80000005, "Software", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
  // Four bytes are announced but no data is given.
  EXPECT_EQ(RegSetValueEx(HKEY_CURRENT_USER, "x", 0, REG_BINARY, nullptr, 4), ERROR_NOACCESS);
  HKEY none = 0;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "", 0, KEY_READ, &none), ERROR_SUCCESS);
  // "Software\\X" has a good first part, so this also shows that a path is refused before any key
  // of it is made.
  EXPECT_EQ(SubkeyNames(none), std::vector<std::string>{}) << "nothing was created";
  RegCloseKey(none);
}

}  // namespace

namespace regtest {
namespace {

// A disk that fills up inside nested transactions must not leave the store thinking a transaction
// is still open: later writes would never commit and the store could not be switched.
TEST_F(FreshRegistry, AFullDiskInsideNestedTransactionsLeavesTheStoreUsable) {
  // The child takes the size limit and the failing transactions on itself; the parent only reads
  // its exit status.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // By default this signal kills the process when a file outgrows the limit. Ignored, the write
    // fails with an error instead, much as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Leaves 64 KiB of growth over the present file size. Only the soft limit is lowered, so it
    // can be raised again later.
    limit.rlim_cur = static_cast<rlim_t>(fs::file_size(file)) + 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    bool failed = false;
    try {
      reg::Transaction outer;
      // A round writes 8 values of 4001 bytes, about 32 KB, so 200 rounds come to over 6 MB and
      // must run into the limit.
      for (int round = 0; round < 200 && !failed; ++round) {
        reg::Transaction inner;
        reg::HKEY key = 0;
        if (reg::RegCreateKey(reg::HKEY_CURRENT_USER, "Software\\Fill" + std::to_string(round), &key) !=
            reg::ERROR_SUCCESS) {
          // Leaves the loop with inner uncommitted, so its destructor has to undo it while outer
          // is still open.
          failed = true;
          break;
        }
        std::string big(4000, 'x');
        for (int i = 0; i < 8; ++i)
          if (reg::RegSetValueEx(key, "v" + std::to_string(i), 0, reg::REG_SZ,
                                 reinterpret_cast<const unsigned char*>(big.c_str()), big.size() + 1) !=
              reg::ERROR_SUCCESS)
            failed = true;
        reg::RegCloseKey(key);
        inner.Commit();
      }
      outer.Commit();
    } catch (...) {
      // A Commit that throws counts as the expected failure too; both transactions have been
      // unwound by the time this runs.
      failed = true;
    }
    // The limit was never reached, so the run would prove nothing; 4 tells that apart from a real
    // failure.
    if (!failed) _exit(4);
    // The new store below must be able to write its file, or the limit itself would make it fail.
    limit.rlim_cur = RLIM_INFINITY;
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      reg::OpenStore(dir / "other.db");  // refused while a transaction is still counted open
    } catch (...) {
      _exit(3);
    }
    // _exit leaves without returning to the test framework, so TearDown does not run in the child
    // and delete the folder the parent still uses.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit status to compare.
  ASSERT_TRUE(WIFEXITED(status));
  // 0 means the store could be switched, 3 that it was refused, and 4 that the disk never filled.
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace regtest
