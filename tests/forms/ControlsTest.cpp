// The controls' own rules: the events VB raises when code or a person changes them, editing by
// keystrokes, and their errors.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "SampleForm.h"

#include "vbrt/edge/HostEdge.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/runtime/Clipboard.h"
#include "support/CodePageInForce.h"
#include "support/ErrorOf.h"

namespace sample {
namespace {

using vb::VbError;

using qvtest::CodePageInForce;
using qvtest::ErrorOf;

// Two option groups: one in a frame, one on the form itself.
class frmOptions : public vb::Form {
 public:
  frmOptions() : Form("frmOptions") {
    On(optA.Click, &frmOptions::optA_Click);
    On(optB.Click, &frmOptions::optB_Click);
    On(optInFrame.Click, &frmOptions::optInFrame_Click);
  }
  vb::OptionButton optA{this, "optA"};
  vb::OptionButton optB{this, "optB"};
  vb::Frame fraOther{this, "fraOther"};
  vb::OptionButton optInFrame{this, "optInFrame", &fraOther};
  vb::TextBox txtMemo{this, "txtMemo"};
  vb::RichTextBox rtbCode{this, "rtbCode"};
  vb::MSFlexGrid grdCells{this, "grdCells"};
  vb::ImageList ilsIcons{this, "ilsIcons"};
  vb::ImageCombo imcKind{this, "imcKind"};
  vb::ProgressBar prgDone{this, "prgDone"};
  vb::StatusBar sbrStatus{this, "sbrStatus"};
  vb::ListBox lstChoices{this, "lstChoices"};
  vb::ComboBox cboSorted{this, "cboSorted"};
  vb::CommonDialog dlgFile{this, "dlgFile"};
  vb::FileListBox filFiles{this, "filFiles"};
  vb::DirListBox dirFolders{this, "dirFolders"};
  Log log;

