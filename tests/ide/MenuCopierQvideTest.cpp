// The Menu Copier end to end: qvide on a copy of the sample group with a second form, the menus
// of frmMain pasted into it from the Add-Ins menu, the saved file compared byte for byte.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <cstdio>
#include <string>
#include <utility>

#include "QvideRun.h"
#include "corpus/FormTexts.h"
#include "support/ShellQuote.h"
#include "vbrt/runtime/Strings.h"

namespace {

namespace fs = std::filesystem;
using qvide::testing::QvideRun;
using qvide::testing::ReadAll;

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";

const std::string kTargetHead =
    "VERSION 5.00\r\n"
    "Begin VB.Form frmTarget \r\n"
    "   Caption         =   \"Target\"\r\n"
    "   ClientHeight    =   3000\r\n"
    "   ClientWidth     =   4000\r\n"
    "   Begin VB.CommandButton cmdGo \r\n"
    "      Caption         =   \"Go\"\r\n"
    "      Height          =   375\r\n"
    "      Left            =   120\r\n"
    "      TabIndex        =   0\r\n"
    "      Top             =   120\r\n"
    "      Width           =   1215\r\n"
    "   End\r\n";
const std::string kTargetTail =
    "End\r\n"
    "Attribute VB_Name = \"frmTarget\"\r\n"
    "Attribute VB_GlobalNameSpace = False\r\n"
    "Attribute VB_Creatable = False\r\n"
    "Attribute VB_PredeclaredId = True\r\n"
    "Attribute VB_Exposed = False\r\n"
    "Option Explicit\r\n";
const std::string kOldMenu =
    "   Begin VB.Menu mnuOld \r\n"
    "      Caption         =   \"&Old\"\r\n"
    "   End\r\n";

// frmMain's menus, nested items and all, as its file holds them.
std::string MainMenus(const fs::path& work) {
  const std::string main = ReadAll(work / "App/frmMain.frm");
  const auto start = main.find("   Begin VB.Menu mnuFile");
  return main.substr(start, main.find("End\r\nAttribute VB_Name") - start);
}

std::string Record(const std::string& text) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((text.size() >> (8 * i)) & 0xFF);
  return out + text;
}

class MenuCopierQvide : public ::testing::Test {
 protected:
  // frmMain's menu captions given (as its lines quote them) moved into $ records of its .frx.
  void KeepInFrx(const std::map<std::string, std::string>& captions) {
    std::string frx = ReadAll(run.Work("App/frmMain.frx"));
    std::string main = ReadAll(run.Work("App/frmMain.frm"));
    for (const auto& [quoted, text] : captions) {
      char offset[16];
      std::snprintf(offset, sizeof offset, "%04zX", frx.size());
      main.replace(main.find(quoted), quoted.size(), "$\"frmMain.frx\":" + std::string(offset));
      frx += Record(text);
    }
    std::ofstream(run.Work("App/frmMain.frx"), std::ios::binary) << frx;
    std::ofstream(run.Work("App/frmMain.frm"), std::ios::binary) << main;
  }

