// Every kind of record real designers point at, in the layout real .frx and .ctx files have it,
// last in its file: cut at every byte and whole, judged by the record check and by a caption set
// on the designer. Whole, the check reads it as its kind, ending at the file's end, and a new
// caption goes after it; cut, the check calls it cut and a new caption, which would follow it, is
// refused with error 380, both files as they were. A record whose layout only its control knows
// has no end anyone can tell unless its first four bytes, read as its length, end it: nothing is
// added after it but then.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "RecordCheck.h"
#include "support/ErrorOf.h"
#include "vbide/designer/CompanionText.h"
#include "vbide/designer/PropertyValue.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/text/Text.h"

namespace corpus {
namespace {

namespace companion = vbide::companion;
namespace fs = std::filesystem;

std::string Little(std::size_t n) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
  return out;
}
std::string Long(const std::string& text) { return Little(text.size()) + text; }
std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out += static_cast<char>(b);
  return out;
}

// StdPicture's class id, as a picture record without a picture holds it.
const std::string kPictureClass = Bytes({0x04, 0x52, 0xE3, 0x0B, 0x91, 0x8F, 0xCE, 0x11, 0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51});
const std::string kBlobData = "blobdata";

struct Kind {
  const char* name;
  const char* extension;  // of the designer
  std::string begin;      // the designer's Begin line
  std::string lines;      // the control that points at the record at 0008, or the designer's line
  std::string record;     // the whole record, as real files have it
  const char* kindName;   // as the check counts it
};

const std::string kForm = "Begin VB.Form Form1 \r\n";
const std::string kUserControl = "Begin VB.UserControl Ctl1 \r\n";

