// REGEDIT4 export and import, from the library and through qvreg.
#include <fstream>

#include "RegistryFixture.h"
#include "registry/Store.h"
#include "registry/Settings.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/text/Text.h"
#include "support/CodePageInForce.h"
#include "support/ShellQuote.h"

namespace {

using namespace regtest;
using namespace reg;

using RegText = FreshRegistry;

TEST_F(RegText, ExportWritesRegedit4Text) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Acme\\Tool");
  ASSERT_EQ(Set(key, "", REG_SZ, Sz("default")), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, "Path", REG_SZ, Sz("C:\\Program Files\\\"Acme\"")), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, "Count", REG_DWORD, std::string("\x05\x00\x00\x00", 4)), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, "Raw", REG_BINARY, std::string("\x0a\xff\x00", 3)), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, "List", REG_MULTI_SZ, std::string("a\0b\0\0", 5)), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, "Lines", REG_SZ, Sz("one\r\ntwo")), ERROR_SUCCESS);
  RegCloseKey(key);
  RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Acme\\Tool\\Empty"));

  EXPECT_EQ(ExportKey("hkcu\\software\\ACME"),
            "REGEDIT4\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Acme]\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Acme\\Tool]\r\n"
            "@=\"default\"\r\n"
            "\"Path\"=\"C:\\\\Program Files\\\\\\\"Acme\\\"\"\r\n"
            "\"Count\"=dword:00000005\r\n"
            "\"Raw\"=hex:0a,ff,00\r\n"
            "\"List\"=hex(7):61,00,62,00,00\r\n"
            "\"Lines\"=hex(1):6f,6e,65,0d,0a,74,77,6f,00\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Acme\\Tool\\Empty]\r\n"
            "\r\n");

  try {
    ExportKey("HKCU\\Software\\Missing");
    ADD_FAILURE() << "no error for a missing key";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number, 5);
    EXPECT_NE(e.Description.find("HKCU\\Software\\Missing"), std::string::npos);
  }
}

TEST_F(RegText, ExportThenImportRestoresTheSubtreeExactly) {
  const std::string pound = "rthb4\xa3%^&serf7erv";
  vb::SaveSetting("Qorvanette", "Options", " Toolbar", "True");
  vb::SaveSetting("Qorvanette", "Options", pound, "caf\xe9 \\ \"quoted\"");
  vb::SaveSetting("Qorvanette", "Options", "Toolbar", "");
  vb::SaveSetting("Qorvanette", "ManEs148\\Custom", "Handler", std::string(300, 'h'));
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\VB and VBA Program Settings\\Qorvanette\\Blobs");
  std::string blob;
  for (int i = 0; i < 256; ++i) blob.push_back(static_cast<char>(i));
  ASSERT_EQ(Set(key, "all bytes", REG_BINARY, blob), ERROR_SUCCESS);  // long enough to wrap lines
  ASSERT_EQ(Set(key, "no terminator", REG_SZ, "abc"), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, "max", REG_DWORD, std::string("\xff\xff\xff\xff", 4)), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, "odd type", 0x2a, "xy"), ERROR_SUCCESS);
  RegCloseKey(key);

  const std::string root = "HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Qorvanette";
  std::string text = ExportKey(root);
  // Hex lists wrap as the registry editor wraps them; quoted texts never do.
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    std::string line = text.substr(at, end - at);
    if (line.find("=hex") != std::string::npos || line.rfind("  ", 0) == 0) {
      EXPECT_LE(line.size(), 80u) << line;
    }
  }

  ASSERT_EQ(SHDeleteKey(HKEY_CURRENT_USER, "Software\\VB and VBA Program Settings\\Qorvanette"), ERROR_SUCCESS);
  ImportText(text);
  EXPECT_EQ(ExportKey(root), text);
  EXPECT_EQ(vb::GetSetting("Qorvanette", "Options", pound), "caf\xe9 \\ \"quoted\"");
  key = Create(HKEY_CURRENT_USER, "Software\\VB and VBA Program Settings\\Qorvanette\\Blobs");
  EXPECT_EQ(Query(key, "all bytes").data, blob);
  Read raw = Query(key, "no terminator");
  EXPECT_EQ(raw.type, REG_SZ);
  EXPECT_EQ(raw.data, "abc");
  EXPECT_EQ(Query(key, "odd type").type, 0x2au);
  RegCloseKey(key);
}

