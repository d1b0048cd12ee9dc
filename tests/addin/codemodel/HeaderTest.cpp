// The procedure header: its exact layout, reading it back, and refreshing it without losing what
// the user wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "CodeModelTest.h"
#include "codemodel/ProcedureHeader.h"
#include "codemodel/StandardElements.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsLineKinds.h"
#include "../../vbide/TempCopy.h"
#include "registry/Settings.h"
#include "support/ErrorOf.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/files/Paths.h"
#include "vbrt/text/CodePage.h"

namespace qv::test {
namespace {

class HeaderTest : public CodeModelTest {
 protected:
  void SetUp() override {
    CodeModelTest::SetUp();
    WriteDefaults();
  }
  // The first-run defaults that shape the header.
  static void WriteDefaults() {
    for (auto [key, value] : {std::pair{"CoCh10", "*"}, {"CoNu11", "75"}, {"InHe4", "0"}, {"TaHe5", "0"},
                              {"BLInH6", "0"}, {"LAH8", "1"}, {"DefDF17", "dd mmm yyyy"}, {"SN25", "True"},
                              {"SD26", "True"}, {"SP27", "True"}, {"SR28", "True"}, {"SCF29", "False"},
                              {"SA30", "True"}, {"SD31", "True"}, {"SN32", "False"}, {"SH33", "False"},
                              {"dfgdfgdf34jhg", "False"}})
      Options::WriteText(key, value);
  }
  static std::string Rule() { return "'" + std::string(75, '*'); }
};

// The builders and the code commands' Set_Tabs read the code indent alike: a missing option as a
// first run writes it (on, one tab), any number but 0 as on, and a text that does not read named
// once and read as that default, which mends it in the store.
TEST_F(HeaderTest, TheBuildersAndTheCodeCommandsReadTheCodeIndentAlike) {
  struct Case {
    const char* indent;  // "IC2"; nullptr: missing from the store
    const char* tabs;    // "TaCo3"
    std::string expected;
    std::string report;  // what the one report says, "" for none
  };
  const std::string notATruth = "\", which is no truth value (True, False or a number); True is used instead";
  const Case cases[] = {
      {nullptr, "2", "\t\t", ""},
      {"", "2", "\t\t", "Type mismatch: the option \"IC2\" holds \"" + notATruth},
      {"maybe", "2", "\t\t", "Type mismatch: the option \"IC2\" holds \"maybe" + notATruth},
      {"-1", "2", "\t\t", ""},
      {"2", "2", "\t\t", ""},
      {" 1", "2", "\t\t", ""},
      {"True", "2", "\t\t", ""},
      {"False", "2", "", ""},
      {"0", "two", "", ""},
      {"1", nullptr, "\t", ""},
      {"1", "two", "\t",
       "Type mismatch: the option \"TaCo3\" holds \"two\", which is no whole number from -2147483648 to 2147483647; "
       "1 is used instead"},
  };
  const auto store = [](const Case& c) {
    for (auto [key, value] : {std::pair{"IC2", c.indent}, {"TaCo3", c.tabs}}) {
      if (value) Options::WriteText(key, value);
      else vb::Try([key] { vb::DeleteSetting(gstrAppName, SectionOptions, key); });
    }
  };
  const std::function<std::string()> readers[] = {[] { return ReadCodeIndent().Text(); },
                                                  [] {
                                                    gstrTabs = "stale";
                                                    Set_Tabs();
                                                    return gstrTabs;
                                                  }};
  for (const Case& c : cases)
    for (const auto& read : readers) {
      SCOPED_TRACE(std::string(c.indent ? "\"" + std::string(c.indent) + "\"" : "(missing)") + "/" + (c.tabs ? c.tabs : "(missing)") +
                   (&read == readers ? " builders" : " Set_Tabs"));
      store(c);
      reports.clear();
      EXPECT_EQ(read(), c.expected);
      std::vector<std::string> said;
      for (const vb::VbError& report : reports) said.push_back(report.Description);
      EXPECT_EQ(said, c.report.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.report});
      reports.clear();
      EXPECT_EQ(read(), c.expected);
      EXPECT_TRUE(reports.empty());
    }
}

TEST_F(HeaderTest, NewHeaderForAFunctionInTheExactLayout) {
  auto cm = Module({"Option Explicit", "", "' old note", "", "", "Public Function Add(ByVal a As Long, ByVal b As Long) As Long",
                    "    Add = a + b", "End Function"});
  bool noCallers = false;
  Add_Procedure_Header(*cm, "Add", 7, noCallers);
  // The user's comment stays, above the header; the blank lines below it go.
  std::vector<std::string> expected = {"Option Explicit",
                                       "",
                                       "' old note",
                                       "",
                                       Rule(),
                                       "'*  Name         : Add",
                                       "'*  Description  : ",
                                       "'*  Parameters   : a - Long, b - Long",
                                       "'*  Returns      : Long",
                                       "'*  Author       : Ann",
                                       "'*  Date         : 03 Feb 2004",
                                       Rule(),
                                       "",
                                       "Public Function Add(ByVal a As Long, ByVal b As Long) As Long",
                                       "    Add = a + b",
                                       "End Function"};
  auto lines = LinesOf(*cm);
  // Author and date are the machine's; check them by label and compare the rest exactly.
  ASSERT_EQ(lines.size(), expected.size());
  EXPECT_EQ(lines[9].substr(0, 19), "'*  Author       : ");
  EXPECT_EQ(lines[10].substr(0, 19), "'*  Date         : ");
  lines[9] = expected[9];
  lines[10] = expected[10];
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(Header_Exists(*cm, 14));
  EXPECT_EQ(Get_Field_From_Procedure_Header(*cm, 13, "Description"), "");
  EXPECT_EQ(GetCurrentParameters(*cm, 14), "a - Long, b - Long");
  EXPECT_TRUE(reports.empty());
}

// The user's comments around a header stay: a new header goes below them, a refreshed one where the
// old one stood (a comment between it and the title stays there), and an earlier header of the
// layout that is not read as one (its Name field switched off) is replaced, never left beside it.
TEST_F(HeaderTest, TheUsersCommentsStayAndAnEarlierHeaderIsReplaced) {
  const std::string note = "' Adds two numbers; keep in step with Calc.Total";
  auto cm = Module({"Option Explicit", "", "Sub A()", "End Sub", "", note, "Public Function Add(ByVal a As Long) As Long",
                    "    Add = a", "End Function"});
  bool noCallers = true;
  Add_Procedure_Header(*cm, "Add", 8, noCallers);
  std::vector<std::string> lines = LinesOf(*cm);
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 8),
            (std::vector<std::string>{"End Sub", "", note, "", Rule()}));
  EXPECT_EQ(lines[8], "'*  Name         : Add");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 14, lines.begin() + 17),
            (std::vector<std::string>{Rule(), "", "Public Function Add(ByVal a As Long) As Long"}));
  cm->ReplaceLine(10, "'*  Description  : adds");
  cm->InsertLines(17, "' second note");
  Add_Procedure_Header(*cm, "Add", 19, noCallers);
  std::vector<std::string> refreshed = LinesOf(*cm);
  lines.insert(lines.begin() + 16, "' second note");
  lines[9] = "'*  Description  : adds";
  EXPECT_EQ(refreshed, lines);

  // A banner of the user's, in the layout's shape but with none of its fields, is no header: it stays.
  const std::vector<std::string> banner = {Rule(), "'*  Purpose      : drawing helpers", "'*", Rule()};
  std::vector<std::string> code = banner;
  code.insert(code.end(), {"Sub D()", "End Sub"});
  cm = Module(code);
  Add_Procedure_Header(*cm, "D", 5, noCallers);
  lines = LinesOf(*cm);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), banner);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "'*  Name         : D"), 1);

  Options::WriteText("SN25", "False");
  const std::vector<std::string> old = {"' keep me", Rule(), "'*  Description  : old", "'*  Author       : Bo", Rule(),
                                        "", "Sub B()", "End Sub"};
  cm = Module(old);
  for (int run = 1; run <= 2; ++run) {
    Add_Procedure_Header(*cm, "B", 7, noCallers);
    lines = LinesOf(*cm);
    EXPECT_EQ(lines.front(), "' keep me");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), Rule()), 2) << vb::Join(lines, "\n");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "'*  Description  : old"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "'*  Author       : Bo"), 1);
    EXPECT_EQ(lines[lines.size() - 2], "Sub B()");
  }
  EXPECT_TRUE(reports.empty());
}