 private:
  void optA_Click() { log.push_back("optA"); }
  void optB_Click() { log.push_back("optB"); }
  void optInFrame_Click() { log.push_back("optInFrame"); }
};

frmOptions& Options() { return vb::FormInstance<frmOptions>(); }

TEST_F(FormsTest, CheckBoxClickOnlyWhenTheValueChanges) {
  frmSample& f = Shown();
  f.chkUpper.Value(vb::vbChecked);
  f.chkUpper.Value(vb::vbChecked);
  f.chkUpper.Value(vb::vbGrayed);
  EXPECT_EQ(f.log, (Log{"chkUpper_Click 1", "chkUpper_Click 2"}));
  EXPECT_EQ(ErrorOf([&] { f.chkUpper.Value(3); }), vb::vbErrInvalidPropertyValue);
  // A person's click checks a grayed box, clears a checked one.
  f.log.clear();
  vb::automation::Click("frmSample.chkUpper");
  vb::automation::Click("frmSample.chkUpper");
  EXPECT_EQ(f.log, (Log{"txtName_Validate", "txtName_LostFocus", "chkUpper_Click 1", "chkUpper_Click 0"}));
  vb::SendKeys(" ");
  EXPECT_EQ(f.chkUpper.Value(), vb::vbChecked);
}

TEST_F(FormsTest, OptionButtonTrueRaisesClickAndClearsItsGroupOnly) {
  frmOptions& f = Options();
  f.optInFrame.Value(true);
  f.optA.Value(true);
  f.optA.Value(true);  // again: Click again
  f.optB.Value(true);
  EXPECT_EQ(f.log, (Log{"optInFrame", "optA", "optA", "optB"}));
  EXPECT_FALSE(f.optA.Value());
  EXPECT_TRUE(f.optInFrame.Value());  // another container, another group
  f.optB.Value(false);                // False raises nothing
  EXPECT_EQ(f.log.size(), 4u);
}

TEST_F(FormsTest, TextBoxChangeComesFromCodeTooButNotForTheSameText) {
  frmSample& f = Shown();
  f.txtName.Text("abc");
  f.txtName.Text("abc");
  f.txtName.SelStart(1);
  f.txtName.SelLength(99);  // stops at the end
  EXPECT_EQ(f.txtName.SelText(), "bc");
  f.txtName.SelText("X");
  EXPECT_EQ(f.txtName.SelStart(), 2);
  EXPECT_EQ(f.log, (Log{"txtName_Change abc", "txtName_Change aX"}));
  EXPECT_EQ(ErrorOf([&] { f.txtName.SelStart(-1); }), vb::vbErrInvalidPropertyValue);
  f.txtName.SelStart(50);
  EXPECT_EQ(f.txtName.SelStart(), 2);
}

TEST_F(FormsTest, TypingGoesThroughKeyPressThenChange) {
  frmSample& f = Shown();
  f.dropDigits = true;
  f.chkUpper.Value(vb::vbChecked);  // the handler turns letters upper case
  f.log.clear();
  vb::SendKeys("a1b");
  EXPECT_EQ(f.txtName.Text(), "AB");
  EXPECT_EQ(f.log, (Log{"txtName_Change A", "txtName_Change AB"}));
  vb::SendKeys("{BS}{HOME}{DEL}");
  EXPECT_EQ(f.txtName.Text(), "");
}

// A double-byte character typed is one keystroke: one KeyAscii holding both bytes, as VB's
// Integer holds them, and the box inserts, steps over and deletes it whole. Its second byte may
// be a key command's own ("~", "{", "}", "\"), a letter or what ends a {...}.
TEST_F(FormsTest, DoubleByteCharacterIsTypedMovedAndDeletedWhole) {
  const struct {
    unsigned codePage;
    const char* keys;       // types "a", the character (maybe more than once), "b"
    std::string character;  // its bytes
    int count;              // how many of it the keys type
  } cases[] = {
      {932, "a\x83\x7E" "b", "\x83\x7E", 1},              // ミ: "~" second
      {932, "a\x95\x5C" "b", "\x95\x5C", 1},              // 表: "\" second
      {932, "a\x83\x7B" "b", "\x83\x7B", 1},              // ボ: "{" second
      {932, "a{\x83\x7D}b", "\x83\x7D", 1},               // マ named alone in braces: "}" second
      {932, "a{\x83\x7E 2}b", "\x83\x7E", 2},             // ミ twice by count
      {932, "+(a\x83\x5E)b", "\x83\x5E", 1},              // タ: "^" second, in a group
      {936, "a\x81\x7E" "b", "\x81\x7E", 1},              // GBK: "~" second
      {949, "a\x81\x41" "b", "\x81\x41", 1},              // UHC: "A" second
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const CodePageInForce codePage(c.codePage);
    frmSample& f = Shown();
    f.txtName.Text("");
    f.txtName.SetFocus();
    std::vector<int> seen;
    f.txtName.KeyPress.Bind([&](int& k) { seen.push_back(k); });
    vb::SendKeys(c.keys);
    std::string typed;
    for (int i = 0; i < c.count; ++i) typed += c.character;
    const std::string a = c.keys[0] == '+' ? "A" : "a";
    EXPECT_EQ(f.txtName.Text(), a + typed + "b");
    EXPECT_EQ(f.txtName.SelStart(), static_cast<long>(2 + typed.size()));
    const int keyAscii = static_cast<int16_t>((static_cast<unsigned char>(c.character[0]) << 8) |
                                              static_cast<unsigned char>(c.character[1]));
    std::vector<int> expected{a[0]};
    expected.insert(expected.end(), c.count, keyAscii);
    expected.push_back('b');
    EXPECT_EQ(seen, expected);
    EXPECT_LT(keyAscii, 0);

    // Left twice stands before the last character; Shift+Right selects it, no half.
    vb::SendKeys("{LEFT}{LEFT}+{RIGHT}");
    EXPECT_EQ(f.txtName.SelText(), c.character);
    vb::SendKeys("{RIGHT}{BS}");
    EXPECT_EQ(f.txtName.Text(), a + typed.substr(2) + "b");
    EXPECT_EQ(f.txtName.SelStart(), static_cast<long>(typed.size() - 1));
    f.txtName.Text(a + c.character + "b");
    vb::SendKeys("{HOME}{RIGHT}{DEL}");
    EXPECT_EQ(f.txtName.Text(), a + "b");
    f.txtName.KeyPress.Bind(nullptr);
  }
}

// The caret never stands between a letter and its marks: Left and Right step over a letter with
// them, Shift+Right selects it whole, Delete takes it whole; Backspace takes the last mark alone,
// so a tone mark typed wrong is typed again. Tiền in 1258 (ê and a grave), ที่ in 874 (ท, ี, ่).
TEST_F(FormsTest, ALetterAndItsMarksAreOneStepOfTheCaret) {
  const struct {
    unsigned codePage;
    std::string before, letter, after;  // the text is before + letter + after
  } cases[] = {
      {1258, "Ti", "\xEA\xCC", "n"},
      {874, "a", "\xB7\xD5\xE8", "b"},
      {1255, "a", "\xE1\xC7\xCC", "b"},  // bet, patah, dagesh
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    const CodePageInForce page(c.codePage);
    frmSample& f = Shown();
    f.txtName.SetFocus();
    f.txtName.Text(c.before + c.letter + c.after);
    vb::SendKeys("{END}{LEFT}{LEFT}");
    EXPECT_EQ(f.txtName.SelStart(), static_cast<long>(c.before.size()));
    vb::SendKeys("+{RIGHT}");
    EXPECT_EQ(f.txtName.SelText(), c.letter);
    vb::SendKeys("{HOME}{RIGHT}{RIGHT}");
    EXPECT_EQ(f.txtName.SelStart(), static_cast<long>(c.before.size() + (c.before.size() == 1 ? c.letter.size() : 0)));
    f.txtName.SelStart(static_cast<long>(c.before.size()));
    vb::SendKeys("{DEL}");
    EXPECT_EQ(f.txtName.Text(), c.before + c.after);
    f.txtName.Text(c.before + c.letter);
    vb::SendKeys("{END}{BS}");
    EXPECT_EQ(f.txtName.Text(), c.before + c.letter.substr(0, c.letter.size() - 1));
  }
}

// A drop-down list jumps to the next item whose first character, not first byte, is the one typed.
TEST_F(FormsTest, DropDownListJumpsByTheFirstCharacter) {
  const CodePageInForce shiftJis(932);
  frmSample& f = Shown();
  f.cboType.AddItem("\x83\x7B");          // ボ: the same first byte as ミ
  f.cboType.AddItem("\x83\x7E\x83\x58");  // ミス
  f.cboType.SetFocus();
  vb::SendKeys("\x83\x7E");
  EXPECT_EQ(f.cboType.Text(), "\x83\x7E\x83\x58");
}

// A message shown in a box may hold a name marked for the console: copied out of the box, it
// reaches the clipboard as the name alone, so no paste can carry the marks on into a module; a
// project's own 0x0E and 0x0F bytes are copied as they are.
TEST_F(FormsTest, CopyingAMessageLeavesTheConsoleMarksBehind) {
  frmSample& f = Shown();
  f.txtName.Text("Saved to " + vb::MarkedName("/tmp/Ваш") + " \x0E\x10x\x0F");
  vb::SendKeys("{END}+{HOME}^(c)");
  EXPECT_EQ(vb::Clipboard().GetText(), "Saved to /tmp/Ваш \x0E\x10x\x0F");
  vb::Clipboard().SetText(vb::MarkedName("a") + "b");
  EXPECT_EQ(vb::Clipboard().GetText(), "ab");
}

// A project's text of many start marks and one end (a module copied whole, a line quoted) is read
// once to find what is marked, not once for each start mark: a megabyte of them passes at once.
TEST_F(FormsTest, ManyStartMarksAreReadOnce) {
  const std::string text = std::string(1 << 20, '\x0E') + "\x0F";
  const auto started = std::chrono::steady_clock::now();
  vb::Clipboard().SetText(text);
  EXPECT_EQ(vb::Clipboard().GetText(), text);
  EXPECT_EQ(vb::ShownOnTerminal(text).bytes.size(), 4 * text.size());  // each shown as \016, \017
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_F(FormsTest, PasteReplacesTheSelectionAndRespectsLineBreaksLockAndMaxLength) {
  frmSample& f = Shown();
  vb::Clipboard().SetText("World\r\nsecond line");
  f.txtName.Text("Hello there");
  vb::SendKeys("{END}+{HOME}");
  EXPECT_EQ(f.txtName.SelLength(), 11);
  f.txtName.SelStart(6);
  f.txtName.SelLength(5);
  vb::SendKeys("^(v)");
  EXPECT_EQ(f.txtName.Text(), "Hello World");  // one-line box: up to the line break
  EXPECT_EQ(f.txtName.SelStart(), 11);
  EXPECT_EQ(f.txtName.SelLength(), 0);

  f.txtName.MaxLength(13);
  vb::SendKeys("^(v)");
  EXPECT_EQ(f.txtName.Text(), "Hello WorldWo");
  f.txtName.Locked(true);
  vb::SendKeys("^({Home})x{DEL}");
  EXPECT_EQ(f.txtName.Text(), "Hello WorldWo");
  f.txtName.Locked(false);

  // Ctrl+Shift+End selects to the end; a KeyPress handler can refuse the paste (Ctrl+V = 22).
  vb::SendKeys("^({Home})^(+({End}))");
  EXPECT_EQ(f.txtName.SelLength(), 13);
  f.txtName.KeyPress.Bind([](int& k) {
    if (k == 22) k = 0;
  });
  vb::SendKeys("^v");
  EXPECT_EQ(f.txtName.Text(), "Hello WorldWo");
}

// A value past a box's MaxLength, set whole (as a script's set does) or pasted, is cut the same
// way: never inside a double-byte character, and a letter goes with all its marks or not at all.
TEST_F(FormsTest, AValueCutAtMaxLengthKeepsWholeCharactersAndMarksWithTheirLetters) {
  frmSample& f = Shown();
  const struct {
    unsigned codePage;
    std::string value;
    long maxLength;
    std::string kept;
  } cases[] = {
      {936, "A\xD6\xD0\xD6\xD0", 2, "A"},           // A中中
      {932, "A\x95\x5C", 2, "A"},                   // A表: its second byte is "\"
      {874, "\xA1\xB9\xE9\xD3", 3, "\xA1"},         // กน้ำ: น keeps its tone mark and SARA AM
      {874, "\xA4\xD3", 1, ""},                      // คำ
      {1258, "ti\xEA\xCCn", 3, "ti"},                // tiền: ê and its grave
  };
  for (const auto& c : cases) {
    const CodePageInForce page(c.codePage);
    SCOPED_TRACE(c.value);
    f.txtName.MaxLength(c.maxLength);
    f.txtName.Text("");
    f.txtName.UserSetValue(c.value);
    EXPECT_EQ(f.txtName.Text(), c.kept);
    f.txtName.Text("");
    vb::Clipboard().SetText(c.value);
    vb::SendKeys("^(v)");
    EXPECT_EQ(f.txtName.Text(), c.kept);
  }
}

TEST_F(FormsTest, MultiLineBoxMovesByLinesAndPages) {
  frmOptions& f = Options();
  f.Show();
  f.txtMemo.MultiLine(true);
  f.txtMemo.Height(60 + 2 * vb::kLineHeightTwips);  // two lines a page
  f.txtMemo.SetFocus();
  vb::SendKeys("one~two~three~four");
  EXPECT_EQ(f.txtMemo.Text(), "one\r\ntwo\r\nthree\r\nfour");  // no Default button here
  vb::SendKeys("^({HOME}){RIGHT}{PGDN}");
  EXPECT_EQ(f.txtMemo.SelStart(), 11);  // column 1 of "three"
  vb::SendKeys("{END}+{UP}");  // the column stops at the end of the shorter line
  EXPECT_EQ(f.txtMemo.SelText(), "\r\nthree");
  vb::SendKeys("{DEL}");
  EXPECT_EQ(f.txtMemo.Text(), "one\r\ntwo\r\nfour");
}

TEST_F(FormsTest, TextBoxScrollBarsTakeTheFourSettingsAndReadByName) {
  frmOptions& f = Options();
  EXPECT_EQ(f.txtMemo.ScrollBars(), vb::vbSBNone);
  f.txtMemo.ScrollBars(vb::vbVertical);
  f.Show();
  EXPECT_EQ(vb::automation::Read("frmOptions.txtMemo.ScrollBars"), "2");
  EXPECT_EQ(ErrorOf([&] { f.txtMemo.ScrollBars(4); }), vb::vbErrInvalidPropertyValue);
  EXPECT_EQ(ErrorOf([&] { f.txtMemo.ScrollBars(-1); }), vb::vbErrInvalidPropertyValue);
  EXPECT_EQ(f.txtMemo.ScrollBars(), vb::vbVertical);
}

TEST_F(FormsTest, ComboBoxListIndexClickTextAndErrors) {
  frmSample& f = Shown();
  f.cboType.ListIndex(1);
  f.cboType.ListIndex(1);  // chosen again: Click again
  EXPECT_EQ(f.log, (Log{"cboType_Click String", "cboType_Click String"}));
  EXPECT_EQ(ErrorOf([&] { f.cboType.ListIndex(3); }), vb::vbErrInvalidPropertyValue);
  EXPECT_EQ(ErrorOf([&] { f.cboType.ListIndex(-2); }), vb::vbErrInvalidPropertyValue);

  f.log.clear();
  f.cboType.Text("variant");  // a drop-down list selects the matching item
  EXPECT_EQ(f.cboType.ListIndex(), 2);
  EXPECT_EQ(f.log, (Log{"cboType_Click Variant"}));
  EXPECT_EQ(ErrorOf([&] { f.cboType.Text("Currency"); }), 383);

  f.cboType.ItemData(2, 12);
  f.cboType.RemoveItem(2);
  EXPECT_EQ(f.cboType.ListIndex(), -1);
  EXPECT_EQ(f.cboType.Text(), "");
  EXPECT_EQ(f.cboType.List(-1), "");
  EXPECT_EQ(f.cboType.List(7), "");
  EXPECT_EQ(ErrorOf([&] { f.cboType.List(-2); }), 381);
  EXPECT_EQ(ErrorOf([&] { f.cboType.ItemData(2); }), 381);
  EXPECT_EQ(ErrorOf([&] { f.cboType.AddItem("x", 5); }), vb::vbErrInvalidProcedureCall);

  // Typing a letter in a drop-down list jumps to the next item starting with it.
  f.log.clear();
  f.cboType.SetFocus();
  vb::SendKeys("s");
  EXPECT_EQ(f.log, (Log{"txtName_Validate", "txtName_LostFocus", "cboType_Click String"}));
}

TEST_F(FormsTest, SortedComboKeepsItemsInOrderAndTheSelectionOnItsItem) {
  frmOptions& f = Options();
  f.cboSorted.Sorted(true);
  for (const char* s : {"pear", "Apple", "fig"}) f.cboSorted.AddItem(s);
  EXPECT_EQ(f.cboSorted.NewIndex(), 1);
  f.cboSorted.ListIndex(1);
  f.cboSorted.AddItem("banana");
  EXPECT_EQ(f.cboSorted.List(0) + "," + f.cboSorted.List(1) + "," + f.cboSorted.List(2) + "," + f.cboSorted.List(3),
            "Apple,banana,fig,pear");
  EXPECT_EQ(f.cboSorted.Text(), "fig");
  EXPECT_EQ(f.cboSorted.ListIndex(), 2);
  f.cboSorted.Text("kiwi");  // style 0: free text, no item
  EXPECT_EQ(f.cboSorted.ListIndex(), -1);
  f.cboSorted.Clear();
  EXPECT_EQ(f.cboSorted.Text(), "");
}

TEST_F(FormsTest, CheckBoxListRaisesItemCheckFromCodeAndOnTicks) {
  frmOptions& f = Options();
  f.Show();
  f.lstChoices.Style(1);
  for (const char* s : {"one", "two", "three"}) f.lstChoices.AddItem(s);
  Log events;
  f.lstChoices.ItemCheck.Bind([&](int item) { events.push_back("check " + std::to_string(item)); });
  f.lstChoices.Click.Bind([&] { events.push_back("click " + std::to_string(f.lstChoices.ListIndex())); });
  f.lstChoices.Selected(0, true);
  f.lstChoices.Selected(0, true);
  vb::automation::Tick("frmOptions.lstChoices", "three");
  EXPECT_EQ(events, (Log{"check 0", "check 2", "click 2"}));
  EXPECT_EQ(f.lstChoices.SelCount(), 2);
  EXPECT_EQ(ErrorOf([&] { f.lstChoices.Selected(3, true); }), 381);
}

TEST_F(FormsTest, RichTextReaderTakesColouredRtf) {
  const char* rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Courier New;}}\r\n"
      "{\\colortbl ;\\red0\\green0\\blue128;\\red0\\green128\\blue0;}\r\n"
      "\\pard\\f0\\fs20\\cf1 Private Sub\\cf0  Go()\\par\r\n"
      "\\cf2 ' caf\\'e9 \\{ok\\}\\par\r\n"
      "{\\*\\generator Riched20;}\\tab x}";
  frmOptions& f = Options();
  Log changes;
  f.rtbCode.Change.Bind([&] { changes.push_back(f.rtbCode.Text()); });
  f.rtbCode.TextRTF(rtf);
  EXPECT_EQ(f.rtbCode.Text(), "Private Sub Go()\r\n' caf\xe9 {ok}\r\n\tx");
  const long navy = 0x800000, green = 0x008000;
  const auto& colors = f.rtbCode.Colors();
  EXPECT_EQ(colors[0], navy);
  EXPECT_EQ(colors[11], 0);  // \cf0: the default colour
  EXPECT_EQ(colors[18], green);
  EXPECT_EQ(changes.size(), 1u);

