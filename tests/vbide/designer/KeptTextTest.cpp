// Texts a designer keeps in its binary companion (.frx): read through the line that points at
// them, left byte for byte while unchanged, and a changed one written where VB keeps it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "support/ErrorOf.h"
#include "vbrt/Text.h"
#include "vbrt/VbError.h"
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
    DesignerCompanion companion{"Form1.frx", [this](const std::string& name) -> std::optional<std::string> {
                                  ++reads;
                                  auto it = files.find(vb::UCase(name));
                                  if (it == files.end()) return std::nullopt;
                                  return it->second;
                                }};
    return ParseDesigner(block, DesignerKind::Form, "Form1.frm", std::move(companion));
  }
  ControlProperty& Caption(const char* control) { return form->VBControls().Item(control)->Properties("Caption"); }
  // What a save writes: the companion first, then the block.
  std::string Save() {
    if (auto bytes = form->CompanionBytes()) files["FORM1.FRX"] = *bytes;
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
  EXPECT_FALSE(form->CompanionBytes());
  EXPECT_EQ(form->Text(), text);
}

TEST_F(KeptText, ChangedTextsGoToTheirLineOrAfterTheCompanionsEnd) {
  const std::string before = files["FORM1.FRX"];
  const std::string keyed = "&" + kLongCaption;
  form->Properties("Caption").SetValue(PropertyValue(keyed));   // still too long: a new $ record
  Caption("lblSales").SetValue(PropertyValue("&Sales:"));       // fits its line: written there
  Caption("lblMissing").SetValue(PropertyValue("Two\r\nlines")); // line breaks: a $ record
  form->VBControls().Item("txtNotes")->Properties("Text").SetValue(PropertyValue("Short"));  // stays a short record
  const std::string block = Save();

  const std::string& after = files["FORM1.FRX"];
  ASSERT_EQ(after.substr(0, before.size()), before);  // nothing the old lines point at moved
  EXPECT_EQ(after.substr(before.size()), Long(keyed) + Long("Two\r\nlines") + Short("Short"));
  EXPECT_THAT(block, HasSubstr("   Caption         =   $\"Form1.frx\":04DB\r\n   ClientHeight"));
  EXPECT_THAT(block, HasSubstr("      Caption         =   \"&Sales:\"\r\n"));
  EXPECT_THAT(block, HasSubstr("      Caption         =   $\"Form1.frx\":099A\r\n"));
  EXPECT_THAT(block, HasSubstr("      Text            =   \"Form1.frx\":09A8\r\n"));

  // Read back, each has its new text.
  form = Open(block);
  EXPECT_EQ(form->Properties("Caption").Value().AsString(), keyed);
  EXPECT_EQ(Caption("lblSales").Value().AsString(), "&Sales:");
  EXPECT_EQ(Caption("lblMissing").Value().AsString(), "Two\r\nlines");
  EXPECT_EQ(form->VBControls().Item("txtNotes")->Properties("Text").Value().AsString(), "Short");
  EXPECT_EQ(form->Text(), block);
}

// The line VB writes for a caption is kept up to 1,023 characters; one character more sends the
// caption to the companion, and a form with no companion anywhere refuses it.
TEST_F(KeptText, ALineOfMoreThan1023CharactersGoesToTheCompanion) {
  // "      Caption         =   " and two quotes around the caption.
  const std::size_t room = 1023 - 26 - 2;
  Caption("lblSales").SetValue(PropertyValue(std::string(room, 'a')));
  EXPECT_FALSE(form->CompanionBytes());
  Caption("lblSales").SetValue(PropertyValue(std::string(room + 1, 'a')));
  EXPECT_TRUE(form->CompanionBytes());
  // A quote is written twice in the line.
  Caption("lblMissing").SetValue(PropertyValue("\"" + std::string(room - 1, 'a')));
  EXPECT_THAT(Save(), HasSubstr("      Caption         =   $\"Form1.frx\":0"));
  EXPECT_EQ(files["FORM1.FRX"].substr(files["FORM1.FRX"].size() - room - 4), Long("\"" + std::string(room - 1, 'a')));

  auto bare = ParseDesigner(text, DesignerKind::Form);
  EXPECT_EQ(bare->Properties("Caption").Value().AsString(), "");
  EXPECT_EQ(ErrorOf([&] { bare->Properties("Caption").SetValue(PropertyValue("a\r\nb")); }), 380);
  bare->Properties("Caption").SetValue(PropertyValue("Short"));
  EXPECT_THAT(bare->Text(), HasSubstr("   Caption         =   \"Short\"\r\n"));
}

// A $ record laid out with a short length (the 4-byte one would run past the file's end) is read
// so, and a change there is written back the same way; an unreadable companion refuses a change
// that needs it and is never taken for a missing one.
TEST_F(KeptText, TheCompanionsOwnLayoutIsKeptAndAnUnreadableOneIsNotWrittenOver) {
  files["FORM1.FRX"] = Short("Old") + std::string(1, '\xFF') + std::string("\x2C\x01", 2) + std::string(300, 'y');
  form = Open(text);
  EXPECT_EQ(form->Properties("Caption").Value().AsString(), "Old");
  Caption("lblSales").SetValue(PropertyValue(std::string(2000, 'z')));
  EXPECT_EQ(form->CompanionBytes()->substr(4 + 303), Long(std::string(2000, 'z')));
  form->Properties("Caption").SetValue(PropertyValue(std::string(2000, 'w')));
  EXPECT_EQ(form->CompanionBytes()->substr(4 + 303 + 2004), std::string(1, '\xFF') + "\xD0\x07" + std::string(2000, 'w'));

  DesignerCompanion failing{"Form1.frx", [](const std::string&) -> std::optional<std::string> {
                              vb::Raise(vb::vbErrPathFileAccess, "test", "Path/File access error");
                            }};
  auto unreadable = ParseDesigner(text, DesignerKind::Form, "Form1.frm", failing);
  EXPECT_EQ(unreadable->Properties("Caption").Value().AsString(), "");
  EXPECT_EQ(ErrorOf([&] { unreadable->Properties("Caption").SetValue(PropertyValue(std::string(2000, 'w'))); }), 75);
  EXPECT_FALSE(unreadable->CompanionBytes());
  EXPECT_FALSE(unreadable->IsDirty());
}

}  // namespace
}  // namespace vbide
