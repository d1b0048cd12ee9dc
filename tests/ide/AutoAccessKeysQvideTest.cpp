// Auto Access Keys end to end on a copy of the sample group: keys given automatically, by hand
// and from the standard table kept in its dialog, written to the form and saved with nothing but
// captions changed; a read-only form refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FormFileLines.h"
#include "QvideRun.h"
#include "QvideSettings.h"
#include "SampleFormAdded.h"

namespace qvide::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";

class AutoAccessKeysQvide : public ::testing::Test {
 protected:
  void SetUp() override {
    original = ReadAll(run.Work("App/frmMain.frm"));
    ASSERT_EQ(run.Run("", "Sample.vbg"), 0) << run.Err;
    QvideSettings(run).Set("Options", "wjg7sfg323fsdgsdfgnM164", "True");
  }

  // Opens the window on frmMain, runs the lines, saves.
  void Run(const std::string& lines) {
    ASSERT_EQ(run.Run("designer frmMain\nmenu 1 Add-Ins \"Auto Access Keys\"\n" + lines + "save\n", "Sample.vbg"), 0)
        << run.Err;
  }
  std::string Saved() const { return ReadAll(run.Work("App/frmMain.frm")); }
  // Opens the window on the form, gives keys automatically, sets them and saves.
  void GiveKeysAutomatically(const std::string& form) {
    ASSERT_EQ(run.Run("designer " + form + "\nmenu 1 Add-Ins \"Auto Access Keys\"\n"
                      "click frmAutoAccessKeys.cmdAutoAccessKeys\nclick frmAutoAccessKeys.cmdSet\nsave\n",
                      "Sample.vbg"),
              0)
        << run.Err;
  }

  QvideRun run{kSample};
  std::string original;
};

TEST_F(AutoAccessKeysQvide, KeysGivenAutomaticallyAndByHandLandInTheFormsCaptions) {
  Run("show frmAutoAccessKeys\n"
      "click frmAutoAccessKeys.cmdAutoAccessKeys\n"
      "pick frmAutoAccessKeys.lvwControls 3\n"
      "set frmAutoAccessKeys.cboKeys s\n"
      "click frmAutoAccessKeys.cmdSet\n");
  EXPECT_THAT(run.Out, HasSubstr("frmAutoAccessKeys \"Auto Access Keys - frmMain\""));
  EXPECT_THAT(run.Err, Not(HasSubstr("error ")));
  EXPECT_THAT(run.Err, HasSubstr("hide frmAutoAccessKeys"));
  const std::string saved = Saved();
  EXPECT_EQ(WithoutProperties(saved, {"Caption"}), WithoutProperties(original, {"Caption"}));
  // The second element of the array, the buttons that had no key, and nothing else.
  EXPECT_THAT(saved, HasSubstr("Caption         =   \"Whole&sale\"\r\n         Height          =   255\r\n"
                               "         Index           =   1\r\n"));
  EXPECT_THAT(saved, HasSubstr("Caption         =   \"&Retail\""));
  EXPECT_EQ(PropertyOf(saved, "Begin VB.CommandButton cmdOK", "Caption"), "\"&OK\"");
  EXPECT_EQ(PropertyOf(saved, "Begin VB.CommandButton cmdCancel", "Caption"), "\"C&ancel\"");
  EXPECT_EQ(PropertyOf(saved, "Begin VB.Menu mnuFileSep1", "Caption"), "\"-\"");
}

TEST_F(AutoAccessKeysQvide, TheStandardTableIsKeptInItsDialogAndApplied) {
  Run("click frmAutoAccessKeys.mnuStandardKeys\n"
      "click frmAutoAccessKeysOptions.chkStandardKeys\n"
      "set frmAutoAccessKeysOptions.txtMenuItem cancel\n"
      "set frmAutoAccessKeysOptions.txtAccessKey n\n"
      "click frmAutoAccessKeysOptions.cmdUpdate\n"
      "click frmAutoAccessKeysOptions.cmdSave\n"
      "click frmAutoAccessKeysOptions.cmdClose\n"
      "click frmAutoAccessKeys.cmdStandardKeys\n"
      "click frmAutoAccessKeys.cmdApply\n");
  EXPECT_THAT(run.Err, Not(HasSubstr("error ")));
  EXPECT_EQ(PropertyOf(Saved(), "Begin VB.CommandButton cmdCancel", "Caption"), "\"Ca&ncel\"");
  QvideSettings settings(run);
  EXPECT_THAT(settings.Export("sdjeidjiewr43673fiewjd"), HasSubstr("\"cancel\"=\"n\""));

  // Cleared and saved, the table is empty and applying it says so.
  Run("click frmAutoAccessKeys.mnuStandardKeys\n"
      "click frmAutoAccessKeysOptions.cmdClear\n"
      "click frmAutoAccessKeysOptions.cmdSave\n"
      "click frmAutoAccessKeysOptions.cmdClose\n"
      "click frmAutoAccessKeys.cmdStandardKeys\n");
  EXPECT_THAT(run.Err, HasSubstr("msgbox [Qorvanette] No standard access keys found! -> OK"));
  EXPECT_THAT(settings.Export("sdjeidjiewr43673fiewjd"), Not(HasSubstr("=")));
}

