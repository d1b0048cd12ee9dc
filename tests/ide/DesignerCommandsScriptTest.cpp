// The form designer's context commands from a qvide script on a copy of the sample group: the
// entries of the designer's menu, alignment, the selected controls' names, tab order and swap,
// and what the saved form keeps.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FormFileLines.h"
#include "QvideRun.h"
#include "SampleFormAdded.h"
#include "support/ShellQuote.h"

namespace {

namespace fs = std::filesystem;
using qvide::testing::QvideRun;
using qvide::testing::ReadAll;

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";
const std::string kOptions = "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Qorvanette\\Options]\n";

// A first run writes the default settings; the designer entries are then switched on with qvreg.
void SwitchOnDesignerEntries(QvideRun& run) {
  ASSERT_EQ(run.Run("", "Sample.vbg"), 0) << run.Err;
  std::string values;
  for (const char* key : {"sefghbserbgwuergw456erg", "dfghd56456gfhfghdg", "gfhdt345hdgfhdghsdgfh",
                          "rghgft3457hdjsjsfhjsgh", "SCCo128", "SCoDr133", "SSTO152", "fd345sfdghjsga", "sd324srtgseg",
                          "SAD93"})
    values += "\"" + std::string(key) + "ol168\"=\"True\"\n";
  values += "\"greiwuh43hferwc3dsf\"=\"True\"\n";
  const fs::path file = run.Work().parent_path() / "seed.reg";
  std::ofstream(file, std::ios::binary) << "REGEDIT4\n\n" << kOptions << values;
  const std::string command = shell::Quote(QVREG_PATH) + " --registry '" +
                              (run.Work().parent_path() / "registry.db").string() + "' import '" + file.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of the saved file that differ from the original, as "original -> saved".
std::vector<std::string> ChangedLines(const std::string& before, const std::string& after) {
  auto a = Lines(before), b = Lines(after);
  std::vector<std::string> changed;
  if (a.size() != b.size()) return {"line count " + std::to_string(a.size()) + " -> " + std::to_string(b.size())};
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) changed.push_back(a[i] + " -> " + b[i]);
  return changed;
}

TEST(DesignerCommandsScript, DesignerMenuCommandsChangeOnlyWhatTheyMove) {
  QvideRun run(kSample);
  SwitchOnDesignerEntries(run);
  const std::string original = ReadAll(run.Work("App/frmMain.frm"));
  ASSERT_EQ(run.Run("list 21\n"
                    "designer frmMain\n"
                    "select-controls lblName cmdOK optKind(1)\n"
                    "menu 21 \"Selected Controls\"\n"
                    "clipboard\n"
                    "select-controls cmdOK\n"
                    "menu 21 \"Expand Width\"\n"
                    "select-controls txtName\n"
                    "menu 21 \"Expand Height\"\n"
                    "select-controls lvwOrders lblName optKind(0)\n"
                    "menu 21 \"Set Tab Order\"\n"
                    "save\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(run.Out.substr(0, run.Out.find("lblName")),
            "Al&ign Left |  | button group\n"
            "Alig&n Top |  | button\n"
            "E&xpand Width |  | button\n"
            "Expand &Height |  | button\n"
            "Cont&rol Coder |  | button\n"
            "Control De&faulter |  | button\n"
            "S&et Tab Order |  | button\n");
  EXPECT_NE(run.Out.find("lblName\r\ncmdOK\r\noptKind(1)\r\n"), std::string::npos) << run.Out;
  // cmdOK sits on the form; txtName in the frame 1695 high; the three selected tab indexes
  // 5, 1 and 3 become 5, 6 and 7, and the IDE renumbers the controls in between.
  // The form is 7815 wide outside. Every other byte of the file stays.
  EXPECT_EQ(ChangedLines(original, ReadAll(run.Work("App/frmMain.frm"))),
            (std::vector<std::string>{
                "         Height          =   315\r ->          Height          =   1195\r",
                "         TabIndex        =   2\r ->          TabIndex        =   1\r",
                "         Top             =   360\r ->          Top             =   300\r",
                "         TabIndex        =   3\r ->          TabIndex        =   7\r",
                "         TabIndex        =   4\r ->          TabIndex        =   2\r",
                "         TabIndex        =   1\r ->          TabIndex        =   6\r",
                "      Left            =   4800\r ->       Left            =   105\r",
                "      TabIndex        =   6\r ->       TabIndex        =   3\r",
                "      Width           =   1215\r ->       Width           =   7465\r",
                "      TabIndex        =   7\r ->       TabIndex        =   4\r",
            }));
}

// Six text boxes t0 to t5 with tab indexes 0 to 5: the selection gets the first one's index and
// those after it in the order of selection, the controls left out keep their order around it.
TEST(DesignerCommandsScript, SetTabOrderGivesTheSelectionItsRunAndTheOthersFollow) {
  QvideRun run(kSample);
  std::string boxes;
  for (int i = 0; i < 6; ++i)
    boxes += "   Begin VB.TextBox t" + std::to_string(i) + " \r\n      Height          =   285\r\n"
             "      Left            =   120\r\n      TabIndex        =   " + std::to_string(i) +
             "\r\n      Top             =   " + std::to_string(120 + 400 * i) +
             "\r\n      Width           =   1215\r\n   End\r\n";
  qvide::testing::AddSampleForm(run, "frmLayout", boxes);
  SwitchOnDesignerEntries(run);
  const struct {
    const char* selected;
    std::vector<std::string> indexes;  // of t0 to t5
  } cases[] = {{"t0 t2 t3 t4 t5", {"0", "5", "1", "2", "3", "4"}},
               {"t2 t0 t1", {"3", "4", "2", "0", "1", "5"}},
               {"t3 t5 t1", {"0", "5", "1", "3", "2", "4"}}};
  for (const auto& c : cases) {
    QvideRun fresh(kSample);
    fs::copy(run.Work("App"), fresh.Work("App"), fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    fs::copy_file(run.Work().parent_path() / "registry.db", fresh.Work().parent_path() / "registry.db");
    ASSERT_EQ(fresh.Run("designer frmLayout\nselect-controls " + std::string(c.selected) +
                            "\nmenu 21 \"Set Tab Order\"\nsave\n",
                        "Sample.vbg"),
              0)
        << fresh.Err;
    const std::string saved = ReadAll(fresh.Work("App/frmLayout.frm"));
    std::vector<std::string> indexes;
    for (int i = 0; i < 6; ++i)
      indexes.push_back(qvide::testing::PropertyOf(saved, "Begin VB.TextBox t" + std::to_string(i) + " ", "TabIndex"));
    EXPECT_EQ(indexes, c.indexes) << c.selected;
  }
}

// A large form: a script selects all of its 100 controls, last first, in one line.
TEST(DesignerCommandsScript, SelectControlsTakesAnyNumberOfNames) {
  QvideRun run(kSample);
  std::string boxes, names, expected;
  for (int i = 0; i < 100; ++i) {
    boxes += "   Begin VB.TextBox t" + std::to_string(i) + " \r\n      Height          =   285\r\n"
             "      Left            =   120\r\n      TabIndex        =   " + std::to_string(i) +
             "\r\n      Top             =   " + std::to_string(120 + 400 * i) +
             "\r\n      Width           =   1215\r\n   End\r\n";
    names += " t" + std::to_string(99 - i);
    expected += "t" + std::to_string(99 - i) + "\r\n";
  }
  qvide::testing::AddSampleForm(run, "frmLayout", boxes);
  SwitchOnDesignerEntries(run);
  ASSERT_EQ(run.Run("designer frmLayout\nselect-controls" + names + "\nmenu 21 \"Selected Controls\"\nclipboard\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_NE(run.Out.find(expected), std::string::npos) << run.Out;
}

// A control inside a user control: the designer has no size of its own to give, so the size
// worked out is negative, which the IDE refuses; only the position changes.
TEST(DesignerCommandsScript, ExpandInAUserControlNeverWritesANegativeSize) {
  QvideRun run(kSample);
  SwitchOnDesignerEntries(run);
  const std::string original = ReadAll(run.Work("App/ctlBadge.ctl"));
  ASSERT_EQ(run.Run("designer ctlBadge\nselect-controls lblText\nmenu 21 \"Expand Width\"\n"
                    "menu 21 \"Expand Height\"\nsave\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(ChangedLines(original, ReadAll(run.Work("App/ctlBadge.ctl"))),
            (std::vector<std::string>{
                "      Left            =   0\r ->       Left            =   105\r",
                "      Top             =   120\r ->       Top             =   300\r",
            }));
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
}

TEST(DesignerCommandsScript, SwapIsOfferedForEveryPairAndMovesOnlyThePositions) {
  QvideRun run(kSample);
  SwitchOnDesignerEntries(run);
  const std::string original = ReadAll(run.Work("App/frmMain.frm"));
  ASSERT_EQ(run.Run("designer frmMain\n"
                    "select-controls cmdOK cmdCancel\n"
                    "list 21\n"
                    "select-controls lblName optKind(0)\n"
                    "list 21\n"
                    "menu 21 \"Swap Controls\"\n"
                    "save\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  // The second pair is offered the entry again after the first pair was deselected.
  const auto second = run.Out.find("Al&ign Left", 1);
  ASSERT_NE(second, std::string::npos) << run.Out;
  EXPECT_NE(run.Out.substr(0, second).find("S&wap Controls"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.substr(second).find("S&wap Controls"), std::string::npos) << run.Out;
  EXPECT_EQ(ChangedLines(original, ReadAll(run.Work("App/frmMain.frm"))),
            (std::vector<std::string>{
                "         Left            =   1320\r ->          Left            =   240\r",
                "         Top             =   840\r ->          Top             =   420\r",
                "         Left            =   240\r ->          Left            =   1320\r",
                "         Top             =   420\r ->          Top             =   840\r",
            }));
}

TEST(DesignerCommandsScript, SwapRefusesAReadOnlyForm) {
  QvideRun run(kSample);
  SwitchOnDesignerEntries(run);
  const std::string original = ReadAll(run.Work("App/frmMain.frm"));
  ASSERT_EQ(chmod(run.Work("App/frmMain.frm").c_str(), 0444), 0);
  ASSERT_EQ(run.Run("designer frmMain\n"
                    "select-controls cmdOK cmdCancel\n"
                    "menu 21 \"Swap Controls\"\n"
                    "answer OK\n"
                    "save\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] Either the file frmMain is readonly or it's checked in within Source "
                         "Code control. -> OK"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(ReadAll(run.Work("App/frmMain.frm")), original);
}

TEST(DesignerCommandsScript, ControlCodeIsCopiedAndPastedUnderTheNewName) {
  QvideRun run(kSample);
  SwitchOnDesignerEntries(run);
  // Blank lines at the end of the module stay after the pasted code.
  const fs::path form = run.Work("App/frmMain.frm");
  const std::string original = ReadAll(form) + "\r\n\r\n";
  std::ofstream(form, std::ios::binary) << original;
  ASSERT_EQ(run.Run("designer frmMain\n"
                    "add-control VB.CommandButton cmdApply\n"
                    "select-controls cmdOK\n"
                    "list 21\n"
                    "menu 21 \"Copy cmdOK Code\"\n"
                    "select-controls cmdCancel\n"
                    "list 21\n"
                    "select-controls cmdApply\n"
                    "menu 21 \"Paste cmdOK Code\"\n"
                    "save\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  // cmdOK is offered for copying; cmdCancel has code of its own, so nothing is offered for it.
  const auto second = run.Out.find("Al&ign Left", 1);
  EXPECT_NE(run.Out.substr(0, second).find("Cop&y cmdOK Code"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.substr(second).find("cmdOK Code"), std::string::npos) << run.Out;
  const std::string saved = ReadAll(form);
  const std::string copied = original.substr(original.find("\r\nPrivate Sub cmdOK_Click()"));
  const std::string pasted = copied.substr(0, copied.find("\r\nPrivate Sub Form_Load()"));
  // After the module's last line of code: the procedure with the blank line above it, one empty
  // line the insertion adds, then the two blank lines that ended the module.
  const std::string tail = "txtName_Change()\r\n    mblnDirty = True\r\nEnd Sub\r\n";
  EXPECT_EQ(saved.substr(saved.find(tail) + tail.size()),
            Replaced(pasted, "cmdOK", "cmdApply") + "\r\n\r\n\r\n")
      << saved;
}

}  // namespace