TEST_F(RegText, AWholeHiveExportsAndImportsBack) {
  HKEY key = Create(HKEY_USERS, ".DEFAULT\\Control Panel\\Desktop");
  ASSERT_EQ(Set(key, "WheelScrollLines", REG_SZ, Sz("3")), ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(Set(HKEY_USERS, "at the root", REG_SZ, Sz("x")), ERROR_SUCCESS);
  const std::string text = ExportKey("HKU");
  ASSERT_EQ(text.find("REGEDIT4\r\n\r\n[HKEY_USERS]\r\n\"at the root\"=\"x\"\r\n"), 0u) << text;

  ASSERT_EQ(SHDeleteKey(HKEY_USERS, ".DEFAULT"), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteValue(HKEY_USERS, "at the root"), ERROR_SUCCESS);
  ImportText(text);
  EXPECT_EQ(ExportKey("HKEY_USERS"), text);
}

TEST_F(RegText, ImportReadsWhatPeopleAndOlderEditorsWrite) {
  vb::SaveSetting("App", "Old", "stale", "1");
  vb::SaveSetting("App", "Keep", "gone", "1");
  vb::SaveSetting("App", "Keep", "stays", "1");
  ImportText(
      "; a seed file\n"
      "REGEDIT4\n"
      "\n"
      "[-HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\App\\Old]\n"
      "[-HKCU\\Software\\Never\\There]\n"
      "[HKCU\\Software\\VB and VBA Program Settings\\App\\Keep]\n"
      "\"gone\"=-\n"
      "\"stays\" = \"2\"\n"
      "[HKLM\\Software\\ODBC\\ODBC.INI\\Books]\n"
      "\"Timeout\"=dword:7d0\n"
      "\"Bytes\"=hex:01,02,\\\n"
      "  03,04\n"
      "@=\"x\"\n");
  EXPECT_EQ(vb::GetSetting("App", "Old", "stale", "deleted"), "deleted");
  EXPECT_EQ(vb::GetSetting("App", "Keep", "gone", "deleted"), "deleted");
  EXPECT_EQ(vb::GetSetting("App", "Keep", "stays"), "2");
  HKEY key = 0;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\ODBC\\ODBC.INI\\Books", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "Timeout").data, std::string("\xd0\x07\x00\x00", 4));
  EXPECT_EQ(Query(key, "Bytes").data, "\x01\x02\x03\x04");
  EXPECT_EQ(Query(key, "").data, Sz("x"));
  RegCloseKey(key);
}

// What the registry editor of today exports: Version 5.00 text in UTF-16 little-endian behind a
// byte-order mark (and the same text come through a tool as UTF-16 big-endian or UTF-8, with a
// mark or without; REGEDIT4 text behind a UTF-8 mark), each value kind, string data in hex form
// being UTF-16 there. Imported in the code page's text, then exported and imported again unchanged.
std::string Utf16Le(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

std::string Utf16Be(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit >> 8));
    bytes.push_back(static_cast<char>(unit & 0xFF));
  }
  return bytes;
}

