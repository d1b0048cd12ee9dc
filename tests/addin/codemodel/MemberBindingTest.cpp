// Which object a member belongs to: the object written right before its period, or the innermost
// With block around it (blocks nested, per procedure and per #If branch), and that object's type.
#include <gtest/gtest.h>

#include "codemodel/CodeModelTest.h"
#include "codemodel/Declarations.h"
#include "codemodel/MemberBinding.h"
#include "vbrt/text/CodePage.h"

namespace qv::test {
namespace {

TEST(ObjectBeforeMember, TheObjectWrittenRightBeforeThePeriod) {
  struct Case {
    const char* code;
    const char* object;  // before the last period or exclamation mark
  };
  const Case cases[] = {
      {"If u.Ready Then x.Go", "x"},
      {"flag = a.Focus Or listSupport.Go", "listSupport"},
      {"y = m_uFiles(i + f(2)).Go", "m_uFiles(i + f(2))"},
      {"Me.grid.Go", "Me.grid"},
      {"Form1!txt", "Form1"},
      {"r.Left = .Go", ""},
      {"x = .Font.Go", ".Font"},
      {"x = (a).Go", "(a)"},
  };
  for (const Case& c : cases) {
    const std::string_view code = c.code;
    EXPECT_EQ(ObjectBeforeMember(code, code.find_last_of(".!")), c.object) << c.code;
  }
  // A name whose double-byte character has a backslash for its second byte (932 表 955C, ソ 835C) is one name.
  vb::SetCodePage(932);
  for (const Case& c : {Case{"x = a\x95\x5C.Go", "a\x95\x5C"}, Case{"\x83\x5C\x95\x5C(1).Go", "\x83\x5C\x95\x5C(1)"}}) {
    const std::string_view code = c.code;
    EXPECT_EQ(ObjectBeforeMember(code, code.find_last_of(".!")), c.object) << c.code;
  }
  vb::SetCodePage(0);
  EXPECT_TRUE(HoldsWithMember("r.Left = .X ' a.b"));
  EXPECT_TRUE(HoldsWithMember("Set r = !Key"));
  EXPECT_FALSE(HoldsWithMember("r.Left = a(1).X + .5 + 1.5 & \" .X\" ' .X"));
}

using MemberBindingTest = CodeModelTest;

// A plain name's type as the module declares it.
DeclaredTypeLookup DeclaredIn(const ModuleDeclarations& declarations) {
  return [&declarations](long line, std::string_view name) -> std::optional<std::string> {
    if (const Declared* d = declarations.Find(name, line)) return d->type;
    return std::nullopt;
  };
}

TEST_F(MemberBindingTest, WithBlocksNestPerProcedureAndBranch) {
  auto cm = Module({"Sub A()",                       // 1
                    "    With txt",                  // 2
                    "        .Text = 1",             // 3 txt
                    "        With .Font",            // 4 txt (the With line lies outside its block)
                    "            .Bold = True",      // 5 txt.Font
                    "        End With: .Tag = 1",    // 6 txt from the End With on
                    "#If VBA7 Then",                 // 7
                    "        With a",                // 8
                    "#Else",                         // 9
                    "        .Tag = 2",              // 10 txt: the branch starts where #If stood
                    "        With b",                // 11
                    "#End If",                       // 12
                    "            .Go = _",           // 13 a: the first branch goes on
                    "                .Go",           // 14 a
                    "End Sub",                       // 15
                    "Sub B()",                       // 16
                    "    .Go",                       // 17 none: blocks end with their procedure
                    "    With New clsT: .Go: End With: .Go",  // 18
                    "End Sub"});
  const WithBlocks with(*cm);
  struct Case {
    long line, column;
    const char* object;  // "-" outside every block
  };
  const Case cases[] = {{2, 5, "-"},         {3, 9, "txt"},      {4, 9, "txt"},       {5, 13, "txt.Font"},
                        {6, 9, "txt"},       {6, 20, "txt"},     {10, 9, "txt"},      {13, 13, "a"},
                        {14, 17, "a"},       {17, 5, "-"},       {18, 21, "New clsT"}, {18, 36, "-"}};
  for (const Case& c : cases)
    EXPECT_EQ(with.ObjectAt(c.line, c.column).value_or("-"), c.object) << c.line << ":" << c.column;
}

TEST_F(MemberBindingTest, TheObjectsTypeIsItsDeclaredType) {
  auto cm = Module({"Private mJob As clsJob",              // 1
                    "Private mAny As Object",              // 2
                    "Sub A(ByVal t As clsT, v)",           // 3
                    "    Dim arr(1 To 2) As New clsArr",   // 4
                    "    With mJob",                       // 5
                    "        x = .Go + t.Go + arr(1).Go + mAny.Go + v.Go + Me.Go + Form1!Go + t.Inner.Go",  // 6
                    "    End With",                        // 7
                    "End Sub"});
  const ModuleDeclarations declarations(*cm);
  const MemberBinding binding(
      *cm, "modSelf",
      DeclaredIn(declarations),
      [](std::string_view name) { return vb::IEquals(name, "Form1"); });
  const std::string code = cm->Lines(6, 1);
  std::vector<std::string> types;
  for (std::size_t at = code.find("Go"); at != std::string::npos; at = code.find("Go", at + 1)) {
    const auto object = binding.ObjectOf(code, at, 6, static_cast<long>(at) + 1);
    ASSERT_TRUE(object) << at;
    types.push_back(object->written + ":" + object->type);
  }
  EXPECT_EQ(types, (std::vector<std::string>{":clsJob", "t:clsT", "arr(1):clsArr", "mAny:", "v:", "Me:modSelf",
                                             "Form1:Form1", "t.Inner:"}));
  EXPECT_FALSE(binding.ObjectOf(code, code.find("x"), 6, 9));
}

// Blocks written from the block around them ("With .Child") take their type from it, however
// deep they nest; a member the type does not declare leaves the blocks inside it untyped.
TEST_F(MemberBindingTest, ABlockWrittenFromItsOuterBlockTakesItsTypeFromIt) {
  auto cm = Module({"Sub A(ByVal t As clsTree)",  // 1
                    "    With t",                 // 2
                    "        .Go",                // 3 clsTree
                    "        With .Child",        // 4
                    "            .Go",            // 5 clsNode
                    "            With .Child",    // 6
                    "                .Go",        // 7 clsNode
                    "                .Leaf.Go",   // 8 clsLeaf
                    "                With .Gone", // 9
                    "                    .Go",    // 10 unknown
                    "                    With .Child", // 11
                    "                        .Go",     // 12 unknown
                    "                    End With",    // 13
                    "                End With",        // 14
                    "                .Go",             // 15 clsNode
                    "            End With",            // 16
                    "        End With",                // 17
                    "        .Go",                     // 18 clsTree
                    "    End With",                    // 19
                    "End Sub"});
  const ModuleDeclarations declarations(*cm);
  const MemberBinding binding(
      *cm, "modSelf",
      DeclaredIn(declarations),
      nullptr,
      [](std::string_view type, std::string_view member) -> std::optional<std::string> {
        if (vb::IEquals(member, "Child")) return std::string("clsNode");
        if (vb::IEquals(type, "clsNode") && vb::IEquals(member, "Leaf")) return std::string("clsLeaf");
        return std::nullopt;
      });
  const struct {
    long line;
    const char* type;
  } cases[] = {{3, "clsTree"}, {5, "clsNode"}, {7, "clsNode"}, {8, "clsLeaf"}, {10, ""},
               {12, ""},       {15, "clsNode"}, {18, "clsTree"}};
  for (const auto& c : cases) {
    const std::string code = cm->Lines(c.line, 1);
    const std::size_t at = code.rfind("Go");
    const auto object = binding.ObjectOf(code, at, c.line, static_cast<long>(at) + 1);
    ASSERT_TRUE(object) << c.line;
    EXPECT_TRUE(object->throughWith) << c.line;
    EXPECT_EQ(object->type, c.type) << c.line;
    EXPECT_EQ(object->headType, "clsTree") << c.line;
  }
  EXPECT_EQ(binding.With().ObjectAt(12, 25).value_or("-"), "t.Child.Child.Gone.Child");
}

}  // namespace
}  // namespace qv::test
