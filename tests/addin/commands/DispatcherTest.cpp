// The recoder's dispatcher: which routine a key runs, on what, and how its errors travel.
#include <gtest/gtest.h>

#include "RecoderTest.h"

namespace qv::test {
namespace {

using Lines = std::vector<std::string>;
using DispatcherTest = RecoderTest;

// Routine keys go in through RunRecoderCommand, and the outcome is read from a Services() hook
// that records its arguments, from the text of the pane's module, or from the reports list. Pane
// supplies both the code and the selection, and Dispatch leaves line, procedure and module open so
// that they have to come from that pane. The read-only error is tried twice: raised by a hook,
// where it must reach the caller, and met by editing keys on a locked module, where it must end as
// one message.
constexpr std::string_view kShowError = "CPRShErHaCo76";
constexpr std::string_view kUpperCase = "CPRUCTx85";

// -1, an empty procedure name and a null module leave the choice to the dispatcher. The module is
// a named variable because the dispatcher writes the one it used back into it.
void Dispatch(std::string_view key) {
  std::shared_ptr<vbide::CodeModule> cm;
  RunRecoderCommand(key, -1, "", cm);
}

TEST_F(DispatcherTest, ActivePaneGivesTheLineProcedureAndModule) {
  std::vector<std::string> calls;
  Services().Add_Show_Error_Code = [&](vbide::CodeModule& cm, std::string_view procedure, long line) {
    calls.push_back(cm.Name() + "|" + std::string(procedure) + "|" + std::to_string(line));
  };
  auto cm = Pane({"Option Explicit", "", "Sub A()", "    x = 1", "End Sub"}, 4, 3);
  std::shared_ptr<vbide::CodeModule> given;
  RunRecoderCommand(kShowError, -1, "", given);
  EXPECT_EQ(given, cm);
  pane->SetSelection(1, 1, 1, 1);
  Dispatch(kShowError);
  // Keys compare exactly: the same key in lower case runs nothing.
  Dispatch("cprsherhaco76");
  EXPECT_EQ(calls, (Lines{cm->Name() + "|A|4", cm->Name() + "||1"}));
  // A caller's own line, procedure and module are used as given.
  RunRecoderCommand(kShowError, 3, "B", given);
  EXPECT_EQ(calls.back(), cm->Name() + "|B|3");
}

TEST_F(DispatcherTest, WithoutACodePaneNothingRuns) {
  int calls = 0;
  Services().Add_Show_Error_Code = [&](vbide::CodeModule&, std::string_view, long) { ++calls; };
  auto cm = Module({"Sub A()", "End Sub"});
  RunRecoderCommand(kShowError, 1, "A", cm);
  Dispatch(kShowError);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(reports.empty());
}

TEST_F(DispatcherTest, RangeCommandsNeedASelectionOverSeveralLines) {
  const Lines lines{"b.x = 1", "a.x = 2", "c.y = 3"};
  for (std::string_view key : {"sdfg351sfghbyh4", "ewrqwrfdggfdg397gdsfgsfdgsf", "sdfgsdfgsdfg430esrgesrgse",
                               "rgweggsdf56gfds"}) {
    auto cm = Pane(lines, 1, 1, 1, 5);
    Dispatch(key);
    EXPECT_EQ(LinesOf(*cm), lines) << key;
  }
  // The same one-line selection is enough for a case command: columns 1 to 4 hold "b.x ", which
  // becomes "B.X ".
  auto cm = Pane(lines, 1, 1, 1, 5);
  Dispatch(kUpperCase);
  EXPECT_EQ(cm->Lines(1, 1), "B.X = 1");
  cm = Pane(lines, 1, 1, 3, 1);
  Dispatch("ewrqwrfdggfdg397gdsfgsfdgsf");
  EXPECT_EQ(LinesOf(*cm), (Lines{"a.x = 2", "b.x = 1", "c.y = 3"}));
}

TEST_F(DispatcherTest, ReadOnlyRefusalIsRaisedAgainAndOtherErrorsReported) {
  auto cm = Pane({"Sub A()", "End Sub"}, 1, 1);
  Services().Add_Show_Error_Code = [](vbide::CodeModule&, std::string_view, long) {
    vb::Raise(vb::vbErrReadOnlyComponent, "Builder");
  };
  try {
    Dispatch(kShowError);
    ADD_FAILURE() << "no error";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number, vb::vbErrReadOnlyComponent);
    EXPECT_EQ(e.Source, "Builder.Get_Name_Of_Current_Procedure");
    EXPECT_EQ(e.Description, ReadOnlyMessage(cm->Name()));
  }
  // Any other error number takes the second path: Dispatch returns normally, and the error lands
  // in reports with modVBIDEFunctions in its Source, which the re-raised one lacks.
  Services().Add_Show_Error_Code = [](vbide::CodeModule&, std::string_view, long) { vb::Raise(5, "Builder"); };
  Dispatch(kShowError);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Source, "Builder.modVBIDEFunctions.Get_Name_Of_Current_Procedure");
}

