// Texts a designer keeps in its binary companion (.frx): read through the line that points at
// them, left byte for byte while unchanged, and a changed one written where VB keeps it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>

#include "support/CodePageInForce.h"
#include "support/ErrorOf.h"
#include "support/TrailByteNames.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"
#include "vbide/designer/CompanionText.h"
#include "vbide/designer/VBForm.h"

namespace vbide {
namespace {

using ::testing::HasSubstr;
using qvtest::ErrorOf;

std::string Long(const std::string& text) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((text.size() >> (8 * i)) & 0xFF);
  return out + text;
}
std::string Short(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }

// The block without the lines of the control whose Begin line names it.
std::string WithoutLine(const std::string& block, const std::string& control) {
  const std::size_t begin = block.find("Begin VB.Label " + control);
  const std::size_t end = block.find("   End\r\n", begin);
  return block.substr(0, begin) + block.substr(end);
}

// A caption too long for its line, the way VB writes one.
const std::string kLongCaption = "Begin " + std::string(1200, 'x') + " end";

class KeptText : public ::testing::Test {
 protected:
  void SetUp() override {
    // The form's caption and a label's in $ records, a multi-line text box's Text in a short one.
    files["FORM1.FRX"] = Long(kLongCaption) + Short("Line one\r\nLine two") + Long("Sales:");
    text =
        "VERSION 5.00\r\n"
        "Begin VB.Form Form1 \r\n"
        "   Caption         =   $\"Form1.frx\":0000\r\n"
        "   ClientHeight    =   3000\r\n"
        "   Begin VB.TextBox txtNotes \r\n"
        "      MultiLine       =   -1  'True\r\n"
        "      TabIndex        =   0\r\n"
        "      Text            =   \"Form1.frx\":04BE\r\n"
        "   End\r\n"
        "   Begin VB.Label lblSales \r\n"
        "      Caption         =   $\"form1.FRX\":04D1\r\n"
        "      TabIndex        =   1\r\n"
        "   End\r\n"
        "   Begin VB.Label lblMissing \r\n"
        "      Caption         =   $\"Form1.frx\":9999\r\n"
        "      TabIndex        =   2\r\n"
        "   End\r\n"
        "End\r\n";
    form = Open(text);
  }

  std::shared_ptr<VBForm> Open(const std::string& block) {
    DesignerCompanion companion{"Form1.frx", [this](const std::string& name) -> companion::SourceRef {
                                  ++reads;
                                  auto it = files.find(vb::UCase(name));
                                  if (it == files.end()) return nullptr;
                                  return companion::FromBytes(it->second);
                                }};
    return ParseDesigner(block, DesignerKind::Form, "Form1.frm", std::move(companion));
  }
  ControlProperty& Caption(const char* control) { return form->VBControls().Item(control)->Properties("Caption"); }
  // What a save writes: the companion first, then the block.
  std::string Save() {
    if (auto added = form->CompanionAdded()) files["FORM1.FRX"] = files["FORM1.FRX"].substr(0, form->CompanionBase()) + *added;
    form->CompanionSaved();
    form->MarkSaved();
    return form->Text();
  }

