// The module parser over the declarations section: Enum and Type blocks, events with their
// parameters, and the scope and value of constants.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodeModelFixture.h"
#include "codemodel/modAutoDocumentor.h"

namespace qv::test {
namespace {

using ModuleParser = CodeModelTest;

// Reads one field of each record in collection order, so a single comparison against a literal
// list checks count, order and values together. Field is a pointer to data member such as
// &clsMember::Name, and the records are pointer-like, hence the dereference before .*.
template <class Col, class Field>
std::vector<std::string> Column(const Col& col, Field field) {
  std::vector<std::string> out;
  for (const auto& record : col) out.push_back((*record).*field);
  return out;
}

TEST_F(ModuleParser, EnumBlocksGiveTheirMembersNameAndScope) {
  auto cm = Module({
      "Option Explicit",
      "Public Enum Colours",
      "    Red = 1",
      "    Green ' the second",
      "    ' a comment line",
      "",
      "    Blue",
      "End Enum",
      "Enum Plain ' note",
      "    A = 2 ' two",
      "End Enum",
      "Private Enum Empty",
      "End Enum",
      "Public Enum Unfinished",
      "    X = 1",
      "Private mlngValue As Long",
      "Sub Main()",
      "End Sub",
      "Public Enum AfterDeclarations",
      "    Z",
      "End Enum",
  });
  auto enums = GetEnums(*cm);
  ASSERT_TRUE(enums);
  // Five Enum blocks are written but only Colours, Plain and Empty are listed. Unfinished meets a
  // variable and a procedure before any End Enum of its own, and AfterDeclarations stands below a
  // procedure, outside the declarations section.
  ASSERT_EQ(enums->Count(), 3);

  auto colours = enums->Item(1);
  EXPECT_EQ(colours->Name, "Colours");
  EXPECT_EQ(colours->Scope, "Public");
  ASSERT_TRUE(colours->Members);
  EXPECT_EQ(Column(*colours->Members, &clsMember::Name), (std::vector<std::string>{"Red", "Green", "Blue"}));
  // With no "=" on the line, the value is whatever follows the name: Green gets its comment, Blue
  // gets an empty string. The comment line and the blank line between them add no entry.
  EXPECT_EQ(Column(*colours->Members, &clsMember::MemberValue), (std::vector<std::string>{"1", "' the second", ""}));

  auto plain = enums->Item(2);
  EXPECT_EQ(plain->Name, "Plain");  // a comment on the title is not part of the name
  // A title without a scope word reads as "Private" here, and so does a bare Type title; events
  // without one read as "Public".
  EXPECT_EQ(plain->Scope, "Private");
  EXPECT_EQ(plain->Members->Item(1)->MemberValue, "2 ' two");

  EXPECT_EQ(enums->Item(3)->Scope, "Private");
  // A block without members still has a Members collection, with a count of 0 rather than a null
  // pointer, so callers can loop over it without a check.
  ASSERT_TRUE(enums->Item(3)->Members);
  EXPECT_EQ(enums->Item(3)->Members->Count(), 0);
  // The block that is never closed is passed over silently: leaving it out of the list is not an
  // error that reaches the reporter.
  EXPECT_TRUE(reports.empty());
}

TEST_F(ModuleParser, TypeBlocksKeepBoundsLengthsAndComments) {
  auto cm = Module({
      "Private Type tPoint",
      "    Name As String * 20 ' fixed",
      "    Values(1 To 3) As Double",
      "    ' a note",
      "End Type",
      "Type tBare",
      "End Type",
      "Public Type tOpen",
      "    Y As Long",
      "Public Sub Main()",
      "End Sub",
  });
  auto udts = GetUDTs(*cm);
  ASSERT_TRUE(udts);
  // tOpen runs into a procedure before any End Type, so two of the three types are listed, the
  // same rule as for an unfinished Enum.
  ASSERT_EQ(udts->Count(), 2);
  auto point = udts->Item(1);
  EXPECT_EQ(point->Name, "tPoint");
  EXPECT_EQ(point->Scope, "Private");
  // The name is all that stands before " As ", so array bounds stay with it: "Values(1 To 3)".
  // Unlike in an Enum, a comment line inside a Type is kept as a record, with the comment as its
  // name and an empty type.
  EXPECT_EQ(Column(*point->UDTMembers, &clsUDTMember::Name),
            (std::vector<std::string>{"Name", "Values(1 To 3)", "' a note"}));
  // The type is all that follows " As ", so the fixed length and the trailing comment both remain:
  // "String * 20 ' fixed".
  EXPECT_EQ(Column(*point->UDTMembers, &clsUDTMember::MemberType),
            (std::vector<std::string>{"String * 20 ' fixed", "Double", ""}));
  EXPECT_EQ(udts->Item(2)->Scope, "Private");
  EXPECT_EQ(udts->Item(2)->UDTMembers->Count(), 0);
  EXPECT_TRUE(reports.empty());
}

// A title's name is the declared name whatever follows it on the line, for both block kinds;
// comments behind member lines stay with the value or type.
TEST_F(ModuleParser, TitleNamesLeaveTrailingCommentsAndStatementsOut) {
  // The titles end their names in three ways: at a space, at a colon (eSizes:) and at an
  // apostrophe with no space before it (eBare'tight). The first comment also holds a colon and a
  // comma, which must not be taken for the end of a statement or a list.
  auto cm = Module({
      "Public Enum eColors ' warm ones: red, amber",
      "    Red = 1 ' first",
      "End Enum",
      "Private Enum eSizes: Rem small to large",
      "    Small",
      "End Enum",
      "Enum eBare'tight",
      "End Enum",
      "Public Type tPoint ' in twips",
      "    X As Long ' across",
      "End Type",
      "Type tSpan: Rem a range",
      "    First As Long",
      "End Type",
  });
  auto enums = GetEnums(*cm);
  ASSERT_TRUE(enums);
  EXPECT_EQ(Column(*enums, &clsEnum::Name), (std::vector<std::string>{"eColors", "eSizes", "eBare"}));
  EXPECT_EQ(Column(*enums, &clsEnum::Scope), (std::vector<std::string>{"Public", "Private", "Private"}));
  EXPECT_EQ(enums->Item(1)->Members->Item(1)->Name, "Red");
  EXPECT_EQ(enums->Item(1)->Members->Item(1)->MemberValue, "1 ' first");
  // Only Small counts; the Rem statement behind the title's colon does not become a first member.
  EXPECT_EQ(enums->Item(2)->Members->Count(), 1);

  auto udts = GetUDTs(*cm);
  ASSERT_TRUE(udts);
  EXPECT_EQ(Column(*udts, &clsUDT::Name), (std::vector<std::string>{"tPoint", "tSpan"}));
  EXPECT_EQ(udts->Item(1)->UDTMembers->Item(1)->Name, "X");
  EXPECT_EQ(udts->Item(1)->UDTMembers->Item(1)->MemberType, "Long ' across");
  EXPECT_TRUE(reports.empty());
}

// The #If lines of a block choose which member lines compile; they are no members. An Enum
// member written in each branch is one member, the first one listed.
TEST_F(ModuleParser, DirectiveLinesInsideABlockAreNoMembers) {
  auto cm = Module({"Private Enum eLocal", "    Alpha = 1", "#If Win64 Then", "    Beta = 2", "#ElseIf Mac Then",
                    "    beta = 4 ' mac", "#Else", "    Beta = 3", "#End If", "End Enum", "Private Type tHandle",
                    "#If Win64 Then", "    h As LongPtr", "#Else", "    h As Long", "#End If", "End Type"});
  auto enums = GetEnums(*cm);
  ASSERT_TRUE(enums);
  // VB names ignore letter case, so "beta" in the #ElseIf branch is the same member as "Beta". The
  // first spelling and its value "2" stay; "4 ' mac" and "3" are dropped.
  EXPECT_EQ(Column(*enums->Item(1)->Members, &clsMember::Name), (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(Column(*enums->Item(1)->Members, &clsMember::MemberValue), (std::vector<std::string>{"1", "2"}));
  auto udts = GetUDTs(*cm);
  ASSERT_TRUE(udts);
  // Type fields are not merged the way Enum members are: h is listed once for each branch that
  // declares it.
  EXPECT_EQ(Column(*udts->Item(1)->UDTMembers, &clsUDTMember::Name), (std::vector<std::string>{"h", "h"}));
  EXPECT_TRUE(reports.empty());
}

// A comment line inside an Enum block is no member, whatever it holds: a commented-out member, a
// note with a colon, a Rem, a comment continued onto the next line.
TEST_F(ModuleParser, CommentLinesInsideAnEnumAreNoMembers) {
  auto cm = Module({"Public Enum eGroup", "    GP_New = 0", "    ' GP_Old = 1", "'Ignore : X = 1", "    Rem GP_Gone = 2",
                    "    ' two lines _", "      GP_Twice = 3", "    GP_Last = 4", "End Enum"});
  auto enums = GetEnums(*cm);
  ASSERT_TRUE(enums);
  // GP_Twice = 3 looks like a member, but the comment line above ends in " _" and so runs on over
  // it. The colon in the 'Ignore line starts no new statement either, since it lies inside the
  // comment.
  EXPECT_EQ(Column(*enums->Item(1)->Members, &clsMember::Name), (std::vector<std::string>{"GP_New", "GP_Last"}));
  EXPECT_TRUE(reports.empty());
}

// Calls the four line helpers directly on plain strings; they need no module, so this is a TEST
// without the fixture. Each line goes through both the Enum and the Type pair, including lines
// that fit only one of them.
TEST(ModuleParserLines, MemberRules) {
  struct Case {
    const char* line;
    const char* enumName;
    const char* enumValue;
    const char* udtName;
    const char* udtType;
  };
  // The Enum pair splits at "=", or at the apostrophe when there is no "="; the Type pair splits
  // at " As ". The first line thus gives "Red" and "&HFF ' note" as an Enum member, while as a
  // Type member, having no " As ", it is all name with an empty type. Outer blanks are trimmed in
  // both.
  const Case cases[] = {
      {"  Red = &HFF ' note ", "Red", "&HFF ' note", "Red = &HFF ' note", ""},
      {"Green 'second", "Green", "'second", "Green 'second", ""},
      {"Blue", "Blue", "", "Blue", ""},
      {"' only a comment", "", "' only a comment", "' only a comment", ""},
      {"Items() As Variant", "Items() As Variant", "", "Items()", "Variant"},
  };
  for (const Case& c : cases) {
    // The cases share the same four checks, so the trace is what names the failing line.
    SCOPED_TRACE(c.line);
    EXPECT_EQ(GetEnumName(c.line), c.enumName);
    EXPECT_EQ(GetEnumValue(c.line), c.enumValue);
    EXPECT_EQ(GetUDTName(c.line), c.udtName);
    EXPECT_EQ(GetUDTType(c.line), c.udtType);
  }
}

// A declaration without a list or with a comment behind it stays within its own statement, and
// underscores in parameter names are kept; only a " _" continuation is removed.
TEST_F(ModuleParser, EventsReadOneLogicalLineEach) {
  auto cm = Component(
                {
                    "Option Explicit",
                    "Public Event Changed(ByVal x As Long, y As String)",
                    "Event Ping ' no list",
                    "Private Event Moved_To(ByVal new_left As Single) ' trailing comment",
                    "Public Event Spread(ByVal a As Long, _",
                    "    ByVal b_2 As Long)",
                    "Event Cleared()",
                    "Private mlngX As Long",
                },
                vbide::vbext_ct_ClassModule)
                ->CodeModule();
  auto events = GetEvents(*cm);
  ASSERT_TRUE(events);
  // Spread takes up two physical lines but is one event, and the variable at the end is none: five
  // in all.
  ASSERT_EQ(events->Count(), 5);
  EXPECT_EQ(Column(*events, &clsEvent::Name),
            (std::vector<std::string>{"Changed", "Ping", "Moved_To", "Spread", "Cleared"}));
  // An event without a scope word is "Public", VB's default for events; Ping and Cleared show it.
  EXPECT_EQ(Column(*events, &clsEvent::Scope),
            (std::vector<std::string>{"Public", "Public", "Private", "Public", "Public"}));

  auto changed = events->Item(1)->Parameters;
  ASSERT_TRUE(changed);
  ASSERT_EQ(changed->Count(), 2);
  EXPECT_EQ(changed->Item(1)->ParameterName, "x");
  EXPECT_EQ(changed->Item(1)->ParameterType, "Long");
  EXPECT_EQ(changed->Item(1)->PassingType, "ByVal");
  EXPECT_EQ(changed->Item(2)->ParameterName, "y");
  EXPECT_EQ(changed->Item(2)->ParameterType, "String");
  // y has no passing word, so the parser fills in VB's default, ByRef. A missing Optional, in
  // contrast, leaves its field empty.
  EXPECT_EQ(changed->Item(2)->PassingType, "ByRef");
  EXPECT_EQ(changed->Item(2)->ParameterOptional, "");

  // No list at all (Ping) and an empty list (Cleared) give the same result, a collection with a
  // count of 0 and not null.
  EXPECT_EQ(events->Item(2)->Parameters->Count(), 0);
  EXPECT_EQ(Column(*events->Item(3)->Parameters, &clsParameter::ParameterName), (std::vector<std::string>{"new_left"}));
  EXPECT_EQ(Column(*events->Item(4)->Parameters, &clsParameter::ParameterName), (std::vector<std::string>{"a", "b_2"}));
  EXPECT_EQ(events->Item(5)->Parameters->Count(), 0);
  EXPECT_TRUE(reports.empty());

  // The line number is passed in and handed back. Lines count from 1, so Event Spread starts on 5,
  // and its one continuation moves the variable to 6; a caller stepping through the module can go
  // on from there.
  long line = 5;
  auto spread = GetEventProcedureParameters(*cm, "Spread", line);
  EXPECT_EQ(line, 6);  // left on the declaration's last line
  ASSERT_TRUE(spread);
  EXPECT_EQ(spread->Item(2)->ParameterType, "Long");
}

TEST_F(ModuleParser, AnEventLocationPastTheModuleIsReported) {
  auto cm = Module({"Event Ping()"});
  long line = 9;
  EXPECT_FALSE(GetEventProcedureParameters(*cm, "Ping", line));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_THAT(reports[0], ::testing::EndsWith(".modAutoDocumentor.GetEventProcedureParameters"));
  ASSERT_EQ(docData.size(), 1u);
  // The report's data carries the arguments as the routine got them, name first and then line,
  // together with the code it was working on.
  EXPECT_EQ(docData[0].Parameters, "strMemberName - Ping lngLineNo - 9");
  EXPECT_EQ(docData[0].ModCode, "Event Ping()");
}

TEST_F(ModuleParser, ConstantsScopeAndValue) {
  auto cm = Module({
      "Option Explicit",
      "Public Const MAX_ITEMS = 100 ' the limit",
      "Const A = 1, B = 2",
      "Private Const GREETING = \"Hello\" & \" world\"",
      "Private Const QUOTED = \"say \"\"hi\"\" now\"",
      "Global Const G = 5",
      "Public Const TYPED As Long = 7 ' typed",
      "Private Const JOINED = \"a\" & _",
      "    \"b\"",
      "Private Const AFTER = 3",
      "Private Const APOS = \"it's\" ' quoted apostrophe",
  });
  struct Expected {
    const char* name;
    const char* scope;
    const char* value;
  };
  // The entries stand in the order in which Members() lists the constants, since the loop below
  // pairs them by position. A and B share one line, so the name must pick the value there. String
  // parts joined by & come back without quotes and as one text, also across a continuation: "a" &
  // _ "b" gives ab. The apostrophe in it's is inside quotes and starts no comment.
  const Expected expected[] = {
      {"MAX_ITEMS", "Public", "100"},
      {"A", "Private", "1"},
      {"B", "Private", "2"},
      {"GREETING", "Private", "Hello world"},
      {"QUOTED", "Private", "say "},  // a doubled quote ends the value
      {"G", "", "5"},
      {"TYPED", "Public", "Public Const TYPED As Long = 7"},
      {"JOINED", "Private", "ab"},
      {"AFTER", "Private", "3"},  // read at its own line, though a declaration above is continued
      {"APOS", "Private", "it's"},
  };
  std::size_t seen = 0;
  for (const vbide::Member& member : cm->Members()) {
    if (member.Type() != vbide::vbext_mt_Const) continue;
    // Stops the test before an unexpected extra constant would index past the end of the array.
    ASSERT_LT(seen, std::size(expected));
    const Expected& e = expected[seen++];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(member.Name(), e.name);
    EXPECT_EQ(GetConstantsScope(*cm, member, member.CodeLocation()), e.scope);
    EXPECT_EQ(GetConstantsValue(*cm, member, member.CodeLocation()), e.value);
  }
  // The loop alone would pass if constants were missing from the list; this check catches too few.
  EXPECT_EQ(seen, std::size(expected));
  // Location 0: the line where the name first occurs as a whole word.
  EXPECT_EQ(GetConstantsValue(*cm, cm->Members().Item("AFTER"), 0), "3");
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace qv::test