  // Menus of frmMain whose captions are kept in its .frx (its lines ending in CR LF, or in CR
  // alone) copied into a form in another folder: the texts themselves land in the target.
  void CopiesKeptTexts(bool crOnly) {
    auto record = [](const std::string& text) {
      std::string out;
      for (int i = 0; i < 4; ++i) out += static_cast<char>((text.size() >> (8 * i)) & 0xFF);
      return out + text;
    };
    const std::string about = "&About " + std::string(300, 'a');
    std::string frx = ReadAll(run.Work("App/frmMain.frx"));
    const std::size_t openAt = frx.size(), aboutAt = openAt + 4 + 8;
    frx += record("&Open...") + record(about);
    std::ofstream(run.Work("App/frmMain.frx"), std::ios::binary) << frx;
    auto hex = [](std::size_t n) {
      char text[16];
      std::snprintf(text, sizeof text, "%04zX", n);
      return std::string(text);
    };
    std::string main = ReadAll(run.Work("App/frmMain.frm"));
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\"&Open...\"", "$\"frmMain.frx\":" + hex(openAt)},
                                   {"\"&About\"", "$\"frmMain.frx\":" + hex(aboutAt)}})
      main.replace(main.find(from), from.size(), to);
    if (crOnly) main = vb::Replace(main, "\r\n", "\r");
    std::ofstream(run.Work("App/frmMain.frm"), std::ios::binary) << main;
    Prepare("", "Forms/");

    ASSERT_EQ(run.Run("designer frmTarget\nmenu 1 Add-Ins \"Menu Copier\"\npick frmMenuCopier.lvwMenus frmMain\n"
                      "click frmMenuCopier.cmdUpdate\nsave\n",
                      "Sample.vbg"),
              0)
        << run.Err;
    EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
    const std::string target = ReadAll(run.Work("App/Forms/frmTarget.frm"));
    EXPECT_EQ(target.find("frmMain.frx"), std::string::npos) << target;
    EXPECT_NE(target.find("         Caption         =   \"&Open...\"\r\n"), std::string::npos) << target;
    std::map<std::string, std::optional<std::string>> texts;
    for (const auto& r : qvtest::frx::References(target))
      texts[r.key] = qvtest::frx::Read(run.Work("App/Forms"), r);
    EXPECT_EQ(texts, (std::map<std::string, std::optional<std::string>>{
                         {"frmTarget/mnuHelp/mnuHelpAbout/Caption#0", about}}));
    EXPECT_EQ(ReadAll(run.Work("App/frmMain.frm")), main);
  }

  // The sample group with frmTarget (its menus given) beside frmMain, and the Add-Ins item on.
  void Prepare(const std::string& targetMenus, const std::string& folder = "") {
    fs::create_directories(run.Work("App/" + folder));
    std::ofstream(run.Work("App/" + folder + "frmTarget.frm"), std::ios::binary) << kTargetHead + targetMenus + kTargetTail;
    std::string project = ReadAll(run.Work("App/App.vbp"));
    project.insert(project.find("Module="), "Form=" + folder + "frmTarget.frm\r\n");
    std::ofstream(run.Work("App/App.vbp"), std::ios::binary) << project;
    ASSERT_EQ(run.Run("", "Sample.vbg"), 0) << run.Err;
    const std::string command = shell::Quote(QVREG_PATH) + " --registry '" +
                                (run.Work().parent_path() / "registry.db").string() +
                                "' set 'HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Qorvanette\\Options' "
                                "rtgertg399rsfgjnbdfgnM164 True";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  int Paste(const std::string& before, const std::string& after) {
    return run.Run("designer frmTarget\n" + before +
                       "menu 1 Add-Ins \"Menu Copier\"\n"
                       "pick frmMenuCopier.lvwMenus frmMain\n"
                       "click frmMenuCopier.cmdUpdate\n" +
                       after,
                   "Sample.vbg");
  }

  std::string Target() const { return ReadAll(run.Work("App/frmTarget.frm")); }

  QvideRun run{kSample};
};

