// A form's .frx over many saves that each replace its long captions: it stays bounded, every
// record a line points at reads whole, and a save stopped at any step (the .frx written in place
// and killed half-way, the form file's write failing after the .frx landed, the form file written
// in place and killed half-way) leaves the two files reading right together, at once or after the
// next open's recovery.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>

#include "support/ScopedEnv.h"
#include "support/SessionHalfWay.h"
#include "vbide/VBE.h"
#include "vbide/designer/CompanionText.h"
#include "vbide/designer/PropertyValue.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/files/TempFolder.h"

namespace vbide {
namespace {

namespace fs = std::filesystem;

std::string Little(std::size_t n) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
  return out;
}

constexpr int kLabels = 6;
constexpr std::size_t kCaption = 1100;

// The form's icon first, then a list, as VB writes them; six labels with captions in their lines.
std::string Icon() {
  std::string icon(766, '\0');
  for (std::size_t i = 0; i < icon.size(); ++i) icon[i] = static_cast<char>(i * 7);
  return Little(8 + icon.size()) + std::string("lt\0\0", 4) + Little(icon.size()) + icon;
}
const std::string kList = std::string("\x02\x00\x03\x00\x02\x00", 6) + "ab" + std::string("\x03\x00", 2) + "cde";

class CompanionSaves : public ::testing::Test {
 public:
  void SetUp() override {
    std::random_device rd;
    root = vb::TempFolder() / ("qv-companionsaves-" + std::to_string(rd()));
    fs::create_directories(root / "Other");
    std::string form = "VERSION 5.00\r\nBegin VB.Form Form1 \r\n   Caption         =   \"Form1\"\r\n"
                       "   ClientHeight    =   3000\r\n   ClientWidth     =   4000\r\n"
                       "   Icon            =   \"Form1.frx\":0000\r\n"
                       "   Begin VB.ComboBox cboKind \r\n      List            =   \"Form1.frx\":030A\r\n   End\r\n";
    for (int i = 0; i < kLabels; ++i)
      form += "   Begin VB.Label lblNote \r\n      Caption         =   \"Note\"\r\n      Index           =   " +
              std::to_string(i) + "\r\n   End\r\n";
    form += "End\r\nAttribute VB_Name = \"Form1\"\r\nOption Explicit\r\n";
    Put("Form1.frm", form);
    Put("Form1.frx", Icon() + kList);
    Put("P1.vbp", "Type=Exe\r\nForm=Form1.frm\r\nName=\"P1\"\r\n");
    // The records of writes cut short go to a user's folder of the test's own.
    data.emplace("XDG_DATA_HOME", (root.parent_path() / (root.filename().string() + "-data")).string());
  }
  void TearDown() override {
    vb::FailSyncsOf(root / "Form1.frm", 0);
    fs::remove_all(root);
    fs::remove_all(root.parent_path() / (root.filename().string() + "-data"));
    data.reset();
  }
  void Put(const std::string& name, const std::string& text) { std::ofstream(root / name, std::ios::binary) << text; }