  std::map<std::string, std::string> files;
  std::string text;
  std::shared_ptr<VBForm> form;
  int reads = 0;
};

TEST_F(KeptText, TextsAreReadFromTheCompanionAndLeftAsTheyAre) {
  EXPECT_EQ(form->Properties("Caption").Value().AsString(), kLongCaption);
  EXPECT_EQ(Caption("lblSales").Value().AsString(), "Sales:");
  EXPECT_EQ(form->VBControls().Item("txtNotes")->Properties("Text").Value().AsString(), "Line one\r\nLine two");
  // A record the file does not hold reads empty, its line kept.
  EXPECT_EQ(Caption("lblMissing").Value().AsString(), "");
  EXPECT_EQ(reads, 1);  // one file, read once, named in either case

  // The same value set again changes nothing.
  form->Properties("Caption").SetValue(PropertyValue(kLongCaption));
  Caption("lblSales").SetValue(PropertyValue("Sales:"));
  EXPECT_FALSE(form->IsDirty());
  EXPECT_FALSE(form->CompanionAdded());
  EXPECT_EQ(form->Text(), text);
}

std::string Hex(std::size_t offset) {
  char text[16];
  std::snprintf(text, sizeof text, "%04zX", offset);
  return text;
}

// A text read from the companion goes back there, after the file's end and past every offset a
// line names (lblMissing's 9999 included, which stays unreadable), so that nothing a line points
// at moves or changes.
TEST_F(KeptText, ChangedTextsGoPastEveryOffsetTheLinesName) {
  const std::string before = files["FORM1.FRX"];
  const std::string keyed = "&" + kLongCaption;
  form->Properties("Caption").SetValue(PropertyValue(keyed));
  Caption("lblSales").SetValue(PropertyValue("&Sales:"));  // short, but read from the companion
  form->VBControls().Item("txtNotes")->Properties("Text").SetValue(PropertyValue("Short"));  // a short record
  const std::string block = Save();

  const std::string& after = files["FORM1.FRX"];
  ASSERT_EQ(after.substr(0, before.size()), before);
  const std::size_t start = 0x9999 + 7;
  EXPECT_EQ(after.substr(before.size(), start - before.size()), std::string(start - before.size(), '\xFF'));
  EXPECT_EQ(after.substr(start), Long(keyed) + Long("&Sales:") + Short("Short"));
  EXPECT_THAT(block, HasSubstr("   Caption         =   $\"Form1.frx\":" + Hex(start) + "\r\n   ClientHeight"));
  EXPECT_THAT(block, HasSubstr("      Caption         =   $\"Form1.frx\":" + Hex(start + 4 + keyed.size()) + "\r\n"));
  EXPECT_THAT(block, HasSubstr("      Text            =   \"Form1.frx\":" + Hex(start + 8 + keyed.size() + 7) + "\r\n"));
  EXPECT_THAT(block, HasSubstr("      Caption         =   $\"Form1.frx\":9999\r\n"));

  form = Open(block);
  EXPECT_EQ(form->Properties("Caption").Value().AsString(), keyed);
  EXPECT_EQ(Caption("lblSales").Value().AsString(), "&Sales:");
  EXPECT_EQ(Caption("lblMissing").Value().AsString(), "");
  EXPECT_EQ(form->VBControls().Item("txtNotes")->Properties("Text").Value().AsString(), "Short");
  EXPECT_EQ(form->Text(), block);
}

// The lines a new text must go past are read by the rule every reader follows, in a form whose
// lines end in CR alone too; and a line pointing far past the file's end (a damaged offset) has
// the change refused rather than the file padded out to it.
TEST_F(KeptText, NewTextsGoPastTheLinesOfAnyLineEndsAndNeverFarPastTheEnd) {
  const std::string before = files["FORM1.FRX"];
  form = Open(vb::Replace(text, "\r\n", "\r"));
  Caption("lblSales").SetValue(PropertyValue("&Sales:"));
  Save();
  EXPECT_EQ(files["FORM1.FRX"].substr(0x9999 + 7), Long("&Sales:"));

  files["FORM1.FRX"] = before;
  const std::string far = vb::Replace(text, "$\"Form1.frx\":9999", "$\"Form1.frx\":7FFFFFFF");
  form = Open(far);
  EXPECT_EQ(ErrorOf([&] { Caption("lblSales").SetValue(PropertyValue("&Sales:")); }), 380);
  EXPECT_FALSE(form->CompanionAdded());
  EXPECT_EQ(form->Text(), far);
}

// A text set in a line stays there while it fits VB's limit for a caption: 255 characters and
// no line break; else it goes to the companion, and a form with no companion refuses it.
TEST_F(KeptText, ALineHoldsATextOfUpTo255CharactersWithoutALineBreak) {
  const std::string block =
      "VERSION 5.00\r\nBegin VB.Form Form1 \r\n   Caption         =   \"Form1\"\r\n"
      "   Begin VB.Label lblA \r\n      Caption         =   \"A\"\r\n   End\r\nEnd\r\n";
  struct Case {
    std::string text;
    bool inLine;
  } cases[] = {{std::string(255, '"'), true}, {std::string(256, 'a'), false}, {"a\r\nb", false}, {"a\nb", false}};
  for (const auto& c : cases) {
    files.clear();
    form = Open(block);
    Caption("lblA").SetValue(PropertyValue(c.text));
    const std::string saved = Save();
    EXPECT_EQ(saved.find("$\"Form1.frx\":0000") != std::string::npos, !c.inLine) << c.text.size();
    EXPECT_EQ(Open(saved)->VBControls().Item("lblA")->Properties("Caption").Value().AsString(), c.text);
  }

  auto bare = ParseDesigner(block, DesignerKind::Form);
  EXPECT_EQ(ErrorOf([&] { bare->Properties("Caption").SetValue(PropertyValue(std::string(256, 'a'))); }), 380);
  bare->Properties("Caption").SetValue(PropertyValue(std::string(255, 'a')));
  EXPECT_THAT(bare->Text(), HasSubstr("   Caption         =   \"" + std::string(255, 'a') + "\"\r\n"));
}

// A $ record has a 4-byte length only: one that runs past the file's end is unreadable, never
// taken for a short record, and its line stays as it was; a plain record keeps its short layout.
// An unreadable companion refuses a change that needs it and is never taken for a missing one.
TEST_F(KeptText, ADollarRecordCutShortIsUnreadableAndAnUnreadableCompanionIsNotWrittenOver) {
  files["FORM1.FRX"] = Short("Old") + std::string(1, '\xFF') + std::string("\x2C\x01", 2) + std::string(300, 'y');
  form = Open(text);
  EXPECT_EQ(form->Properties("Caption").Value().AsString(), "");  // 03 'O' 'l' 'd': 1.6 GB, not "Old"
  auto& notes = form->VBControls().Item("txtNotes")->Properties("Text");
  EXPECT_EQ(notes.Value().AsString(), "");  // 0x4BE lies past the end
  files["FORM1.FRX"] = Short("Old") + std::string(1, '\xFF') + std::string("\x2C\x01", 2) + std::string(300, 'y') +
                       std::string(1214 - 307, 'p') + Short("Plain") + std::string(1233 - 1220, 'q') + Long("Sales:") + Long("ab").substr(0, 3);
  form = Open(text);
  EXPECT_EQ(form->Properties("Caption").Value().AsString(), "");
  EXPECT_EQ(form->VBControls().Item("txtNotes")->Properties("Text").Value().AsString(), "Plain");
  EXPECT_EQ(Caption("lblSales").Value().AsString(), "Sales:");
  EXPECT_EQ(form->Text(), text);

  DesignerCompanion failing{"Form1.frx", [](const std::string&) -> companion::SourceRef {
                              vb::Raise(vb::vbErrPathFileAccess, "test", "Path/File access error");
                            }};
  auto unreadable = ParseDesigner(text, DesignerKind::Form, "Form1.frm", failing);
  EXPECT_EQ(unreadable->Properties("Caption").Value().AsString(), "");
  EXPECT_EQ(ErrorOf([&] { unreadable->Properties("Caption").SetValue(PropertyValue(std::string(2000, 'w'))); }), 75);
  EXPECT_FALSE(unreadable->CompanionAdded());
  EXPECT_FALSE(unreadable->IsDirty());
}

// With the companion missing, a new text goes past the offsets the lines name and leaves their
// records unreadable; where the file holds part of a record (of its length or of its text), a
// record added after it might complete it with other bytes, and the change is refused.
TEST_F(KeptText, ACutCompanionTakesNewTextsPastItsLinesOrRefusesThem) {
  const std::string whole = files["FORM1.FRX"];
  struct Case {
    const char* name;
    bool exists;
    std::size_t keep;  // bytes of the companion left
    bool refused;
  } cases[] = {{"missing", false, 0, false},
               {"cut inside the caption's length", true, 2, true},
               {"cut inside the label's length", true, 0x4D1 + 3, true},
               {"cut inside the caption's text", true, 100, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    files.clear();
    if (c.exists) files["FORM1.FRX"] = whole.substr(0, c.keep);
    form = Open(text);
    const std::string was = form->Text();
    const std::string salesWas = Caption("lblSales").Value().AsString();
    const std::string set = "Set " + std::string(400, 's');
    if (c.refused) {
      EXPECT_EQ(ErrorOf([&] { Caption("lblMissing").SetValue(PropertyValue(set)); }), 380);
      EXPECT_FALSE(form->CompanionAdded());
      EXPECT_EQ(form->Text(), was);
      continue;
    }
    Caption("lblMissing").SetValue(PropertyValue(set));
    const std::string block = Save();
    form = Open(block);
    EXPECT_EQ(Caption("lblMissing").Value().AsString(), set);
    EXPECT_EQ(form->Properties("Caption").Value().AsString(), c.keep >= 4 + kLongCaption.size() ? kLongCaption : "");
    EXPECT_EQ(Caption("lblSales").Value().AsString(), salesWas);
    EXPECT_EQ(form->VBControls().Item("txtNotes")->Properties("Text").Value().AsString(),
              c.keep > 0x4D1 ? "Line one\r\nLine two" : "");
    EXPECT_EQ(WithoutLine(block, "lblMissing"), WithoutLine(was, "lblMissing"));
  }
}

// A form as VB writes it, its list and, last, its icon in the layouts real files have: every one
// of twelve captions is set, a long one or one of CR LF lines, and the list and icon read as they
// did.
TEST_F(KeptText, EveryCaptionIsSetPastAListAndAnIconAtTheEnd) {
  const std::string list("\x02\x00\x03\x00" "\x02\x00" "ab" "\x03\x00" "cde", 13);
  const std::string icon = std::string("\x0E\x03\x00\x00" "lt\x00\x00" "\x06\x03\x00\x00", 12) + std::string(774, 'i');
  std::string lines;
  while (lines.size() < 339) lines += "A line\r\n";
  lines.resize(339);
  for (const std::string& caption : {std::string(3518, 'n'), lines}) {
    files["FORM1.FRX"] = Long("Form") + list + icon;
    std::string block = "VERSION 5.00\r\nBegin VB.Form Form1 \r\n   Caption         =   $\"Form1.frx\":0000\r\n"
                        "   Icon            =   \"Form1.frx\":0015\r\n"
                        "   Begin VB.ListBox lstA \r\n      List            =   \"Form1.frx\":0008\r\n   End\r\n";
    for (int i = 0; i < 12; ++i)
      block += "   Begin VB.Label lblA \r\n      Caption         =   \"A\"\r\n      Index           =   " + std::to_string(i) +
               "\r\n   End\r\n";
    form = Open(block + "End\r\n");
    for (long i = 2; i <= 13; ++i) {
      SCOPED_TRACE(i);
      ASSERT_EQ(ErrorOf([&] { form->VBControls().Item(i)->Properties("Caption").SetValue(PropertyValue(caption)); }), 0);
    }
    const std::string before = files["FORM1.FRX"];
    Save();
    const auto after = companion::FromBytes(files["FORM1.FRX"]);
    EXPECT_EQ(files["FORM1.FRX"].substr(0, before.size()), before);
    EXPECT_EQ(companion::RecordEnd(*after, {"Form1.frx", 8, false}, companion::RecordKind::List), 0x15u);
    EXPECT_EQ(companion::RecordEnd(*after, {"Form1.frx", 0x15, false}, companion::RecordKind::Picture), before.size());
    form = Open(form->Text());
    for (long i = 2; i <= 13; ++i) EXPECT_EQ(form->VBControls().Item(i)->Properties("Caption").Value().AsString(), caption);
  }
}

// Once a long caption is dead (replaced, and the form saved pointing past it), a pack puts the new
// short caption at the front of its room and blanks the rest of that room up to the next live
// record: no part of the old text is left to be read as a record.
TEST_F(KeptText, APackBlanksWhatANewTextLeavesOfTheRoomItTakes) {
  const std::string old(2000, 'o');
  files["FORM1.FRX"] = Long(old) + Long("Sales:");
  form = Open("VERSION 5.00\r\nBegin VB.Form Form1 \r\n   Caption         =   $\"Form1.frx\":0000\r\n"
              "   Begin VB.Label lblSales \r\n      Caption         =   $\"Form1.frx\":07D4\r\n   End\r\nEnd\r\n");
  form->Properties("Caption").SetValue(PropertyValue(std::string("Short")));
  Save();
  const std::string saved = files["FORM1.FRX"];
  ASSERT_EQ(saved, Long(old) + Long("Sales:") + Long("Short"));
  form->Properties("Caption").SetValue(PropertyValue(std::string("Tiny")));
  const auto packed = form->PackCompanion(companion::FromBytes(saved));
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->moved, (std::map<std::size_t, std::size_t>{{saved.size(), 0}}));
  EXPECT_EQ(packed->bytes, Long("Tiny") + std::string(2004 - 8, '\0') + Long("Sales:") + Long("Short"));
}

// A picture line pointing at bytes the file holds, but not in a picture's layout: no mark and too
// short for a class id, a picture longer than the record that holds it, a text. None is whole.
TEST(CompanionRecords, APictureOutOfItsLayoutIsNotWhole) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"no mark", std::string("\x0C\x00\x00\x00" "GIF89a\x01\x00\x01\x00\x00\x00", 16)},
      {"a picture longer than its record", std::string("\x14\x00\x00\x00" "lt\x00\x00" "\x0D\x00\x00\x00" "GIF89a\x01\x00\x01\x00\x00\x00", 24)},
      {"a record too short for the mark", std::string("\x06\x00\x00\x00" "lt\x00\x00\x00\x00" "GIF89a", 16)},
      {"a $ text", Long("Hello")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(companion::HoldsWhole(*companion::FromBytes(c.bytes), {"Form1.frx", 0, false},
                                       companion::RecordKind::Picture));
  }
}