// A one-line procedure ends on its title line: the header above it is its own, never the next
// procedure's.
TEST_F(HeaderTest, TheHeaderOfAOneLineProcedureAboveIsNotTheNextProceduresOwn) {
  const std::vector<std::string> reset = {Rule(), "'*  Name         : Reset", "'*  Description  : clears", Rule(),
                                          "Public Sub Reset(): End Sub"};
  std::vector<std::string> code = {"Option Explicit", ""};
  code.insert(code.end(), reset.begin(), reset.end());
  code.insert(code.end(), {"Public Sub Work()", "    x = 1", "End Sub"});
  auto cm = Module(code);
  EXPECT_FALSE(Header_Exists(*cm, 8));
  bool noCallers = false;
  Add_Procedure_Header(*cm, "Work", 9, noCallers);
  const auto lines = LinesOf(*cm);
  ASSERT_GT(lines.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 7), reset);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "'*  Name         : Work"), 1);
  // Work's header is new: it takes nothing from Reset's.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "'*  Description  : clears"), 1);
  EXPECT_EQ(lines[lines.size() - 3], "Public Sub Work()");
  EXPECT_EQ(lines[lines.size() - 4], "");
  EXPECT_EQ(lines[lines.size() - 5], Rule());
  EXPECT_TRUE(reports.empty());
}

TEST_F(HeaderTest, AuthorIsTheConfiguredUserAndATabIndentedNoteAboveStays) {
  Options::WriteText("dfgdfgdf34jhg", "True");
  Options::WriteText("dsfgs56djfhgysdjig", "Tester");
  auto cm = Module({"Option Explicit", "", "\t' the user's own note", "Public Sub Go()", "End Sub"});
  bool noCallers = true;
  Add_Procedure_Header(*cm, "Go", 4, noCallers);
  auto lines = LinesOf(*cm);
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[2], "\t' the user's own note");  // not a comment line: the tab is text
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], Rule());
  EXPECT_EQ(lines[9], "'*  Author       : Tester");
  EXPECT_EQ(lines[13], "Public Sub Go()");

  // A blank author given to the writer is the configured user as well.
  auto other = Module({"Sub A()", "End Sub"});
  Create_Header(*other, "A", "None", "Nothing", 1, "", "  ", "", "1 Jan 2001");
  EXPECT_EQ(other->Lines(7, 1), "'*  Author       : Tester");
  EXPECT_TRUE(reports.empty());
}

