/*
 * Checks the wrappers that read, write, list and delete registry values, and the builders of the
 * settings paths they work on. Values go in through SetRegistryValue, or through a raw write where
 * a type is needed that the wrapper does not store, and are read back as text. A missing key or
 * value shows up as the NotFound text and not as an error, and this text also ends an enumeration.
 * The last tests cover the path rules that keep a tree delete from reaching further than the key
 * it was meant for.
 */
#include <string>
#include <vector>

#include "CoreTest.h"
#include "core/modRegistry.h"
#include "vbrt/errors/VbError.h"
#include "support/ErrorOf.h"

namespace qv::test {
namespace {

using reg::HKEY_CURRENT_USER;

constexpr const char* kKey = "Software\\Qv Wrapper Test";

// Goes straight to the registry calls, because SetRegistryValue stores each type but 4 as a string
// and so cannot create binary data. It returns nothing, as ASSERT requires, and a failed ASSERT
// leaves just this helper and not the calling test.
void WriteRaw(const std::string& subKey, const std::string& name, unsigned long type,
              const std::vector<unsigned char>& data) {
  reg::HKEY key = 0;
  ASSERT_EQ(reg::RegCreateKeyEx(HKEY_CURRENT_USER, subKey, 0, "", 0, reg::KEY_ALL_ACCESS, nullptr, &key, nullptr),
            reg::ERROR_SUCCESS);
  EXPECT_EQ(reg::RegSetValueEx(key, name, 0, type, data.data(), static_cast<unsigned long>(data.size())),
            reg::ERROR_SUCCESS);
  reg::RegCloseKey(key);
}

// Asks with no data buffer, which makes the query give the type and size alone. This shows how a
// value was really stored, which its text does not reveal.
unsigned long StoredType(const std::string& subKey, const std::string& name) {
  reg::HKEY key = 0;
  unsigned long type = 0, size = 0;
  reg::RegOpenKeyEx(HKEY_CURRENT_USER, subKey, 0, reg::KEY_READ, &key);
  reg::RegQueryValueEx(key, name, nullptr, &type, nullptr, &size);
  reg::RegCloseKey(key);
  return type;
}

using qvtest::ErrorOf;

class RegistryWrappersTest : public CoreTest {};

TEST_F(RegistryWrappersTest, MissingKeysAndValuesReadNotFound) {
  EXPECT_EQ(GetRegistryValue(HKEY_CURRENT_USER, "Software\\Nowhere", "x"), NotFound);
  ASSERT_TRUE(SetRegistryValue(HKEY_CURRENT_USER, kKey, "present", 1, "yes"));
  EXPECT_EQ(GetRegistryValue(HKEY_CURRENT_USER, kKey, "absent"), NotFound);
  EXPECT_EQ(EnumRegistryKey(HKEY_CURRENT_USER, "Software\\Nowhere", 0), NotFound);
  // An enumerated value comes as type, name and data, so the marker for "no more" stands in the
  // third place.
  EXPECT_EQ(EnumRegistryValue(HKEY_CURRENT_USER, "Software\\Nowhere", 0)[2], NotFound);
}

TEST_F(RegistryWrappersTest, TextsRoundTripAsStrings) {
  // The empty text is in the list because a stored empty value must read back as empty and not as
  // NotFound. In the last text the space ends the hex escape; without it the 5 would be taken into
  // it.
  for (const std::string text : {"hello", "", "C:\\Program Files\\HTML Help Workshop\\hhc.exe", "\xA3 5"}) {
    ASSERT_TRUE(SetRegistryValue(HKEY_CURRENT_USER, kKey, "text", 1, text));
    EXPECT_EQ(GetRegistryValue(HKEY_CURRENT_USER, kKey, "text"), text);
  }
  EXPECT_EQ(StoredType(kKey, "text"), reg::REG_SZ);
  // A number given for a string is stored as its text; any type but 4 is stored as a string.
  ASSERT_TRUE(SetRegistryValue(HKEY_CURRENT_USER, kKey, "number", 1, 42LL));
  EXPECT_EQ(GetRegistryValue(HKEY_CURRENT_USER, kKey, "number"), "42");
  ASSERT_TRUE(SetRegistryValue(HKEY_CURRENT_USER, kKey, "other", 2, "x"));
  EXPECT_EQ(StoredType(kKey, "other"), reg::REG_SZ);
}

TEST_F(RegistryWrappersTest, DwordAndBinaryReadAsText) {
  ASSERT_TRUE(SetRegistryValue(HKEY_CURRENT_USER, kKey, "five", 4, 5LL));
  ASSERT_TRUE(SetRegistryValue(HKEY_CURRENT_USER, kKey, "big", 4, "4096"));
  ASSERT_TRUE(SetRegistryValue(HKEY_CURRENT_USER, kKey, "all", 4, -1LL));
  WriteRaw(kKey, "bytes", reg::REG_BINARY, {0x0A, 0xFF, 0x00});
  EXPECT_EQ(StoredType(kKey, "five"), reg::REG_DWORD);
  // A DWORD is filled up with zeros to three digits, so 5 reads as 005, while 4096 is already
  // longer and stays as it is.
  EXPECT_EQ(GetRegistryValue(HKEY_CURRENT_USER, kKey, "five"), "005");
  EXPECT_EQ(GetRegistryValue(HKEY_CURRENT_USER, kKey, "big"), "4096");
  // The bits of -1 are read as an unsigned number, which gives 4294967295.
  EXPECT_EQ(GetRegistryValue(HKEY_CURRENT_USER, kKey, "all"), "4294967295");
  // Binary data reads as two hexadecimal digits for each byte, a zero byte included.
  EXPECT_EQ(GetRegistryValue(HKEY_CURRENT_USER, kKey, "bytes"), "0AFF00");

  // A DWORD that is no 32-bit integer is not written.
  EXPECT_FALSE(SetRegistryValue(HKEY_CURRENT_USER, kKey, "bad", 4, "lots"));
  // Numbers are accepted in the signed 32-bit range, so this one is refused even though a stored
  // -1 reads back as the same digits.
  EXPECT_FALSE(SetRegistryValue(HKEY_CURRENT_USER, kKey, "bad", 4, 4294967295LL));
  EXPECT_EQ(GetRegistryValue(HKEY_CURRENT_USER, kKey, "bad"), NotFound);
}

TEST_F(RegistryWrappersTest, LongValuesAreReadWholeAndDoNotEndAnEnumeration) {
  // A custom error-handler template easily passes 2048 characters.
  std::string longText;
  for (int line = 0; line < 200; ++line) longText += "    Debug.Print \"line " + std::to_string(line) + "\"\r\n";
  ASSERT_GT(longText.size(), 5000u);
  const std::string path = SettingsSubkeyPath(SubtreeCustomErrorHandlers);
  ASSERT_TRUE(SetRegistryValue(HKEY_CURRENT_USER, path, "Short", 1, "Resume Next"));
  ASSERT_TRUE(SetRegistryValue(HKEY_CURRENT_USER, path, "Long", 1, longText));
  ASSERT_TRUE(SetRegistryValue(HKEY_CURRENT_USER, path, "Last", 1, "Exit Sub"));

  EXPECT_EQ(GetRegistryValue(HKEY_CURRENT_USER, path, "Long"), longText);
  std::vector<std::string> names;
  // There is no count to ask for, so the loop runs until the data is NotFound. If the long value
  // came back that way, the loop would stop there and Last would be missing from the names.
  for (long index = 0;; ++index) {
    const auto value = EnumRegistryValue(HKEY_CURRENT_USER, path, index);
    if (value[2] == NotFound) break;
    names.push_back(value[1]);
    if (value[1] == "Long") {
      EXPECT_EQ(value[2], longText);
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Short", "Long", "Last"}));
}

TEST_F(RegistryWrappersTest, EnumeratesKeysAndValuesInStoreOrder) {
  for (const char* name : {"Zeta", "Alpha", "Mid"})
    ASSERT_TRUE(SetRegistryValue(HKEY_CURRENT_USER, std::string(kKey) + "\\" + name, "v", 1, "x"));
  // Keys come in the order they were created, not sorted by name, and the first index past the end
  // gives NotFound.
  EXPECT_EQ(EnumRegistryKey(HKEY_CURRENT_USER, kKey, 0), "Zeta");
  EXPECT_EQ(EnumRegistryKey(HKEY_CURRENT_USER, kKey, 1), "Alpha");
  EXPECT_EQ(EnumRegistryKey(HKEY_CURRENT_USER, kKey, 2), "Mid");
  EXPECT_EQ(EnumRegistryKey(HKEY_CURRENT_USER, kKey, 3), NotFound);

  ASSERT_TRUE(SetRegistryValue(HKEY_CURRENT_USER, kKey, "SPB35", 1, "80/6"));
  ASSERT_TRUE(SetRegistryValue(HKEY_CURRENT_USER, kKey, "count", 4, 5LL));
  // The binary value holds a zero byte at its end. The expected text below is therefore built with
  // an explicit length of 3, as it would otherwise stop before that byte.
  WriteRaw(kKey, "bytes", reg::REG_BINARY, {0x0A, 0xFF, 0x00});
  EXPECT_EQ(EnumRegistryValue(HKEY_CURRENT_USER, kKey, 0), (std::array<std::string, 3>{"1", "SPB35", "80/6"}));
  EXPECT_EQ(EnumRegistryValue(HKEY_CURRENT_USER, kKey, 1), (std::array<std::string, 3>{"4", "count", "005"}));
  // Binary data comes as its bytes here, not as hexadecimal.
  EXPECT_EQ(EnumRegistryValue(HKEY_CURRENT_USER, kKey, 2),
            (std::array<std::string, 3>{"3", "bytes", std::string("\x0A\xFF\x00", 3)}));
  const auto past = EnumRegistryValue(HKEY_CURRENT_USER, kKey, 3);
  EXPECT_EQ(past[0], "0");
  // Past the end the name is a buffer of 2048 spaces and not an empty text, so a caller must look
  // at the third element to find the end.
  EXPECT_EQ(past[1], std::string(2048, ' '));
  EXPECT_EQ(past[2], NotFound);
}

TEST_F(RegistryWrappersTest, DeletesKeysValuesAndTrees) {
  const std::string parent = std::string(kKey) + "\\Parent";
  ASSERT_TRUE(SetRegistryValue(HKEY_CURRENT_USER, parent + "\\Child", "v", 1, "x"));
  ASSERT_TRUE(SetRegistryValue(HKEY_CURRENT_USER, parent, "keep", 1, "x"));

  DeleteRegistryKey(HKEY_CURRENT_USER, parent);  // has a subkey: stays
  EXPECT_EQ(GetRegistryValue(HKEY_CURRENT_USER, parent, "keep"), "x");
  DeleteRegistryValue(HKEY_CURRENT_USER, parent, "keep");
  EXPECT_EQ(GetRegistryValue(HKEY_CURRENT_USER, parent, "keep"), NotFound);
  // With its one subkey gone the parent lists no keys. The plain delete works here because Child
  // has none of its own.
  DeleteRegistryKey(HKEY_CURRENT_USER, parent + "\\Child");
  EXPECT_EQ(EnumRegistryKey(HKEY_CURRENT_USER, parent, 0), NotFound);

  ASSERT_TRUE(SetRegistryValue(HKEY_CURRENT_USER, parent + "\\Child\\Grandchild", "v", 1, "x"));
  DeleteRegistryTree(HKEY_CURRENT_USER, parent);
  // The parent went together with both levels below it, so the test key has no subkeys left.
  EXPECT_EQ(EnumRegistryKey(HKEY_CURRENT_USER, kKey, 0), NotFound);
  DeleteRegistryTree(HKEY_CURRENT_USER, parent);  // already gone: nothing happens
}

TEST_F(RegistryWrappersTest, BuildsSettingsPathsFromSingleKeyNames) {
  EXPECT_EQ(SettingsRootPath(), "SOFTWARE\\VB and VBA Program Settings\\Qorvanette");
  EXPECT_EQ(SettingsSubkeyPath(SubtreeControlCoder, {"Project1", "VB.TextBox"}),
            "SOFTWARE\\VB and VBA Program Settings\\Qorvanette\\Control Coder\\Project1\\VB.TextBox");
  EXPECT_EQ(SettingsSubkeyPath(SubtreeProcedureBuilder, {AnyProject}),
            "SOFTWARE\\VB and VBA Program Settings\\Qorvanette\\PBO36\\Any Project");
  // Each of these names would change the path and not merely name one key in it: an empty name or
  // a dot adds no level of its own, and a backslash adds an extra one. The error text quotes the
  // refused name.
  for (const char* bad : {"", ".", "..", "a\\b", "\\"}) {
    std::string description;
    EXPECT_EQ(ErrorOf([&] { SettingsSubkeyPath(SubtreeControlDefaulter, {"Project1", bad}); }, &description),
              vb::vbErrInvalidProcedureCall)
        << '"' << bad << '"';
    EXPECT_NE(description.find("\"" + std::string(bad) + "\""), std::string::npos) << description;
  }
}

TEST_F(RegistryWrappersTest, AnEmptyNameNeverWidensATreeDelete) {
  const std::string kept = SettingsSubkeyPath(SubtreeControlCoder, {"Project1", "VB.TextBox"});
  ASSERT_TRUE(SetRegistryValue(HKEY_CURRENT_USER, kept, "Click()", 1, "MsgBox 1"));

  const std::string subtree = SettingsSubkeyPath(SubtreeControlCoder);
  const std::string projectName;  // a project that came back without a name
  // The path builder raises the error while the argument is being worked out, so the delete is not
  // even called.
  EXPECT_EQ(ErrorOf([&] { DeleteRegistryTree(HKEY_CURRENT_USER, SettingsSubkeyPath(SubtreeControlCoder, {projectName})); }),
            vb::vbErrInvalidProcedureCall);
  // Here the paths are put together by hand, past the builder, so DeleteRegistryTree has to refuse
  // them itself. With the empty project name the first one is the subtree's path plus a backslash,
  // which would otherwise stand for the entries of all projects.
  for (const std::string& path : {subtree + "\\" + projectName, subtree + "\\\\VB.TextBox", subtree + "\\..",
                                  std::string()})
    EXPECT_EQ(ErrorOf([&] { DeleteRegistryTree(HKEY_CURRENT_USER, path); }), vb::vbErrInvalidProcedureCall) << path;
  // The entry of another project is still there after all the refused deletes.
  EXPECT_EQ(GetRegistryValue(HKEY_CURRENT_USER, kept, "Click()"), "MsgBox 1");
}

}  // namespace
}  // namespace qv::test
