// The Auto Coder from the Add-Ins menu: its options dialog, a handlers run with the existing
// handlers listed, and a headers run, each saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "QvideRun.h"
#include "QvideSettings.h"

namespace qvide::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The Auto Coder on the active module, headers only.
const std::string kHeadersOnly = "menu 1 Add-Ins \"A&uto Coder\"\n"
                                 "set frmAutoCoder.chkErrorHandlers 0\n"
                                 "set frmAutoCoder.chkProcedureHeaders 1\n"
                                 "click frmAutoCoder.cmdCreate\n";

long Count(const std::string& text, const std::string& part) {
  long n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(AutoCoderQvide, HandlersThenHeadersFromTheMenuAreSaved) {
  QvideRun run;
  Write(run.Work("Shop.vbp"), "Type=Exe\r\nClass=clsOrders; clsOrders.cls\r\nModule=modTotals; modTotals.bas\r\nName=\"Shop\"\r\n");
  Write(run.Work("clsOrders.cls"),
        "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\nAttribute VB_Name = \"clsOrders\"\r\n"
        "Option Explicit\r\n\r\nPublic Sub Save()\r\n    Debug.Print 1\r\nEnd Sub\r\n\r\nPublic Sub Load()\r\n"
        "    On Error Resume Next\r\n    Debug.Print 2\r\nEnd Sub\r\n\r\nPrivate Sub Check()\r\n    Debug.Print 3\r\nEnd Sub\r\n");
  Write(run.Work("modTotals.bas"),
        "Attribute VB_Name = \"modTotals\"\r\nOption Explicit\r\n\r\nPrivate Sub Foo()\r\nEnd Sub\r\n\r\n\r\n\r\n"
        "Public Function Total(ByVal a As Long, ByRef b As String) As Currency\r\nEnd Function\r\n");
  ASSERT_EQ(run.Run("", "Shop.vbp"), 0) << run.Err;

  ASSERT_EQ(run.Run("code clsOrders\n"
                    "menu 1 Add-Ins \"A&uto Coder\"\n"
                    "click frmAutoCoder.mnuFileAutoCoder\n"
                    "set frmAutoCoderOptions.chkNoteExistingErrorHandlers 1\n"
                    "set frmAutoCoderOptions.chkProcedureHeaders 0\n"
                    "click frmAutoCoderOptions.cmdOK\n"
                    "click frmAutoCoder.cmdCreate\n"
                    "clipboard\n"
                    "save\n",
                    "Shop.vbp"),
            0)
      << run.Err;
  EXPECT_THAT(run.Err, HasSubstr("show frmAutoCoder"));
  EXPECT_THAT(run.Err, HasSubstr("msgbox [Qorvanette] Load"));
  EXPECT_THAT(run.Out, HasSubstr("Load\r\n"));
  const std::string orders = ReadAll(run.Work("clsOrders.cls"));
  EXPECT_EQ(Count(orders, "On Error Goto errHandler"), 2);
  EXPECT_THAT(orders, HasSubstr("Public Sub Load()\r\n    On Error Resume Next\r\n    Debug.Print 2\r\nEnd Sub\r\n"));
  EXPECT_THAT(orders, Not(HasSubstr("'*  Name")));

  // The stored options now run headers only; three blank lines above Total become one.
  ASSERT_EQ(run.Run("code modTotals\n" + kHeadersOnly + "save\n", "Shop.vbp"), 0) << run.Err;
  const std::string totals = ReadAll(run.Work("modTotals.bas"));
  EXPECT_THAT(totals, HasSubstr("'*  Parameters   : a As Long, b As String\r\n'*  Returns      : Currency\r\n"));
  EXPECT_THAT(totals, HasSubstr("'*  Parameters   : None\r\n'*  Returns      : Nothing\r\n"));
  EXPECT_THAT(totals, HasSubstr("End Sub\r\n\r\n'****"));
  EXPECT_THAT(totals, Not(HasSubstr("VB_MODULE_NAME")));
}

// With the Called From field on, every header the run writes looks up its procedure's callers;
// the person sees one cancel window for the whole run, not one per procedure.
TEST(AutoCoderQvide, CalledFromHeadersShowOneCancelWindowPerRun) {
  QvideRun run;
  Write(run.Work("Shop.vbp"), "Type=Exe\r\nModule=modTotals; modTotals.bas\r\nName=\"Shop\"\r\n");
  Write(run.Work("modTotals.bas"),
        "Attribute VB_Name = \"modTotals\"\r\nOption Explicit\r\n\r\nPublic Sub A()\r\nEnd Sub\r\n\r\n"
        "Public Sub B()\r\n    A\r\nEnd Sub\r\n\r\nPublic Sub C()\r\n    B\r\nEnd Sub\r\n");
  ASSERT_EQ(run.Run("", "Shop.vbp"), 0) << run.Err;
  QvideSettings(run).Set("Options", "SCF29", "True");
  ASSERT_EQ(run.Run("code modTotals\n" + kHeadersOnly + "save\n", "Shop.vbp"), 0) << run.Err;
  EXPECT_EQ(Count(run.Err, "show frmCancelSearch\n"), 1) << run.Err;
  EXPECT_EQ(Count(run.Err, "hide frmCancelSearch\n"), 1) << run.Err;
  const std::string totals = ReadAll(run.Work("modTotals.bas"));
  EXPECT_THAT(totals, HasSubstr("Called From  : B\r\n")) << totals;
  EXPECT_THAT(totals, HasSubstr("Called From  : C\r\n")) << totals;
  EXPECT_THAT(run.Err, Not(HasSubstr("error "))) << run.Err;
}

// Error handlers over a read-only standard module: the module refuses its first change, the
// person is told once, whichever passes were chosen, and nothing changes.
TEST(AutoCoderQvide, AReadOnlyStandardModuleIsToldOnceAndStaysAsItWas) {
  QvideRun run;
  Write(run.Work("Shop.vbp"), "Type=Exe\r\nModule=modTotals; modTotals.bas\r\nName=\"Shop\"\r\n");
  const std::string totals = "Attribute VB_Name = \"modTotals\"\r\nOption Explicit\r\n\r\nPrivate Sub Foo()\r\n"
                             "End Sub\r\n\r\nPublic Function Total() As Currency\r\nEnd Function\r\n";
  Write(run.Work("modTotals.bas"), totals);
  fs::permissions(run.Work("modTotals.bas"), fs::perms::owner_write, fs::perm_options::remove);
  for (const char* headers : {"0", "1"}) {
    ASSERT_EQ(run.Run(std::string("code modTotals\n"
                                  "menu 1 Add-Ins \"A&uto Coder\"\n"
                                  "set frmAutoCoder.chkErrorHandlers 1\n"
                                  "set frmAutoCoder.chkProcedureHeaders ") +
                          headers +
                          "\n"
                          "click frmAutoCoder.cmdCreate\n"
                          "read frmAutoCoder.Visible\n"
                          "save\n",
                      "Shop.vbp"),
              0)
        << run.Err;
    EXPECT_EQ(Count(run.Err, "msgbox"), 1) << run.Err;
    EXPECT_THAT(run.Err, HasSubstr("msgbox [Qorvanette] Either the file modTotals is readonly or it's checked in "
                                   "within Source Code control. -> OK"));
    EXPECT_THAT(run.Err, Not(HasSubstr("error ")));
    EXPECT_EQ(run.Out, "True\n");  // the window stays, as after any refused run
    EXPECT_EQ(ReadAll(run.Work("modTotals.bas")), totals);
  }
}

// modMain's CountCalls is a Static Sub: both passes reach it under its own name, and a refreshed
// header names it as the new one did.
TEST(AutoCoderQvide, AStaticProcedureGetsItsHandlerAndKeepsItsNameInTheHeader) {
  QvideRun run(fs::path(QV_SHARED_FIXTURES) / "vb6");
  const std::string before = ReadAll(run.Work("App/modMain.bas"));
  ASSERT_THAT(before, HasSubstr("Public Static Sub CountCalls()"));
  ASSERT_EQ(run.Run("code modMain\n"
                    "menu 1 Add-Ins \"A&uto Coder\"\n"
                    "click frmAutoCoder.mnuFileAutoCoder\n"
                    "set frmAutoCoderOptions.chkUpdateHeaders 1\n"
                    "click frmAutoCoderOptions.cmdOK\n"
                    "set frmAutoCoder.chkErrorHandlers 1\n"
                    "set frmAutoCoder.chkProcedureHeaders 1\n"
                    "click frmAutoCoder.cmdCreate\n"
                    "save\n",
                    "App/App.vbp"),
            0)
      << run.Err;
  std::string main = ReadAll(run.Work("App/modMain.bas"));
  EXPECT_THAT(main, HasSubstr("'*  Name         : CountCalls\r\n"));
  EXPECT_THAT(main, HasSubstr("Public Static Sub CountCalls()\r\n\r\nOn Error Goto errHandler\r\n"));
  EXPECT_THAT(main, HasSubstr("Err.Source = Err.Source & vb_module_name & \".CountCalls\""));

  // The second run finds the headers and rebuilds them, a Friend procedure's under its own name too.
  ASSERT_EQ(run.Run("code modMain\n"
                    "menu 1 Add-Ins \"A&uto Coder\"\n"
                    "set frmAutoCoder.chkErrorHandlers 0\n"
                    "set frmAutoCoder.chkProcedureHeaders 1\n"
                    "click frmAutoCoder.cmdCreate\n"
                    "save\n",
                    "App/App.vbp"),
            0)
      << run.Err;
  main = ReadAll(run.Work("App/modMain.bas"));
  EXPECT_THAT(main, HasSubstr("'*  Name         : CountCalls\r\n"));
  EXPECT_THAT(main, Not(HasSubstr("Static  CountCalls")));
  EXPECT_THAT(main, HasSubstr("'*  Name         : DisplayName\r\n"));
  EXPECT_THAT(main, Not(HasSubstr("Friend  DisplayName")));
}

// The code lines of a module's file: neither comments nor blank, the file's own lines included.
std::vector<std::string> CodeLines(const std::string& file) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < file.size()) {
    std::size_t end = file.find("\r\n", at);
    if (end == std::string::npos) end = file.size();
    const std::string line = file.substr(at, end - at);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line[first] != '\'') lines.push_back(line);
    at = end + 2;
  }
  return lines;
}