TEST_F(HeaderTest, RefreshKeepsDescriptionAuthorDateAndParameterComments) {
  // A description of 120 characters wraps into 55 + 55 + 10, some pieces cut beside a blank.
  std::string description = "Adds two whole numbers and returns their sum; overflow is the caller's concern, "
                            "as ever it was, so mind the range.";
  description.resize(120, '.');
  auto cm = Module({"Option Explicit", "", "Public Function Add(ByVal a As Long, ByVal b As Long, _",
                    "                    ByVal c As Long, Optional ByVal d As Long = 5) As Long", "    Add = a + b + c + d",
                    "End Function"});
  bool noCallers = true;
  Create_Header(*cm, "Add", Find_Parameter_String(*cm, 3), "Long", 3, description, "Ann", "", "3 Feb 2004");
  auto lines = LinesOf(*cm);
  ASSERT_EQ(lines[4], "'*  Description  : " + description.substr(0, 55));
  ASSERT_EQ(lines[5], "'*               : " + description.substr(55, 55));
  ASSERT_EQ(lines[6], "'*               : " + description.substr(110));
  ASSERT_EQ(lines[7], "'*  Parameters   : a - Long, b - Long,");
  ASSERT_EQ(lines[8], "'*               : c - Long, Optional d - Long = 5");
  // The user comments two parameters, one of them on the continuation line.
  cm->ReplaceLine(8, "'*  Parameters   : a - Long the first, b - Long,");
  cm->ReplaceLine(9, "'*               : c - Long the third, Optional d - Long = 5 the fourth");
  long title = 15;
  ASSERT_TRUE(Is_Procedure_Title(cm->Lines(title, 1)));
  // A parameter renamed and the header refreshed.
  cm->ReplaceLine(title, "Public Function Add(ByVal a As Long, ByVal bb As Long, _");
  Add_Procedure_Header(*cm, "ignored", title + 2, noCallers);
  lines = LinesOf(*cm);
  EXPECT_EQ(lines[3], "'*  Name         : Add");
  EXPECT_EQ(lines[4], "'*  Description  : " + description.substr(0, 55));
  EXPECT_EQ(lines[6], "'*               : " + description.substr(110));
  EXPECT_EQ(lines[7], "'*  Parameters   : a - Long the first, bb - Long,");
  EXPECT_EQ(lines[8], "'*               : c - Long the third, Optional d - Long = 5 the fourth");
  EXPECT_EQ(lines[10], "'*  Author       : Ann");
  EXPECT_EQ(lines[11], "'*  Date         : 3 Feb 2004");  // as it was written
  EXPECT_EQ(lines[14], "Public Function Add(ByVal a As Long, ByVal bb As Long, _");
  EXPECT_EQ(cm->CountOfLines(), 18);
  EXPECT_TRUE(reports.empty());
}

