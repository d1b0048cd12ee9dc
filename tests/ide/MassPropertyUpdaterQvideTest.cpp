// The Mass Property Updater end to end: qvide on a copy of the sample group, the window driven by
// control name, and the saved designer files compared with the originals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "QvideRun.h"
#include "support/ShellQuote.h"

namespace {

namespace fs = std::filesystem;
using qvide::testing::QvideRun;
using qvide::testing::ReadAll;

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";
const fs::path kForm = kSample / "App" / "frmMain.frm";

std::vector<std::string> Messages(const std::string& transcript) {
  std::vector<std::string> out;
  size_t at = 0;
  while ((at = transcript.find("msgbox [", at)) != std::string::npos) {
    at += 8;
    out.push_back(transcript.substr(at, transcript.find(" -> ", at) - at));
  }
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

// The file without the lines of one property: its single lines, or its BeginProperty block.
std::string Without(const std::string& text, const std::string& property) {
  std::string out;
  bool inBlock = false;
  for (const std::string& line : Lines(text)) {
    const std::string trimmed = line.substr(std::min(line.find_first_not_of(' '), line.size()));
    if (trimmed.rfind("BeginProperty " + property + " ", 0) == 0) inBlock = true;
    const bool drop = inBlock || trimmed.rfind(property + " ", 0) == 0;
    if (inBlock && trimmed.rfind("EndProperty", 0) == 0) inBlock = false;
    if (!drop) out += line + "\n";
  }
  return out;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

// The form's own lines: everything before its first control.
std::string FormHead(const std::string& text) { return text.substr(0, text.find("   Begin ")); }

class MassPropertyUpdaterQvide : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(run.Run("", "Sample.vbg"), 0) << run.Err;
    const std::string command = shell::Quote(QVREG_PATH) + " --registry '" +
                                (run.Work().parent_path() / "registry.db").string() +
                                "' set 'HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Qorvanette\\Options' "
                                "dsgsdfg567sdfgnM164 True";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  // Opens the window on frmMain, ticks the boxes in `boxes`, chooses the property and value, runs
  // `after` (the font's size and style), updates and saves.
  void Update(const std::string& property, const std::string& value, const std::string& boxes = "",
              const std::string& after = "") {
    ASSERT_EQ(run.Run("designer frmMain\n"
                      "menu 1 Add-Ins \"Mass Property Updater\"\n" +
                          boxes + "set frmMassPropertyUpdater.cboProps " + property +
                          "\nset frmMassPropertyUpdater.txtValue " + value + "\n" + after +
                          "click frmMassPropertyUpdater.cmdUpdate\nsave\n",
                      "Sample.vbg"),
              0)
        << run.Err;
  }

  std::string Saved() const { return ReadAll(run.Work("App/frmMain.frm")); }

  QvideRun run{kSample};
};

TEST_F(MassPropertyUpdaterQvide, SetsAPropertyOnEveryControlAndTheFormOnlyWhenAsked) {
  Update("BackColor", "255");
  const std::string saved = Saved();
  EXPECT_TRUE(Messages(run.Err).empty()) << run.Err;
  EXPECT_EQ(Without(saved, "BackColor"), Without(ReadAll(kForm), "BackColor"));
  // The frame, the text box, both option buttons, the label and the two buttons; menus and the
  // timer have no BackColor; the list view keeps its own format.
  EXPECT_EQ(Count(saved, "BackColor       =   &H000000FF&\r\n"), 7u) << saved;
  EXPECT_EQ(Count(saved, "BackColor       =   255\r\n"), 1u) << saved;
  EXPECT_EQ(FormHead(saved).find("BackColor"), std::string::npos);

  Update("BackColor", "255", "click frmMassPropertyUpdater.chkIncludeForm\n");
  EXPECT_NE(FormHead(Saved()).find("   BackColor       =   &H000000FF&\r\n"), std::string::npos) << Saved();
}

TEST_F(MassPropertyUpdaterQvide, TheFileMenuHidesItsOptions) {
  ASSERT_EQ(run.Run("designer frmMain\n"
                    "menu 1 Add-Ins \"Mass Property Updater\"\n"
                    "read frmMassPropertyUpdater.mnuOptions.Visible\n"
                    "read frmMassPropertyUpdater.mnuFileSep.Visible\n"
                    "read frmMassPropertyUpdater.mnuExit.Visible\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(run.Out, "False\nFalse\nTrue\n");
}

TEST_F(MassPropertyUpdaterQvide, ALaunchOnTheOpenWindowListsOnlyTheNewDesignersNames) {
  ASSERT_EQ(run.Run("designer ctlBadge\n"
                    "menu 1 Add-Ins \"Mass Property Updater\"\n"
                    "read frmMassPropertyUpdater.cboProps.ListCount\n"
                    "designer frmMain\n"
                    "menu 1 Add-Ins \"Mass Property Updater\"\n"
                    "designer ctlBadge\n"
                    "menu 1 Add-Ins \"Mass Property Updater\"\n"
                    "read frmMassPropertyUpdater.cboProps.ListCount\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  const std::string first = run.Out.substr(0, run.Out.find('\n') + 1);
  EXPECT_NE(first, "0\n");
  EXPECT_EQ(run.Out, first + first);
}

TEST_F(MassPropertyUpdaterQvide, SetsTheFontWithItsSizeAndStyle) {
  Update("Font", "Arial", "",
         "set frmMassPropertyUpdater.txtFontSize 10\n"
         "set frmMassPropertyUpdater.cboFontStyle \"Italic Bold\"\n");
  std::string saved = Saved();
  EXPECT_EQ(Without(saved, "Font"), Without(ReadAll(kForm), "Font"));
  // Frame, text box, option buttons, label, list view and the two buttons.
  EXPECT_EQ(Count(saved, "Name            =   \"Arial\""), 8u) << saved;
  EXPECT_EQ(Count(saved, "Weight          =   700"), 8u);
  EXPECT_EQ(Count(saved, "Italic          =   -1  'True"), 8u);
  EXPECT_EQ(Count(saved, "Size            =   10\r\n"), 8u);

  Update("Font", "Arial", "",
         "set frmMassPropertyUpdater.txtFontSize 10\n"
         "set frmMassPropertyUpdater.cboFontStyle Regular\n");
  saved = Saved();
  EXPECT_EQ(Count(saved, "Weight          =   700"), 0u) << saved;
  EXPECT_EQ(Count(saved, "Italic          =   -1  'True"), 0u);
}

TEST_F(MassPropertyUpdaterQvide, AValueTheDesignerRefusesIsReportedOnce) {
  // An empty size stops at the first control with a font, which already took the name.
  Update("Font", "Arial");
  EXPECT_EQ(Messages(run.Err), std::vector<std::string>{"Qorvanette] Error setting value for property!"});
  EXPECT_EQ(Count(Saved(), "\"Arial\""), 1u);

  // A value no control can take (not a number for a colour) is reported, not passed over.
  Update("BackColor", "red");
  EXPECT_EQ(Messages(run.Err), std::vector<std::string>{"Qorvanette] Error setting value for property!"});
}

TEST_F(MassPropertyUpdaterQvide, AReadOnlyDesignerIsReportedAndTheOthersChange) {
  const fs::path badge = run.Work("App/ctlBadge.ctl");
  const std::string before = ReadAll(badge);
  fs::permissions(badge, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  Update("BackColor", "255", "click frmMassPropertyUpdater.chkApplyProject\n");
  EXPECT_EQ(Messages(run.Err),
            std::vector<std::string>{
                "Qorvanette] Either the file ctlBadge is readonly or it's checked in within Source Code control."});
  EXPECT_EQ(Count(Saved(), "BackColor       =   &H000000FF&\r\n"), 7u);
  EXPECT_EQ(ReadAll(badge), before);
}

// A text that must go to the form's binary file, which cannot be read, is told with that file's
// name, and nothing changes.
TEST_F(MassPropertyUpdaterQvide, AnUnreadableBinaryFileIsNamed) {
  const std::string before = Saved();
  fs::remove(run.Work("App/frmMain.frx"));
  fs::create_directory(run.Work("App/frmMain.frx"));
  Update("Tag", std::string(300, 't'));
  const std::vector<std::string> messages = Messages(run.Err);
  ASSERT_EQ(messages.size(), 1u) << run.Err;
  EXPECT_NE(messages[0].find("Path/File access error: "), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("App/frmMain.frx is not a regular file"), std::string::npos) << messages[0];
  EXPECT_EQ(Saved(), before);
}

}  // namespace