  // A session that opens the project, sets every label's caption to the text (the letter
  // repeated), and saves every file.
  void SetCaptionsAndSave(char letter) {
    VBE session;
    session.OpenProject(vb::PathText(root / "P1.vbp"));
    auto designer = session.VBProjects().Item(1)->VBComponents().Item("Form1")->Designer();
    for (long i = 2; i <= kLabels + 1; ++i)
      designer->VBControls().Item(i)->Properties("Caption").SetValue(PropertyValue(std::string(kCaption, letter)));
    session.SaveAll(false);
  }
  // What each line of the form file on disk reads in the .frx on disk: a text, or a record's bytes;
  // each line that reads otherwise than `expected` says, named.
  void ExpectRecords(const std::map<std::string, std::string>& expected) {
    const auto records = Records();
    EXPECT_EQ(records.size(), expected.size());
    for (const auto& [key, value] : expected) {
      const auto it = records.find(key);
      EXPECT_TRUE(it != records.end() && it->second == value)
          << key << " reads " << (it == records.end() ? "nothing" : it->second.substr(0, 20) + "... of " + std::to_string(it->second.size()));
    }
  }
  std::map<std::string, std::string> Records(const std::string& designer = "Form1.frm") {
    const std::string form = vb::ReadFileBytes(root / designer);
    const auto frx = companion::FromBytes(vb::ReadFileBytes(root / "Form1.frx"));
    std::map<std::string, std::string> out;
    int n = 0;
    for (const companion::Pointer& p : companion::PointersOf(form)) {
      const std::string key = std::string(p.property) + "#" + std::to_string(n++);
      const companion::RecordKind kind = p.Kind();
      std::string text;
      companion::Layout layout;
      if (kind == companion::RecordKind::LongText || kind == companion::RecordKind::ShortText) {
        out[key] = companion::ReadText(*frx, p.reference, text, layout) ? text : "(unreadable)";
        continue;
      }
      const auto end = companion::RecordEnd(*frx, p.reference, kind);
      out[key] = !end ? "(cut)" : *end == std::string::npos ? "(its control's own)"
                                                             : frx->Read(p.reference.offset, *end - p.reference.offset);
    }
    return out;
  }
  std::map<std::string, std::string> Expected(char letter) {
    std::map<std::string, std::string> out{{"Icon#0", Icon()}, {"List#1", kList}};
    for (int i = 0; i < kLabels; ++i) out["Caption#" + std::to_string(i + 2)] = std::string(kCaption, letter);
    return out;
  }
  // A child session that sets the captions and saves, ended by a kill where a write in place of
  // the file is half-way.
  void KilledHalfWayThrough(const fs::path& file, char letter) {
    const int status = qvtest::SaveKilledHalfWay([&] { SetCaptionsAndSave(letter); },
                                                 [&](const fs::path& written) { return fs::equivalent(written, file); });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  }
  // Eight sessions that each replace every caption: the .frx bounded, its records whole after each.
  void ExpectBoundedOverSaves() {
    const std::size_t texts = kLabels * (4 + kCaption);
    const std::size_t start = Icon().size() + kList.size();
    for (char letter = 'a'; letter <= 'h'; ++letter) {
      SCOPED_TRACE(letter);
      SetCaptionsAndSave(letter);
      EXPECT_LE(fs::file_size(root / "Form1.frx"), start + 2 * texts);
      ExpectRecords(Expected(letter));
      EXPECT_EQ(vb::ReadFileBytes(root / "Form1.frx").substr(0, start), Icon() + kList);
    }
  }
  // The form without its lines into Form1.frx (its icon and its list).
  static std::string WithoutFrxLines(std::string form) {
    for (const char* line :
         {"   Icon            =   \"Form1.frx\":0000\r\n", "      List            =   \"Form1.frx\":030A\r\n"})
      form.erase(form.find(line), std::string(line).size());
    return form;
  }
  // The project opened anew (which finishes what a cut save left), and its texts.
  void Reopen() {
    VBE session;
    session.OpenProject(vb::PathText(root / "P1.vbp"));
    EXPECT_TRUE(session.VBProjects().Item(1)->LoadErrors().empty());
  }