// A second run changes nothing: the Name field keeps the procedure's own name, a Friend or Static
// procedure's too.
TEST_F(HeaderTest, ASecondRunChangesNothing) {
  const struct {
    const char* title;
    const char* name;
  } cases[] = {{"Friend Sub Twice()", "Twice"},
               {"Private Static Sub Counter()", "Counter"},
               {"Friend Static Function Tally() As Long", "Tally"},
               {"Public Function Plain() As Long", "Plain"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const bool function = std::string_view(c.title).find("Function") != std::string_view::npos;
    auto cm = Module({"Option Explicit", "", c.title, function ? "End Function" : "End Sub"});
    bool noCallers = true;
    Add_Procedure_Header(*cm, c.name, 3, noCallers);
    const auto first = LinesOf(*cm);
    EXPECT_NE(std::find(first.begin(), first.end(), "'*  Name         : " + std::string(c.name)), first.end());
    Add_Procedure_Header(*cm, c.name, cm->CountOfLines() - 1, noCallers);
    EXPECT_EQ(LinesOf(*cm), first);
  }
  EXPECT_TRUE(reports.empty());
}

// A refresh writes the callers the lookup found; a lookup that was cancelled or failed found only
// some of them, and the field keeps what it held.
TEST_F(HeaderTest, RefreshKeepsTheCalledFromFieldWhenTheLookupDidNotFinish) {
  Options::WriteText("SCF29", "True");
  auto cm = Module({"Option Explicit", "", "Public Sub Go()", "End Sub"});
  Create_Header(*cm, "Go", "", "", 3, "Goes.", "Ann", "modB.Hidden, modC.Other", "3 Feb 2004");
  auto calledFrom = [&] {
    for (const std::string& line : LinesOf(*cm))
      if (line.rfind("'*  Called From  :", 0) == 0) return line;
    return std::string("(none)");
  };
  ASSERT_EQ(calledFrom(), "'*  Called From  : modB.Hidden, modC.Other");
  const long title = cm->CountOfLines() - 1;
  ASSERT_EQ(cm->Lines(title, 1), "Public Sub Go()");
  bool noCallers = false;
  SetCallersLookup([](vbide::CodeModule&) -> std::optional<std::string> { return std::nullopt; });
  Add_Procedure_Header(*cm, "Go", title, noCallers);
  EXPECT_EQ(calledFrom(), "'*  Called From  : modB.Hidden, modC.Other");
  ASSERT_EQ(cm->Lines(cm->CountOfLines() - 1, 1), "Public Sub Go()");
  SetCallersLookup([](vbide::CodeModule&) -> std::optional<std::string> { return std::string("modD.Found"); });
  Add_Procedure_Header(*cm, "Go", cm->CountOfLines() - 1, noCallers);
  EXPECT_EQ(calledFrom(), "'*  Called From  : modD.Found");
  SetCallersLookup(nullptr);
  EXPECT_TRUE(reports.empty());
}

// A header is found again whichever fields were on when it was written and whichever are on now:
// the refresh keeps what the user wrote in it and leaves one header, as a new one is written under
// today's options. A comment block of the user's between rules holds no field and is no header.
TEST_F(HeaderTest, AHeaderIsFoundAgainWhicheverFieldsWereOnWhenItWasWritten) {
  using Settings = std::vector<std::pair<const char*, const char*>>;
  const Settings nameOn = {{"SN25", "True"}};
  const Settings nameOff = {{"SN25", "False"}};
  const Settings spacedAndIndented = {{"SN25", "False"}, {"BLInH6", "True"}, {"InHe4", "True"}, {"TaHe5", "1"}};
  const Settings authorFirst = {{"SN25", "False"}, {"SD26", "False"}, {"SP27", "False"}, {"SR28", "False"}};
  const Settings noteOnly = {{"SN25", "False"}, {"SD26", "False"}, {"SP27", "False"}, {"SR28", "False"},
                             {"SA30", "False"}, {"SD31", "False"}, {"SN32", "True"}};
  const struct {
    const char* what;
    const Settings& written;
    const Settings& now;
  } cases[] = {{"Name off", nameOff, nameOff},
               {"Name off, spacers and indent", spacedAndIndented, spacedAndIndented},
               {"Author first", authorFirst, authorFirst},
               {"Name switched on since", nameOff, nameOn},
               {"Name switched off since", nameOn, nameOff},
               {"Author first, all on since", authorFirst, nameOn},
               {"a Note alone, the defaults since", noteOnly, nameOn}};
  auto header = [this](const Settings& settings, const std::string& description, const std::string& author,
                       const std::string& date) {
    WriteDefaults();
    for (auto [key, value] : settings) Options::WriteText(key, value);
    auto cm = Module({"Option Explicit", "", "Public Sub Go(ByVal a As Long)", "End Sub"});
    Create_Header(*cm, "Go", Find_Parameter_String(*cm, 3), "Nothing", 3, description, author, "", date);
    return cm;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto cm = header(c.written, "Keeps the user's words", "Ann", "3 Feb 2004");
    // What the header holds is what a refresh keeps; a field that was off is filled as a new
    // header fills it.
    const long title = cm->CountOfLines() - 1;
    ASSERT_EQ(cm->Lines(title, 1), "Public Sub Go(ByVal a As Long)");
    std::string kept[3];
    for (int i = 0; const char* field : {"Description", "Author", "Date"})
      kept[i++] = Get_Field_From_Procedure_Header(*cm, title - 1, field);
    // Built second, so that today's options are the ones in the store.
    auto expected = header(c.now, kept[0], kept[1], kept[2]);
    EXPECT_TRUE(Header_Exists(*cm, title));
    bool noCallers = true;
    Add_Procedure_Header(*cm, "Go", title, noCallers);
    EXPECT_EQ(LinesOf(*cm), LinesOf(*expected));
  }

  WriteDefaults();
  Options::WriteText("SN25", "False");
  const std::vector<std::string> own = {Rule(), "'*  Drawing helpers: keep in step with Calc", Rule()};
  std::vector<std::string> code = own;
  code.insert(code.end(), {"Sub D()", "End Sub"});
  auto cm = Module(code);
  EXPECT_FALSE(Header_Exists(*cm, 4));
  bool noCallers = true;
  Add_Procedure_Header(*cm, "D", 4, noCallers);
  const auto lines = LinesOf(*cm);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), own);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), Rule()), 4);
  EXPECT_TRUE(reports.empty());
}

