// Texts a form keeps in its .frx, end to end, when the form is new, renamed or its .frx is
// missing or cut: a long caption set by the Mass Property Updater is saved, and every line that
// points into a .frx names a file beside the form and reads a whole record; every text not set
// reads as before, and a line that read nothing is kept byte for byte.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "QvideRun.h"
#include "QvideSettings.h"
#include "corpus/FormTexts.h"

namespace qvide::testing {
namespace {

using ::testing::HasSubstr;

std::string Long(const std::string& text) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((text.size() >> (8 * i)) & 0xFF);
  return out + text;
}

const std::string kFormCaption = "Order entry - " + std::string(286, 'c');  // 300 characters
const std::string kNotes = "Line one\r\nLine two";
const std::string kSet = std::string(1101, 'L');  // longer than any line VB loads

// Form1: its own caption and a multi-line text box's Text in Form1.frx, a label's caption in its
// line (the one control with a Caption).
const std::string kForm1 =
    "VERSION 5.00\r\n"
    "Begin VB.Form Form1 \r\n"
    "   Caption         =   $\"Form1.frx\":0000\r\n"
    "   ClientHeight    =   3000\r\n"
    "   ClientLeft      =   60\r\n"
    "   ClientTop       =   345\r\n"
    "   ClientWidth     =   4000\r\n"
    "   ScaleHeight     =   3000\r\n"
    "   ScaleWidth      =   4000\r\n"
    "   Begin VB.TextBox txtNotes \r\n"
    "      Height          =   975\r\n"
    "      Left            =   240\r\n"
    "      MultiLine       =   -1  'True\r\n"
    "      TabIndex        =   1\r\n"
    "      Text            =   \"Form1.frx\":0130\r\n"
    "      Top             =   1200\r\n"
    "      Width           =   3495\r\n"
    "   End\r\n"
    "   Begin VB.Label lblTerms \r\n"
    "      Caption         =   \"Terms\"\r\n"
    "      Height          =   735\r\n"
    "      Left            =   240\r\n"
    "      TabIndex        =   0\r\n"
    "      Top             =   240\r\n"
    "      Width           =   3495\r\n"
    "   End\r\n"
    "End\r\n"
    "Attribute VB_Name = \"Form1\"\r\n"
    "Attribute VB_GlobalNameSpace = False\r\n"
    "Attribute VB_Creatable = False\r\n"
    "Attribute VB_PredeclaredId = True\r\n"
    "Attribute VB_Exposed = False\r\n"
    "Option Explicit\r\n";
const std::string kFrx = Long(kFormCaption) + std::string(1, static_cast<char>(kNotes.size())) + kNotes;

void Write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// What each reference of every form of the folder reads, by key: nothing when it reads nothing.
std::map<std::string, std::pair<std::string, std::optional<std::string>>> Texts(const fs::path& folder) {
  std::map<std::string, std::pair<std::string, std::optional<std::string>>> out;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".frm") continue;
    for (const auto& r : qvtest::frx::References(ReadAll(entry.path())))
      out[entry.path().filename().string() + ":" + r.key] = {r.line, qvtest::frx::Read(folder, r)};
  }
  return out;
}

class FrxTextsQvide : public ::testing::Test {
 protected:
  void SetUp() override {
    Write(run.Work("Form1.frm"), kForm1);
    Write(run.Work("Form1.frx"), kFrx);
    Write(run.Work("Terms.vbp"), "Type=Exe\r\nForm=Form1.frm\r\nStartup=\"Form1\"\r\nName=\"Terms\"\r\n");
    Write(run.Work("Blank.vbp"), "Type=Exe\r\nModule=Module1; Module1.bas\r\nName=\"Blank\"\r\n");
    Write(run.Work("Module1.bas"), "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n");
    ASSERT_EQ(run.Run("", "Terms.vbp"), 0) << run.Err;
    QvideSettings(run).Set("Options", "dsgsdfg567sdfgnM164", "True");  // Mass Property Updater
  }
  // Every control's Caption of the open designer set to the text.
  static std::string SetCaptions(const std::string& text) {
    return "menu 1 Add-Ins \"Mass Property Updater\"\n"
           "set frmMassPropertyUpdater.cboProps Caption\nset frmMassPropertyUpdater.txtValue " +
           text + "\nclick frmMassPropertyUpdater.cmdUpdate\n";
  }

