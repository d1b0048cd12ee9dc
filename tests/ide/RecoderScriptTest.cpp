// The procedure recoder end to end: a code window of the sample group edited from the add-in's
// menu, its toolbar and the code window's "Pr&oc. Re-Coder" popup, then saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "QvideRun.h"
#include "QvideSettings.h"
#include "vbrt/files/Paths.h"
#include "support/ShellQuote.h"

namespace {

using qvide::testing::QvideRun;
using qvide::testing::ReadAll;
namespace fs = std::filesystem;

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";
const std::string kOptions = "HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Qorvanette\\Options";

// Menu caption, toolbar tip and popup path of each command the script runs, with its tool key.
struct Command {
  std::string toolKey, menu, toolbar, popup;
};
const std::map<std::string, Command> kCommands{
    {"upper", {"ywqrty2rbrfhhhhstr", "Upper Case", "Upper Case", "\"S&election Case\" \"&Upper\""}},
    {"sort", {"sdfsdfggs456dfgsdfgsdfg", "Sort Lines", "Sort Lines", "M&isc. \"Sort &Lines\""}},
    {"comment3", {"sdesertw3462ertret", "3 Line Comment Block", "3 Line Comment Block", "&Comments \"&3 Line Comment\""}},
    {"movedims", {"dfgmsdgsu465dfgsdfg", "Move Declarations", "Move Declarations", "M&isc. \"&Move Declarations\""}},
    {"addnumbers", {"skjdgjdsf645gnsfd", "Add Line Numbers", "Add Line Numbers", "M&isc. \"Add Line &Numbers\""}},
    {"removenumbers",
     {"sdfgsdfg3456rhjutrjhyr", "Remove Line Numbers", "Remove Line Numbers", "M&isc. \"&Remove Line Numbers\""}},
};

// A fresh copy of the sample group whose settings put every command above on the Add-Ins menu, the
// toolbar and the popup.
class RecoderRun : public QvideRun {
 public:
  RecoderRun() : QvideRun(kSample) {
    EXPECT_EQ(Run("", "Sample.vbg"), 0) << Err;  // the first run writes the defaults
    for (const auto& [name, command] : kCommands)
      for (const char* place : {"nM164", "b165"}) Set(command.toolKey + place, "True");
    for (const char* key : {"sergseg349dfvg", "rtdhnty370sergkmujs", "sregsg745okfioasdfgsdfg",
                            "ertertwert391ewrtwertwert"})
      Set(key, "True");
  }