// A list claiming more than any text VB stores (65,535 items of 65,535 bytes, in a file of 8 GB
// that holds them) is not taken for whole, and judging it reads a megabyte or two.
TEST(CompanionRecords, AListClaimingGigabytesIsJudgedAfterAMegabyte) {
  class Huge final : public companion::Source {
   public:
    std::size_t Size() const override { return std::size_t{8} << 30; }
    std::string Read(std::size_t at, std::size_t count) const override {
      const std::size_t n = std::min(count, Size() - std::min(at, Size()));
      read += n;
      return std::string(n, '\xFF');
    }
    mutable std::size_t read = 0;
  } huge;
  EXPECT_FALSE(companion::HoldsWhole(huge, {"Form1.frx", 0, false}, companion::RecordKind::List));
  EXPECT_LT(huge.read, std::size_t{4} << 20);
}

// The refusal names the record it would have changed, whatever the companion's name.
TEST_F(KeptText, TheRefusalNamesTheCutRecord) {
  const std::string name = "CustomerMaintenanceSummary.frx";
  files[vb::UCase(name)] = Long("Form") + Long("Hello").substr(0, 8);
  DesignerCompanion companion{name, [this](const std::string& file) -> companion::SourceRef {
                                return companion::FromBytes(files[vb::UCase(file)]);
                              }};
  form = ParseDesigner("VERSION 5.00\r\nBegin VB.Form Form1 \r\n   Caption         =   $\"" + name +
                           "\":0008\r\n   Begin VB.Label lblA \r\n      Caption         =   \"A\"\r\n   End\r\nEnd\r\n",
                       DesignerKind::Form, "Form1.frm", std::move(companion));
  try {
    Caption("lblA").SetValue(PropertyValue(std::string(300, 'a')));
    ADD_FAILURE() << "not refused";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number, 380);
    EXPECT_THAT(e.Description, HasSubstr(name + " holds only part of the record $\"" + name + "\":0008 points at"));
  }
}