  QvideRun run;
};

TEST_F(FrxTextsQvide, EveryLineNamesTheFrxTheSaveWroteAndNoOtherTextChanges) {
  struct Case {
    const char* name;
    std::string project, script;
    std::string frx;  // Form1.frx as the run finds it; "-": missing
    const char* form;  // the form that gets the caption
    bool refused;
  } cases[] = {
      {"a new form under a free name", "Blank.vbp",
       "add-component form\ndesigner Form1\nadd-control VB.Label lblNew\n" + SetCaptions(kSet) + "save\n", kFrx,
       "Form2.frm",
       false},
      {"a new form renamed before its first save", "Blank.vbp",
       "add-component form\ndesigner Form1\nadd-control VB.Label lblNew\n" + SetCaptions(kSet) +
           "rename Form1 frmAbout\nsave\n",
       kFrx, "frmAbout.frm", false},
      {"the .frx missing", "Terms.vbp", "designer Form1\n" + SetCaptions(kSet) + "save\n", "-", "Form1.frm", false},
      {"the .frx cut inside a length", "Terms.vbp", "designer Form1\n" + SetCaptions(kSet) + "save\n", kFrx.substr(0, 2),
       "Form1.frm", true},
      {"the .frx cut inside a text", "Terms.vbp", "designer Form1\n" + SetCaptions(kSet) + "save\n", kFrx.substr(0, 100),
       "Form1.frm", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(run.Work("Form1.frm"), kForm1);
    fs::remove(run.Work("Form1.frx"));
    if (c.frx != "-") Write(run.Work("Form1.frx"), c.frx);
    for (const char* stale : {"Form2.frm", "Form2.frx", "frmAbout.frm", "frmAbout.frx", "Blank.vbp"})
      fs::remove(run.Work(stale));
    Write(run.Work("Blank.vbp"), "Type=Exe\r\nModule=Module1; Module1.bas\r\nName=\"Blank\"\r\n");
    const auto before = Texts(run.Work());
    const auto files = Snapshot(run.Work());

    ASSERT_EQ(run.Run(c.script, c.project), 0) << run.Err;
    if (c.refused) {
      EXPECT_THAT(run.Err, HasSubstr("Error setting value for property!"));
      EXPECT_EQ(Snapshot(run.Work()), files);
      continue;
    }
    // A missing .frx is listed as VB lists a load error, and the form opens all the same.
    if (c.frx == "-")
      EXPECT_THAT(run.Err, HasSubstr("Form1.frx, which is not there"));
    else
      EXPECT_THAT(run.Err, ::testing::Not(HasSubstr("error "))) << run.Err;
    const std::string saved = ReadAll(run.Work(c.form));
    ASSERT_FALSE(saved.empty());
    // Reopened and saved whole, every file stays as the save left it.
    const auto after = Snapshot(run.Work());
    ASSERT_EQ(run.Run("save-all\n", c.project), 0) << run.Err;
    EXPECT_EQ(Snapshot(run.Work()), after);

    const auto texts = Texts(run.Work());
    std::size_t set = 0;
    for (const auto& [key, value] : texts) {
      const auto was = before.find(key);
      if (was != before.end() && was->second.first == value.first) {
        EXPECT_EQ(value.second, was->second.second) << key;  // not set: reads as before
        continue;
      }
      // Written by the save: a file beside the form, whole, the text set.
      EXPECT_EQ(value.second, std::optional<std::string>(kSet)) << key << ": " << value.first;
      ++set;
    }
    EXPECT_EQ(set, 1u);
    for (const auto& [key, value] : before) EXPECT_TRUE(texts.count(key)) << key;
  }
}

// A form as VB writes it: its caption, a combo box's list (with the longest item's length after
// the count) and, last, its icon (the length of all that follows, the mark, the icon's own length,
// the icon), with twelve labels whose captions the Mass Property Updater sets.
class RealRecordsQvide : public FrxTextsQvide {
 protected:
  static std::string Little(std::size_t n) { return Long(std::string(n, ' ')).substr(0, 4); }
  void SetUp() override {
    FrxTextsQvide::SetUp();
    std::string icon(766, '\0');
    for (std::size_t i = 0; i < icon.size(); ++i) icon[i] = static_cast<char>(i * 7);
    const std::string list("\x02\x00\x03\x00" "\x02\x00" "ab" "\x03\x00" "cde", 13);
    frx = Long(kFormCaption) + list;
    const std::size_t iconAt = frx.size();
    frx += Little(8 + icon.size()) + std::string("lt\0\0", 4) + Little(icon.size()) + icon;
    char offset[16];
    std::snprintf(offset, sizeof offset, "%04zX", iconAt);
    std::string form = "VERSION 5.00\r\nBegin VB.Form Form1 \r\n   Caption         =   $\"Form1.frx\":0000\r\n"
                       "   ClientHeight    =   3000\r\n   ClientWidth     =   4000\r\n"
                       "   Icon            =   \"Form1.frx\":" + std::string(offset) + "\r\n"
                       "   Begin VB.ComboBox cboKind \r\n      Height          =   315\r\n"
                       "      List            =   \"Form1.frx\":0130\r\n      TabIndex        =   12\r\n   End\r\n";
    for (int i = 0; i < 12; ++i)
      form += "   Begin VB.Label lblNote \r\n      Caption         =   \"Note\"\r\n      Index           =   " +
              std::to_string(i) + "\r\n      TabIndex        =   " + std::to_string(i) + "\r\n   End\r\n";
    Write(run.Work("Form1.frm"), form + kForm1.substr(kForm1.find("End\r\nAttribute")));
    Write(run.Work("Form1.frx"), frx);
  }
  std::string frx;
};

// Every caption is set, long or of many lines (a script's text breaks its lines with CR alone),
// past the icon at the .frx's end; the list, the icon and the form's caption read as before.
TEST_F(RealRecordsQvide, EveryCaptionIsSetPastRecordsInTheLayoutVBWrites) {
  std::string lines;
  while (lines.size() < 339) lines += "A line of text\r";
  lines.resize(339);
  for (const std::string& caption : {std::string(3518, 'n'), lines}) {
    SCOPED_TRACE(caption.size());
    Write(run.Work("Form1.frx"), frx);
    const auto before = Texts(run.Work());
    ASSERT_EQ(run.Run("designer Form1\n" + SetCaptions("\"" + caption + "\"") +
                          "save\n",
                      "Terms.vbp"),
              0)
        << run.Err;
    EXPECT_THAT(run.Err, ::testing::Not(HasSubstr("Error setting value"))) << run.Err;
    EXPECT_EQ(ReadAll(run.Work("Form1.frx")).substr(0, frx.size()), frx);
    std::size_t set = 0;
    for (const auto& [key, value] : Texts(run.Work())) {
      if (key.find("/lblNote/Caption") != std::string::npos) {
        EXPECT_EQ(value.second, std::optional<std::string>(caption)) << key;
        ++set;
      } else {
        EXPECT_EQ(value, before.at(key)) << key;
      }
    }
    EXPECT_EQ(set, 12u);
  }
}

// An icon the .frx holds only in part (all but 90 of the bytes its length claims) is not run into by a
// new caption: the change is refused and neither file is written.
TEST_F(RealRecordsQvide, ACaptionThatWouldRunIntoACutIconIsRefused) {
  // The list's line is taken out: the icon is the one record the file does not hold whole.
  std::string form = ReadAll(run.Work("Form1.frm"));
  const std::string list = "      List            =   \"Form1.frx\":0130\r\n";
  Write(run.Work("Form1.frm"), form.replace(form.find(list), list.size(), ""));
  Write(run.Work("Form1.frx"), frx.substr(0, frx.size() - 90));
  const auto files = Snapshot(run.Work());
  ASSERT_EQ(run.Run("designer Form1\n" + SetCaptions(std::string(300, 'n')) + "save\n", "Terms.vbp"), 0)
      << run.Err;
  EXPECT_THAT(run.Err, HasSubstr("Error setting value for property!"));
  EXPECT_EQ(Snapshot(run.Work()), files);
}

// A combo box whose item data and list are both empty, the list last: Form1.frx is their two
// counts, four zero bytes, as VB writes them. A caption of two lines set on the label goes after
// them, and both read as before.
TEST_F(FrxTextsQvide, ACaptionIsSetPastAnEmptyListAtTheFrxsEnd) {
  std::string form = kForm1;
  const std::string notes = "      Text            =   \"Form1.frx\":0130\r\n";
  form.replace(form.find(notes), notes.size(), "");
  form.replace(form.find("VB.TextBox txtNotes"), 19, "VB.ComboBox cboKind");
  const std::string caption = "   Caption         =   $\"Form1.frx\":0000\r\n";
  form.replace(form.find(caption), caption.size(), "   Caption         =   \"Terms\"\r\n");
  const std::string items = "      ItemData        =   \"Form1.frx\":0000\r\n      List            =   \"Form1.frx\":0002\r\n";
  form.insert(form.find("      TabIndex        =   1\r\n"), items);
  Write(run.Work("Form1.frm"), form);
  Write(run.Work("Form1.frx"), std::string(4, '\0'));
  const auto before = Texts(run.Work());
  ASSERT_EQ(run.Run("designer Form1\n" + SetCaptions("\"Line one\rLine two\"") + "save\n", "Terms.vbp"), 0) << run.Err;
  EXPECT_THAT(run.Err, ::testing::Not(HasSubstr("Error setting value"))) << run.Err;
  EXPECT_EQ(ReadAll(run.Work("Form1.frx")).substr(0, 4), std::string(4, '\0'));
  const auto after = Texts(run.Work());
  EXPECT_EQ(after.at("Form1.frm:Form1/cboKind/ItemData#0"), before.at("Form1.frm:Form1/cboKind/ItemData#0"));
  EXPECT_EQ(after.at("Form1.frm:Form1/cboKind/List#0"), before.at("Form1.frm:Form1/cboKind/List#0"));
  EXPECT_EQ(after.at("Form1.frm:Form1/lblTerms/Caption#0").second, std::optional<std::string>("Line one\rLine two"));
}

// A .frx cut inside a record as real ones are cut: an SSTab's third tab picture (70 of the 84
// bytes of the three), or a chart's object blob. Several labels' captions of two lines set: each
// would follow the cut record and fill its missing bytes, so each is refused, and neither file
// is written.
TEST_F(FrxTextsQvide, CaptionsAfterACutTabPictureOrObjectBlobAreRefused) {
  const std::string pictureClass("\x04\x52\xE3\x0B\x91\x8F\xCE\x11\x9D\xE3\x00\xAA\x00\x4B\xB8\x51", 16);
  const std::string picture = Long(pictureClass + "lt" + std::string(6, '\0'));
  std::string blob = "LB" + std::string("\x09\x00", 2) + Long(std::string(96, 'd')).substr(0, 4) + std::string(16, '\0') +
                     std::string(96, 'd');
  const struct {
    const char* name;
    std::string control;
    std::string frx;
  } cases[] = {
      {"a cut TabPicture(2)",
       "   Begin TabDlg.SSTab tabMain \r\n      TabIndex        =   3\r\n"
       "      TabPicture(0)   =   \"Form1.frx\":0000\r\n      TabPicture(1)   =   \"Form1.frx\":001C\r\n"
       "      TabPicture(2)   =   \"Form1.frx\":0038\r\n   End\r\n",
       (picture + picture + picture).substr(0, 70)},
      {"a cut OleObjectBlob",
       "   Begin MSChart20Lib.MSChart chtSales \r\n      OleObjectBlob   =   \"Form1.frx\":0000\r\n   End\r\n",
       blob.substr(0, 60)},
  };
  ASSERT_EQ(picture.size(), 28u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string form = "VERSION 5.00\r\nBegin VB.Form Form1 \r\n   Caption         =   \"Terms\"\r\n" + c.control;
    for (int i = 0; i < 3; ++i)
      form += "   Begin VB.Label lblNote \r\n      Caption         =   \"Note\"\r\n      Index           =   " +
              std::to_string(i) + "\r\n      TabIndex        =   " + std::to_string(i) + "\r\n   End\r\n";
    Write(run.Work("Form1.frm"), form + kForm1.substr(kForm1.find("End\r\nAttribute")));
    Write(run.Work("Form1.frx"), c.frx);
    const auto files = Snapshot(run.Work());
    ASSERT_EQ(run.Run("designer Form1\n" + SetCaptions("\"A\rB\"") + "save\n", "Terms.vbp"), 0) << run.Err;
    EXPECT_THAT(run.Err, HasSubstr("Error setting value for property!"));
    EXPECT_THAT(run.Err, HasSubstr("Form1.frx holds only part of the record \"Form1.frx\":00"));
    EXPECT_EQ(Snapshot(run.Work()), files);
  }
}

}  // namespace
}  // namespace qvide::testing