// Every title's nearest Name field above it, within what follows the previous procedure's end.
std::vector<std::string> HeaderNames(const std::string& file) {
  std::vector<std::string> names;
  std::string name;
  std::size_t at = 0;
  while (at < file.size()) {
    std::size_t end = file.find("\r\n", at);
    if (end == std::string::npos) end = file.size();
    const std::string line = file.substr(at, end - at);
    if (line.rfind("'*  Name         : ", 0) == 0) name = line.substr(19);
    if (line.rfind("End ", 0) == 0) name.clear();
    if (line.rfind("Public Sub ", 0) == 0 || line.rfind("Public Function ", 0) == 0) names.push_back(name);
    at = end + 2;
  }
  return names;
}

// The file with the values of the Author and Date fields taken out: a refresh takes the Author
// from the name box and writes the Date again in the stored format, so only those may differ.
std::string WithoutAuthorAndDate(const std::string& file) {
  std::string kept;
  std::size_t at = 0;
  while (at < file.size()) {
    std::size_t end = file.find("\r\n", at);
    if (end == std::string::npos) end = file.size();
    std::string line = file.substr(at, end - at);
    for (const char* label : {"'*  Author       : ", "'*  Date         : "})
      if (line.rfind(label, 0) == 0) line = label;
    kept += line + "\r\n";
    at = end + 2;
  }
  return kept;
}