TEST_F(DispatcherTest, EveryEditingCommandLeavesAReadOnlyModuleAndSaysSo) {
  struct Case {
    std::string_view key;
    Lines lines;
    long line, column, endLine, endColumn;
  };
  // Each selection gives its command something to do, since unchanged text would otherwise prove
  // nothing. The range commands get two lines, because on one line they stop before touching the
  // module.
  const Case cases[] = {
      {"CPRLineComB81", {"x = 1"}, 1, 1, 1, 1},
      {"CPRLiComBlk82", {"x = 1"}, 1, 1, 1, 1},
      {"CPRCoBlo83", {"x = 1"}, 1, 1, 1, 1},
      {"CPRUncBl84", {"'x = 1"}, 1, 1, 1, 1},
      {"CPRUCTx85", {"x = 1"}, 1, 1, 1, 3},
      {"CPRLCet86", {"X = 1"}, 1, 1, 1, 3},
      {"sdfgsdfg355eafgesfg", {"x = 1"}, 1, 1, 1, 3},
      {"sf4gsd456fgasdf4g", {"F a, b"}, 1, 3, 1, 7},
      {"sdfg351sfghbyh4", {"a.b = 1", "a.c = 2"}, 1, 1, 2, 1},
      {"ewrqwrfdggfdg397gdsfgsfdgsf", {"b", "a"}, 1, 1, 2, 1},
      {"rgweggsdf56gfds", {"Sub A()", "x = 1", "y = 2", "End Sub"}, 2, 1, 3, 1},
      {"sdfgsdfgsdfg430esrgesrgse", {"10  x = 1", "20  y = 2"}, 1, 1, 2, 1},
      {"dskflgj456sdjfgsdflkjg", {"Sub A()", "x = 1", "Dim a", "End Sub"}, 2, 1, 2, 1},
  };
  for (const Case& c : cases) {
    auto cm = Pane(c.lines, c.line, c.column, c.endLine, c.endColumn);
    MakeReadOnly(*cm);
    // The refusal opens a message box, which needs an answer queued before the dispatch.
    driver.Button(vb::vbOK);
    transcript.clear();
    Dispatch(c.key);
    EXPECT_EQ(LinesOf(*cm), c.lines) << c.key;
    ASSERT_EQ(transcript.size(), 1u) << c.key;
    EXPECT_NE(transcript[0].find(ReadOnlyMessage(cm->Name())), std::string::npos) << c.key;
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(DispatcherTest, ToolKeysMapToTheirCommandKeys) {
  EXPECT_EQ(RecoderCommandKey("dghdf4hfghrbdfsb"), "CPRShErHaCo76");
  EXPECT_EQ(RecoderCommandKey("skldfjsd456fhasdkjlfhas456ksdfgludhfasd"), "sdkj5hasa6aa5sdf56asdfasdf");
  EXPECT_EQ(RecoderCommandKey("SPB35"), "");
}

}  // namespace
}  // namespace qv::test