std::string Utf8(std::u16string_view text) {  // the Basic Multilingual Plane is all these texts hold
  std::string bytes;
  for (char16_t unit : text) {
    if (unit < 0x80) {
      bytes.push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
      bytes.push_back(static_cast<char>(0xC0 | unit >> 6));
      bytes.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
      bytes.push_back(static_cast<char>(0xE0 | unit >> 12));
      bytes.push_back(static_cast<char>(0x80 | (unit >> 6 & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
  }
  return bytes;
}

TEST_F(RegText, ImportReadsTheRegistryEditorsVersion5TextInUtf16OrUtf8) {
  const qvtest::CodePageInForce cyrillic(1251);
  const std::u16string body =
      u"\r\n[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\App\\Опции]\r\n"
      u"@=\"по умолчанию\"\r\n"
      u"\"Автор\"=\"Борис \\\"Б\\\" \\\\ Ж\"\r\n"
      u"\"SCM97nM164\"=dword:00000001\r\n"
      u"\"Path\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,5c,00,36,04,00,00\r\n"
      u"\"List\"=hex(7):61,00,00,00,16,04,00,00,00,00\r\n"
      u"\"Q\"=hex(b):00,00,00,00,01,00,00,00\r\n"
      u"\"Bin\"=hex:de,ad,\\\r\n  be,ef\r\n"
      u"\"Gone\"=-\r\n"
      u"[-HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\App\\Old]\r\n";
  const std::u16string v5 = u"Windows Registry Editor Version 5.00\r\n" + body;
  // REGEDIT4's string data in hex form is the code page's.
  std::u16string v4 = u"REGEDIT4\r\n" + body;
  const std::u16string path = u"25,00,54,00,45,00,4d,00,50,00,25,00,5c,00,36,04,00,00";
  v4.replace(v4.find(path), path.size(), u"25,54,45,4d,50,25,5c,e6,00");
  v4.replace(v4.find(u"61,00,00,00,16,04,00,00,00,00"), 29, u"61,00,c6,00,00");
  const std::string cp = [](std::string_view utf8) { return *vb::InCodePage(utf8); }(Utf8(u"Опции"));
  const std::string section = "App\\" + cp;
  const struct {
    const char* form;
    std::string bytes;
  } forms[] = {
      {"UTF-16LE with a mark", "\xFF\xFE" + Utf16Le(v5)},
      {"UTF-16LE without a mark", Utf16Le(v5)},
      {"UTF-16BE with a mark", "\xFE\xFF" + Utf16Be(v5)},
      {"UTF-16BE without a mark", Utf16Be(v5)},
      {"UTF-8", Utf8(v5)},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + Utf8(v5)},
      {"REGEDIT4 with a UTF-8 mark", "\xEF\xBB\xBF" + Utf8(v4)},
  };
  std::string first;
  for (const auto& f : forms) {
    SCOPED_TRACE(f.form);
    vb::Try([] { vb::DeleteSetting("App"); });
    vb::SaveSetting("App", "Old", "stale", "1");
    vb::SaveSetting("App", cp, "Gone", "1");
    ImportText(f.bytes);
    EXPECT_EQ(vb::GetSetting("App", "Old", "stale", "deleted"), "deleted");
    EXPECT_EQ(vb::GetSetting("App", cp, "Gone", "deleted"), "deleted");
    EXPECT_EQ(vb::GetSetting("App", cp, *vb::InCodePage(Utf8(u"Автор"))), *vb::InCodePage(Utf8(u"Борис \"Б\" \\ Ж")));
    EXPECT_EQ(vb::GetSetting("App", cp, "SCM97nM164"), "1");
    EXPECT_EQ(vb::GetSetting("App", cp, "Q"), "4294967296");
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\VB and VBA Program Settings\\" + section, 0, KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "").data, Sz(*vb::InCodePage(Utf8(u"по умолчанию"))));
    EXPECT_EQ(Query(key, "Path").type, REG_EXPAND_SZ);
    EXPECT_EQ(Query(key, "Path").data, Sz("%TEMP%\\\xE6"));
    EXPECT_EQ(Query(key, "List").data, std::string("a\0\xC6\0\0", 5));
    EXPECT_EQ(Query(key, "Bin").data, "\xDE\xAD\xBE\xEF");
    RegCloseKey(key);
    const std::string exported = ExportKey("HKCU\\Software\\VB and VBA Program Settings\\App");
    if (first.empty()) first = exported;
    EXPECT_EQ(exported, first);
    vb::DeleteSetting("App");
    ImportText(exported);
    EXPECT_EQ(ExportKey("HKCU\\Software\\VB and VBA Program Settings\\App"), exported);
  }
}

// A character the code page lacks is refused naming its line and the character; bytes that are no
// UTF-16 or UTF-8 character, and a form not read here, are named; nothing is imported.
TEST_F(RegText, AVersion5TextTheCodePageCannotHoldIsRefusedByLine) {
  const qvtest::CodePageInForce cyrillic(1251);
  vb::SaveSetting("App", "S", "k", "before");
  const std::u16string head = u"Windows Registry Editor Version 5.00\r\n\r\n[HKCU\\Software\\VB and VBA Program Settings\\App\\S]\r\n";
  std::u16string lone = head + u"\"k\"=\"x\"\r\n";
  lone[lone.size() - 4] = 0xD800;
  const struct {
    std::string bytes;
    const char* said;
  } cases[] = {
      {"\xFF\xFE" + Utf16Le(head + u"\"k\"=\"after\"\r\n\"λ\"=\"1\"\r\n"),
       "Line 5 of the UTF-16 text: the character U+03BB is not in code page 1251"},
      {Utf8(head + u"\"k\"=\"λ\"\r\n"), "Line 4 of the UTF-8 text: the character U+03BB is not in code page 1251"},
      {"\xFF\xFE" + Utf16Le(head + u"\"k\"=hex(1):bb,03,00,00\r\n"),
       "Line 4 of the Windows Registry Editor Version 5.00 text, in the value's data: the character U+03BB"},
      {"\xFF\xFE" + Utf16Le(head + u"\"k\"=hex(2):41,00,00\r\n"),
       "the text ends half-way through a UTF-16 character"},
      {"\xFF\xFE" + Utf16Le(lone), "Line 4 of the UTF-16 text: half of a UTF-16 character (U+D800) stands alone"},
      {("\xFF\xFE" + Utf16Le(head)).substr(0, 41), "the text ends half-way through a UTF-16 character"},
      {Utf8(head) + "\"k\"=\"\xC3\"\r\n", "Line 4 of the UTF-8 text: the text is UTF-8, and these bytes are none"},
      {std::string("\xFF\xFE\0\0", 4) + "W\0\0\0", "The text is UTF-32, which is not read here. In the registry editor, "
                                                  "export the key as \"Win9x/NT4 Registration Files (*.reg)\""},
      {"Windows Registry Editor Version 4.00\r\n", "does not start with REGEDIT4 or Windows Registry Editor Version 5.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    std::string said;
    try {
      ImportText(c.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number, 5);
      said = e.Description;
    }
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(vb::GetSetting("App", "S", "k"), "before");
  }
}

TEST_F(RegText, AFaultyImportChangesNothingAndNamesTheLine) {
  vb::SaveSetting("App", "S", "k", "before");
  struct Case {
    const char* text;
    const char* line;
  };
  for (const Case& c : {
           Case{"[HKCU\\Software\\VB and VBA Program Settings\\App\\S]\n\"k\"=\"after\"\n", "Line 1"},
           Case{"REGEDIT4\n[HKCU\\Software\\VB and VBA Program Settings\\App\\S]\n\"k\"=\"after\"\n\"x\"=dword:1g\n",
                "Line 4"},
           Case{"REGEDIT4\n\"k\"=\"after\"\n", "Line 2"},
           Case{"REGEDIT4\n[HKCU\\Software\\VB and VBA Program Settings\\App\\S]\n\"k\"=\"after\"\n"
                "\"b\"=hex:01,\\\n",
                "Line 4"},
           Case{"REGEDIT4\n[HKCU\\Software\\VB and VBA Program Settings\\App\\S]\n\"k\"=\"a\\fter\"\n", "Line 3"},
           Case{"REGEDIT4\n[HKEY_NOWHERE\\Software]\n", "Line 2"},
           Case{"REGEDIT4\n[HKCU\\Software\\VB and VBA Program Settings\\App\\S]\n\"k\"=\"after\"\n"
                "[-HKEY_CURRENT_USER]\n",
                "Line 4"},
       }) {
    try {
      ImportText(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number, 5);
      EXPECT_NE(e.Description.find(c.line), std::string::npos) << e.Description;
    }
    EXPECT_EQ(vb::GetSetting("App", "S", "k"), "before") << c.text;
  }
}

// What no export could write back, or the registry itself could not hold, is refused at import:
// a key deeper than 512 levels, a key name with a CR or a "]", a value name with a CR.
TEST_F(RegText, ImportRefusesWhatCouldNeverBeExportedAgain) {
  const qvtest::CodePageInForce japanese(932);
  const std::string app = "[HKCU\\Software\\VB and VBA Program Settings\\App";
  std::string deep = app;
  for (int level = 4; level <= 513; ++level) deep += "\\k";
  struct Case {
    std::string text, says;
  };
  for (const Case& c : {Case{"REGEDIT4\n" + deep + "]\n", "Line 2 of the REGEDIT4 text: the key is 513 levels deep"},
                        Case{"REGEDIT4\n" + app + "\\a\rb]\n", "Line 2 of the REGEDIT4 text: the key name 'a\rb'"},
                        Case{"REGEDIT4\n" + app + "\\a]b]\n", "Line 2 of the REGEDIT4 text: the key name 'a]b'"},
                        Case{"REGEDIT4\n" + app + "\\S]\n\"a\rb\"=\"x\"\n",
                             "Line 3 of the REGEDIT4 text: the value name holds a line break"},
                        // In 932 "‐" is 81 5D: its second byte closes no key line.
                        Case{"REGEDIT4\n" + app + "\\\x81\x5d\n", "Line 2 of the REGEDIT4 text: a key line needs its closing ]"}}) {
    try {
      ImportText(c.text);
      ADD_FAILURE() << "accepted: " << c.text.substr(0, 120);
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number, 5);
      EXPECT_NE(e.Description.find(c.says), std::string::npos) << e.Description;
    }
  }
  EXPECT_THROW(ExportKey("HKCU\\Software\\VB and VBA Program Settings\\App"), vb::VbError);  // nothing was made

  // 512 levels are the registry's own, and go out and back in.
  ImportText("REGEDIT4\n" + deep.substr(0, deep.size() - 3) + "]\n\"v\"=\"deep\"\n");
  const std::string text = ExportKey("HKCU\\Software\\VB and VBA Program Settings\\App");
  EXPECT_NE(text.find("\"v\"=\"deep\""), std::string::npos);
  ImportText(text);
}

// Export refuses a key it could not write as a "[key]" line that import reads back: a child, the
// key asked for or any key on its path named with a "]" or a CR. Such keys can be made.
TEST_F(RegText, ExportRefusesEveryKeyNameImportCouldNotReadBack) {
  ASSERT_EQ(Shell(Qvreg(file, "set 'HKEY_CURRENT_USER\\Software\\a]b' v x")).status, 0);
  RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\a]b\\c"));
  RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Line\rBreak"));
  RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Child\\x]"));
  struct Case {
    std::string path, named;
  };
  for (const Case& c : {Case{"HKEY_CURRENT_USER\\Software\\a]b", "HKEY_CURRENT_USER\\Software\\a]b"},
                        Case{"HKCU\\Software\\a]b\\c", "HKEY_CURRENT_USER\\Software\\a]b"},
                        Case{"HKCU\\Software\\Line\rBreak", "HKEY_CURRENT_USER\\Software\\Line\rBreak"},
                        Case{"HKCU\\Software\\Child", "HKEY_CURRENT_USER\\Software\\Child\\x]"}}) {
    try {
      ExportKey(c.path);
      ADD_FAILURE() << "exported " << c.path;
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number, 5);
      EXPECT_EQ(e.Description, "The key '" + c.named + "' has a name REGEDIT4 text can't carry.") << c.path;
    }
  }
  const Ran ran = Shell(Qvreg(file, "export 'HKEY_CURRENT_USER\\Software\\a]b' 2>&1"));
  EXPECT_EQ(ran.status, 2);
  EXPECT_EQ(ran.out, "qvreg: The key 'HKEY_CURRENT_USER\\Software\\a]b' has a name REGEDIT4 text can't carry.\n");
}

