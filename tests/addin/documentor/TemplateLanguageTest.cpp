// The template language: placeholders, blocks, the table around an empty block, page names.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "documentor/Templates.h"
#include "support/ErrorOf.h"
#include "vbrt/CodePage.h"

namespace qv::documentor {
namespace {

using qvtest::ErrorOf;
using Pair = std::pair<std::string, std::string>;

std::string Enum(const std::string& page, const std::vector<Pair>& members) {
  return ExpandBlock(page, "EnumMembers", members, [](std::string_view body, const Pair& m) {
    return Fill(Fill(body, "{EnumMembersName}", m.first), "{EnumMembersValue}", m.second);
  });
}

TEST(TemplateLanguage, BlocksRepeatTheirBodyOncePerItemAndVanishWhenEmpty) {
  const std::string page = "A{EnumMembers}<{EnumMembersName}={EnumMembersValue}>{/EnumMembers}B";
  EXPECT_EQ(Enum(page, {{"Red", "1"}, {"Blue", ""}}), "A<Red=1><Blue=>B");
  EXPECT_EQ(Enum(page, {}), "AB");
  // Only the first block of a name is expanded; the second keeps its tags.
  EXPECT_EQ(Enum("{EnumMembers}{EnumMembersName}{/EnumMembers}|{EnumMembers}x{/EnumMembers}", {{"Red", ""}}),
            "Red|{EnumMembers}x{/EnumMembers}");
  // A missing or misplaced tag fails as an invalid argument.
  EXPECT_EQ(ErrorOf([&] { Enum("A{EnumMembers}B", {}); }), 5);
  EXPECT_EQ(ErrorOf([&] { Enum("{/EnumMembers}A{EnumMembers}", {}); }), 5);
}

// HTML drops a line break right after <PRE>: code placed there gets one more, so its own first
// line break (the blank line above a procedure) shows.
TEST(TemplateLanguage, CodeRightAfterAPreTagGetsOneMoreLineBreak) {
  EXPECT_EQ(FillCode("<PRE class=\"Code\">{C}</PRE>|<pre>{C}|<P>{C}|<PREFIX>{C}", "{C}", "\r\nx"),
            "<PRE class=\"Code\">\r\n\r\nx</PRE>|<pre>\r\n\r\nx|<P>\r\nx|<PREFIX>\r\nx");
}

TEST(TemplateLanguage, PlaceholdersFillEveryOccurrenceOnceWithExactCase) {
  EXPECT_EQ(Fill("{Name}-{Name}-{name}", "{Name}", "x"), "x-x-{name}");
  // What was inserted is not searched again.
  EXPECT_EQ(Fill("{Name}", "{Name}", "{Name}{Name}"), "{Name}{Name}");
}

// A value from the project is text wherever it lands: HTML text in the page, the file name's bytes
// in a link, and never a placeholder or block tag for a later step.
TEST(TemplateLanguage, ValuesFromTheProjectAreTextAndNeverTemplateSyntax) {
  const std::string page = "<TD>{Value}</TD><A HREF=\"Module ({Value}).html\">{Value}</A>";
  const std::pair<std::string, std::string> cases[] = {
      {"a<b", "<TD>a&lt;b</TD><A HREF=\"Module (a%3Cb).html\">a&lt;b</A>"},
      {"\"&amp;\"", "<TD>&quot;&amp;amp;&quot;</TD><A HREF=\"Module (%22%26amp%3B%22).html\">&quot;&amp;amp;&quot;</A>"},
      {"frmCaf\xE9", "<TD>frmCaf\xE9</TD><A HREF=\"Module (frmCaf%E9).html\">frmCaf\xE9</A>"},
  };
  for (const auto& [value, filled] : cases) EXPECT_EQ(FillText(page, "{Value}", value), filled) << value;
  // A description holding template syntax: the later steps leave it alone.
  std::string procedure = "{ProcedureDescription}|{ProcedureCode}|{ProcedureParameters}{ParametersName}{/ProcedureParameters}";
  procedure = FillText(procedure, "{ProcedureDescription}", "{ProcedureCode} {/ProcedureParameters} {RemoveTables}");
  procedure = Fill(procedure, "{ProcedureCode}", "code");
  procedure = Fill(procedure, "{RemoveTables}", "");
  procedure = ExpandBlock(procedure, "ProcedureParameters", std::vector<std::string>{"a"},
                          [](std::string_view body, const std::string& p) { return Fill(body, "{ParametersName}", p); });
  EXPECT_EQ(procedure,
            "&#123;ProcedureCode&#125; &#123;/ProcedureParameters&#125; &#123;RemoveTables&#125;|code|a");
}

TEST(TemplateLanguage, APageNameTooLongForAFileGetsAShorterUniqueOne) {
  const std::string shortName = SectionPageName("modMain", "Procedure", "Load");
  EXPECT_EQ(PageFileName(shortName), shortName);
  const std::string a = SectionPageName("modMain", "Procedure", std::string(240, 'a'));
  const std::string b = SectionPageName("modMain", "Procedure", std::string(239, 'a') + "b");
  ASSERT_GT(a.size(), 255u);
  EXPECT_LE(PageFileName(a).size(), 255u);
  EXPECT_EQ(PageFileName(a).rfind("Module (modMain) Procedure (aaa", 0), 0u);
  EXPECT_EQ(PageFileName(a).substr(PageFileName(a).size() - 5), ".html");
  // The first 200 bytes, " ~" and the name's 64-bit FNV-1a hash: the same in every run.
  EXPECT_EQ(PageFileName(a), a.substr(0, 200) + " ~D021AFE1CE3092CA.html");
  EXPECT_NE(PageFileName(a), PageFileName(b));
}

TEST(TemplateLanguage, TheTableAroundAnEmptyBlockGoesAndNothingElse) {
  const std::string page =
      "<P><TABLE class=\"a\"><TR>{ProcedureParameters}<TD/>{/ProcedureParameters}</TR></TABLE>"
      "<TABLE class=\"b\"></TABLE>";
  EXPECT_EQ(RemoveEnclosingTable(page, "ProcedureParameters"), "<P><TABLE class=\"b\"></TABLE>");
  // Tables written in lower case are not found.
  EXPECT_EQ(ErrorOf([] { RemoveEnclosingTable("<table >{X}{/X}</table>", "X"); }), 5);
}

TEST(TemplateLanguage, PageNamesAndTheNamesThatMayBuildThem) {
  EXPECT_EQ(SectionPageName("modMain", "Procedure", "Load"), "Module (modMain) Procedure (Load).html");
  EXPECT_EQ(SectionPageName("frmMain", "Module Variable", "mstrName"), "Module (frmMain) Module Variable (mstrName).html");
  for (std::string_view ok : {"Load", "frm_Main2", "x", "\xE9t\xE9"}) EXPECT_TRUE(IsVBIdentifier(ok)) << ok;
  for (std::string_view bad : {"", "2x", "_x", "a b", "..", "a\\b", "a/b", "eColors ' warm", "x.y"})
    EXPECT_FALSE(IsVBIdentifier(bad)) << bad;
  // A module named in 932 (表示: the second byte of 表 is a backslash) has its pages too.
  vb::SetCodePage(932);
  EXPECT_TRUE(IsVBIdentifier("\x95\x5C\x8E\xA6"));
  EXPECT_FALSE(IsVBIdentifier("a\\b"));
  vb::SetCodePage(0);
}

}  // namespace
}  // namespace qv::documentor