  // What it writes, it reads back the same.
  vb::RtfContent back = vb::ReadRtf(f.rtbCode.TextRTF());
  EXPECT_EQ(back.Text, f.rtbCode.Text());
  EXPECT_EQ(back.Colors, colors);

  // SelColor colours the selection; typing continues in the colour before the caret.
  f.rtbCode.SelStart(8);
  f.rtbCode.SelLength(3);
  f.rtbCode.SelColor(0xFF);
  EXPECT_EQ(f.rtbCode.SelColor(), 0xFF);
  f.rtbCode.SelStart(11);
  f.rtbCode.SelText("s");
  EXPECT_EQ(f.rtbCode.Colors()[11], 0xFF);
}

TEST_F(FormsTest, FlexGridCellsRowsAndTheirErrors) {
  frmOptions& f = Options();
  f.Show();
  auto& g = f.grdCells;
  g.Cols(3);
  g.TextMatrix(0, 1, "Name");
  g.AddItem("\tTotal\tLong");
  g.AddItem("\tCount\tInteger", 1);
  EXPECT_EQ(g.Rows(), 4);
  EXPECT_EQ(g.TextMatrix(1, 1), "Count");
  EXPECT_EQ(g.TextMatrix(3, 2), "Long");
  EXPECT_EQ(ErrorOf([&] { g.TextMatrix(4, 0); }), 381);
  EXPECT_EQ(ErrorOf([&] { g.Row(9); }), 30009);
  EXPECT_EQ(ErrorOf([&] { g.Col(3); }), 30010);

  int moves = 0, clicks = 0;
  g.RowColChange.Bind([&] { ++moves; });
  g.Click.Bind([&] { ++clicks; });
  vb::automation::Pick("frmOptions.grdCells", "3,2");
  vb::automation::SetValue("frmOptions.grdCells", "Currency");
  EXPECT_EQ(g.TextMatrix(3, 2), "Currency");
  EXPECT_EQ(moves, 2);
  EXPECT_EQ(clicks, 1);
  EXPECT_THROW(vb::automation::Pick("frmOptions.grdCells", "0,1"), vb::DriverStop);  // a fixed cell

  g.RemoveItem(2);
  g.RemoveItem(1);
  EXPECT_EQ(g.Rows(), 2);
  EXPECT_EQ(ErrorOf([&] { g.RemoveItem(1); }), 30015);
  g.ColWidth(1, 2000);
  EXPECT_EQ(g.ColWidth(1), 2000);
  g.Clear();
  EXPECT_EQ(g.TextMatrix(0, 1), "");
}

// Whatever a cell holds comes back as it went in, beside its neighbours and its colour: texts
// longer than a byte can count, NUL bytes, a colour of any sign, columns added and taken away.
TEST_F(FormsTest, FlexGridCellsKeepTheirTextAndColourWhateverTheyHold) {
  frmOptions& f = Options();
  f.Show();
  auto& g = f.grdCells;
  g.Cols(3);
  const std::string longText(20000, 'x'), binary("a\0b", 3);
  g.AddItem("first\t" + longText + "\tlast");
  const int row = g.Rows() - 1;
  g.TextMatrix(row, 0, binary);
  g.Row(row);
  g.Col(1);
  g.CellBackColor(-2147483643);  // a system colour, as VB gives it
  g.TextMatrix(row, 2, "");
  EXPECT_EQ(g.TextMatrix(row, 0), binary);
  EXPECT_EQ(g.TextMatrix(row, 1), longText);
  EXPECT_EQ(g.TextMatrix(row, 2), "");
  EXPECT_EQ(g.CellBackColor(), -2147483643);
  g.Cols(5);
  g.TextMatrix(row, 4, "added");
  EXPECT_EQ(g.TextMatrix(row, 1), longText);
  EXPECT_EQ(g.CellBackColor(), -2147483643);
  EXPECT_EQ(g.TextMatrix(row, 3), "");
  g.Cols(2);
  EXPECT_EQ(ErrorOf([&] { g.TextMatrix(row, 2); }), 381);
  EXPECT_EQ(g.TextMatrix(row, 1), longText);
  g.AddItem("one\ttwo\tthree", 1);  // more fields than columns: the rest are dropped
  EXPECT_EQ(g.TextMatrix(1, 1), "two");
  EXPECT_EQ(g.TextMatrix(row + 1, 0), binary);
}

// A mouse button on a cell toggles a mark on it, as the report windows do: the cell has moved
// when MouseDown comes, and the selection is that one cell.
TEST_F(FormsTest, FlexGridMouseDownSeesTheClickedCellAndItsColour) {
  frmOptions& f = Options();
  f.Show();
  auto& g = f.grdCells;
  g.Cols(3);
  g.Rows(3);
  g.MergeCells(2);
  g.MergeCol(1, true);
  Log events;
  g.RowColChange.Bind([&] { events.push_back("move"); });
  g.MouseDown.Bind([&](int button, int, float, float) {
    events.push_back("down " + std::to_string(button) + " col " + std::to_string(g.Col()));
    if (g.Col() == 2) g.CellBackColor(g.CellBackColor() == 0 || g.CellBackColor() == 0xFFFFFF ? 0x1728FF : 0xFFFFFF);
  });
  g.MouseUp.Bind([&](int, int, float, float) { events.push_back("up"); });
  g.Click.Bind([&] { events.push_back("click"); });
  vb::automation::Pick("frmOptions.grdCells", "2,2");
  EXPECT_EQ(events, (Log{"move", "move", "down 1 col 2", "up", "click"}));
  EXPECT_EQ(g.CellBackColor(), 0x1728FF);
  EXPECT_EQ(vb::automation::Read("frmOptions.grdCells.ColSel"), "2");
  vb::automation::Pick("frmOptions.grdCells", "2,2");
  EXPECT_EQ(g.CellBackColor(), 0xFFFFFF);
  g.Row(1);
  EXPECT_EQ(g.CellBackColor(), 0);  // the colour is the cell's own
  g.Col(2);
  g.ColSel(1);
  g.Row(2);
  EXPECT_EQ(g.ColSel(), 2);  // moving the current cell makes it the selection again
  EXPECT_TRUE(g.MergeCol(1));
  EXPECT_EQ(vb::automation::Read("frmOptions.grdCells.MergeCol(2)"), "False");
  EXPECT_EQ(ErrorOf([&] { g.MergeCol(3, true); }), 30010);
  g.Clear();
  EXPECT_EQ(g.CellBackColor(), 0);
  g.Refresh();
  EXPECT_EQ(g.Refreshes(), 1);
  // A grid without rows has no current cell, and still shows in the form's description.
  g.FixedRows(0);
  g.Rows(0);
  EXPECT_EQ(ErrorOf([&] { g.CellBackColor(); }), 381);
  EXPECT_NE(vb::automation::DescribeForm(f).find("grdCells MSFlexGrid 0x3"), std::string::npos);
}

TEST_F(FormsTest, ImageListFindsByIndexOrKeyAndNamesWhatIsMissing) {
  auto& ils = Options().ilsIcons;
  auto face = std::make_shared<vb::Picture>(vb::Picture{"Class.bmp", {}, 16, 16});
  ils.ListImages().Add(0, "Class", face);
  ils.ListImages().Add(0, "Module");
  EXPECT_EQ(ils.ListImages()("Class").Picture, face);
  EXPECT_EQ(ils.ListImages()(2).Key(), "Module");
  EXPECT_EQ(ErrorOf([&] { ils.ListImages()("Form"); }), vb::vbErrElementNotFound);
  EXPECT_EQ(ErrorOf([&] { ils.ListImages()(3); }), 35600);
  EXPECT_EQ(ErrorOf([&] { ils.ListImages().Add(0, "class"); }), 0);  // keys keep their case
  EXPECT_EQ(ErrorOf([&] { ils.ListImages().Add(0, "Class"); }), vb::vbErrKeyNotUnique);
  EXPECT_EQ(ErrorOf([&] { ils.ListImages().Add(0, "12"); }), 35603);
  // A script names a key as VB code does: a quote in it doubled.
  ils.ListImages().Add(0, "Say \"Hi\"");
  EXPECT_EQ(ils.Property("ListImages(\"Say \"\"Hi\"\"\").Index"), "4");

  // The image combo shows items with such pictures; a person's pick raises Click, code's none.
  frmOptions& f = Options();
  f.Show();
  int clicks = 0;
  f.imcKind.Click.Bind([&] { ++clicks; });
  f.imcKind.ComboItems().Add(0, "cls", "Class module", "Class");
  f.imcKind.ComboItems().Add(0, "bas", "Module", "Module");
  f.imcKind.SelectedItem(&f.imcKind.ComboItems()("bas"));
  EXPECT_EQ(f.imcKind.Text(), "Module");
  vb::automation::Pick("frmOptions.imcKind", "Class module");
  EXPECT_EQ(f.imcKind.SelectedItem()->Key(), "cls");
  EXPECT_EQ(clicks, 1);
  // The arrow keys move the choice and click; past either end, and with no item, nothing happens.
  f.imcKind.SetFocus();
  vb::SendKeys("{DOWN}");
  EXPECT_EQ(f.imcKind.Text(), "Module");
  vb::SendKeys("{DOWN}{UP}");
  EXPECT_EQ(f.imcKind.SelectedItem()->Key(), "cls");
  EXPECT_EQ(clicks, 3);
  f.imcKind.ComboItems().Clear();
  EXPECT_EQ(f.imcKind.SelectedItem(), nullptr);
  vb::SendKeys("{UP}");
  EXPECT_EQ(clicks, 3);
}

TEST_F(FormsTest, ProgressBarValueStaysWithinItsRange) {
  auto& p = Options().prgDone;
  p.Max(10);
  p.Value(10);
  EXPECT_EQ(ErrorOf([&] { p.Value(11); }), vb::vbErrInvalidPropertyValue);
  EXPECT_EQ(ErrorOf([&] { p.Value(-1); }), vb::vbErrInvalidPropertyValue);
  EXPECT_EQ(ErrorOf([&] { p.Min(10); }), vb::vbErrInvalidPropertyValue);
  p.Max(5);
  EXPECT_EQ(p.Value(), 5);
}

TEST_F(FormsTest, CommonDialogAsksTheDriverAndCancelErrorRaises32755) {
  auto& d = Options().dlgFile;
  d.DialogTitle = "Export";
  d.Filter = "Text (*.txt)|*.txt";
  d.DefaultExt = "txt";
  driver.dialogAnswers.push_back(std::string("C:\\Work\\stats"));
  d.ShowSave();
  EXPECT_EQ(d.FileName, "C:\\Work\\stats.txt");
  EXPECT_EQ(d.FileTitle, "stats.txt");
  EXPECT_EQ(driver.dialogs.at(0).Kind, vb::DialogKind::Save);
  EXPECT_EQ(driver.dialogs.at(0).Filter, "Text (*.txt)|*.txt");

  driver.dialogAnswers.push_back(std::nullopt);
  d.ShowOpen();
  EXPECT_EQ(d.FileName, "C:\\Work\\stats.txt");  // kept on Cancel
  d.CancelError = true;
  driver.dialogAnswers.push_back(std::nullopt);
  EXPECT_EQ(ErrorOf([&] { d.ShowOpen(); }), 32755);
  driver.dialogAnswers.push_back(std::string("&HFF8000"));
  d.ShowColor();
  EXPECT_EQ(d.Color, 0xFF8000);
  ASSERT_EQ(transcript.size(), 4u);
  EXPECT_NE(transcript[0].find("C:\\Work\\stats"), std::string::npos);
}

TEST_F(FormsTest, StatusBarPanels) {
  auto& s = Options().sbrStatus;
  s.Panels().Add(0, "Line", "Ln 1");
  s.Panels().Add(1, "", "Ready");
  EXPECT_EQ(s.Panels()(1).Text, "Ready");
  EXPECT_EQ(s.Panels()("Line").Index(), 2);
  EXPECT_EQ(*s.Property("Panels(Line)"), "Ln 1");
  EXPECT_EQ(s.Describe(), "\"Ready\" | \"Ln 1\"");
}

TEST_F(FormsTest, FileAndFolderListsFollowPathAndPattern) {
  auto root = vb::TempFolder() / ("qvforms-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Sub");
  for (const char* name : {"b.frm", "A.FRM", "c.bas"}) std::ofstream(root / name) << "x";
  frmOptions& f = Options();
  int pathChanges = 0, dirChanges = 0;
  f.filFiles.PathChange.Bind([&] { ++pathChanges; });
  f.dirFolders.Change.Bind([&] { ++dirChanges; });
  f.filFiles.Pattern("*.frm");
  f.filFiles.Path(root.string());
  EXPECT_EQ(f.filFiles.ListCount(), 2);
  EXPECT_EQ(f.filFiles.List(0), "A.FRM");
  f.filFiles.Pattern("*.bas;*.FRM");
  EXPECT_EQ(f.filFiles.ListCount(), 3);
  f.dirFolders.Path(root.string());
  f.dirFolders.Path(root.string());
  EXPECT_EQ(dirChanges, 1);
  EXPECT_EQ(f.dirFolders.ListCount(), 1);
  EXPECT_EQ(f.dirFolders.List(0), (root / "Sub").string());
  EXPECT_EQ(f.dirFolders.List(-2), root.parent_path().string());
  EXPECT_EQ(pathChanges, 1);
  EXPECT_EQ(ErrorOf([&] { f.dirFolders.Path((root / "Missing").string()); }), vb::vbErrPathNotFound);
  std::filesystem::remove_all(root);
}

// A user control as the hot-key box would be: a property kept in the bag with a default.
class ctlBox : public vb::UserControl {
 public:
  ctlBox(vb::Form* form, std::string name, vb::Placement placement = {}) : UserControl(form, std::move(name), placement) {
    On(ReadProperties, &ctlBox::UserControl_ReadProperties);
    On(WriteProperties, &ctlBox::UserControl_WriteProperties);
    On(Resize, &ctlBox::UserControl_Resize);
  }
  std::string Kind() const override { return "ctlBox"; }
  std::string Shortcut = "None";
  int resizes = 0;

