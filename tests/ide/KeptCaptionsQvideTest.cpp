// Captions VB keeps in the form's .frx, end to end: the Strings Writer exports them, Auto Access
// Keys gives them a key and the save puts the changed caption after the .frx's end (every other
// offset as it was), the Mass Property Updater writes a short one back where it was read;
// reopened, each reads as it was saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "FormFileLines.h"
#include "QvideRun.h"
#include "QvideSettings.h"

namespace qvide::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

const fs::path kFixture = fs::path(QV_TEST_FIXTURES) / "kept-captions";

// The text of a $ record: a 4-byte length, then the text.
std::string RecordAt(const std::string& frx, std::size_t offset) {
  std::uint32_t length = 0;
  for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<unsigned char>(frx.at(offset + static_cast<std::size_t>(i)));
  return frx.substr(offset + 4, length);
}

class KeptCaptionsQvide : public ::testing::Test {
 protected:
  void SetUp() override {
    frm = ReadAll(run.Work("Form1.frm"));
    frx = ReadAll(run.Work("Form1.frx"));
    formCaption = RecordAt(frx, 0);
    labelCaption = RecordAt(frx, 0x4AE);
    fs::create_directories(run.Work("out"));
    ASSERT_EQ(run.Run("", "Terms.vbp"), 0) << run.Err;
    QvideSettings settings(run);
    settings.Set("Options", "SSW118nM164", "True");               // Strings Writer
    settings.Set("Options", "wjg7sfg323fsdgsdfgnM164", "True");   // Auto Access Keys
    settings.Set("Options", "dsgsdfg567sdfgnM164", "True");       // Mass Property Updater
  }
  // The captions the Strings Writer exports from Form1.
  std::string Exported() {
    fs::remove(run.Work("out/Form1.txt"));
    EXPECT_EQ(run.Run("designer Form1\nmenu 1 Add-Ins \"Strings Writer\"\n"
                      "set frmStringsWriter.cboSelection \"Current Module\"\n"
                      "set frmStringsWriter.txtLocation \"" + run.Work("out").string() + "\"\n"
                      "click frmStringsWriter.cmdGenerate\n",
                      "Terms.vbp"),
              0)
        << run.Err;
    EXPECT_THAT(run.Err, Not(HasSubstr("error "))) << run.Err;
    return ReadAll(run.Work("out/Form1.txt"));
  }

  QvideRun run{kFixture};
  std::string frm, frx, formCaption, labelCaption;
};

TEST_F(KeptCaptionsQvide, TheStringsWriterReadsThemAndAccessKeysWriteThemBackToTheFrx) {
  ASSERT_THAT(labelCaption, StartsWith("Read the terms"));
  EXPECT_EQ(Exported(), formCaption + "\r\n\r\nOK\r\n" + labelCaption + "\r\n");

  ASSERT_EQ(run.Run("designer Form1\nmenu 1 Add-Ins \"Auto Access Keys\"\n"
                    "click frmAutoAccessKeys.cmdAutoAccessKeys\nclick frmAutoAccessKeys.cmdSet\nsave\n",
                    "Terms.vbp"),
            0)
      << run.Err;
  EXPECT_THAT(run.Err, Not(HasSubstr("error "))) << run.Err;
  const std::string savedFrm = ReadAll(run.Work("Form1.frm"));
  const std::string savedFrx = ReadAll(run.Work("Form1.frx"));
  // The .frx only grew: the form's caption and its icon stay where the lines point.
  ASSERT_EQ(savedFrx.substr(0, frx.size()), frx);
  EXPECT_EQ(RecordAt(savedFrx, frx.size()), "&" + labelCaption);
  EXPECT_EQ(savedFrx.size(), frx.size() + 4 + labelCaption.size() + 1);
  EXPECT_EQ(PropertyOf(savedFrm, "Begin VB.Label lblTerms", "Caption"), "$\"Form1.frx\":091C");
  EXPECT_EQ(PropertyOf(savedFrm, "Begin VB.CommandButton cmdOK", "Caption"), "\"&OK\"");
  EXPECT_EQ(WithoutProperties(savedFrm, {"Caption"}), WithoutProperties(frm, {"Caption"}));
  EXPECT_THAT(savedFrm, HasSubstr("   Caption         =   $\"Form1.frx\":0000\r\n"));

  // Reopened: the new caption is read from where the save put it, and a save of every file
  // leaves both files as they are.
  EXPECT_EQ(Exported(), formCaption + "\r\n\r\nOK\r\n" + labelCaption + "\r\n");
  ASSERT_EQ(run.Run("save-all\n", "Terms.vbp"), 0) << run.Err;
  EXPECT_EQ(ReadAll(run.Work("Form1.frm")), savedFrm);
  EXPECT_EQ(ReadAll(run.Work("Form1.frx")), savedFrx);
}

// A caption read from the .frx goes back there, short or not; one read from its line stays there
// while it fits. The .frx only grows.
TEST_F(KeptCaptionsQvide, ACaptionGoesBackWhereItWasRead) {
  ASSERT_EQ(run.Run("designer Form1\nmenu 1 Add-Ins \"Mass Property Updater\"\n"
                    "click frmMassPropertyUpdater.chkIncludeForm\n"
                    "set frmMassPropertyUpdater.cboProps Caption\nset frmMassPropertyUpdater.txtValue Terms\n"
                    "click frmMassPropertyUpdater.cmdUpdate\nsave\n",
                    "Terms.vbp"),
            0)
      << run.Err;
  const std::string savedFrm = ReadAll(run.Work("Form1.frm"));
  const std::string savedFrx = ReadAll(run.Work("Form1.frx"));
  ASSERT_EQ(savedFrx.substr(0, frx.size()), frx);
  EXPECT_EQ(PropertyOf(savedFrm, "Begin VB.CommandButton cmdOK", "Caption"), "\"Terms\"");
  for (const char* control : {"Begin VB.Form Form1", "Begin VB.Label lblTerms"}) {
    const std::string reference = PropertyOf(savedFrm, control, "Caption");
    ASSERT_THAT(reference, StartsWith("$\"Form1.frx\":")) << control;
    EXPECT_EQ(RecordAt(savedFrx, std::stoul(reference.substr(13), nullptr, 16)), "Terms") << control;
  }
  EXPECT_EQ(Exported(), "Terms\r\n\r\nTerms\r\nTerms\r\n");
}

}  // namespace
}  // namespace qvide::testing