// A companion far larger than any text VB stores: a record claiming more than a megabyte is not
// read (its line kept), a new text longer than that is refused, and a line pointing more than a
// megabyte past the end refuses a new text instead of padding the file out to it.
TEST_F(KeptText, RecordsAndGapsBeyondWhatVBStoresAreNeitherReadNorWritten) {
  // A file of 3 GB that holds a $ record claiming 1.3 GB; only what is read is counted.
  class Huge final : public companion::Source {
   public:
    std::size_t Size() const override { return std::size_t{3} << 30; }
    std::string Read(std::size_t at, std::size_t count) const override {
      read += std::min(count, Size() - std::min(at, Size()));
      std::string out(std::min(count, Size() - std::min(at, Size())), '\0');
      for (std::size_t i = at; i < 4 && i - at < out.size(); ++i) out[i - at] = "\x00\x00\x00\x50"[i];
      return out;
    }
    mutable std::size_t read = 0;
  };
  auto huge = std::make_shared<Huge>();
  DesignerCompanion companion{"Form1.frx", [&](const std::string&) -> companion::SourceRef { return huge; }};
  form = ParseDesigner(text, DesignerKind::Form, "Form1.frm", companion);
  EXPECT_EQ(form->Properties("Caption").Value().AsString(), "");
  EXPECT_LT(huge->read, std::size_t{1} << 20);
  EXPECT_EQ(ErrorOf([&] { Caption("lblSales").SetValue(PropertyValue(std::string((1 << 20) + 1, 'x'))); }), 380);
  Caption("lblSales").SetValue(PropertyValue("&Sales:"));
  EXPECT_EQ(*form->CompanionAdded(), Long("&Sales:"));
  EXPECT_LT(huge->read, std::size_t{1} << 20);

  // 124 bytes, and a line pointing 50 MB past them.
  files["FORM1.FRX"] = Long(std::string(120, 'c'));
  const std::string far = vb::Replace(text, "$\"Form1.frx\":9999", "$\"Form1.frx\":3000000");
  form = Open(far);
  try {
    Caption("lblSales").SetValue(PropertyValue("&Sales:"));
    ADD_FAILURE() << "not refused";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number, 380);
    EXPECT_THAT(e.Description, HasSubstr("line 15 of the designer (Caption         =   $\"Form1.frx\":3000000)"));
    EXPECT_THAT(e.Description, HasSubstr("Form1.frx"));
  }
  EXPECT_FALSE(form->CompanionAdded());
}