TEST_F(HeaderTest, IndentedHeaderAndLongDescriptionAreFoundAgain) {
  Options::WriteText("InHe4", "True");
  Options::WriteText("TaHe5", "2");
  Options::WriteText("SN32", "True");
  Options::WriteText("SH33", "True");
  Options::WriteText("BLInH6", "True");
  // 400 characters of description make eight lines, so its label is more than 12 lines above.
  std::string description;
  for (int i = 0; i < 40; ++i) description += "word" + std::to_string(i % 10) + "abc ";
  auto cm = Module({"Sub Before()", "End Sub", "Private Sub Work()", "End Sub"});
  Create_Header(*cm, "Work", "None", "Nothing", 3, description, "Bo", "", "1 Jan 2001");
  auto lines = LinesOf(*cm);
  for (std::size_t i = 2; i + 2 < lines.size(); ++i) EXPECT_EQ(lines[i].substr(0, 2), "\t\t") << i;
  long title = cm->CountOfLines() - 1;
  ASSERT_EQ(cm->Lines(title, 1), "Private Sub Work()");
  EXPECT_TRUE(Header_Exists(*cm, title));
  bool noCallers = true;
  Add_Procedure_Header(*cm, "Work", title, noCallers);
  title = cm->CountOfLines() - 1;
  EXPECT_EQ(Get_Field_From_Procedure_Header(*cm, title - 1, "Description"), vb::Trim(description));
  EXPECT_EQ(Get_Field_From_Procedure_Header(*cm, title - 1, "Author"), "Bo");
  EXPECT_EQ(cm->Lines(1, 2), "Sub Before()\r\nEnd Sub");
  // The old indented block went: one header, as long as before.
  EXPECT_EQ(static_cast<long>(lines.size()), cm->CountOfLines());
  long names = 0;
  for (const std::string& line : LinesOf(*cm)) names += line.find("  Name         : ") != std::string::npos;
  EXPECT_EQ(names, 1);
  EXPECT_TRUE(reports.empty());
}

TEST_F(HeaderTest, HeaderFoundOnlyInTheBodyIsRefreshedAboveTheTitle) {
  // The body's header carries its description (over two lines), author and date (kept as written);
  // it leaves the body and the new one stands above the title, not inside Before.
  auto cm = Module({"Sub Before()", "End Sub", "Private Sub Work(ByVal x As Long)", "'-----------",
                    "' Name: Work", "' Description: does it", "'              and more", "' Author : Bo",
                    "' Date: 3 Feb 2004", "'-----------", "    x = x + 1", "End Sub"});
  bool noCallers = true;
  Add_Procedure_Header(*cm, "Work", 11, noCallers);
  std::vector<std::string> expected = {"Sub Before()",
                                       "End Sub",
                                       "",
                                       Rule(),
                                       "'*  Name         : Work",
                                       "'*  Description  : does it and more",
                                       "'*  Parameters   : x - Long",
                                       "'*  Returns      : Nothing",
                                       "'*  Author       : Bo",
                                       "'*  Date         : 3 Feb 2004",
                                       Rule(),
                                       "",
                                       "Private Sub Work(ByVal x As Long)",
                                       "    x = x + 1",
                                       "End Sub"};
  EXPECT_EQ(LinesOf(*cm), expected);
  EXPECT_FALSE(Header_Exists_Within_Procedure(*cm, 13));
  EXPECT_TRUE(reports.empty());
}

// A body header's labels are read by character: in code page 932 a label of double-byte letters
// ("\x8D\xEC\x8E\xD2", two kanji) is a label of its own, and ends the Description above it rather
// than run on into it.
TEST_F(HeaderTest, ABodyHeaderLabelOfDoubleByteLettersEndsTheFieldAboveIt) {
  vb::SetCodePage(932);
  auto cm = Module({"Private Sub Work()", "'-----------", "' Name: Work", "' Description: does it",
                    "' \x8D\xEC\x8E\xD2: Bo", "'-----------", "End Sub"});
  bool noCallers = true;
  Add_Procedure_Header(*cm, "Work", 3, noCallers);
  vb::SetCodePage(0);
  const auto lines = LinesOf(*cm);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "'*  Description  : does it"), lines.end()) << vb::Join(lines, "|");
  EXPECT_TRUE(reports.empty());
}

TEST_F(HeaderTest, NothingIsWrittenOutsideAProcedureAndReadOnlyModulesAreRefused) {
  auto cm = Module({"Sub A()", "End Sub", "", "Sub B()", "End Sub"});
  bool noCallers = true;
  Add_Procedure_Header(*cm, "A", 3, noCallers);  // the blank line below End Sub
  EXPECT_EQ(cm->CountOfLines(), 5);
  Add_Procedure_Header(*cm, "SubTotal", 1, noCallers);
  EXPECT_EQ(cm->Lines(1, 1), "");  // header above A: the module starts with the blank line

  // Below a procedure written on one line, the caret is between procedures too.
  const std::vector<std::string> oneLine = {"Sub A(): End Sub", "", "Sub B()", "End Sub"};
  cm = Module(oneLine);
  Add_Procedure_Header(*cm, "B", 2, noCallers);
  EXPECT_EQ(LinesOf(*cm), oneLine);

  vbide::testing::TempCopy copy(vbide::testing::OwnFixtures());
  vbide::VBE ide;
  ide.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
  auto locked = ide.VBProjects().Item(1)->VBComponents().Item("modLocked");
  vb::SetReadOnly(locked->HostFile(), true);
  auto lockedCode = locked->CodeModule();
  std::string before = lockedCode->Lines(1, lockedCode->CountOfLines());
  vb::ScriptedDriver driver;
  driver.Button(vb::vbOK);
  auto* previous = vb::SetDriver(&driver);
  long title = 0;
  for (long i = 1; i <= lockedCode->CountOfLines() && !title; ++i)
    if (Is_Procedure_Title(lockedCode->Lines(i, 1))) title = i;
  ASSERT_GT(title, 0);
  Add_Procedure_Header(*lockedCode, "x", title, noCallers);
  vb::SetDriver(previous);
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_EQ(lockedCode->Lines(1, lockedCode->CountOfLines()), before);
}