// On a form holding controls of other libraries only the Captions that are texts are listed and
// given keys; a Caption kept as its control's own record is neither listed nor written, and its
// .frx is left as it was.
TEST_F(AutoAccessKeysQvide, OnlyCaptionsThatAreTextsGetKeysOnAFormOfThirdPartyControls) {
  AddThirdPartyForm(run);
  const std::string frx = ReadAll(run.Work("App/frmThird.frx"));
  ASSERT_EQ(run.Run("designer frmThird\nmenu 1 Add-Ins \"Auto Access Keys\"\nshow frmAutoAccessKeys\n"
                    "click frmAutoAccessKeys.cmdAutoAccessKeys\nclick frmAutoAccessKeys.cmdSet\nsave\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_THAT(run.Err, Not(HasSubstr("error "))) << run.Err;
  EXPECT_THAT(run.Err, Not(HasSubstr("txtSearch"))) << run.Err;
  const std::string saved = ReadAll(run.Work("App/frmThird.frm"));
  EXPECT_EQ(PropertyOf(saved, "Begin VB.CommandButton cmdFind ", "Caption"), "\"&Find\"");
  EXPECT_EQ(PropertyOf(saved, "Begin Threed.SSCommand cmdGo ", "Caption"), "\"&Go\"");
  EXPECT_EQ(PropertyOf(saved, "Begin imText6Ctl.imText txtSearch ", "Caption"), "\"frmThird.frx\":0000");
  EXPECT_EQ(ReadAll(run.Work("App/frmThird.frx")), frx);
}

// Menu-bar titles "Edit" and "Effects" with a submenu item "Erase" between them: the submenu item
// takes E as well, but that frees nothing for the second title.
TEST_F(AutoAccessKeysQvide, ASubmenuItemNeitherBlocksNorFreesAMenuBarTitlesKey) {
  AddSampleForm(run, "frmMenus",
                "   Begin VB.Menu mnuEdit \r\n      Caption         =   \"Edit\"\r\n"
                "      Begin VB.Menu mnuErase \r\n         Caption         =   \"Erase\"\r\n      End\r\n"
                "   End\r\n   Begin VB.Menu mnuEffects \r\n      Caption         =   \"Effects\"\r\n   End\r\n");
  GiveKeysAutomatically("frmMenus");
  EXPECT_THAT(run.Err, Not(HasSubstr("error ")));
  const std::string saved = ReadAll(run.Work("App/frmMenus.frm"));
  EXPECT_EQ(PropertyOf(saved, "Begin VB.Menu mnuEdit ", "Caption"), "\"&Edit\"");
  EXPECT_EQ(PropertyOf(saved, "Begin VB.Menu mnuErase ", "Caption"), "\"&Erase\"");
  EXPECT_EQ(PropertyOf(saved, "Begin VB.Menu mnuEffects ", "Caption"), "\"E&ffects\"");
}

// A submenu item two levels down whose every letter a control or a menu-bar title already holds
// still takes its first letter: a submenu item is never blocked by them.
TEST_F(AutoAccessKeysQvide, ASubmenuItemTakesItsFirstLetterWhateverTheControlsHold) {
  AddSampleForm(run, "frmMenus",
                "   Begin VB.Frame fraExtras \r\n      Caption         =   \"Extras\"\r\n      Height          =   900\r\n"
                "      Left            =   0\r\n      TabIndex        =   0\r\n      Top             =   0\r\n"
                "      Width           =   2000\r\n"
                "      Begin VB.CommandButton cmdExit \r\n         Caption         =   \"Exit\"\r\n"
                "         Height          =   300\r\n         Left            =   100\r\n         TabIndex        =   1\r\n"
                "         Top             =   200\r\n         Width           =   900\r\n      End\r\n   End\r\n"
                "   Begin VB.Menu mnuEdit \r\n      Caption         =   \"Edit\"\r\n"
                "      Begin VB.Menu mnuMore \r\n         Caption         =   \"More\"\r\n"
                "         Begin VB.Menu mnuEx \r\n            Caption         =   \"Ex\"\r\n         End\r\n"
                "      End\r\n   End\r\n");
  GiveKeysAutomatically("frmMenus");
  const std::string saved = ReadAll(run.Work("App/frmMenus.frm"));
  EXPECT_EQ(PropertyOf(saved, "Begin VB.Frame fraExtras ", "Caption"), "\"&Extras\"");
  EXPECT_EQ(PropertyOf(saved, "Begin VB.CommandButton cmdExit ", "Caption"), "\"E&xit\"");
  EXPECT_EQ(PropertyOf(saved, "Begin VB.Menu mnuEdit ", "Caption"), "\"E&dit\"");
  EXPECT_EQ(PropertyOf(saved, "Begin VB.Menu mnuMore ", "Caption"), "\"&More\"");
  EXPECT_EQ(PropertyOf(saved, "Begin VB.Menu mnuEx ", "Caption"), "\"&Ex\"");
}

// A submenu item's key loaded before a menu-bar title that has the same key does not make the
// title a duplicate, so the title keeps its key for the titles that follow.
TEST_F(AutoAccessKeysQvide, ASubmenuItemsKeyLoadedFirstLeavesTheTitlesKeyHeld) {
  AddSampleForm(run, "frmMenus",
                "   Begin VB.Menu mnuFile \r\n      Caption         =   \"&File\"\r\n"
                "      Begin VB.Menu mnuExport \r\n         Caption         =   \"&Export\"\r\n      End\r\n"
                "   End\r\n   Begin VB.Menu mnuEdit \r\n      Caption         =   \"&Edit\"\r\n   End\r\n"
                "   Begin VB.Menu mnuExtras \r\n      Caption         =   \"Extras\"\r\n   End\r\n");
  GiveKeysAutomatically("frmMenus");
  const std::string saved = ReadAll(run.Work("App/frmMenus.frm"));
  EXPECT_EQ(PropertyOf(saved, "Begin VB.Menu mnuExport ", "Caption"), "\"&Export\"");
  EXPECT_EQ(PropertyOf(saved, "Begin VB.Menu mnuEdit ", "Caption"), "\"&Edit\"");
  EXPECT_EQ(PropertyOf(saved, "Begin VB.Menu mnuExtras ", "Caption"), "\"E&xtras\"");
}

TEST_F(AutoAccessKeysQvide, AReadOnlyFormIsRefusedAndOKStillHidesTheWindow) {
  fs::permissions(run.Work("App/frmMain.frm"), fs::perms::owner_write | fs::perms::group_write |
                                                   fs::perms::others_write, fs::perm_options::remove);
  Run("click frmAutoAccessKeys.cmdClearAll\nclick frmAutoAccessKeys.cmdSet\n");
  EXPECT_THAT(run.Err, HasSubstr("msgbox [Qorvanette] Either the file frmMain is readonly or it's checked in within "
                                 "Source Code control. -> OK"));
  EXPECT_THAT(run.Err, HasSubstr("hide frmAutoAccessKeys"));
  EXPECT_EQ(Saved(), original);
}

TEST_F(AutoAccessKeysQvide, OpenedAgainAfterOKTheTitleNamesTheNewFormOnce) {
  Run("click frmAutoAccessKeys.cmdSet\n"
      "designer ctlBadge\nmenu 1 Add-Ins \"Auto Access Keys\"\n"
      "read frmAutoAccessKeys.Caption\n");
  EXPECT_THAT(run.Out, HasSubstr("Auto Access Keys - ctlBadge\n"));
  EXPECT_THAT(run.Out, Not(HasSubstr("frmMain")));
}

TEST_F(AutoAccessKeysQvide, AModuleOpensNoWindow) {
  ASSERT_EQ(run.Run("code modMain\nmenu 1 Add-Ins \"Auto Access Keys\"\n", "Sample.vbg"), 0) << run.Err;
  EXPECT_THAT(run.Err, HasSubstr("msgbox [Qorvanette] Select a valid module type! -> OK"));
  EXPECT_THAT(run.Err, Not(HasSubstr("show frmAutoAccessKeys")));
}

}  // namespace
}  // namespace qvide::testing
