// Word Complete and the hot keys end to end: qvide on a copy of the sample group with a small
// module added, the real add-in, and the module as printed and saved.
#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "QvideRun.h"
#include "QvideSettings.h"
#include "support/CodePageInForce.h"

namespace qvide::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";
const std::string kModule =
    "Attribute VB_Name = \"modWC\"\r\nOption Explicit\r\n\r\nPublic Sub Go()\r\n    ms\r\n    x = ms + y\r\n"
    "    MS\r\n    (ms)\r\n    mn\r\nEnd Sub\r\n";

class EditingQvide : public ::testing::Test {
 protected:
  EditingQvide() : run(kSample) {
    std::ofstream(run.Work("App/modWC.bas"), std::ios::binary) << kModule;
    std::string vbp = ReadAll(run.Work("App/App.vbp"));
    vbp.insert(vbp.find("Module=modMain"), "Module=modWC; modWC.bas\r\n");
    std::ofstream(run.Work("App/App.vbp"), std::ios::binary) << vbp;
    EXPECT_EQ(run.Run("", "Sample.vbg"), 0) << run.Err;  // the first run writes the defaults
  }
  void Option(const std::string& name, const std::string& value) {
    QvideSettings(run).Set("Options", name, value);
  }
  bool Told(const std::string& text) const {
    return run.Err.find("msgbox [Qorvanette] " + text + " -> OK") != std::string::npos;
  }
  QvideRun run;
};

TEST_F(EditingQvide, WordCompleteExpandsTheWordAndPlacesTheCaret) {
  QvideSettings(run).Set("WCW92", "mn", "Debug.Print \"<Module Name>\"");
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"word Complete\"\n"
                    "code modWC\n"
                    "select 4 7\nmenu 1 Add-Ins \"word Complete\"\nselection\n"
                    "select 5 11\nmenu 1 Add-Ins \"word Complete\"\nselection\n"
                    "select 6 7\nmenu 1 Add-Ins \"word Complete\"\n"
                    "select 7 8\nmenu 1 Add-Ins \"word Complete\"\n"
                    "select 8 7\nmenu 1 Add-Ins \"word Complete\"\nselection\n"
                    "print modWC\nsave\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_TRUE(Told("You need to open a code window!"));
  const std::string code =
      "Option Explicit\n"
      "Private Const VB_MODULE_NAME = \".modWC\" '* Used in Error Handling\n"
      "\n"
      "Public Sub Go()\n"
      "    MsgBox \"\", vbOkOnly\n"
      "    x = MsgBox \"\", vbOkOnly + y\n"
      "    MsgBox \"\", vbOkOnly\n"
      "    (ms)\n"
      "    Debug.Print \"VB_MODULE_NAME\"\n"
      "End Sub\n";
  EXPECT_EQ(run.Out, "4 13 4 13\n5 17 5 17\n9 4 9 4\n" + code);
  EXPECT_NE(ReadAll(run.Work("App/modWC.bas")).find("    Debug.Print \"VB_MODULE_NAME\"\r\nEnd Sub\r\n"),
            std::string::npos);
}

// Whether the bytes are text of the code page throughout, as iconv reads it.
bool IsTextOf(const char* codePage, const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-8", codePage);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string out(bytes.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  char* o = out.data();
  std::size_t inLeft = bytes.size(), outLeft = out.size();
  const bool whole = iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
  iconv_close(cd);
  return whole;
}

// The date format a Japanese user sets (yyyy年m月d日 in 932, where 年 is 94 4E): <Date> writes the
// year, month and day words whole, and the saved module is 932 text.
TEST_F(EditingQvide, WordCompleteWritesAJapaneseDateAsTextOfTheCodePage) {
  run.Limits = "QORVANETTE_CODEPAGE=932 ";
  {
    // Set as a session of that page sets it: the store records the page its text is in.
    const qvtest::CodePageInForce japanese(932);
    Option("DefDF17", "yyyy\x94\x4Em\x8C\x8E" "d\x93\xFA");
    QvideSettings(run).Set("WCW92", "mn", "' <Date>");
  }
  ASSERT_EQ(run.Run("code modWC\nselect 8 7\nmenu 1 Add-Ins \"word Complete\"\nsave\n", "Sample.vbg",
                    "--now 2026-12-17T09:30:00"),
            0)
      << run.Err;
  const std::string saved = ReadAll(run.Work("App/modWC.bas"));
  EXPECT_NE(saved.find("    ' 2026\x94\x4E" "12\x8C\x8E" "17\x93\xFA\r\nEnd Sub\r\n"), std::string::npos) << saved;
  EXPECT_TRUE(IsTextOf("CP932", saved)) << saved;
}