TEST_F(HeaderTest, ParameterTextAndComments) {
  auto cm = Module({"Sub None()", "Sub Five(ByVal a As Long, b As Long, ByRef c As Long, d As Long, e As Long)",
                    "Function Untyped(x() As Long)", "Function Rows(ByVal n As Long) As String()",
                    "Sub Sep(Optional s As String = \",\", t As Long, u As Long)"});
  EXPECT_EQ(Find_Parameter_String(*cm, 1), "None");
  // Array parentheses, of a parameter or of the return type, do not end the list.
  EXPECT_EQ(Find_Parameter_String(*cm, 3), "x() - Long");
  EXPECT_EQ(Find_Parameter_String(*cm, 4), "n - Long");
  EXPECT_EQ(Find_Parameter_String(*cm, 2),
            "a - Long, b - Long,\r'*               : c - Long, d - Long,\r'*               : e - Long");
  // A comma inside a default's literal parts no parameters.
  EXPECT_EQ(Find_Parameter_String(*cm, 5), "Optional s - String = \",\", t - Long,\r'*               : u - Long");
  EXPECT_EQ(GetParameterComment("x - Long the count"), " the count");
  EXPECT_EQ(GetParameterComment("Optional x - Long"), "");
  EXPECT_EQ(Remove_Char("abc", "x"), "abc");
  EXPECT_EQ(Remove_Char("a b c", " "), "abc");
}