// No call makes a key deeper than import takes (512 levels below the hive): qvreg set says so,
// SaveSetting raises error 5, RegCreateKeyEx fails from a hive or from an open key; nothing is made.
TEST_F(RegText, NoKeyIsMadeDeeperThanImportTakes) {
  std::string levels511 = "Software";
  for (int level = 2; level <= 511; ++level) levels511 += "\\k";
  const Ran deep = Shell(Qvreg(file, "set 'HKCU\\" + levels511 + "\\l\\m' v x 2>&1"));
  EXPECT_EQ(deep.status, 2);
  EXPECT_EQ(deep.out, "qvreg: can't write the key: it would be 513 levels deep; the registry holds keys at most 512 "
                      "levels deep\n");
  EXPECT_EQ(Shell(Qvreg(file, "export 'HKCU\\Software' 2>&1")).status, 2);  // nothing was made
  // 表 and 表示 (95 5C, 95 5C 8E A6 in 932) are one level each: their "\\" ends no level.
  for (const std::string name : {"表", "表示"}) {
    const Ran named = Shell("QORVANETTE_CODEPAGE=932 LC_ALL=C.UTF-8 " +
                            Qvreg(file, "set 'HKCU\\" + levels511 + "\\l\\" + name + "' v x 2>&1"));
    EXPECT_EQ(named.status, 2) << name;
    EXPECT_EQ(named.out, "qvreg: can't write the key: it would be 513 levels deep; the registry holds keys at most "
                         "512 levels deep\n") << name;
  }

  ASSERT_EQ(Shell(Qvreg(file, "set 'HKCU\\" + levels511 + "\\l' v x")).status, 0);
  const Ran text = Shell(Qvreg(file, "export 'HKCU\\Software'"));
  ASSERT_EQ(text.status, 0);
  ImportText(text.out);

  HKEY at511 = Create(HKEY_CURRENT_USER, levels511);
  HKEY key = 0;
  EXPECT_EQ(RegCreateKeyEx(at511, "l\\m", 0, "", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCreateKeyEx(at511, "l", 0, "", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);  // it exists: opened, not made
  RegCloseKey(key);
  RegCloseKey(at511);

  std::string section = "S";
  for (int level = 5; level <= 513; ++level) section += "\\s";  // below Software\VB and VBA Program Settings\App
  try {
    vb::SaveSetting("App", section, "k", "v");
    ADD_FAILURE() << "no error";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number, 5);
  }
  EXPECT_EQ(vb::GetSetting("App", "S", "k", "none"), "none");
  vb::SaveSetting("App", section.substr(0, section.size() - 2), "k", "v");  // 512 levels
  EXPECT_EQ(vb::GetSetting("App", section.substr(0, section.size() - 2), "k"), "v");
}

// A tree deeper than any import makes (a store written before the calls refused such keys) still
// exports, key after key in creation order, on a stack of a quarter megabyte: nothing of the walk
// stays on the stack.
TEST_F(RegText, ADeepTreeExportsWithoutRecursion) {
  Transaction made;
  detail::Store& store = detail::Current();
  auto child = [&](detail::KeyId parent, const std::string& name) {
    auto found = store.FindChild(parent, name);
    return found ? *found : store.CreateChild(parent, name);
  };
  const detail::KeyId top = child(child(detail::kCurrentUser, "Software"), "Deep");
  detail::KeyId id = top;
  for (int level = 0; level < 4000; ++level) id = child(id, level % 2 ? "b" : "a");
  child(top, "z");
  made.Commit();
  const Ran ran = Shell("ulimit -s 256 && " + Qvreg(file, "export 'HKCU\\Software\\Deep'"));
  ASSERT_EQ(ran.status, 0);
  size_t keys = 0;
  for (size_t at = ran.out.find("\r\n["); at != std::string::npos; at = ran.out.find("\r\n[", at + 1)) ++keys;
  EXPECT_EQ(keys, 4002u);
  // The sibling made after the first subkey follows that subkey's whole tree.
  EXPECT_TRUE(ran.out.ends_with("\\b]\r\n\r\n[HKEY_CURRENT_USER\\Software\\Deep\\z]\r\n\r\n"));
}

TEST_F(RegText, QvregExportsAndImportsFiles) {
  vb::SaveSetting("Qorvanette", "awes345df", "SPB35", "112/2");
  std::string text = ExportKey("HKCU\\Software\\VB and VBA Program Settings\\Qorvanette");
  Ran exported = Shell(Qvreg(file, "export 'HKCU\\Software\\VB and VBA Program Settings\\Qorvanette'"));
  EXPECT_EQ(exported.status, 0);
  EXPECT_EQ(exported.out, text);

  fs::path seed = dir / "seed.reg";
  std::ofstream(seed, std::ios::binary)
      << "REGEDIT4\r\n\r\n[HKCU\\Software\\VB and VBA Program Settings\\Qorvanette\\awes345df]\r\n"
         "\"ERR40\"=\"113/2\"\r\n";
  EXPECT_EQ(Shell(Qvreg(file, "import '" + seed.string() + "'")).status, 0);
  EXPECT_EQ(vb::GetSetting("Qorvanette", "awes345df", "ERR40"), "113/2");

  // What the registry editor exports by default: Version 5.00 text in UTF-16 behind its mark.
  std::ofstream(seed, std::ios::binary | std::ios::trunc)
      << "\xFF\xFE" + Utf16Le(u"Windows Registry Editor Version 5.00\r\n\r\n"
                             u"[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Qorvanette\\Options]\r\n"
                             u"\"SCM97nM164\"=dword:00000001\r\n");
  Ran unicode = Shell(Qvreg(file, "import '" + seed.string() + "' 2>&1"));
  EXPECT_EQ(unicode.status, 0) << unicode.out;
  EXPECT_EQ(vb::GetSetting("Qorvanette", "Options", "SCM97nM164"), "1");

  std::ofstream(seed, std::ios::binary | std::ios::trunc) << "REGEDIT4\r\n\"orphan\"=\"1\"\r\n";
  Ran failed = Shell(Qvreg(file, "import '" + seed.string() + "' 2>&1"));
  EXPECT_EQ(failed.status, 2);
  EXPECT_NE(failed.out.find("seed.reg"), std::string::npos) << failed.out;
  EXPECT_NE(failed.out.find("Line 2"), std::string::npos) << failed.out;
}

// A .reg text may come through a pipe or standard input; a folder is still no .reg file.
TEST_F(RegText, QvregImportsFromAPipeAndStandardInput) {
  const std::string reg = "printf 'REGEDIT4\\r\\n\\r\\n[HKCU\\\\Software\\\\VB and VBA Program Settings\\\\App\\\\S]\\r\\n"
                          "\"k\"=\"%s\"\\r\\n' ";
  const struct {
    std::string command;
    const char* value;
  } cases[] = {
      {reg + "piped | " + Qvreg(file, "import /dev/stdin"), "piped"},
      {reg + "dash | " + Qvreg(file, "import -"), "dash"},
      {"bash '" + (dir / "substituted.sh").string() + "'", "substituted"},
  };
  std::ofstream(dir / "substituted.sh") << Qvreg(file, "import <(" + reg + "substituted)") << "\n";
  for (const auto& c : cases) {
    Ran ran = Shell(c.command + " 2>&1");
    EXPECT_EQ(ran.status, 0) << c.command << "\n" << ran.out;
    EXPECT_EQ(vb::GetSetting("App", "S", "k"), c.value) << c.command;
  }
  Ran folder = Shell(Qvreg(file, "import '" + dir.string() + "' 2>&1"));
  EXPECT_EQ(folder.status, 2);
  EXPECT_NE(folder.out.find("is not a regular file"), std::string::npos) << folder.out;
}

// A text whose lines end in lone CRs reads as its lines, a Version 5.00 text in UTF-8 without a mark
// too; a NUL, which no .reg text holds, is refused by its line rather than cutting a name short.
TEST_F(RegText, ImportReadsLoneCrLinesAndRefusesANul) {
  const qvtest::CodePageInForce cyrillic(1251);
  const std::string key = "[HKCU\\Software\\VB and VBA Program Settings\\App\\S]";
  ImportText("REGEDIT4\r\r" + key + "\r\"k\"=\"cr\"\r\"b\"=hex:01,\\\r  02\r");
  EXPECT_EQ(vb::GetSetting("App", "S", "k"), "cr");
  ImportText(Utf8(u"Windows Registry Editor Version 5.00\r\r") + key + Utf8(u"\r\"k\"=\"Ж\"\r"));
  EXPECT_EQ(vb::GetSetting("App", "S", "k"), "\xC6");

  for (const std::string& text : {"REGEDIT4\r\n" + key + "\r\n\"k\"=\"af" + std::string(1, '\0') + "ter\"\r\n",
                                  "\xFF\xFE" + Utf16Le(u"Windows Registry Editor Version 5.00\r\n" +
                                                       std::u16string(key.begin(), key.end()) + u"\r\n\"k\"=\"a" +
                                                       std::u16string(1, u'\0') + u"\"\r\n")}) {
    try {
      ImportText(text);
      ADD_FAILURE() << "accepted";
    } catch (const vb::VbError& e) {
      EXPECT_NE(e.Description.find("Line 3 of the REGEDIT4 text: the line holds a NUL character"), std::string::npos)
          << e.Description;
    }
    EXPECT_EQ(vb::GetSetting("App", "S", "k"), "\xC6");
  }
}

// A text larger than any export of settings is refused before it is read whole: a huge file or an
// endless pipe costs neither memory nor time.
TEST_F(RegText, QvregRefusesAHugeTextUnread) {
  const fs::path huge = dir / "huge.reg";
  ASSERT_EQ(Shell("truncate -s 1G '" + huge.string() + "'").status, 0);
  const Ran file = Shell("ulimit -v 1000000; " + Qvreg(this->file, "import '" + huge.string() + "' 2>&1"));
  EXPECT_EQ(file.status, 2);
  EXPECT_NE(file.out.find("huge.reg: the text is larger than 256 MB"), std::string::npos) << file.out;
  const Ran pipe = Shell("ulimit -v 1000000; yes | " + Qvreg(this->file, "import - 2>&1"));
  EXPECT_EQ(pipe.status, 2);
  EXPECT_NE(pipe.out.find("standard input: the text is larger than 256 MB"), std::string::npos) << pipe.out;
}

// qvreg get names what it could not find (exit 1 as before), a wrong command line its wrong word
// (exit 2 as before); --help prints the commands, exit 0.
TEST_F(RegText, QvregNamesAMissingValueAndHelps) {
  ASSERT_EQ(Shell(Qvreg(file, "set 'HKCU\\Software\\App' Shown yes")).status, 0);
  struct Case {
    std::string args, said;
  };
  for (const Case& c : {Case{"get 'HKCU\\Software\\App' Missing", "qvreg: HKCU\\Software\\App has no value Missing\n"},
                        Case{"get 'HKCU\\Software\\None' Shown", "qvreg: there is no key HKCU\\Software\\None\n"}}) {
    const Ran ran = Shell(Qvreg(file, c.args + " 2>&1"));
    EXPECT_EQ(ran.status, 1) << c.args;
    EXPECT_EQ(ran.out, c.said);
  }
  // A wrong command line names the wrong word before the usage, exit 2.
  for (const Case& c :
       {Case{"gte 'HKCU\\Software\\App' Shown", "qvreg: unknown command gte; the commands are export, import, get and set\n"},
        Case{"set 'HKCU\\Software\\App' Shown", "qvreg: set takes KEYPATH NAME TEXT (3 words); 2 given\n"},
        Case{"get 'HKCU\\Software\\App'", "qvreg: get takes KEYPATH NAME (2 words); 1 given\n"},
        Case{"set 'HKXX\\Software\\App' a b",
             "qvreg: the key path HKXX\\Software\\App does not start with a hive: HKEY_CURRENT_USER (HKCU), "
             "HKEY_LOCAL_MACHINE (HKLM), HKEY_CLASSES_ROOT (HKCR) or HKEY_USERS (HKU)\n"},
        Case{"get 'HKXX\\Software\\App' Shown", "qvreg: the key path HKXX\\Software\\App does not start with a hive"},
        // Options: --registry without its file, and one qvreg does not know.
        Case{"--bogus", "qvreg: unknown option --bogus; the options are --registry FILE (first), --help and --version\n"},
        Case{"--registry", "qvreg: --registry needs a FILE\n"}}) {
    const Ran ran = Shell((c.args.rfind("--", 0) == 0 ? shell::Quote(QVREG_PATH) + " " + c.args : Qvreg(file, c.args)) + " 2>&1");
    EXPECT_EQ(ran.status, 2) << c.args;
    EXPECT_EQ(ran.out.rfind(c.said, 0), 0u) << c.args << "\n" << ran.out;
    EXPECT_NE(ran.out.find("usage: qvreg"), std::string::npos) << ran.out;
  }
  const Ran help = Shell(shell::Quote(QVREG_PATH) + " --help 2>/dev/null");
  EXPECT_EQ(help.status, 0);
  for (const char* told : {"qvreg [--registry FILE] export KEYPATH", "get KEYPATH NAME", "set KEYPATH NAME TEXT", "import"})
    EXPECT_NE(help.out.find(told), std::string::npos) << told << "\n" << help.out;
}

}  // namespace