// Procedures written one under the other, the first header on the module's first line and one
// right under Option Explicit: each refresh rewrites a header where it stood and keeps its
// Description and Date. A header the first run writes new, directly under an end or on the
// module's first line, is laid out as a refresh lays it out, so the second run changes nothing
// but the refreshed fields, and the third nothing at all.
TEST(AutoCoderQvide, UpdateHeadersRunAgainKeepsEveryHeaderAboveItsOwnProcedure) {
  QvideRun qvide;
  const std::string rule = "'" + std::string(75, '*') + "\r\n";
  auto header = [&](const std::string& name, const std::string& description) {
    return rule + "'*  Name         : " + name + "\r\n'*  Description  : " + description +
           "\r\n'*  Date         : 01 Jan 2020\r\n" + rule;
  };
  Write(qvide.Work("Shop.vbp"), "Type=Exe\r\nModule=modTotals; modTotals.bas\r\nClass=clsOrders; clsOrders.cls\r\n"
                              "Module=modStock; modStock.bas\r\nName=\"Shop\"\r\n");
  const std::string totals = "Attribute VB_Name = \"modTotals\"\r\n" + header("A", "Adds them up") +
                             "Public Sub A()\r\n    Debug.Print 1\r\nEnd Sub\r\n" + header("B", "Counts them") +
                             "Public Sub B()\r\n    Debug.Print 2\r\nEnd Sub\r\n"
                             "Public Function C(ByVal x As Long) As Long\r\n    C = x\r\nEnd Function\r\n";
  const std::string orders = "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
                             "Attribute VB_Name = \"clsOrders\"\r\nOption Explicit\r\n" +
                             header("Save", "Saves the order") +
                             "Public Sub Save()\r\n    Debug.Print 3\r\nEnd Sub\r\n";
  const std::string stock = "Attribute VB_Name = \"modStock\"\r\nPublic Sub D()\r\n    Debug.Print 4\r\nEnd Sub\r\n"
                            "' E runs from the timer\r\nPublic Sub E()\r\nEnd Sub\r\n";
  Write(qvide.Work("modTotals.bas"), totals);
  Write(qvide.Work("clsOrders.cls"), orders);
  Write(qvide.Work("modStock.bas"), stock);
  const std::string& run = kHeadersOnly;
  const std::string script = "code modTotals\n"
                             "menu 1 Add-Ins \"A&uto Coder\"\n"
                             "click frmAutoCoder.mnuFileAutoCoder\n"
                             "set frmAutoCoderOptions.chkUpdateHeaders 1\n"
                             "click frmAutoCoderOptions.cmdOK\n"
                             "set frmAutoCoder.chkErrorHandlers 0\n"
                             "set frmAutoCoder.chkProcedureHeaders 1\n"
                             "click frmAutoCoder.cmdCreate\n"
                             "code clsOrders\n" + run + "code modStock\n" + run + "save\n";
  // The first run refreshes A, B and Save and writes the headers of C, D and E; the second
  // refreshes them all; the third finds nothing left to change.
  std::string totalsBefore, ordersBefore, stockBefore;
  for (int pass = 1; pass <= 3; ++pass) {
    ASSERT_EQ(qvide.Run(script, "Shop.vbp"), 0) << qvide.Err;
    EXPECT_THAT(qvide.Err, Not(HasSubstr("error "))) << pass;
    const std::string totalsNow = ReadAll(qvide.Work("modTotals.bas"));
    const std::string ordersNow = ReadAll(qvide.Work("clsOrders.cls"));
    const std::string stockNow = ReadAll(qvide.Work("modStock.bas"));
    EXPECT_EQ(CodeLines(totalsNow), CodeLines(totals)) << pass;
    EXPECT_EQ(CodeLines(ordersNow), CodeLines(orders)) << pass;
    EXPECT_EQ(CodeLines(stockNow), CodeLines(stock)) << pass;
    EXPECT_EQ(HeaderNames(totalsNow), (std::vector<std::string>{"A", "B", "C"})) << pass;
    EXPECT_EQ(HeaderNames(ordersNow), (std::vector<std::string>{"Save"})) << pass;
    EXPECT_EQ(HeaderNames(stockNow), (std::vector<std::string>{"D", "E"})) << pass;
    for (const char* kept : {"'*  Description  : Adds them up\r\n", "'*  Description  : Counts them\r\n",
                             "'*  Date         : 01 Jan 2020\r\n"})
      EXPECT_THAT(totalsNow, HasSubstr(kept)) << pass;
    // A comment of the user's that opens E's range stays, beside E's header, refreshed or not.
    EXPECT_THAT(stockNow, HasSubstr("End Sub\r\n' E runs from the timer\r\n")) << pass;
    EXPECT_THAT(ordersNow, HasSubstr("Option Explicit\r\n\r\n" + rule + "'*  Name         : Save\r\n"
                                     "'*  Description  : Saves the order\r\n"))
        << pass;
    if (pass == 2) {
      EXPECT_EQ(WithoutAuthorAndDate(totalsNow), WithoutAuthorAndDate(totalsBefore));
      EXPECT_EQ(WithoutAuthorAndDate(ordersNow), WithoutAuthorAndDate(ordersBefore));
      EXPECT_EQ(WithoutAuthorAndDate(stockNow), WithoutAuthorAndDate(stockBefore));
    }
    if (pass == 3) {
      EXPECT_EQ(totalsNow, totalsBefore);
      EXPECT_EQ(ordersNow, ordersBefore);
      EXPECT_EQ(stockNow, stockBefore);
    }
    totalsBefore = totalsNow;
    ordersBefore = ordersNow;
    stockBefore = stockNow;
  }
}