TEST_F(MenuCopierQvide, PastesTheMenusBeforeTheClosingLineAndTheDesignerShowsThem) {
  Prepare("");
  const std::string main = ReadAll(run.Work("App/frmMain.frm"));
  ASSERT_EQ(Paste("", "select-controls mnuFileOpen mnuHelpAbout\nsave\n"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("msgbox"), std::string::npos) << run.Err;
  EXPECT_EQ(Target(), kTargetHead + MainMenus(run.Work()) + kTargetTail);
  EXPECT_EQ(ReadAll(run.Work("App/frmMain.frm")), main);
}

TEST_F(MenuCopierQvide, PasteStraightAfterOpeningCopiesTheFirstListedForm) {
  Prepare("");
  // The list selects the first form it receives, so Paste has a source without a pick.
  ASSERT_EQ(run.Run("designer frmTarget\nmenu 1 Add-Ins \"Menu Copier\"\n"
                    "read frmMenuCopier.lvwMenus.SelectedItem\nclick frmMenuCopier.cmdUpdate\nsave\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(run.Out, "frmMain\n");
  EXPECT_EQ(run.Err.find("msgbox"), std::string::npos) << run.Err;
  EXPECT_EQ(Target(), kTargetHead + MainMenus(run.Work()) + kTargetTail);
}

TEST_F(MenuCopierQvide, ExistingMenusAreReplacedOnlyOnYes) {
  Prepare(kOldMenu);
  ASSERT_EQ(Paste("", "answer No\n"), 0) << run.Err;
  EXPECT_NE(run.Err.find("Form already has a menu structure, this will be replaced, continue?"), std::string::npos);
  EXPECT_EQ(Target(), kTargetHead + kOldMenu + kTargetTail);

  ASSERT_EQ(Paste("", "answer Yes\n"), 0) << run.Err;
  EXPECT_EQ(Target(), kTargetHead + MainMenus(run.Work()) + kTargetTail);
}

TEST_F(MenuCopierQvide, RefusesWhatItMustNotWrite) {
  Prepare("");
  const std::string original = Target();
  // Unsaved changes of the target would be lost by the reload.
  ASSERT_EQ(Paste("rename cmdGo cmdStart\n", "answer OK\n"), 0) << run.Err;
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] The form has not been saved! -> OK"), std::string::npos) << run.Err;
  EXPECT_EQ(Target(), original);

  ASSERT_EQ(chmod(run.Work("App/frmTarget.frm").c_str(), 0444), 0);
  ASSERT_EQ(Paste("", "answer OK\n"), 0) << run.Err;
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] Either the file frmTarget is readonly or it's checked in within "
                         "Source Code control. -> OK"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(Target(), original);

  // Menus the designer shows but the source's file lacks cannot be copied: added since the last
  // save, or to a form never saved. Nothing is written.
  const std::string main = ReadAll(run.Work("App/frmMain.frm"));
  chmod(run.Work("App/frmTarget.frm").c_str(), 0644);
  using Refusal = std::pair<std::string, std::string>;
  for (const auto& [source, refusal] :
       {Refusal{"frmTarget", "You must save the form with the menu!"}, Refusal{"Form1", "Form has not been saved!"}}) {
    ASSERT_EQ(run.Run("add-component form SampleOrders\ndesigner Form1\nadd-control VB.Menu mnuNew\n"
                      "designer frmTarget\nadd-control VB.Menu mnuNew\n"
                      "designer frmMain\nmenu 1 Add-Ins \"Menu Copier\"\n"
                      "pick frmMenuCopier.lvwMenus " + source + "\nclick frmMenuCopier.cmdUpdate\nanswer OK\n",
                      "Sample.vbg"),
              0)
        << run.Err;
    EXPECT_NE(run.Err.find("msgbox [Qorvanette] " + refusal + " -> OK"), std::string::npos) << run.Err;
    EXPECT_EQ(ReadAll(run.Work("App/frmMain.frm")), main);
    EXPECT_EQ(Target(), original);
  }

  // From frmMain, the only form with menus, there is nothing to copy.
  ASSERT_EQ(run.Run("designer frmMain\nmenu 1 Add-Ins \"Menu Copier\"\nanswer OK\n", "Sample.vbg"), 0) << run.Err;
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] No Menus available! -> OK"), std::string::npos) << run.Err;
}

