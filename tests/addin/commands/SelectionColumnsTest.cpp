// A column of the code pane counts characters: every command that reads the selection takes the
// same span of a double-byte line as of its ASCII twin, the line with one ASCII digit in place of
// each double-byte character. The characters chosen end in "\" or in a letter, which a byte
// count or a byte scan takes for a character of its own; in 1258 the twin's digits stand for
// combining marks, each a character of its own as VB counts them.
#include <gtest/gtest.h>

#include <functional>

#include "../../support/CodePageInForce.h"
#include "RecoderTest.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"

namespace qv::test {
namespace {

using SelectionColumnsTest = RecoderTest;

struct Page {
  unsigned number;
  const char* wide[2];  // stand for the twin's "1" and "2"
};
const Page kPages[] = {
    {932, {"\x95\x5C", "\x83\x61"}},  // 表, ヂ
    {936, {"\x81\x5C", "\x81\x61"}},
    {949, {"\x81\x41", "\x81\x61"}},  // 949 has no "\" as a second byte
    {950, {"\xA5\x5C", "\xA4\x61"}},  // 功
    {1258, {"\xCC", "\xEC"}},          // a grave and an acute, each after the letter before it
};

// The line of the page that the twin stands for.
std::string Wide(std::string_view twin, const Page& page) {
  std::string out;
  for (char c : twin) out += c == '1' ? page.wide[0] : c == '2' ? page.wide[1] : std::string(1, c);
  return out;
}

// A selection of the twin, in columns: within a line, or from the first line to `second`.
struct Selected {
  const char* twin;
  long start, end;
  const char* second = nullptr;
};
const Selected kSelections[] = {
    {"    Call f(\"111111\", x, \"p, q\", y, z)", 26, 37},  // starts inside a literal
    {"    Call f(\"111111\", x, \"p, q\", y, z)", 21, 37},
    {"    Call f(\"1212\", a, b)", 19, 24},
    {"    s = \"abc12ab1xyz\"", 10, 21},
    {"    s = \"abc12ab1xyz\" & x12y", 14, 29},
    {"    s = f(12, \"a2b\", cD)", 11, 20},  // ends inside a literal
    {"    s = f(12, \"a2b\", cD)", 11, 25},
    {"    x2 = 1 ' a12b", 5, 18},
    {"    Call f(a1, b2)", 12, 40},  // ends past the line's end
    {"    s = \"ab12\" & x1y", 12, 11, "    t = 21ab"},
};

struct Command {
  const char* name;
  std::function<std::string(vbide::CodePane&, vbide::VBE&)> run;  // what it gives back, if anything
};
std::vector<Command> Commands() {
  auto recase = [](const char* kind) {
    return [kind](vbide::CodePane& pane, vbide::VBE&) {
      MakeSelectionCase(pane, kind);
      return std::string();
    };
  };
  return {{"Upper Case", recase("UCASE")},
          {"Lower Case", recase("LCASE")},
          {"Proper Case", recase("PROPER")},
          {"Reverse String", [](vbide::CodePane& pane, vbide::VBE&) {
             ReverseString(pane);
             return std::string();
           }},
          // The clipboards' copy and a builder's name or Search's prefill read the selection so.
          {"selected text", [](vbide::CodePane&, vbide::VBE& vbe) { return Get_Selected_Code_Text(vbe); }},
          {"word at the cursor", [](vbide::CodePane&, vbide::VBE& vbe) { return Get_Word_At_Cursor(vbe); }}};
}

TEST_F(SelectionColumnsTest, EachCommandTakesTheSpanOfTheLinesAsciiTwin) {
  for (const Page& page : kPages) {
    const qvtest::CodePageInForce inForce(page.number);
    for (const char* wide : page.wide) ASSERT_EQ(vb::Len(wide), 1) << page.number;
    for (const Selected& s : kSelections) {
      for (const Command& command : Commands()) {
        SCOPED_TRACE(std::to_string(page.number) + " " + command.name + " " + s.twin + " " + std::to_string(s.start) +
                     "-" + std::to_string(s.end));
        const long last = s.second ? 2 : 1;
        const std::vector<std::string> lines =
            s.second ? std::vector<std::string>{s.twin, s.second} : std::vector<std::string>{s.twin};
        auto twin = Pane(lines, 1, s.start, last, s.end);
        const std::string twinGives = Wide(command.run(*pane, vbe), page);
        const std::string twinText = Wide(twin->Lines(1, last), page);
        const std::vector<std::string> twinSelection = Selection();
        std::vector<std::string> wide;
        for (const std::string& line : lines) wide.push_back(Wide(line, page));
        auto line = Pane(wide, 1, s.start, last, s.end);
        EXPECT_EQ(command.run(*pane, vbe), twinGives);
        EXPECT_EQ(line->Lines(1, last), twinText);
        EXPECT_EQ(Selection(), twinSelection);
      }
    }
  }
  EXPECT_TRUE(reports.empty());
}

// Auto Declare takes the name at the caret's column as it takes the twin's.
TEST_F(SelectionColumnsTest, AutoDeclareTakesTheNameAtTheTwinsCaret) {
  for (const Page& page : kPages) {
    const qvtest::CodePageInForce inForce(page.number);
    for (long caret : {25L, 20L, 16L}) {
      SCOPED_TRACE(std::to_string(page.number) + " " + std::to_string(caret));
      const std::vector<std::string> twin{"Sub A()", "    x = \"1212\" & strName: y = 12", "End Sub"};
      auto cm = Pane(twin, 2, caret);
      Auto_Declare_Variable();
      std::vector<std::string> expected;
      for (const std::string& line : LinesOf(*cm)) expected.push_back(Wide(line, page));
      EXPECT_EQ(expected.size(), twin.size() + (caret == 16 ? 0 : 3));
      cm = Pane({twin[0], Wide(twin[1], page), twin[2]}, 2, caret);
      Auto_Declare_Variable();
      EXPECT_EQ(LinesOf(*cm), expected);
    }
  }
}

// What the twins give, so that the table above holds the commands to something.
TEST_F(SelectionColumnsTest, TheTwinsReverseAndRecaseAsTheyShould) {
  const qvtest::CodePageInForce shiftJis(932);
  const Page& page = kPages[0];
  auto cm = Pane({Wide("    Call f(\"111111\", x, \"p, q\", y, z)", page)}, 1, 26, 1, 37);
  ReverseString(*pane);
  EXPECT_EQ(cm->Lines(1, 1), Wide("    Call f(\"111111\", x, \"p, q\", y, z)", page));
  pane->SetSelection(1, 21, 1, 37);
  ReverseString(*pane);
  EXPECT_EQ(cm->Lines(1, 1), Wide("    Call f(\"111111\",z, y, \"p, q\",x)", page));
  cm = Pane({Wide("    Call f(\"1212\", a, b)", page)}, 1, 19, 1, 24);
  ReverseString(*pane);
  EXPECT_EQ(cm->Lines(1, 1), Wide("    Call f(\"1212\",b,a)", page));
  cm = Pane({Wide("    s = \"abc12ab1xyz\"", page)}, 1, 10, 1, 21);
  MakeSelectionCase(*pane, "UCASE");
  EXPECT_EQ(cm->Lines(1, 1), Wide("    s = \"ABC12AB1XYZ\"", page));
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace qv::test