// An interface class written with one-line procedures: every procedure keeps its kind and gets its
// own header, the one-line ones no handler and a line in the run's report, and no run shows an
// error window or changes a code line; the second run refreshes headers only.
TEST(AutoCoderQvide, OneLineProceduresOfAnInterfaceGetTheirOwnHeadersAndNoErrorWindow) {
  QvideRun qvide;
  Write(qvide.Work("Shop.vbp"), "Type=Exe\r\nClass=IReader; IReader.cls\r\nName=\"Shop\"\r\n");
  const std::string reader =
      "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\nAttribute VB_Name = \"IReader\"\r\n"
      "Option Explicit\r\n\r\nPublic Sub Reset(): End Sub\r\nPublic Function Total() As Long: End Function\r\n"
      "Public Sub CloseReader(ByVal Force As Boolean): End Sub\r\nPublic Property Get Count() As Long: End Property\r\n"
      "\r\nPublic Function Work() As Long\r\n    Work = 1\r\nEnd Function\r\n";
  Write(qvide.Work("IReader.cls"), reader);
  const std::string script = "code IReader\nmenu 1 Add-Ins \"A&uto Coder\"\n"
                             "click frmAutoCoder.mnuFileAutoCoder\n"
                             "set frmAutoCoderOptions.chkUpdateHeaders 1\n"
                             "click frmAutoCoderOptions.cmdOK\n"
                             "set frmAutoCoder.chkErrorHandlers 1\n"
                             "set frmAutoCoder.chkProcedureHeaders 1\n"
                             "click frmAutoCoder.cmdCreate\nsave\n";
  std::string before;
  for (int pass = 1; pass <= 2; ++pass) {
    ASSERT_EQ(qvide.Run(script, "Shop.vbp"), 0) << qvide.Err;
    EXPECT_THAT(qvide.Err, Not(HasSubstr("\nerror "))) << pass;
    EXPECT_THAT(qvide.Err, HasSubstr("they were left as they were:\\n\\nReset\\nTotal\\nCloseReader\\n -> OK")) << pass;
    const std::string now = ReadAll(qvide.Work("IReader.cls"));
    EXPECT_EQ(HeaderNames(now), (std::vector<std::string>{"Reset", "Total", "CloseReader", "Work"})) << now;
    for (const char* kept : {"\r\nPublic Sub Reset(): End Sub\r\n", "\r\nPublic Function Total() As Long: End Function\r\n",
                             "\r\nPublic Sub CloseReader(ByVal Force As Boolean): End Sub\r\n"
                             "Public Property Get Count() As Long: End Property\r\n"})
      EXPECT_THAT(now, HasSubstr(kept)) << pass;
    EXPECT_EQ(Count(now, "On Error Goto errHandler"), 1) << now;
    EXPECT_THAT(now, HasSubstr("typename(Me) & \".Work\""));
    EXPECT_THAT(now, Not(HasSubstr("Exit Sub")));
    if (pass == 2) { EXPECT_EQ(WithoutAuthorAndDate(now), WithoutAuthorAndDate(before)); }
    before = now;
  }
}

