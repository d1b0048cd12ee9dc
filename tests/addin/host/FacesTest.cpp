/*
 * Puts button pictures on the clipboard by face name and checks which bitmap arrives, how often a
 * busy clipboard is retried, and that the stored pictures differ and have the right size. A test
 * sets the OS code, which selects one of three picture sets, calls PutImageIntoClipboard, then
 * reads the clipboard back. Clipboard and loaded forms outlive a single call, so a check can
 * depend on what an earlier put left; HostTest clears both between tests.
 */
#include <set>

#include "HostTest.h"
#include "host/ButtonFaces.h"
#include "host/frmTimerForm.h"

namespace qv::test {
namespace {

using FacesTest = HostTest;

std::string PictureOnClipboard() {
  auto picture = vb::Clipboard().GetData();
  return picture ? picture->Name : "<none>";
}

// Code 20 alone picks the XP set here; 10 is above 4 yet still gets the 2000 set.
TEST_F(FacesTest, TheOsCodeChoosesThePictureSet) {
  struct Case {
    int code;
    const char* picture;
  } cases[] = {{20, "SearchImageXP"}, {2, "SearchImage2000"}, {3, "SearchImage2000"}, {4, "SearchImage2000"},
               {10, "SearchImage2000"}, {0, "SearchImage95"}, {1, "SearchImage95"}};
  for (const auto& c : cases) {
    SetOSVersion(c.code);
    EXPECT_TRUE(PutImageIntoClipboard("Search"));
    EXPECT_EQ(PictureOnClipboard(), c.picture) << c.code;
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(FacesTest, OnlyAnExactFaceNamePutsAPicture) {
  SetOSVersion(4);
  // The text is a marker: an unmatched name returns True as well, so only the surviving text shows
  // that no picture was put.
  vb::Clipboard().SetText("kept");
  for (const char* name : {"procedure builder", "COMMENTBLOCK", "Search ", ""}) {
    EXPECT_TRUE(PutImageIntoClipboard(name)) << name;
    EXPECT_EQ(vb::Clipboard().GetText(), "kept") << name;
  }
  // The trailing space belongs to this name, just as it spoils "Search " above; names are not
  // trimmed.
  EXPECT_TRUE(PutImageIntoClipboard("COMMENTBLOCK "));
  EXPECT_EQ(PictureOnClipboard(), "imgCommentBlock2000");
}

TEST_F(FacesTest, SharedAndSeparatelyHeldPictures) {
  for (int code : {20, 4, 0}) {
    SetOSVersion(code);
    PutImageIntoClipboard("CUSTOMERROR");
    auto custom = vb::Clipboard().GetData();
    PutImageIntoClipboard("Custom Error Handlers");
    EXPECT_EQ(vb::Clipboard().GetData(), custom);

    PutImageIntoClipboard("Task List");
    auto taskList = vb::Clipboard().GetData();
    PutImageIntoClipboard("Task Tracker");
    auto taskTracker = vb::Clipboard().GetData();
    EXPECT_EQ(taskList->Name, taskTracker->Name);  // the same control name on two forms
    EXPECT_NE(taskList->Bits, taskTracker->Bits);
  }
  EXPECT_EQ(vb::Forms().Find("frmTaskTracker"), nullptr);
  EXPECT_EQ(vb::Forms().Find("frmTimerForm2"), nullptr);
  // The code is still 0 from the loop's last round, hence imgMoveDims95 below. This put loads the
  // holding form but must not show it.
  PutImageIntoClipboard("MOVEDIMS");
  auto* holder = vb::Forms().Find("frmTimerForm2");
  ASSERT_NE(holder, nullptr);
  EXPECT_FALSE(holder->Visible());
  EXPECT_EQ(vb::Clipboard().GetData(), static_cast<frmTimerForm2*>(holder)->ImageControl("imgMoveDims95").Picture());
}

TEST_F(FacesTest, ABusyClipboardIsTriedFiveTimesMore) {
  SetOSVersion(4);
  // One try plus five more makes six: after five refusals the sixth succeeds, while six refusals
  // use them up and give False without a report.
  vb::Clipboard().HoldByOtherProgram(5);
  EXPECT_TRUE(PutImageIntoClipboard("Auto Enums"));
  EXPECT_EQ(PictureOnClipboard(), "imgAutoEnums2000");
  vb::Clipboard().Clear();
  vb::Clipboard().HoldByOtherProgram(6);
  EXPECT_FALSE(PutImageIntoClipboard("Auto Enums"));
  EXPECT_EQ(PictureOnClipboard(), "<none>");
  EXPECT_TRUE(reports.empty());
}

TEST_F(FacesTest, EveryPictureIsADistinctSixteenPixelSquare) {
  std::set<std::vector<unsigned char>> seen;
  size_t pictures = 0;
  for (const auto& row : FaceTable())
    for (auto control : {row.PictureXP, row.Picture2000, row.Picture95}) {
      auto picture = LoadFacePicture(FaceFolder(row.Holder), control);
      EXPECT_EQ(picture->Width, 16) << control;
      EXPECT_EQ(picture->Height, 16) << control;
      seen.insert(picture->Bits);
      ++pictures;
    }
  EXPECT_EQ(seen.size(), pictures - 3);  // "Custom Error Handlers" shows "CUSTOMERROR"'s three
  auto& timer = vb::FormInstance<frmTimerForm>();
  for (const auto* set : {&DirtyFacesXP, &DirtyFaces2000, &DirtyFaces95})
    EXPECT_NE(timer.ImageControl(set->NotDirty).Picture()->Bits, timer.ImageControl(set->Dirty).Picture()->Bits);
  EXPECT_EQ(timer.tmrTimer.Interval(), 1500);
}

TEST_F(FacesTest, AMissingPictureFileIsReportedByName) {
  // Caught by hand because the error's number and text are both checked, which EXPECT_THROW alone
  // would not do.
  try {
    LoadFacePicture("frmTimerForm", "NoSuchPicture");
    FAIL() << "no error";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number, vb::vbErrFileNotFound);
    EXPECT_NE(e.Description.find("NoSuchPicture.bmp"), std::string::npos) << e.Description;
  }
}

}  // namespace
}  // namespace qv::test
