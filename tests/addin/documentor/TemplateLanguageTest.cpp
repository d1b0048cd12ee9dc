// The template language: placeholders, blocks, the table around an empty block, page names.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "documentor/Templates.h"
#include "support/ErrorOf.h"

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

TEST(TemplateLanguage, PlaceholdersFillEveryOccurrenceOnceWithExactCase) {
  EXPECT_EQ(Fill("{Name}-{Name}-{name}", "{Name}", "x"), "x-x-{name}");
  // What was inserted is not searched again.
  EXPECT_EQ(Fill("{Name}", "{Name}", "{Name}{Name}"), "{Name}{Name}");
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
}

TEST(TemplateLanguage, OnlyAWorkFolderStrictlyBelowTheAddinFolderMayBeEmptiedByPattern) {
  EXPECT_TRUE(WorkFolderIsSafe("\\HTML Files\\"));
  EXPECT_TRUE(WorkFolderIsSafe("\\Docs\\Out\\"));
  for (std::string_view bad : {"", "\\", "\\\\", "\\..\\", "\\HTML Files\\..\\", "HTML Files\\", "\\.\\", "\\C:\\x\\"})
    EXPECT_FALSE(WorkFolderIsSafe(bad)) << bad;
}

}  // namespace
}  // namespace qv::documentor