// A title written in both branches of an #If block, each with its attribute line: both titles
// keep their attributes right under them, and one On Error goes below the #End If, for both builds.
TEST(AutoCoderQvide, ATitleInBothBranchesOfAnIfBlockGetsOneHandlerBelowTheBlock) {
  const std::string titles =
      "#If VBA7 Then\r\nPublic Function F() As LongPtr\r\nAttribute F.VB_Description = \"d\"\r\n#Else\r\n"
      "Public Function F() As Long\r\nAttribute F.VB_Description = \"d\"\r\n#End If\r\n";
  const std::string cls = "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\nAttribute VB_Name = \"clsHook\"\r\n"
                          "Option Explicit\r\n\r\n" + titles + "F = 1\r\nEnd Function\r\n";
  const std::string autoCoder = "code clsHook\nmenu 1 Add-Ins \"A&uto Coder\"\n"
                                "set frmAutoCoder.chkErrorHandlers 1\nset frmAutoCoder.chkProcedureHeaders 0\n"
                                "click frmAutoCoder.cmdCreate\nsave\n";
  const std::string show = "code clsHook\nselect 8 1\nmenu 15 \"Pr&oc. Re-Coder\" \"&Standard Errors\" \"&Show\"\nsave\n";
  for (const std::string& script : {autoCoder, show}) {
    QvideRun run;
    Write(run.Work("Shop.vbp"), "Type=Exe\r\nClass=clsHook; clsHook.cls\r\nName=\"Shop\"\r\n");
    Write(run.Work("clsHook.cls"), cls);
    ASSERT_EQ(run.Run("", "Shop.vbp"), 0) << run.Err;
    ASSERT_EQ(run.Run(script, "Shop.vbp"), 0) << run.Err;
    EXPECT_THAT(run.Err, Not(HasSubstr("\nerror ")));
    const std::string now = ReadAll(run.Work("clsHook.cls"));
    EXPECT_THAT(now, HasSubstr(titles + "\r\nOn Error Goto errHandler\r\n\r\nF = 1\r\n\r\nExit Function\r\n")) << now;
    EXPECT_EQ(Count(now, "On Error"), 1) << now;
  }
}

}  // namespace
}  // namespace qvide::testing