TEST_F(EditingQvide, AReadOnlyModuleIsRefusedAndStaysAsItWas) {
  fs::permissions(run.Work("App/modWC.bas"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ASSERT_EQ(run.Run("code modWC\nselect 4 7\nmenu 1 Add-Ins \"word Complete\"\nsave\n", "Sample.vbg"), 0) << run.Err;
  EXPECT_TRUE(Told("Either the file modWC is readonly or it's checked in within Source Code control."));
  EXPECT_EQ(ReadAll(run.Work("App/modWC.bas")), kModule);
}

TEST_F(EditingQvide, HotKeysRunTheirToolsAndPauseWhileTheSetupIsOpen) {
  // Off (the default): nothing is registered.
  ASSERT_EQ(run.Run("code modWC\nselect 4 7\nhotkey ^%w\n", "Sample.vbg"), 0) << run.Err;
  EXPECT_NE(run.Err.find("hotkey ^%w: not registered"), std::string::npos);

  Option("dfghdghgjghdfh", "True");
  ASSERT_EQ(run.Run("code modWC\nselect 4 7\nhotkey ^%w\nselection\n"
                    "menu 1 Add-Ins \"Hot Key Setup\"\n"
                    "read frmHotKey.lvwHotkeys.ListItems(SPB35).SubItems(1)\n"
                    "select 6 7\nhotkey ^%w\n"
                    "pick frmHotKey.lvwHotkeys SPrB55\nkeys frmHotKey.txtHotKey {F6}\nclick frmHotKey.cmdUpdate\n"
                    "click frmHotKey.cmdClose\n"
                    "hotkey ^%w\nprint modWC\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(run.Out.substr(0, run.Out.find("Option Explicit")), "4 13 4 13\nCTRL + SHIFT + P\n");
  // Pressed while the window was open, the hot key reached nobody; after Close it works again.
  EXPECT_NE(run.Err.find("show frmHotKey\nhotkey ^%w: not registered\n"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("not registered", run.Err.find("hide frmHotKey")), std::string::npos);
  EXPECT_NE(run.Out.find("    MsgBox \"\", vbOkOnly\n    x = ms + y\n    MsgBox \"\", vbOkOnly\n"), std::string::npos)
      << run.Out;
  EXPECT_NE(QvideSettings(run).Export("awes345df").find("\"SPrB55\"=\"117/0\""), std::string::npos);
}

// The box marks a typed Delete as an extended key; the window leaves that mark out of the check
// against the stored keys and out of what it stores.
TEST_F(EditingQvide, HotKeySetupStoresATypedExtendedKeyWithoutItsExtendedFlag) {
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Hot Key Setup\"\n"
                    "pick frmHotKey.lvwHotkeys SPrB55\nkeys frmHotKey.txtHotKey ^{DEL}\n"
                    "read frmHotKey.txtHotKey.HotKeyModifier\nclick frmHotKey.cmdUpdate\n"
                    "read frmHotKey.lvwHotkeys.ListItems(SPrB55).SubItems(1)\n"
                    "pick frmHotKey.lvwHotkeys SPB35\nkeys frmHotKey.txtHotKey ^{DEL}\nclick frmHotKey.cmdUpdate\n"
                    "answer OK\nclick frmHotKey.cmdClose\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(run.Out, "10\nCTRL + .\n");  // the list names a key by its character
  const std::string store = QvideSettings(run).Export("awes345df");
  EXPECT_NE(store.find("\"SPrB55\"=\"46/2\""), std::string::npos) << store;
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] You have already used that Hot Key for "), std::string::npos) << run.Err;
}

}  // namespace
}  // namespace qvide::testing