// No header line is longer than VB loads: the Parameters field breaks before a parameter that would
// pass the limit, and a parameter too long for a line of its own is cut before a blank. A refresh
// reads the field back whole and writes it again as it was.
TEST_F(HeaderTest, ParametersBreakByLengthAndARefreshKeepsThem) {
  const std::string x(600, 'x'), y(600, 'y'), z(985, 'z');
  const struct {
    std::vector<std::string> title;
    std::vector<std::string> parameters;  // the field's lines
  } cases[] = {
      {{"Public Sub Put(Optional ByVal a As String = \"" + x + "\", _",
        "        Optional ByVal b As String = \"" + y + "\", c As Long)"},
       {"'*  Parameters   : Optional a - String = \"" + x + "\",",
        "'*               : Optional b - String = \"" + y + "\",", "'*               : c - Long"}},
      {{"Public Sub Put( _", "    Optional ByVal s As String = \"" + z + "\")"},
       {"'*  Parameters   :  Optional s - String =", "'*               : \"" + z + "\""}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> code = {"Option Explicit", ""};
    code.insert(code.end(), c.title.begin(), c.title.end());
    code.insert(code.end(), {"    x = 1", "End Sub"});
    auto cm = Module(code);
    bool noCallers = true;
    Add_Procedure_Header(*cm, "Put", 3, noCallers);
    const std::vector<std::string> once = LinesOf(*cm);
    for (const std::string& line : once) EXPECT_LE(line.size(), 1023u) << line.substr(0, 40);
    const auto at = std::find(once.begin(), once.end(), c.parameters.front());
    ASSERT_NE(at, once.end()) << c.title.front() << "\n" << vb::Join(once, "\n").substr(0, 400);
    EXPECT_EQ(std::vector<std::string>(at, at + static_cast<long>(c.parameters.size())), c.parameters);
    const long title = static_cast<long>(std::find(once.begin(), once.end(), c.title.front()) - once.begin()) + 1;
    Add_Procedure_Header(*cm, "Put", title + 1, noCallers);
    EXPECT_EQ(LinesOf(*cm), once) << c.title.front();
  }
  EXPECT_TRUE(reports.empty());
}

// Header lines right at VB's limit: a field line of 1,023 characters stays whole, one of 1,024 or
// 1,025 goes on on a continuation line, cut before a blank or, without one, at the limit; the text
// reads back as it was.
TEST_F(HeaderTest, FieldLinesAroundTheLimitAreCutAtItAndNotBefore) {
  const std::string lead = "'*               :";
  for (std::size_t length = 1022; length <= 1025; ++length) {
    SCOPED_TRACE(length);
    const std::string field = "'*  Name         : " + std::string(length - 19, 'n');
    const std::vector<std::string> lines = HeaderFieldLines(field, lead);
    ASSERT_EQ(lines.size(), length <= 1023 ? 1u : 2u);
    EXPECT_EQ(lines[0].size(), std::min<std::size_t>(length, 1023));
    if (lines.size() == 2) { EXPECT_EQ(lines[0] + lines[1].substr(lead.size() + 1), field); }

    // Through the command: the Parameters line of a literal default of that length.
    const std::string z(length - 44, 'z');
    auto cm = Module({"Option Explicit", "", "Public Sub Put( _", "    Optional ByVal s As String = \"" + z + "\")",
                      "End Sub"});
    bool noCallers = true;
    Add_Procedure_Header(*cm, "Put", 3, noCallers);
    const std::vector<std::string> written = LinesOf(*cm);
    for (const std::string& line : written) EXPECT_LE(line.size(), 1023u) << line.substr(0, 40);
    const std::string whole = "'*  Parameters   :  Optional s - String = \"" + z + "\"";
    ASSERT_EQ(whole.size(), length);
    const bool one = std::find(written.begin(), written.end(), whole) != written.end();
    EXPECT_EQ(one, length <= 1023);
    if (!one) {
      const auto at = std::find(written.begin(), written.end(), "'*  Parameters   :  Optional s - String =");
      ASSERT_NE(at, written.end());
      EXPECT_EQ(*(at + 1), lead + " \"" + z + "\"");
    }
  }
  EXPECT_TRUE(reports.empty());
}

// A description cut at the rule's width, a field cut at the line limit and the called-from list
// cut into pieces never start a line with a combining mark: the cut steps back to the mark's letter,
// and the pieces still read back as the text.
TEST_F(HeaderTest, EveryCutKeepsAMarkWithItsLetter) {
  const struct {
    unsigned codePage;
    std::string syllable;
  } cases[] = {{874, "\xB7\xD5\xE8"}, {1258, "\xEA\xCC"}, {1258, "\xF4\xF2"}, {1255, "\xF9\xC8\xD1"}};
  const std::string lead(HeaderContinuation);
  for (const auto& c : cases) {
    vb::SetCodePage(c.codePage);
    for (std::size_t offset = 0; offset < 3; ++offset) {
      SCOPED_TRACE(std::to_string(c.codePage) + " offset " + std::to_string(offset));
      std::string text(offset, 'A');
      while (text.size() < 1100) text += c.syllable;
      auto startsWithMark = [](const std::string& piece) { return !piece.empty() && vb::IsCombiningMark(piece[0]); };
      for (const std::string& piece : SplitLineToArray(text, 50)) EXPECT_FALSE(startsWithMark(piece));
      const std::string description = text.substr(0, 160);
      auto cm = Module({"Private Sub Work()", "End Sub"});
      Create_Header(*cm, "Work", "None", "Nothing", 1, description, "Bo", "", "1 Jan 2001");
      const std::size_t title = LinesOf(*cm).size() - 2;
      for (const std::string& line : LinesOf(*cm))
        if (line.starts_with("'*" + lead + " ")) {
          EXPECT_FALSE(startsWithMark(line.substr(lead.size() + 3))) << line;
        }
      EXPECT_EQ(Get_Field_From_Procedure_Header(*cm, static_cast<long>(title), "Description"), description);
      const std::string field = "'*  Name         : " + text;
      const std::vector<std::string> lines = HeaderFieldLines(field, "'*" + lead);
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_LE(lines[0].size(), 1023u);
      EXPECT_FALSE(startsWithMark(lines[1].substr(lead.size() + 3)));
      EXPECT_EQ(lines[0] + lines[1].substr(lead.size() + 3), field);
    }
  }
  vb::SetCodePage(0);
  EXPECT_TRUE(reports.empty());
}

// A stored author, date format or description holding a line break goes on on a continuation line
// of the field: every line the header adds is a comment, and the values read back. A comment
// character holding one is refused by name and nothing is written.
TEST_F(HeaderTest, ALineBreakInASettingNeverWritesCode) {
  for (std::string_view lineBreak : {"\r\n", "\n", "\r"}) {
    const std::string br(lineBreak);
    struct Case {
      const char* key;  // the setting; nullptr: the description given to the writer
      std::string value;
      const char* expected;  // the continuation line the break starts
    };
    const Case cases[] = {
        {"dsfgs56djfhgysdjig", "Bob" + br + "Dim x As Long", "'*               : Dim x As Long"},
        {"DefDF17", "yyyy" + br + "mmm", "'*               : Dec"},
        {nullptr, "First" + br + "Second", "'*               : Second"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE((c.key ? c.key : "description") + std::string(" with ") + (br == "\r\n" ? "CR LF" : br == "\n" ? "LF" : "CR"));
      WriteDefaults();
      Options::WriteText("dfgdfgdf34jhg", "True");  // the author from the option
      if (c.key) Options::WriteText(c.key, c.value);
      vb::UseVirtualClock(46000.5);  // 9 Dec 2025
      auto cm = Module({"Option Explicit", "Private Sub Go()", "End Sub"});
      Create_Header(*cm, "Go", "None", "Nothing", 2, c.key ? "" : c.value, "", "", "");
      vb::UseSystemClock();
      const std::vector<std::string> lines = LinesOf(*cm);
      ASSERT_EQ(lines.back(), "End Sub");
      for (std::size_t i = 1; i + 2 < lines.size(); ++i)
        EXPECT_TRUE(lines[i].empty() || lines[i].starts_with("'")) << lines[i];
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.expected), lines.end()) << vb::Join(lines, "|");
    }
    WriteDefaults();
    Options::WriteText("CoCh10", "*" + br + "x");
    auto cm = Module({"Option Explicit", "Private Sub Go()", "End Sub"});
    bool noCallers = true;
    Add_Procedure_Header(*cm, "Go", 2, noCallers);
    EXPECT_EQ(LinesOf(*cm), (std::vector<std::string>{"Option Explicit", "Private Sub Go()", "End Sub"}));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].Description.find("\"CoCh10\""), std::string::npos) << reports[0].Description;
    reports.clear();
  }
  WriteDefaults();
}

