// The Strings Writer end to end: qvide on a small project with two forms and a class, the window
// from the Add-Ins menu driven by control name, the caption files it writes and its refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "QvideRun.h"
#include "QvideSettings.h"
#include "support/WriteLimits.h"

namespace qvide::testing {
namespace {

std::string Form(const std::string& name, const std::string& caption, const std::string& controls) {
  return "VERSION 5.00\r\nBegin VB.Form " + name + " \r\n   Caption         =   \"" + caption +
         "\"\r\n   ClientHeight    =   3000\r\n   ClientWidth     =   4000\r\n" + controls + "End\r\n" +
         "Attribute VB_Name = \"" + name + "\"\r\nOption Explicit\r\n";
}

std::string Control(const std::string& type, const std::string& name, const std::string& caption) {
  return "   Begin VB." + type + " " + name + " \r\n      Caption         =   \"" + caption +
         "\"\r\n      Height          =   300\r\n      Width           =   1000\r\n   End\r\n";
}

class StringsWriterQvide : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(run.Work("P.vbp"), std::ios::binary)
        << "Type=Exe\r\nForm=Form1.frm\r\nForm=Form2.frm\r\nClass=Class1; Class1.cls\r\nName=\"P\"\r\n";
    std::ofstream(run.Work("Form1.frm"), std::ios::binary)
        << Form("Form1", "Main",
                Control("Label", "Label1", "&Name:") + Control("TextBox", "Text1", "ignored") +
                    Control("CommandButton", "Command1", "OK") + Control("CommandButton", "Command2", "..."));
    std::ofstream(run.Work("Form2.frm"), std::ios::binary)
        << Form("Form2", "Second", Control("CheckBox", "Check1", "&Again"));
    std::ofstream(run.Work("Class1.cls"), std::ios::binary)
        << "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\nAttribute VB_Name = \"Class1\"\r\n";
    fs::create_directories(run.Work("out"));
    ASSERT_EQ(run.Run("", "P.vbp"), 0) << run.Err;
    QvideSettings(run).Set("Options", "SSW118nM164", "True");
  }
  int Generate(const std::string& select, const std::string& scope, const std::string& location,
               const std::string& extra = "") {
    return run.Run(select + "menu 1 Add-Ins \"Strings Writer\"\n"
                   "read frmStringsWriter.txtLocation.Text\n"
                   "set frmStringsWriter.cboSelection \"" + scope + "\"\n"
                   "read frmStringsWriter.Caption\n" + extra +
                   "set frmStringsWriter.txtLocation \"" + location + "\"\n"
                   "click frmStringsWriter.cmdGenerate\n",
                   "P.vbp");
  }

  QvideRun run;
};

TEST_F(StringsWriterQvide, OneFormWithIdsAndFullStops) {
  ASSERT_EQ(Generate("designer Form1\n", "Current Module", run.Work("out").string(),
                     "click frmStringsWriter.chkTag\nclick frmStringsWriter.chkFullStop\n"),
            0)
      << run.Err;
  EXPECT_EQ(run.Out, "C:\\\nStrings Writer - Form1\n") << run.Err;
  EXPECT_EQ(ReadAll(run.Work("out/Form1.txt")), "1\tMain.\r\n\r\n2\tName.\r\n3\tOK.\r\n");
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("show frmStringsWriter"), run.Err.rfind("show frmStringsWriter")) << run.Err;
}

// Only the colon that closes a caption goes, with the blanks before it; a colon inside the text
// (a format string, a time) stays.
TEST_F(StringsWriterQvide, OnlyAClosingColonIsRemoved) {
  const std::pair<const char*, const char*> captions[] = {
      {"&Name:", "Name"},          {"{0:X8} :", "{0:X8}"}, {"Start at 10:30", "Start at 10:30"},
      {"Ratio 1:2 :  ", "Ratio 1:2"},
  };
  std::string controls, expected = "Main\r\n\r\n";
  int n = 0;
  for (const auto& [caption, line] : captions) {
    controls += Control("Label", "Label" + std::to_string(++n), caption);
    expected += std::string(line) + "\r\n" + (n == 3 ? "\r\n" : "");  // the ID reached 5
  }
  std::ofstream(run.Work("Form1.frm"), std::ios::binary) << Form("Form1", "Main", controls);
  ASSERT_EQ(Generate("designer Form1\n", "Current Module", run.Work("out").string()), 0) << run.Err;
  EXPECT_EQ(ReadAll(run.Work("out/Form1.txt")), expected);
}

// A caption is written as the control shows it: only the access-key marker goes, "&&" is one "&",
// and a label with UseMnemonic False shows its "&" as it stands.
TEST_F(StringsWriterQvide, CaptionsAsTheControlsShowThem) {
  const std::string noMnemonic = "   Begin VB.Label Label2 \r\n      Caption         =   \"A&B label\"\r\n"
                                 "      UseMnemonic     =   0   'False\r\n   End\r\n";
  std::ofstream(run.Work("Form1.frm"), std::ios::binary)
      << Form("Form1", "Main",
              Control("CommandButton", "Command3", "R&&D Command3") + noMnemonic +
                  Control("Label", "Label1", "&&&Save:") + Control("CommandButton", "Command1", "Save & Exit"));
  ASSERT_EQ(Generate("designer Form1\n", "Current Module", run.Work("out").string()), 0) << run.Err;
  EXPECT_EQ(ReadAll(run.Work("out/Form1.txt")), "Main\r\n\r\nR&D Command3\r\nA&B label\r\n&Save\r\n\r\nSave & Exit\r\n");
}