  fs::path root;
  std::optional<qvtest::ScopedEnv> data;
};

// Each session replaces every caption with one of 1,100 characters: the .frx grows by the new
// texts while the replaced ones are few, then holds at most the texts of two sessions besides the
// icon and the list, which keep their bytes; every line reads its record whole.
TEST_F(CompanionSaves, ManySavesOfLongCaptionsKeepTheFrxBounded) {
  ExpectBoundedOverSaves();
}

// A second form beside it points into Form1.frx (its own icon the same bytes, the file named in
// other case, as a real code base has it): the .frx stays bounded all the same, and that form's
// record keeps its offset and bytes.
TEST_F(CompanionSaves, AFrxAnotherFormPointsIntoStaysBoundedAndKeepsThatFormsRecord) {
  Put("Form2.frm", "VERSION 5.00\r\nBegin VB.Form Form2 \r\n   Caption         =   \"Form2\"\r\n"
                   "   Icon            =   \"form1.FRX\":0000\r\nEnd\r\nAttribute VB_Name = \"Form2\"\r\n");
  ExpectBoundedOverSaves();
}

// The save that drops the dead texts, stopped at each step, leaves the two files reading right
// together: the old form file beside the new .frx, or the new one once the next open put back
// what the kill cut.
TEST_F(CompanionSaves, ASaveThatDropsDeadTextsStoppedAtAnyStepLeavesBothFilesReadingRight) {
  struct Step {
    const char* name;
    std::function<void(CompanionSaves&)> stop;
    bool landed;  // the new texts are what the form file reads after
  } steps[] = {
      {"the .frx written in place, killed half-way",
       [](CompanionSaves& t) {
         fs::create_hard_link(t.root / "Form1.frx", t.root / "Other" / "Form1.frx");
         t.KilledHalfWayThrough(t.root / "Form1.frx", 'z');
       },
       false},
      {"the form file's write failing after the .frx landed",
       [](CompanionSaves& t) {
         vb::FailSyncsOf(t.root / "Form1.frm");
         EXPECT_THROW(t.SetCaptionsAndSave('z'), vb::VbError);
         vb::FailSyncsOf(t.root / "Form1.frm", 0);
       },
       false},
      {"the form file written in place, killed half-way",
       [](CompanionSaves& t) {
         fs::create_hard_link(t.root / "Form1.frm", t.root / "Other" / "Form1.frm");
         t.KilledHalfWayThrough(t.root / "Form1.frm", 'z');
       },
       true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    SetUp();
    for (char letter = 'a'; letter <= 'c'; ++letter) SetCaptionsAndSave(letter);
    const auto size = fs::file_size(root / "Form1.frx");
    step.stop(*this);
    Reopen();
    ExpectRecords(Expected(step.landed ? 'z' : 'c'));
    // A .frx with another name (written in place for it) may be another project's too: it only
    // grows, and no pack drops what the other's designers read.
    std::error_code ec;
    if (!fs::exists(root / "Other" / "Form1.frx", ec)) {
      EXPECT_LE(fs::file_size(root / "Form1.frx"), size);
    }
    // The next session saves as any other.
    SetCaptionsAndSave('y');
    ExpectRecords(Expected('y'));
    TearDown();
  }
}

// A second form beside it points into Form1.frx after Form1's own records (a shared .frx whose
// other designer's record is no copy of this one's): over many saves that record keeps its offset
// and bytes, and the .frx stays bounded.
TEST_F(CompanionSaves, AnotherFormsRecordAfterThisFormsOwnKeepsItsPlaceAndBytes) {
  const std::string second = "Second form - " + std::string(1986, 's');  // room for a new caption, were it free
  Put("Form1.frx", Icon() + kList + Little(second.size()) + second);
  Put("Form2.frm", "VERSION 5.00\r\nBegin VB.Form Form2 \r\n   Caption         =   $\"Form1.frx\":0317\r\n"
                   "End\r\nAttribute VB_Name = \"Form2\"\r\n");
  ASSERT_EQ(Icon().size() + kList.size(), 0x317u);
  const std::size_t start = 0x317 + 4 + second.size();
  for (char letter = 'a'; letter <= 'h'; ++letter) {
    SCOPED_TRACE(letter);
    SetCaptionsAndSave(letter);
    const std::string frx = vb::ReadFileBytes(root / "Form1.frx");
    EXPECT_EQ(frx.substr(0, start), Icon() + kList + Little(second.size()) + second);
    EXPECT_LE(frx.size(), start + 2 * kLabels * (4 + kCaption));
    ExpectRecords(Expected(letter));
  }
}

// A second form sharing Form1.frx: a caption Form1 adds is judged against that form's records as
// well as its own. Its record cut at the file's end is never completed by the append (the change is
// refused, naming the file and record, both files untouched), and where its line points past the
// end (where Form1's second caption would go) no new text is placed, so it never reads one.
TEST_F(CompanionSaves, AnotherFormsRecordsInTheSharedFrxAreJudgedBeforeATextIsAdded) {
  const std::string form1 = vb::ReadFileBytes(root / "Form1.frm");
  const auto form2 = [](const std::string& at) {
    return "VERSION 5.00\r\nBegin VB.Form Form2 \r\n   Caption         =   $\"Form1.frx\":" + at +
           "\r\nEnd\r\nAttribute VB_Name = \"Form2\"\r\n";
  };
  {
    SCOPED_TRACE("a record cut at the file's end");
    const std::string frx = Icon() + kList + Little(100) + "Second";
    Put("Form1.frx", frx);
    Put("Form2.frm", form2("0317"));
    try {
      SetCaptionsAndSave('a');
      ADD_FAILURE() << "the caption was taken";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number, vb::vbErrInvalidPropertyValue);
      EXPECT_NE(e.Description.find("Form1.frx holds only part of the record $\"Form1.frx\":0317 points at (line 3 of "
                                   "Form2.frm): read as its kind ($ text), it runs past the file's end"),
                std::string::npos)
          << e.Description;
    }
    EXPECT_EQ(vb::ReadFileBytes(root / "Form1.frx"), frx);
    EXPECT_EQ(vb::ReadFileBytes(root / "Form1.frm"), form1);
  }
  {
    SCOPED_TRACE("a line pointing past the file's end");
    Put("Form1.frm", form1);
    Put("Form1.frx", Icon() + kList);
    char at[8];
    std::snprintf(at, sizeof at, "%04zX", 0x317 + 4 + kCaption);  // where the second caption would go
    Put("Form2.frm", form2(at));
    ASSERT_NO_THROW(SetCaptionsAndSave('a'));
    ExpectRecords(Expected('a'));
    const auto frx = companion::FromBytes(vb::ReadFileBytes(root / "Form1.frx"));
    const auto pointers = companion::PointersOf(vb::ReadFileBytes(root / "Form2.frm"));
    ASSERT_EQ(pointers.size(), 1u);
    std::string text;
    companion::Layout layout;
    EXPECT_FALSE(companion::ReadText(*frx, pointers[0].reference, text, layout)) << text.substr(0, 20);
  }
}

// A form that names no .frx of its own, beside a copy of it under another name whose icon and
// list are in the .frx the form's name gives: the form's first long captions go after them, and
// save after save every record of the copy reads the same bytes at the same offset.
TEST_F(CompanionSaves, AFormNamingNoFrxKeepsTheRecordsAnotherDesignerPointsIntoIt) {
  const std::string frx = vb::ReadFileBytes(root / "Form1.frx");
  std::string form = vb::ReadFileBytes(root / "Form1.frm");
  Put("Form1 - Copy.frm", form);
  const std::string copy = form;
  form = WithoutFrxLines(form);
  ASSERT_EQ(form.find("Form1.frx"), std::string::npos);
  Put("Form1.frm", form);
  for (char letter = 'a'; letter <= 'e'; ++letter) {
    SCOPED_TRACE(letter);
    SetCaptionsAndSave(letter);
    EXPECT_EQ(vb::ReadFileBytes(root / "Form1.frx").substr(0, frx.size()), frx);
    EXPECT_EQ(vb::ReadFileBytes(root / "Form1 - Copy.frm"), copy);
    EXPECT_EQ(Records("Form1 - Copy.frm"), (std::map<std::string, std::string>{{"Icon#0", Icon()}, {"List#1", kList}}));
    std::map<std::string, std::string> captions;
    for (int i = 0; i < kLabels; ++i) captions["Caption#" + std::to_string(i)] = std::string(kCaption, letter);
    ExpectRecords(captions);
  }
}

// The copy may name the .frx by a path that reaches it from its own folder (".\Form1.frx",
// "sub\..\Form1.frx", in another case): it points into the same file, whose records a first long
// caption of the form must keep, never write a new file over.
TEST_F(CompanionSaves, AFormNamingNoFrxKeepsTheRecordsAnotherDesignerReachesByAPath) {
  const std::string frx = vb::ReadFileBytes(root / "Form1.frx");
  const std::string form = vb::ReadFileBytes(root / "Form1.frm");
  const std::string plain = WithoutFrxLines(form);
  for (const std::string named : {".\\Form1.frx", "sub\\..\\FORM1.FRX", ".\\sub\\.\\..\\form1.frx"}) {
    SCOPED_TRACE(named);
    std::string copy = form;
    for (std::size_t at = 0; (at = copy.find("\"Form1.frx\"", at)) != std::string::npos; at += named.size() + 2)
      copy.replace(at + 1, 9, named);
    Put("Form1 - Copy.frm", copy);
    Put("Form1.frm", plain);
    Put("Form1.frx", frx);
    SetCaptionsAndSave('a');
    const std::string after = vb::ReadFileBytes(root / "Form1.frx");
    EXPECT_TRUE(after.substr(0, frx.size()) == frx) << "Form1.frx now holds " << after.size() << " bytes";
    EXPECT_EQ(vb::ReadFileBytes(root / "Form1 - Copy.frm"), copy);
  }
}

// A .frx that is also another project's (a hard link) may be read by designers nobody here can
// list: a form naming no .frx of its own adds its long captions after every byte of it, and the
// other form's icon and list keep their bytes. A link to the other's file is replaced, never
// written through: the other's file keeps its bytes too.
TEST_F(CompanionSaves, AFrxSharedWithAnotherFolderKeepsEveryByteItHeld) {
  const std::string frx = vb::ReadFileBytes(root / "Form1.frx");
  const std::string form = vb::ReadFileBytes(root / "Form1.frm");
  const std::string plain = WithoutFrxLines(form);
  for (const bool hard : {true, false}) {
    SCOPED_TRACE(hard ? "a hard link" : "a symbolic link");
    fs::remove(root / "Form1.frx");
    fs::remove(root / "Other" / "Form1.frx");
    std::ofstream(root / "Other" / "Form1.frx", std::ios::binary) << frx;
    if (hard)
      fs::create_hard_link(root / "Other" / "Form1.frx", root / "Form1.frx");
    else
      fs::create_symlink(fs::path("Other") / "Form1.frx", root / "Form1.frx");
    std::ofstream(root / "Other" / "Form1.frm", std::ios::binary) << form;
    Put("Form1.frm", plain);
    SetCaptionsAndSave('a');
    const std::string other = vb::ReadFileBytes(root / "Other" / "Form1.frx");
    EXPECT_TRUE(other.substr(0, frx.size()) == frx) << "the other project's Form1.frx now holds " << other.size() << " bytes";
    std::map<std::string, std::string> captions;
    for (int i = 0; i < kLabels; ++i) captions["Caption#" + std::to_string(i)] = std::string(kCaption, 'a');
    ExpectRecords(captions);
  }
}

// A stale copy of the form beside it ("Form1 - Copy.frm", as a file manager names one), whose
// lines read records of Form1.frx as other kinds: a chart's blob where the icon is, a picture
// where a short caption is. Out of those layouts within the file, neither reads otherwise
// whatever follows its end: long captions are saved, save after save, and the copy and the
// records it points at keep their bytes.
TEST_F(CompanionSaves, AStaleCopyReadingRecordsAsOtherKindsBlocksNoText) {
  const std::string head = Icon() + kList + Little(6) + "Orders";
  Put("Form1.frx", head);
  std::string form = vb::ReadFileBytes(root / "Form1.frm");
  form.replace(form.find("\"Form1\""), 7, "$\"Form1.frx\":0317");
  Put("Form1.frm", form);
  const std::string copy =
      "VERSION 5.00\r\nBegin VB.Form Form1 \r\n   Picture         =   \"Form1.frx\":0317\r\n"
      "   Begin MSChart20Lib.MSChart chtSales \r\n      OleObjectBlob   =   \"Form1.frx\":0000\r\n   End\r\n"
      "End\r\nAttribute VB_Name = \"Form1\"\r\n";
  Put("Form1 - Copy.frm", copy);
  for (char letter = 'a'; letter <= 'c'; ++letter) {
    SCOPED_TRACE(letter);
    ASSERT_NO_THROW(SetCaptionsAndSave(letter));
    EXPECT_EQ(vb::ReadFileBytes(root / "Form1.frx").substr(0, head.size()), head);
    EXPECT_EQ(vb::ReadFileBytes(root / "Form1 - Copy.frm"), copy);
    std::map<std::string, std::string> expected{{"Caption#0", "Orders"}, {"Icon#1", Icon()}, {"List#2", kList}};
    for (int i = 0; i < kLabels; ++i) expected["Caption#" + std::to_string(i + 3)] = std::string(kCaption, letter);
    ExpectRecords(expected);
  }
}

// A form whose .frx ends with a record of a control's own (a third-party control's Caption, or a
// grid's Bindings whose first four bytes end it as a length would) takes long captions after it,
// save after save, and that record keeps its bytes. Where its own length ends it (the Caption) the
// .frx stays within two and a half times its live records; the Bindings' end is met exactly only
// while nothing follows it, so the texts replaced after it cannot be told from its data and stay.
TEST_F(CompanionSaves, LongTextsAfterAControlsOwnRecordAtTheEndKeepTheFrxBounded) {
  const struct {
    const char* name;
    std::string lines;   // the control's, on the form
    std::string record;  // at 0317, the .frx's end
    const char* key;     // its line's property
    std::string read;    // what the line reads
    bool bounded;        // the .frx stays within two and a half times its live records
  } cases[] = {
      {"a third-party control's Caption",
       "   Begin imText6Ctl.imText txtSearch \r\n      Caption         =   \"Form1.frx\":0317\r\n   End\r\n",
       Little(10) + "Search for", "Caption", Little(10) + "Search for", true},
      {"a grid's Bindings ending by its length",
       "   Begin MSDBGrid.DBGrid grdOrders \r\n      Bindings        =   \"Form1.frx\":0317\r\n   End\r\n",
       Little(10) + std::string("\x05\x00\x00\x00Data1\x00", 10), "Bindings", "(its control's own)", false},
  };
  const std::string form = vb::ReadFileBytes(root / "Form1.frm");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string withControl = form;
    Put("Form1.frm", withControl.insert(withControl.find("End\r\nAttribute"), c.lines));
    Put("Form1.frx", Icon() + kList + c.record);
    const std::size_t live = 0x317 + c.record.size() + kLabels * (4 + kCaption);
    for (char letter = 'a'; letter <= 'j'; ++letter) {
      SCOPED_TRACE(letter);
      ASSERT_NO_THROW(SetCaptionsAndSave(letter));
      const std::string frx = vb::ReadFileBytes(root / "Form1.frx");
      EXPECT_EQ(frx.substr(0, 0x317 + c.record.size()), Icon() + kList + c.record);
      if (c.bounded) {
        EXPECT_LE(frx.size(), live * 5 / 2);
      }
      auto expected = Expected(letter);
      expected[std::string(c.key) + "#" + std::to_string(2 + kLabels)] = c.read;
      ExpectRecords(expected);
    }
  }
}

}  // namespace
}  // namespace vbide