  void Set(const std::string& name, const std::string& value) {
    std::string command = shell::Quote(QVREG_PATH) + " --registry '" + (Work().parent_path() / "registry.db").string() +
                          "' set '" + kOptions + "' " + name + " " + value;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
};

// The script with each {command} turned into a click from the given place.
std::string Script(const std::string& text, const std::string& place) {
  std::string out = text;
  for (const auto& [name, command] : kCommands) {
    std::string click = place == "menu"      ? "menu 1 Add-Ins \"" + command.menu + "\""
                        : place == "toolbar" ? "menu 2 \"" + command.toolbar + "\""
                                             : "menu 15 \"Pr&oc. Re-Coder\" " + command.popup;
    for (std::size_t at; (at = out.find("{" + name + "}")) != std::string::npos;)
      out.replace(at, name.size() + 2, click);
  }
  return out;
}

const std::string kEdits =
    "{upper}\n"  // no code window yet: nothing happens
    "code modFiles SampleLib\n"
    "select 14 1 15 1\n"
    "{sort}\n"
    "select 11 5 11 8\n"
    "{upper}\n"
    "select 12 5 12 9\n"
    "{sort}\n"  // a selection within one line sorts nothing
    "select 12 1 12 1\n"
    "{movedims}\n"
    "select 6 1 6 1\n"
    "{comment3}\n"
    "pane\n"
    "select 17 1 22 1\n"
    "{addnumbers}\n"
    "print modFiles SampleLib\n"
    "select 17 1 22 1\n"
    "{removenumbers}\n"
    "save\n";

const std::string kExpected =
    "Attribute VB_Name = \"modFiles\"\n"
    "Option Explicit\n"
    "\n"
    "' Returns True when the file exists; never raises.\n"
    "Public Function FileExists(ByVal strPath As String) As Boolean\n"
    "    On Error Resume Next\n"
    " \n"
    "    '" + std::string(67, '*') + "\n"
    "    '*       \n"
    "    '" + std::string(67, '*') + "\n"
    " \n"
    "    FileExists = (Len(Dir$(strPath)) > 0)\n"
    "End Function\n"
    "\n"
    "Public Function ReadAllText(ByVal strPath As String) As String\n"
    "\n"
    "Dim intFile As Integer, strData AS String\n"
    "\n"
    "    INTFile = FreeFile\n"
    "    Open strPath For Binary Access Read As #intFile\n"
    "    strData = Space$(LOF(intFile))\n"
    "    Close #intFile\n"
    "    Get #intFile, , strData\n"
    "    ReadAllText = strData\n"
    "End Function\n";

TEST(RecoderScript, MenuToolbarAndPopupEditTheModuleAlike) {
  std::vector<std::string> printed;
  for (const std::string place : {"menu", "toolbar", "popup"}) {
    RecoderRun run;
    ASSERT_EQ(run.Run(Script(kEdits, place), "Sample.vbg"), 0) << place << "\n" << run.Err;
    EXPECT_EQ(ReadAll(run.Work("Lib/modFiles.bas")), kExpected) << place;
    // The cursor sits in the block's middle line, after the comment character.
    EXPECT_NE(run.Out.find("modFiles 8 7 8 7 top 1\n"), std::string::npos) << place << "\n" << run.Out;
    EXPECT_NE(run.Out.find("1       INTFile = FreeFile\n"), std::string::npos) << place << "\n" << run.Out;
    EXPECT_EQ(run.Err.find("error "), std::string::npos) << place << "\n" << run.Err;
    printed.push_back(run.Out);
  }
  EXPECT_EQ(printed[0], printed[1]);
  EXPECT_EQ(printed[0], printed[2]);
}

// `select`'s columns count characters, as the code window's do: in a module of code page 932,
// Reverse String and Upper Case take the span a person selected, and a selection that starts
// inside a literal changes nothing.
TEST(RecoderScript, ASelectionInADoubleByteLineCountsCharacters) {
  QvideRun run;
  run.Limits = "export QORVANETTE_CODEPAGE=932; ";
  fs::create_directories(run.Work("J"));
  std::ofstream(run.Work("J/J.vbp"), std::ios::binary) << "Type=Exe\r\nModule=modMain; modMain.bas\r\nName=\"J\"\r\n";
  const std::string kanji = "\x95\x5C\x95\x5C\x95\x5C\x95\x5C\x95\x5C\x95\x5C";  // 表 six times
  const std::string recased = "    s = \"abc\x83\x61\x83\x63\x95\x5C\x83\x5C\xB1xyz\"";  // abcヂヅ表ソｱxyz
  std::ofstream(run.Work("J/modMain.bas"), std::ios::binary)
      << "Attribute VB_Name = \"modMain\"\r\nOption Explicit\r\nSub A()\r\n    Call f(\"" + kanji +
             "\", x, \"p, q\", y, z)\r\n    Call f(\"" + kanji + "\", a, b)\r\n" + recased + "\r\nEnd Sub\r\n";
  ASSERT_EQ(run.Run("", "J/J.vbp"), 0) << run.Err;  // the first run writes the defaults
  for (const char* key : {"ase5ghaf5na34ergf", "ywqrty2rbrfhhhhstr"})
    qvide::testing::QvideSettings(run).Set("Options", std::string(key) + "nM164", "True");
  ASSERT_EQ(run.Run("code modMain\n"
                    "select 3 26 3 37\nmenu 1 Add-Ins \"Reverse String\"\n"
                    "select 4 21 4 26\nmenu 1 Add-Ins \"Reverse String\"\n"
                    "select 5 10 5 21\nmenu 1 Add-Ins \"Upper Case\"\nselection\nsave\n",
                    "J/J.vbp"),
            0)
      << run.Err;
  EXPECT_EQ(ReadAll(run.Work("J/modMain.bas")),
            "Attribute VB_Name = \"modMain\"\r\nOption Explicit\r\nSub A()\r\n    Call f(\"" + kanji +
                "\", x, \"p, q\", y, z)\r\n    Call f(\"" + kanji + "\",b,a)\r\n" +
                "    s = \"ABC\x83\x61\x83\x63\x95\x5C\x83\x5C\xB1XYZ\"\r\nEnd Sub\r\n");
  EXPECT_EQ(run.Out, "5 10 5 21\n");
}

TEST(RecoderScript, AReadOnlyModuleIsToldAndSavedUnchanged) {
  RecoderRun run;
  vb::SetReadOnly(run.Work("Lib/modFiles.bas"), true);
  std::string before = ReadAll(run.Work("Lib/modFiles.bas"));
  ASSERT_EQ(run.Run(Script("code modFiles SampleLib\nselect 11 5 11 8\n{upper}\nselect 14 1 15 1\n{sort}\nsave\n", "popup"),
                    "Sample.vbg"),
            0)
      << run.Err;
  const std::string message =
      "msgbox [Qorvanette] Either the file modFiles is readonly or it's checked in within Source Code control. -> OK";
  std::size_t first = run.Err.find(message);
  ASSERT_NE(first, std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find(message, first + 1), std::string::npos) << run.Err;
  EXPECT_EQ(ReadAll(run.Work("Lib/modFiles.bas")), before);
}

}  // namespace