// A line naming a file elsewhere than beside the form reads as unreadable, its line kept; no
// such file is opened.
TEST_F(KeptText, ALineNamingAFileElsewhereIsUnreadable) {
  files["OUTSIDE.FRX"] = Long("secret");
  for (const char* name : {"..\\outside.frx", "../outside.frx", "sub\\outside.frx", "C:\\outside.frx",
                           "C:outside.frx", "/tmp/outside.frx", ".."}) {
    SCOPED_TRACE(name);
    const std::string block = "VERSION 5.00\r\nBegin VB.Form Form1 \r\n   Caption         =   $\"" + std::string(name) +
                              "\":0000\r\nEnd\r\n";
    reads = 0;
    form = Open(block);
    EXPECT_EQ(form->Properties("Caption").Value().AsString(), "");
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(form->Text(), block);
  }
}

// The short layout's boundaries: a 1-byte length up to 254, the marker 0xFF and a 2-byte one up
// to 65,534, then 0xFF 0xFFFF and a 4-byte one; each written and read back.
TEST(CompanionRecords, PlainTextsAtTheLengthBoundariesReadBack) {
  struct Case {
    std::size_t length;
    std::string head;
  } cases[] = {{254, "\xFE"},
               {255, std::string("\xFF\xFF\x00", 3)},
               {65534, "\xFF\xFE\xFF"},
               {65535, std::string("\xFF\xFF\xFF\xFF\xFF\x00\x00", 7)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string text(c.length, 't');
    const std::string record = companion::Record(text, companion::Layout::Short);
    EXPECT_EQ(record.substr(0, c.head.size()), c.head);
    EXPECT_EQ(record.size(), c.head.size() + c.length);
    std::string read;
    companion::Layout layout = companion::Layout::Long;
    ASSERT_TRUE(companion::ReadText(*companion::FromBytes("xx" + record), {"Form1.frx", 2, false}, read, layout));
    EXPECT_EQ(read, text);
    EXPECT_EQ(layout, companion::Layout::Short);
    EXPECT_FALSE(companion::ReadText(*companion::FromBytes("xx" + record.substr(0, record.size() - 1)),
                                     {"Form1.frx", 2, false}, read, layout));
  }
}

}  // namespace
}  // namespace vbide