const Kind kKinds[] = {
    // An empty list is its count alone; the item data beside it too.
    {"an empty List", "frm", kForm, "   Begin VB.ComboBox cboA \r\n      List            =   \"Form1.frx\":0008\r\n   End\r\n",
     Bytes({0, 0}), "list"},
    {"an empty ItemData", "frm", kForm,
     "   Begin VB.ListBox lstA \r\n      ItemData        =   \"Form1.frx\":0008\r\n   End\r\n", Bytes({0, 0}), "item data"},
    // A count, the longest item's length, then each item: its length, its text.
    {"a List", "frm", kForm, "   Begin VB.ComboBox cboA \r\n      List            =   \"Form1.frx\":0008\r\n   End\r\n",
     Bytes({2, 0, 11, 0, 11, 0}) + "1 cm = 10 s" + Bytes({11, 0}) + "1 cm = 20 s", "list"},
    // The same layout, each item's number in decimal digits.
    {"ItemData", "frm", kForm, "   Begin VB.ListBox lstA \r\n      ItemData        =   \"Form1.frx\":0008\r\n   End\r\n",
     Bytes({3, 0, 3, 0, 1, 0}) + "0" + Bytes({1, 0}) + "7" + Bytes({3, 0}) + "-12", "item data"},
    // An indexed picture: the length of all that follows, the picture's class id, "lt", no picture.
    {"TabPicture(1)", "frm", kForm,
     "   Begin TabDlg.SSTab tabA \r\n      TabPicture(1)   =   \"Form1.frx\":0008\r\n   End\r\n",
     Little(24) + kPictureClass + "lt" + Bytes({0, 0, 0, 0, 0, 0}), "picture"},
    // The length of all that follows, the mark, the picture's own length, the picture.
    {"ToolboxBitmap", "ctl", kUserControl, "   ToolboxBitmap   =   \"Ctl1.ctx\":0008\r\n",
     Little(14) + "lt" + Bytes({0, 0}) + Little(6) + "BM" + Bytes({6, 0, 0, 0}), "picture"},
    // A spread's designer data, persisted as an object is: its length, its class id, its data.
    {"SpreadDesigner", "frm", kForm,
     "   Begin FPSpread.vaSpread sprA \r\n      SpreadDesigner  =   \"Form1.frx\":0008\r\n   End\r\n",
     Little(20) + Bytes({0x40, 0x75, 0xF0, 0xF6, 0xEC, 0x42, 0xCE, 0x11, 0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}) +
         "data",
     "picture"},
    // A 24-byte header: "LB", a version, the length of the data after the header, then the data.
    {"OleObjectBlob", "frm", kForm,
     "   Begin MSChart20Lib.MSChart chtA \r\n      OleObjectBlob   =   \"Form1.frx\":0008\r\n   End\r\n",
     "LB" + Bytes({9, 0}) + Little(kBlobData.size()) + std::string(8, '\0') + Bytes({0x6C, 0x12, 0, 0, 0x28, 0x0E, 0, 0}) +
         kBlobData,
     "object blob"},
    // An ActiveX control's own Text: a 4-byte length, not VB's short text.
    {"an ActiveX control's Text", "frm", kForm,
     "   Begin MSMask.MaskEdBox mskA \r\n      Text            =   \"Form1.frx\":0008\r\n   End\r\n",
     Long("12-34"), "control's text"},
    // VB's short texts: a 1-byte length (0xFF and a 2-byte one from 255 on), the text.
    {"ToolTipText", "frm", kForm,
     "   Begin VB.CommandButton cmdA \r\n      ToolTipText     =   \"Form1.frx\":0008\r\n   End\r\n",
     companion::Record(std::string(300, 't'), companion::Layout::Short), "text"},
    {"Tag", "frm", kForm, "   Begin VB.Label lblA \r\n      Tag             =   \"Form1.frx\":0008\r\n   End\r\n",
     companion::Record("Line one\r\nLine two", companion::Layout::Short), "text"},
    {"a $ text", "frm", kForm, "   Begin VB.Label lblA \r\n      Caption         =   $\"Form1.frx\":0008\r\n   End\r\n",
     Long("Hello"), "$ text"},
    // A plain line of a control not VB's own points at that control's own record: a 4-byte length,
    // then its data (a text's bytes, or an object's class id and data).
    {"a third-party control's Caption", "frm", kForm,
     "   Begin imText6Ctl.imText txtA \r\n      Caption         =   \"Form1.frx\":0008\r\n   End\r\n", Long("Search"),
     "control's text"},
    {"a third-party control's Key", "frm", kForm,
     "   Begin imNumber6Ctl.imNumber numA \r\n      Key             =   \"Form1.frx\":0008\r\n   End\r\n",
     Long("{F2}"), "control's text"},
    {"a third-party control's Contents", "frm", kForm,
     "   Begin imEdit6Ctl.imEdit edtA \r\n      Contents        =   \"Form1.frx\":0008\r\n   End\r\n",
     Little(kPictureClass.size() + 4) + kPictureClass + "data", "control's text"},
    {"a third-party control's Tag", "frm", kForm,
     "   Begin imDate6Ctl.imDate datA \r\n      Tag             =   \"Form1.frx\":0008\r\n   End\r\n",
     Long("Due\r\nnext week"), "control's text"},
    // A layout only its control knows, whose first four bytes end it as a length would.
    {"Bindings ending by its length", "frm", kForm,
     "   Begin MSDBGrid.DBGrid grdA \r\n      Bindings        =   \"Form1.frx\":0008\r\n   End\r\n",
     Little(12) + Bytes({5, 0, 0, 0}) + "Data1" + Bytes({0, 0, 0}), "control's own"},
    // A layout only its control knows.
    {"Bindings", "frm", kForm,
     "   Begin VB.Label lblA \r\n      Bindings        =   \"Form1.frx\":0008\r\n   End\r\n",
     Bytes({0xC6, 0xFA, 1, 0, 9, 0, 0, 0, 5}) + "Data1" + std::string(6, '\0'), "control's own"},
};

class RecordKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    folder = vb::TempFolder() / ("qv-recordkinds-" + std::to_string(rd()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
};

TEST_F(RecordKinds, EachKindCutAtEveryByteOrWholeAtTheFilesEnd) {
  const std::string set = "Set " + std::string(400, 's');
  for (const Kind& k : kKinds) {
    const bool control = std::string(k.extension) == "ctl";
    const std::string stem = control ? "Ctl1" : "Form1";
    const std::string companionName = stem + (control ? ".ctx" : ".frx");
    const std::string head = Long("Form");
    // The designer's own caption in a $ record first; a label to set a caption on last.
    std::string block = "VERSION 5.00\r\n" + k.begin + "   Caption         =   $\"" + companionName + "\":0000\r\n";
    block += k.lines;
    block += "   Begin VB.Label lblNew \r\n      Caption         =   \"New\"\r\n   End\r\nEnd\r\n";
    const companion::Reference record{companionName, 8, k.lines.find('$') != std::string::npos};
    const companion::RecordKind kind = companion::PointersOf(block)[1].Kind();
    const bool unknownEnd = kind == companion::RecordKind::Other;
    const bool ownLength = unknownEnd && companion::OwnLengthEnd(*companion::FromBytes(head + k.record), 8,
                                                                 head.size() + k.record.size()) ==
                                             head.size() + k.record.size();
    for (std::size_t keep = 0; keep <= k.record.size(); ++keep) {
      SCOPED_TRACE(std::string(k.name) + ", " + std::to_string(keep) + " bytes of " + std::to_string(k.record.size()));
      const bool all = keep == k.record.size();
      const std::string before = head + k.record.substr(0, keep);

      // The check.
      std::ofstream(folder / (stem + "." + k.extension), std::ios::binary)
          << block << "Attribute VB_Name = \"" << stem << "\"\r\n";
      std::ofstream(folder / companionName, std::ios::binary) << before;
      RecordTally tally;
      CheckRecordsUnder(folder, tally);
      EXPECT_EQ(tally.kinds["$ text"], 1 + (std::string(k.kindName) == "$ text" && all ? 1 : 0));
      if (all) {
        EXPECT_TRUE(tally.faults.empty()) << tally.faults.front();
        EXPECT_EQ(tally.kinds[k.kindName], std::string(k.kindName) == "$ text" ? 2 : 1);
        if (!unknownEnd) {
          EXPECT_EQ(companion::RecordEnd(*companion::FromBytes(before), record, kind), before.size());
        }
      } else if (keep == 0) {
        EXPECT_EQ(tally.beyond, 1);
        EXPECT_EQ(tally.faults.size(), 1u);
      } else if (!unknownEnd) {
        EXPECT_EQ(tally.faults.size(), 1u);
      }

      // A caption set.
      std::string frx = before;
      vbide::DesignerCompanion files{companionName, [&frx](const std::string& name) -> companion::SourceRef {
                                       return companion::FromBytes(frx);
                                     },
                                     {}};
      auto form = vbide::ParseDesigner(block, control ? vbide::DesignerKind::UserControl : vbide::DesignerKind::Form,
                                       stem + "." + k.extension, files);
      std::string why;
      const long error = qvtest::ErrorOf(
          [&] { form->VBControls().Item("lblNew")->Properties("Caption").SetValue(vbide::PropertyValue(set)); }, &why);
      if (unknownEnd && !(all && ownLength)) {
        // Cut or whole, as far as anyone can tell: a new text would run on from it.
        EXPECT_EQ(error, 380);
      } else if (all || keep == 0) {
        EXPECT_EQ(error, 0) << why;
      } else {
        // A cut record is never followed: nothing may complete it.
        EXPECT_EQ(error, 380);
      }
      if (error) {
        EXPECT_EQ(error, 380);
        EXPECT_NE(why.find(companionName), std::string::npos) << why;
        EXPECT_FALSE(form->CompanionAdded());
        EXPECT_EQ(form->Text(), block);
        continue;
      }
      ASSERT_TRUE(form->CompanionAdded());
      frx = before.substr(0, form->CompanionBase()) + *form->CompanionAdded();
      form->CompanionSaved();
      form->MarkSaved();
      EXPECT_EQ(frx.substr(0, before.size()), before);
      if (!unknownEnd) {
        EXPECT_EQ(companion::RecordEnd(*companion::FromBytes(frx), record, kind).has_value(), all);
      }
      auto again = vbide::ParseDesigner(form->Text(), control ? vbide::DesignerKind::UserControl : vbide::DesignerKind::Form,
                                        stem + "." + k.extension, files);
      EXPECT_EQ(again->VBControls().Item("lblNew")->Properties("Caption").Value().AsString(), set);
    }
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
}

// A record of a layout only its control knows, first in its file and cut short (at its first byte,
// its fourth, or half-way), is refused whatever else points past the cut file's end: a grid's
// Bindings before its blob (as a real grid has them), a tab control's TabGuid before an image's
// picture, a user control's PropertyPages before its toolbox bitmap. A line past the end counts as
// the end, never as a record after it; the record check calls that line wrong.
TEST_F(RecordKinds, ARecordOfAnUnknownLayoutCutShortIsRefusedWhateverPointsPastTheEnd) {
  const struct {
    const char* name;
    bool control;
    std::string record;  // at 0000, the whole file
    std::string lines;   // the control whose line points at it, "@" where a later line may go
    std::string later;   // a line pointing at the record's end, past the cut file's end
  } cases[] = {
      {"Bindings", false, kKinds[17].record,
       "   Begin MSDBGrid.DBGrid grdA \r\n      Bindings        =   \"Form1.frx\":0000\r\n@   End\r\n",
       "      OleObjectBlob   =   \"Form1.frx\":0014\r\n"},
      {"TabGuid", false,
       Little(16) + Bytes({0x1D, 0x2E, 0x9A, 0x47, 0x3B, 0x0C, 0xD1, 0x11, 0x8B, 0x6F, 0x00, 0xA0, 0xC9, 0x0F, 0x26, 0xF4}),
       "   Begin TabPro.TabBox tabA \r\n      TabGuid         =   \"Form1.frx\":0000\r\n   End\r\n@",
       "   Begin VB.Image imgA \r\n      Picture         =   \"Form1.frx\":0014\r\n   End\r\n"},
      {"PropertyPages", true, Bytes({1, 0, 2, 0}) + std::string(32, '\x5A'),
       "   PropertyPages   =   \"Ctl1.ctx\":0000\r\n@",
       "   ToolboxBitmap   =   \"Ctl1.ctx\":0024\r\n"},
  };
  for (const auto& c : cases)
    for (const std::size_t keep : {std::size_t{1}, std::size_t{4}, c.record.size() / 2})
      for (const bool later : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(keep) + (later ? ", a later line" : ""));
        const std::string stem = c.control ? "Ctl1" : "Form1";
        const std::string companionName = stem + (c.control ? ".ctx" : ".frx");
        std::string lines = c.lines;
        lines.replace(lines.find('@'), 1, later ? c.later : "");
        const std::string block = "VERSION 5.00\r\n" + (c.control ? kUserControl : kForm) + lines +
                                  "   Begin VB.Label lblNew \r\n      Caption         =   \"New\"\r\n   End\r\nEnd\r\n";
        const std::string frx = c.record.substr(0, keep);
        vbide::DesignerCompanion files{companionName, [&frx](const std::string&) { return companion::FromBytes(frx); }, {}};
        auto form = vbide::ParseDesigner(block, c.control ? vbide::DesignerKind::UserControl : vbide::DesignerKind::Form,
                                         stem + (c.control ? ".ctl" : ".frm"), files);
        auto& caption = form->VBControls().Item("lblNew")->Properties("Caption");
        std::string why;
        EXPECT_EQ(qvtest::ErrorOf([&] { caption.SetValue(vbide::PropertyValue(std::string(300, 'n'))); }, &why), 380);
        EXPECT_NE(why.find(companionName + " ends with the record \"" + companionName + "\":0000 points at (line "),
                  std::string::npos)
            << why;
        EXPECT_FALSE(form->CompanionAdded());
        EXPECT_EQ(form->Text(), block);

        std::ofstream(folder / (stem + (c.control ? ".ctl" : ".frm")), std::ios::binary)
            << block << "Attribute VB_Name = \"" << stem << "\"\r\n";
        std::ofstream(folder / companionName, std::ios::binary) << frx;
        RecordTally tally;
        CheckRecordsUnder(folder, tally);
        ASSERT_EQ(tally.faults.size(), later ? 1u : 0u);
        if (later) {
          EXPECT_NE(tally.faults[0].find("record starts at"), std::string::npos) << tally.faults[0];
        }
        fs::remove_all(folder);
        fs::create_directories(folder);
      }
}

// A record of a layout only its control knows, with another record after it (a form's Bindings
// before a chart's data, as real forms have them), ends where that one starts: a caption goes
// after the chart's data.
TEST_F(RecordKinds, ARecordOfAnUnknownLayoutWithAnotherAfterItIsNoBar) {
  const std::string bindings = kKinds[17].record;
  const std::string blob = kKinds[7].record;
  const std::string frx = bindings + blob;
  const std::string block =
      "VERSION 5.00\r\nBegin VB.Form Form1 \r\n   Begin MSChart20Lib.MSChart chtA \r\n"
      "      OleObjectBlob   =   \"Form1.frx\":0014\r\n   End\r\n   Begin VB.Label lblA \r\n"
      "      Bindings        =   \"Form1.frx\":0000\r\n      Caption         =   \"A\"\r\n   End\r\nEnd\r\n";
  ASSERT_EQ(bindings.size(), 0x14u);
  vbide::DesignerCompanion files{"Form1.frx", [&frx](const std::string&) { return companion::FromBytes(frx); }, {}};
  auto form = vbide::ParseDesigner(block, vbide::DesignerKind::Form, "Form1.frm", files);
  EXPECT_EQ(qvtest::ErrorOf([&] {
              form->VBControls().Item("lblA")->Properties("Caption").SetValue(vbide::PropertyValue(std::string(300, 'a')));
            }),
            0);
  ASSERT_TRUE(form->CompanionAdded());
  EXPECT_EQ(form->CompanionBase(), frx.size());
}

// Between live records a save leaves the texts it replaced, whole or, where a new record took the
// front of their room, blanked: the check calls such a form whole. A record that runs past the
// next, or one followed by bytes no save leaves, is wrong.
TEST_F(RecordKinds, DeadTextsBetweenRecordsAreToldFromARecordReadWrong) {
  const std::string label = Long("Name");
  const std::string next = Long("Form");
  const struct {
    const char* name;
    std::string between;  // after the label's record, before the form's
    std::size_t length;   // the label's record's length, as its first four bytes claim it
    const char* fault;    // nothing: whole
  } cases[] = {
      {"nothing", "", 4, nullptr},
      {"replaced texts of both layouts", companion::Record("Old name", companion::Layout::Short) + Long("Older name"), 4,
       nullptr},
      {"a replaced text blanked behind a new one", std::string(9, '\0'), 4, nullptr},
      {"a record running on into the next", "", 9, "read as running on to"},
      {"bytes no save leaves", "xyz", 4, "is no replaced text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string frx = Little(c.length) + label.substr(4) + c.between + next;
    char offset[16];
    std::snprintf(offset, sizeof offset, "%04zX", label.size() + c.between.size());
    std::ofstream(folder / "Form1.frm", std::ios::binary)
        << "VERSION 5.00\r\nBegin VB.Form Form1 \r\n   Caption         =   $\"Form1.frx\":" << offset << "\r\n"
        << "   Begin VB.Label lblA \r\n      Caption         =   $\"Form1.frx\":0000\r\n   End\r\nEnd\r\n"
        << "Attribute VB_Name = \"Form1\"\r\n";
    std::ofstream(folder / "Form1.frx", std::ios::binary) << frx;
    RecordTally tally;
    CheckRecordsUnder(folder, tally);
    if (!c.fault) {
      EXPECT_TRUE(tally.faults.empty()) << tally.faults.front();
      EXPECT_EQ(tally.kinds["$ text"], 2);
    } else {
      ASSERT_EQ(tally.faults.size(), 1u);
      EXPECT_NE(tally.faults[0].find(c.fault), std::string::npos) << tally.faults[0];
      EXPECT_NE(tally.faults[0].find("lblA/Caption"), std::string::npos) << tally.faults[0];
    }
  }
}

// An object blob is read only behind its "LB" mark: the same bytes without it are no blob, cut
// or whole, to the check and to a caption set after them.
TEST_F(RecordKinds, AnObjectBlobWithoutItsMarkIsNoBlob) {
  const Kind& blob = kKinds[7];
  ASSERT_EQ(blob.record.substr(0, 2), "LB");
  std::string unmarked = blob.record;
  unmarked[0] = 'X';
  const std::string block = "VERSION 5.00\r\n" + kForm + "   Caption         =   $\"Form1.frx\":0000\r\n" + blob.lines +
                            "   Begin VB.Label lblNew \r\n      Caption         =   \"New\"\r\n   End\r\nEnd\r\n";
  for (const std::string& record : {blob.record, unmarked}) {
    const bool marked = record == blob.record;
    SCOPED_TRACE(marked ? "marked" : "unmarked");
    const std::string frx = Long("Form") + record;
    std::ofstream(folder / "Form1.frm", std::ios::binary) << block << "Attribute VB_Name = \"Form1\"\r\n";
    std::ofstream(folder / "Form1.frx", std::ios::binary) << frx;
    RecordTally tally;
    CheckRecordsUnder(folder, tally);
    EXPECT_EQ(tally.faults.size(), marked ? 0u : 1u);
    EXPECT_EQ(tally.kinds["object blob"], marked ? 1 : 0);
    vbide::DesignerCompanion files{"Form1.frx", [&frx](const std::string&) { return companion::FromBytes(frx); }, {}};
    auto form = vbide::ParseDesigner(block, vbide::DesignerKind::Form, "Form1.frm", files);
    EXPECT_EQ(qvtest::ErrorOf([&] {
                form->VBControls().Item("lblNew")->Properties("Caption").SetValue(
                    vbide::PropertyValue(std::string(300, 'n')));
              }),
              marked ? 0 : 380);
  }
}

}  // namespace
}  // namespace corpus