namespace vbide {
namespace {

// A grid's Bindings whose first four bytes read as a length far shorter than the record, and whose
// bytes after that read as texts a save replaced (a count of 1, then data): nothing tells those
// bytes from dead texts but the control, so no pack over many saves blanks or fills them.
TEST_F(CompanionSaves, AControlsOwnRecordWhoseBytesCouldBeDeadTextsKeepsThemOverManySaves) {
  const std::string record = Little(1) + "A" + std::string("\x05" "Data1\x00\x00", 8);
  for (const bool last : {true, false}) {
    SCOPED_TRACE(last ? "at the .frx's end" : "before another record");
    SetUp();
    std::string form = vb::ReadFileBytes(root / "Form1.frm");
    const std::size_t at = form.find("End\r\nAttribute");
    form.insert(at, "   Begin MSDBGrid.DBGrid grdOrders \r\n      Bindings        =   \"Form1.frx\":0317\r\n   End\r\n");
    std::string frx = Icon() + kList + record;
    if (!last) {
      form.insert(form.find("End\r\nAttribute"), "   Begin VB.Label lblLast \r\n      Caption         =   \"Form1.frx\":0324\r\n   End\r\n");
      frx += std::string("\x04last", 5);
    }
    Put("Form1.frm", form);
    Put("Form1.frx", frx);
    for (char letter = 'a'; letter <= 'f'; ++letter) {
      SCOPED_TRACE(letter);
      ASSERT_NO_THROW(SetCaptionsAndSave(letter));
      EXPECT_EQ(vb::ReadFileBytes(root / "Form1.frx").substr(0, frx.size()), frx);
    }
  }
}

}  // namespace
}  // namespace vbide