// A button named like one of the menus to copy (a submenu item here) would give the form two
// controls of one name, which VB will not load: nothing is written, and no question is asked.
TEST_F(MenuCopierQvide, RefusesAMenuNamedLikeAControlOfTheTarget) {
  const std::string button =
      "   Begin VB.CommandButton mnuFileOpen \r\n"
      "      Caption         =   \"Open\"\r\n"
      "      Height          =   375\r\n"
      "      Left            =   1440\r\n"
      "      TabIndex        =   1\r\n"
      "      Top             =   120\r\n"
      "      Width           =   1215\r\n"
      "   End\r\n";
  Prepare(button + kOldMenu);
  ASSERT_EQ(Paste("", "answer OK\n"), 0) << run.Err;
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] Form already has a control named mnuFileOpen! -> OK"), std::string::npos)
      << run.Err;
  EXPECT_EQ(run.Err.find("menu structure"), std::string::npos) << run.Err;
  EXPECT_EQ(Target(), kTargetHead + button + kOldMenu + kTargetTail);
}

// Captions frmMain keeps in its .frx are copied as texts into a form in another folder, where
// frmMain.frx is not: a short one in its line, a long one in the target's own .frx.
TEST_F(MenuCopierQvide, CopiesTextsKeptInTheSourcesFrxIntoTheTargetsOwnFiles) { CopiesKeptTexts(false); }

TEST_F(MenuCopierQvide, CopiesTextsKeptInTheFrxOfASourceWhoseLinesEndInCr) { CopiesKeptTexts(true); }


// The menus pasted are the source's as the session holds them (a menu removed since its last
// save is not among them) and each text kept in its .frx lands on its own menu, quotes doubled.
// The copier saves the target itself; the source's files stay as they are.
TEST_F(MenuCopierQvide, CopiesTheSourceAsTheSessionHoldsItAndSavesTheTarget) {
  KeepInFrx({{"\"E&xit\"", "E&xit"}, {"\"&Open...\"", "&Open \"x\"..."}});
  const std::string main = ReadAll(run.Work("App/frmMain.frm")), frx = ReadAll(run.Work("App/frmMain.frx"));
  Prepare("");
  ASSERT_EQ(Paste("designer frmMain\nremove mnuFileSep1\ndesigner frmTarget\n", ""), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  const std::string target = Target();
  EXPECT_NE(target.find("   Begin VB.Menu mnuFileOpen \r\n         Caption         =   \"&Open \"\"x\"\"...\"\r\n"),
            std::string::npos)
      << target;
  EXPECT_NE(target.find("   Begin VB.Menu mnuFileExit \r\n         Caption         =   \"E&xit\"\r\n"), std::string::npos)
      << target;
  EXPECT_NE(target.find("   Begin VB.Menu mnuHelp \r\n      Caption         =   \"&Help\"\r\n"), std::string::npos) << target;
  EXPECT_EQ(target.find("mnuFileSep1"), std::string::npos) << target;
  EXPECT_EQ(target.find("frmMain.frx"), std::string::npos) << target;
  EXPECT_EQ(ReadAll(run.Work("App/frmMain.frm")), main);
  EXPECT_EQ(ReadAll(run.Work("App/frmMain.frx")), frx);
}

// A text the target's .frx cannot take (the new text would complete a record of its own that
// the file holds only in part) refuses the whole paste: neither of the target's files changes.
TEST_F(MenuCopierQvide, ATextRefusedLeavesTheTargetAsItWas) {
  KeepInFrx({{"\"&About\"", "&About " + std::string(300, 'a')}});
  Prepare("");
  std::string head = kTargetHead;
  head.replace(head.find("\"Target\""), 8, "$\"frmTarget.frx\":0000");
  const std::string form = head + kTargetTail, cut = Record("Target caption").substr(0, 17);
  std::ofstream(run.Work("App/frmTarget.frm"), std::ios::binary) << form;
  std::ofstream(run.Work("App/frmTarget.frx"), std::ios::binary) << cut;
  ASSERT_EQ(Paste("", "close frmVBError\nsave\n"), 0) << run.Err;
  EXPECT_NE(run.Err.find("error 380 VBControl.Caption.frmMenuCopier.UpdateFormWithMenus: Invalid property value: "
                         "frmTarget.frx holds only part of the record $\"frmTarget.frx\":0000 points at"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(Target(), form);
  EXPECT_EQ(ReadAll(run.Work("App/frmTarget.frx")), cut);
}

}  // namespace