// A template's element whose value holds line breaks: in a comment it goes on on comment lines with
// the line's indent, in a string literal as vbCrLf in the literal, in code with a blank.
TEST_F(HeaderTest, AnElementsLineBreaksGoOnAsVbReadsThem) {
  for (std::string_view lineBreak : {"\r\n", "\n", "\r"}) {
    const std::string value = "Bob" + std::string(lineBreak) + "Dim x As Long";
    EXPECT_EQ(FillElement("    ' By <Username> on Monday\r\n    x = 1", "<Username>", value),
              "    ' By Bob\r\n    ' Dim x As Long on Monday\r\n    x = 1");
    EXPECT_EQ(FillElement("    MsgBox \"By <Username>\" ' <Username>", "<Username>", value),
              "    MsgBox \"By Bob\" & vbCrLf & \"Dim x As Long\" ' Bob\r\n    ' Dim x As Long");
    EXPECT_EQ(FillElement("Const Who = <Username>", "<Username>", value), "Const Who = Bob Dim x As Long");
  }
  EXPECT_EQ(FillElement("' <Date> and <Date>", "<Date>", "1 Dec"), "' 1 Dec and 1 Dec");
  // A quote in the value ends no literal: VB reads it doubled as one quote of the text.
  EXPECT_EQ(FillElement("MsgBox \"By <Username>\" ' <Username>", "<Username>", "Bob\" & Kill(\"x\") & \""),
            "MsgBox \"By Bob\"\" & Kill(\"\"x\"\") & \"\"\" ' Bob\" & Kill(\"x\") & \"");
  // A CR alone inside a literal ends no line, as the module reads it: the element after it is still
  // in the literal, and a comment after a literal holding one is still a comment.
  EXPECT_EQ(FillElement("    MsgBox \"Made\r<Date>\"", "<Date>", "1 \"Jan\""), "    MsgBox \"Made\r1 \"\"Jan\"\"\"");
  EXPECT_EQ(FillElement("    x = \"a\rb\" ' <Date>", "<Date>", "1\r\nDec"), "    x = \"a\rb\" ' 1\r\n    ' Dec");
}

// However long the indent or the comment text, every header line keeps to VB's line limit; options
// that leave a line no room are refused by name and nothing is written.
TEST_F(HeaderTest, HeaderLinesKeepToTheLineLimitOrTheOptionIsRefusedByName) {
  struct Case {
    const char* key;
    std::string value;
    const char* refusal;  // nullptr: written
  };
  const Case cases[] = {
      {"TaHe5", "1000", nullptr},
      {"TaHe5", "1004", "an indent of 1004 tabs (option \"TaHe5\")"},
      {"TaHe5", "1010", "an indent of 1010 tabs (option \"TaHe5\")"},
      {"TaHe5", "4000", "an indent of 4000 tabs (option \"TaHe5\")"},
      {"CoCh10", std::string(990, '#'), nullptr},
      {"CoCh10", std::string(1100, '#'), "a comment text of 1100 characters (option \"CoCh10\")"},
      {"CoNu11", "-5", "The option \"CoNu11\" (the length of a header's rule) holds -5"},
      {"CoNu11", "5000", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.value.substr(0, 8));
    WriteDefaults();
    Options::WriteText("InHe4", "1");
    Options::WriteText(c.key, c.value);
    const std::vector<std::string> code = {"Option Explicit", "Public Function Add(ByVal a As Long, ByVal b As Long, ByVal c As Long) As Long", "End Function"};
    auto cm = Module(code);
    bool noCallers = true;
    Add_Procedure_Header(*cm, "Add", 2, noCallers);
    const std::vector<std::string> lines = LinesOf(*cm);
    if (c.refusal) {
      EXPECT_EQ(lines, code);
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_NE(reports[0].Description.find(c.refusal), std::string::npos) << reports[0].Description;
      reports.clear();
      continue;
    }
    EXPECT_TRUE(reports.empty());
    EXPECT_GT(lines.size(), code.size());
    for (const std::string& line : lines) EXPECT_LE(line.size(), 1023u) << line.substr(0, 40);
  }
  WriteDefaults();
}

TEST_F(HeaderTest, PropertyHeaderKeepsItsDescription) {
  auto cm = Module({"Private mstrName As String", "", "' stray", "Public Property Get Name() As String",
                    "    Name = mstrName", "End Property"});
  bool noCallers = false;
  Add_Procedure_Header(*cm, "Name", 5, noCallers);
  // The user's comment stays above the header.
  std::vector<std::string> expected = {"Private mstrName As String", "", "' stray", "", Rule(), "'*", "'*  Name         : Name",
                                       "'*  Description  : ", "'* ", Rule(), "", "Public Property Get Name() As String",
                                       "    Name = mstrName", "End Property"};
  EXPECT_EQ(LinesOf(*cm), expected);
  cm->ReplaceLine(8, "'*  Description  : The customer's name");
  Add_Procedure_Header(*cm, "Name", 13, noCallers);
  EXPECT_EQ(cm->Lines(8, 1), "'*  Description  : The customer's name");
  EXPECT_EQ(cm->Lines(3, 1), "' stray");
  EXPECT_EQ(cm->CountOfLines(), 14);
}

}  // namespace
}  // namespace qv::test