namespace vbide {
namespace {

// A text property the judge of records takes for a control's own data (a plain line for a
// form's LinkTopic, a text box's DataField, a file list's Pattern) is not read as a text either,
// and, its end being unknown, nothing is added after it: it is never completed by a new text into
// one that reads as a value nobody set.
TEST_F(KeptText, ALinePointingAtARecordOfNoTextLayoutIsNeverReadAsAText) {
  for (const char* property : {"LinkTopic", "Tag"}) {
    SCOPED_TRACE(property);
    const bool text = std::string(property) == "Tag";
    files.clear();
    files["FORM1.FRX"] = Long("Form") + std::string("\x32" "abc", 4);  // claims 50 bytes, holds 3
    const std::string block = "VERSION 5.00\r\nBegin VB.Form Form1 \r\n   Caption         =   $\"Form1.frx\":0000\r\n   " +
                              std::string(property) + std::string(16 - std::string(property).size(), ' ') +
                              "=   \"Form1.frx\":0008\r\n   Begin VB.Label lblNew \r\n      Caption         =   \"New\"\r\n"
                              "   End\r\nEnd\r\n";
    form = Open(block);
    EXPECT_EQ(form->Properties(property).Value().AsString(), "");
    std::string why;
    EXPECT_EQ(ErrorOf([&] { Caption("lblNew").SetValue(PropertyValue(std::string(400, 's'))); }, &why), 380);
    EXPECT_THAT(why, HasSubstr(text ? "holds only part of the record \"Form1.frx\":0008"
                                    : "ends with the record \"Form1.frx\":0008"));
    EXPECT_FALSE(form->CompanionAdded());
    EXPECT_EQ(form->Text(), block);
  }
}

// A line names its companion by whole characters of the code page: a name whose double-byte
// character ends in "\\" (表 955C in 932) is a name beside the designer, not a folder and a name,
// and a path through "." and a folder left by ".." reaches the same file.
TEST(CompanionNames, ALineReachesItsCompanionByWholeCharacters) {
  for (const qvtest::TrailByteName& name : qvtest::kTrailByteNames) {
    SCOPED_TRACE(name.shown);
    qvtest::CodePageInForce page(name.codePage);
    const std::string file = name.word + ".frx";
    EXPECT_TRUE(companion::IsBeside(file));
    for (const std::string& line : {file, vb::UCase(file), ".\\" + file, name.word + "\\..\\" + file,
                                    "sub/./../" + file})
      EXPECT_TRUE(companion::NamesFile(line, file)) << line;
    for (const std::string& line : {"..\\" + file, "sub\\" + file, "\\" + file, "C:" + file, name.word + ".frm"})
      EXPECT_FALSE(companion::NamesFile(line, file)) << line;
  }
}

}  // namespace
}  // namespace vbide