 private:
  void UserControl_ReadProperties(vb::PropertyBag& bag) { Shortcut = bag.ReadProperty("Shortcut", "None"); }
  void UserControl_WriteProperties(vb::PropertyBag& bag) { bag.WriteProperty("Shortcut", Shortcut, "None"); }
  void UserControl_Resize() { ++resizes; }
};

class frmHost : public vb::Form {
 public:
  frmHost() : Form("frmHost") {}
  ctlBox ctlKey{this, "ctlKey"};
};

TEST_F(FormsTest, UserControlKeepsPropertiesInTheBagWithDefaultsLeftOut) {
  auto& box = vb::FormInstance<frmHost>().ctlKey;
  vb::PropertyBag bag;
  box.HostWriteProperties(bag);
  EXPECT_TRUE(bag.Contents().empty());
  box.Shortcut = "Ctrl+K";
  box.PropertyChanged("Shortcut");
  box.HostWriteProperties(bag);
  EXPECT_EQ(bag.ReadProperty("shortcut"), "Ctrl+K");
  box.Shortcut.clear();
  box.HostReadProperties(bag);
  EXPECT_EQ(box.Shortcut, "Ctrl+K");
  EXPECT_EQ(box.ChangedProperties(), (Log{"Shortcut"}));
  box.Move(0, 0, 3000, 400);
  box.Move(100, 0, 3000, 400);
  EXPECT_EQ(box.resizes, 1);
  EXPECT_TRUE(box.Ambient().UserMode);
}

}  // namespace
}  // namespace sample