TEST_F(StringsWriterQvide, ProjectIntoOneFile) {
  ASSERT_EQ(Generate("", "Current Project", run.Work("out").string(),
                     "click frmStringsWriter.chkTag\nclick frmStringsWriter.chkUseOneFile\n"),
            0)
      << run.Err;
  EXPECT_EQ(ReadAll(run.Work("out/P.txt")), "1\tMain\r\n\r\n2\tName\r\n3\tOK\r\n\r\n100\tSecond\r\n\r\n101\tAgain\r\n");
}

TEST_F(StringsWriterQvide, RefusalsWriteNothing) {
  ASSERT_EQ(Generate("code Class1\n", "Current Module", run.Work("missing").string()), 0) << run.Err;
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] Path doesn't exist! -> OK"), std::string::npos) << run.Err;
  ASSERT_EQ(Generate("code Class1\n", "Current Module", run.Work("out").string()), 0) << run.Err;
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] Either a Form, UserControl or Property Page needs to be selected! -> OK"),
            std::string::npos)
      << run.Err;
  EXPECT_TRUE(fs::is_empty(run.Work("out")));
}

// A name of the code page's letters is a name like any other; the file carries it as is.
TEST_F(StringsWriterQvide, FormNamedWithCodePageLetters) {
  const std::string name = "frm\xDC" "ber\x9A" "\xE9";  // frmÜberšé, as the IDE holds it
  std::ofstream(run.Work("Uber.frm"), std::ios::binary)
      << Form(name, "About", Control("Label", "Label1", "Version"));
  std::ofstream(run.Work("P.vbp"), std::ios::binary) << "Type=Exe\r\nForm=Uber.frm\r\nName=\"P\"\r\n";
  ASSERT_EQ(Generate("designer " + name + "\n", "Current Module", run.Work("out").string()), 0) << run.Err;
  // A new file takes the UTF-8 spelling of its name, whatever the locale.
  EXPECT_EQ(ReadAll(run.Work("out/frm\xC3\x9C" "ber\xC5\xA1\xC3\xA9.txt")), "About\r\n\r\nVersion\r\n");
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
}

// A file that cannot be written is told once, by the procedure that met it, and the window stays
// for another choice: one that fails as the next is begun (a folder stands in its place) ends the
// run there; the last, which fails as the run closes it (a folder, a full disk), is told all the
// same, and a file there keeps its old text; where there was none, no empty one is left.
TEST_F(StringsWriterQvide, AFileThatCannotBeWrittenIsToldAndKeepsTheWindow) {
  struct Case {
    const char* what;
    const char* select;
    const char* scope;
    const char* folder;  // a folder where the file belongs; none: a full disk
    const char* error;
    std::set<std::string> left;  // what the location then holds
    bool old = false;            // on the full disk, a file there from before
  };
  const Case cases[] = {
      {"a folder named Form1.txt, the first", "", "Current Project", "Form1.txt", "error 75", {"Form1.txt"}},
      {"a folder named Form2.txt, the last", "", "Current Project", "Form2.txt", "error 75", {"Form1.txt", "Form2.txt"}},
      {"a folder named Form1.txt, the only one", "designer Form1\n", "Current Module", "Form1.txt", "error 75",
       {"Form1.txt"}},
      {"a full disk, a file there", "designer Form1\n", "Current Module", "", "error 61", {"Form1.txt", "filler"}, true},
      {"a full disk, a new file", "designer Form1\n", "Current Module", "", "error 61", {"filler"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path out = run.Work(*c.folder ? "out" : "disk");
    fs::remove_all(out);
    fs::create_directories(out);
    const bool full = !*c.folder;
    std::optional<qvtest::SmallDisk> disk;
    std::set<std::string> left = c.left;
    if (full) {
      disk.emplace(out, "64k");
      if (c.old) std::ofstream(out / "Form1.txt", std::ios::binary) << "Old\r\n";
      if (disk->Mounted()) {
        disk->Fill();
      } else {
        // No small disk can be mounted here: the file-size limit fails the write as a full disk
        // does, on a form whose captions come to more than it allows and more than every other
        // file the run writes.
        std::string labels;
        for (int i = 1; i <= 2500; ++i) labels += Control("Label", "Label" + std::to_string(i), std::string(900, 'x'));
        std::ofstream(run.Work("Form1.frm"), std::ios::binary) << Form("Form1", "Main", labels);
        run.Limits = "ulimit -f 2048; ";
        left.erase("filler");
      }
    } else {
      fs::create_directories(out / c.folder);
    }
    ASSERT_EQ(run.Run(std::string(c.select) + "menu 1 Add-Ins \"Strings Writer\"\n"
                      "set frmStringsWriter.cboSelection \"" + c.scope + "\"\n"
                      "set frmStringsWriter.txtLocation \"" + out.string() + "\"\n"
                      "click frmStringsWriter.cmdGenerate\n"
                      "click frmVBError.cmdClose\n"
                      "read frmStringsWriter.Visible\n",
                      "P.vbp"),
              0)
        << run.Err;
    EXPECT_EQ(run.Out, "True\n") << run.Err;
    const std::size_t error = run.Err.find(c.error);
    ASSERT_NE(error, std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("error ", error + 1), std::string::npos) << run.Err;
    if (c.old) {
      EXPECT_EQ(ReadAll(out / "Form1.txt"), "Old\r\n");
    }
    std::set<std::string> there;
    for (const auto& entry : fs::directory_iterator(out)) there.insert(entry.path().filename().string());
    EXPECT_EQ(there, left);
  }
}

}  // namespace
}  // namespace qvide::testing
