// The typed collections of the code model: keyed Add, Item, Count, Remove and iteration, and the
// records' shared nested collections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codemodel/colConsts.h"
#include "codemodel/colEnums.h"
#include "codemodel/colEvents.h"
#include "codemodel/colParameters.h"
#include "codemodel/colProperties.h"
#include "codemodel/colReferences.h"
#include "codemodel/colUDTs.h"
#include "vbrt/errors/VbError.h"
#include "support/ErrorOf.h"

namespace qv {
namespace {

// Builds the typed collections directly, with no IDE or module text behind them, and checks what
// comes back by position, by key and by iteration. Add hands back the new record, so a test can
// inspect it at once or keep it after its collection is gone. Names flattens a collection into its
// records' names in iteration order, so one comparison checks both content and order.
template <class Col>
std::vector<std::string> Names(const Col& col) {
  std::vector<std::string> names;
  for (const auto& record : col) names.push_back(record->Name);
  return names;
}

using qvtest::ErrorOf;

TEST(CodeModelRecords, DuplicateKeyFailsAndKeepsTheFirst) {
  colMembers members;
  members.Add("A", "1", "k");
  // A refused Add must leave the collection as it was: the count stays 1 and "k" still answers
  // "1", not "2".
  EXPECT_EQ(ErrorOf([&] { members.Add("B", "2", "k"); }), vb::vbErrKeyAlreadyAssociated);
  EXPECT_EQ(ErrorOf([&] { members.Add("C", "3", "K"); }), vb::vbErrKeyAlreadyAssociated);  // keys ignore case
  ASSERT_EQ(members.Count(), 1);
  EXPECT_EQ(members.Item("k")->MemberValue, "1");
}

TEST(CodeModelRecords, EmptyKeysKeepEqualRecordsAndPositionsShiftOnRemove) {
  colConsts consts;
  EXPECT_EQ(consts.Count(), 0);
  EXPECT_TRUE(Names(consts).empty());
  consts.Add("X", "1", "Public");
  consts.Add("X", "1", "Public");
  consts.Add("Y", "2", "Private", "y");
  EXPECT_EQ(consts.Count(), 3);
  EXPECT_EQ(consts.Item(1)->Name, "X");
  EXPECT_EQ(consts(3)->Value, "2");
  // Positions start at 1 and close up: the second X moves from 2 to 1, and Y from 3 to 2.
  consts.Remove(1);
  EXPECT_EQ(Names(consts), (std::vector<std::string>{"X", "Y"}));
  consts.Remove("y");  // the key still finds the moved record
  EXPECT_EQ(consts.Count(), 1);
  // With one record left, 2 is just past the end and 0 just before the start. A bad position and
  // an unknown key raise different errors.
  EXPECT_EQ(ErrorOf([&] { consts.Item(2); }), vb::vbErrSubscriptOutOfRange);
  EXPECT_EQ(ErrorOf([&] { consts.Item(0); }), vb::vbErrSubscriptOutOfRange);
  EXPECT_EQ(ErrorOf([&] { consts.Remove("nope"); }), vb::vbErrInvalidProcedureCall);
}

TEST(CodeModelRecords, AddCopiesEveryArgumentIntoItsMember) {
  colParameters parameters;
  // Four different texts, so two arguments stored in each other's place would show.
  auto p = parameters.Add("n", "Integer", "ByVal", "Optional - 5");
  EXPECT_EQ(p->ParameterName, "n");
  EXPECT_EQ(p->ParameterType, "Integer");
  EXPECT_EQ(p->PassingType, "ByVal");
  EXPECT_EQ(p->ParameterOptional, "Optional - 5");

  colProperties properties;  // Add takes Name, Scope, VariableType, Definition
  auto prop = properties.Add("Caption", "Public", "String", "Property Get Caption() As String");
  EXPECT_EQ(prop->VariableType, "String");
  EXPECT_EQ(prop->Definition, "Property Get Caption() As String");

  colReferences references;
  EXPECT_EQ(references.Add("VBA", "6.0", "Visual Basic For Applications")->Version, "6.0");
}

TEST(CodeModelRecords, NestedCollectionsLiveAsLongAsAnyHolder) {
  std::shared_ptr<clsEnum> kept;
  auto members = std::make_shared<colMembers>();
  {
    colEnums enums;
    kept = enums.Add("Colours", "Public", members);
    // Red goes in after the enum record was made, so a record holding its own copy of the
    // collection would still be empty below.
    members->Add("Red", "1");
  }
  ASSERT_TRUE(kept->Members);
  EXPECT_EQ(kept->Members->Item(1)->Name, "Red");  // the same collection, seen through the record

  clsUDT bare;
  EXPECT_FALSE(bare.UDTMembers);  // none until set
  colEvents events;
  // A null nested collection is accepted and stays null, so a caller must test it before use.
  EXPECT_FALSE(events.Add("Changed", "Public", nullptr)->Parameters);
  colUDTs udts;
  EXPECT_EQ(udts.Add("Point", "Private", std::make_shared<colUDTMembers>())->Scope, "Private");
}

}  // namespace
}  // namespace qv
