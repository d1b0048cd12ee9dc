// The attribute lines the code window hides under a procedure's title (the collection's default
// member Item, its enumerator NewEnum, the described default property Name) survive every command
// that rewrites the title: each command runs through qvide on a copy of the sample group, and the
// saved files must hold the same attribute lines, byte for byte, each still under its own title.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "QvideRun.h"
#include "QvideSettings.h"
#include "vbrt/runtime/Strings.h"

namespace qvide::testing {
namespace {

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";
const std::vector<std::string> kFiles = {"App/colCustomers.cls", "App/clsCustomer.cls"};

// Code window lines of the copy (the attribute lines are not counted): colCustomers has Add's
// title on 5 and a line of it on 7, Item's title on 18 and body on 19, NewEnum's on 30 and 31;
// clsCustomer has the comment above Name on 11, its title on 12 and body on 13.
const std::string kRaiseOnAll =
    "code colCustomers\n"
    "select 31 1\nmenu 15 \"Pr&oc. Re-Coder\" \"&Standard Errors\" \"&Raise\"\n"
    "select 19 1\nmenu 15 \"Pr&oc. Re-Coder\" \"&Standard Errors\" \"&Raise\"\n"
    "code clsCustomer\n"
    "select 13 1\nmenu 15 \"Pr&oc. Re-Coder\" \"&Standard Errors\" \"&Raise\"\n"
    "save\n";

std::string OnAdd(const std::string& command) {
  return "code colCustomers\nselect 7 1\nmenu 15 \"Pr&oc. Re-Coder\" " + command + "\nsave\n";
}

const std::string kDefineLog =
    "menu 1 Add-Ins \"&Procedure Builder\"\n"
    "click frmProcedureBuilder.mnuManageErrors\n"
    "set frmCustomErrorHandlers.txtName Log\n"
    "click frmCustomErrorHandlers.cmdAdd\n"
    "set frmCustomErrorHandlers.txtError \"LogError Err, \"\n"
    "click frmCustomErrorHandlers.cmdAddElements\n"
    "click frmCustomErrorHandlers.cmdSave\n"
    "click frmCustomErrorHandlers.cmdClose\n"
    "close frmProcedureBuilder\n";

const std::string kAutoCoder =
    "code colCustomers\n"
    "menu 1 Add-Ins \"A&uto Coder\"\n"
    "set frmAutoCoder.chkErrorHandlers 1\n"
    "set frmAutoCoder.chkProcedureHeaders 1\n"
    "click frmAutoCoder.cmdCreate\n"
    "save\n";

const std::string kCases =
    "code colCustomers\n"
    "select 30 1 30 30\nmenu 15 \"Pr&oc. Re-Coder\" \"S&election Case\" \"&Lower\"\n"
    "select 18 5 19 13\nmenu 15 \"Pr&oc. Re-Coder\" \"S&election Case\" \"&Upper\"\n"
    "code clsCustomer\n"
    "select 12 8 12 30\nmenu 15 \"Pr&oc. Re-Coder\" \"S&election Case\" \"&Proper\"\n"
    "save\n";

// A selection without a comma comes back as it was.
const std::string kReverse =
    "code colCustomers\n"
    "select 30 8 30 26\nmenu 15 \"Pr&oc. Re-Coder\" M&isc. \"Re&verse String\"\n"
    "select 18 26 18 52\nmenu 15 \"Pr&oc. Re-Coder\" M&isc. \"Re&verse String\"\n"
    "code clsCustomer\n"
    "select 12 1 12 20\nmenu 15 \"Pr&oc. Re-Coder\" M&isc. \"Re&verse String\"\n"
    "save\n";

const std::string kSortLines =
    "code colCustomers\n"
    "select 30 1 31 1\nmenu 15 \"Pr&oc. Re-Coder\" M&isc. \"Sort &Lines\"\n"
    "select 18 1 19 1\nmenu 15 \"Pr&oc. Re-Coder\" M&isc. \"Sort &Lines\"\n"
    "code clsCustomer\n"
    "select 11 1 12 1\nmenu 15 \"Pr&oc. Re-Coder\" M&isc. \"Sort &Lines\"\n"
    "save\n";

const std::string kSplit = "code colCustomers\nselect 5 40\nmenu 15 \"Pr&oc. Re-Coder\" M&isc. \"&Split Line\"\nsave\n";
const std::string kJoin = "code colCustomers\nselect 5 1\nmenu 15 \"Pr&oc. Re-Coder\" M&isc. \"&Join Lines\"\nsave\n";
const std::string kSplitThenJoin =
    "code colCustomers\nselect 5 40\nmenu 15 \"Pr&oc. Re-Coder\" M&isc. \"&Split Line\"\n"
    "select 5 1\nmenu 15 \"Pr&oc. Re-Coder\" M&isc. \"&Join Lines\"\nsave\n";

// Over the whole class: the commented-out titles keep their attribute lines for the way back.
const std::string kCommentThenUncomment =
    "code colCustomers\n"
    "select 1 1 40 1\nmenu 15 \"Pr&oc. Re-Coder\" &Comments \"&Comment Block\"\n"
    "select 1 1 40 1\nmenu 15 \"Pr&oc. Re-Coder\" &Comments \"U&ncomment Block\"\n"
    "save\n";
const std::string kNumbersBothWays =
    "code colCustomers\n"
    "select 1 1 40 1\nmenu 15 \"Pr&oc. Re-Coder\" M&isc. \"Add Line &Numbers\"\n"
    "select 1 1 40 1\nmenu 15 \"Pr&oc. Re-Coder\" M&isc. \"&Remove Line Numbers\"\n"
    "save\n";
const std::string kMoveDims = "code colCustomers\nselect 7 1\nmenu 15 \"Pr&oc. Re-Coder\" M&isc. \"&Move Declarations\"\nsave\n";

struct Case {
  const char* name;
  std::vector<std::string> scripts;  // one qvide run each
  std::vector<std::string> changed;  // text each run's saved colCustomers must hold; "": no file changes
};

const std::vector<Case> kCasesTable = {
    {"Raise handler", {kRaiseOnAll}, {"Exit Property"}},
    {"Show handler", {OnAdd("\"&Standard Errors\" \"&Show\"")}, {"With frmVBError"}},
    {"Next handler", {OnAdd("\"&Standard Errors\" \"&Next\"")}, {"On Error Resume next"}},
    {"Blank handler", {OnAdd("\"&Standard Errors\" \"&Blank\"")}, {"Exit Function"}},
    {"Custom handler", {kDefineLog, OnAdd("\"Custo&m Errors\" \"Log\"")}, {"", "LogError Err, Add"}},
    {"Auto Coder", {kAutoCoder}, {"Exit Function"}},
    {"Selection case", {kCases}, {"PROPERTY GET ITEM"}},
    {"Reverse String", {kReverse}, {""}},
    {"Sort Lines", {kSortLines}, {""}},
    {"Split Line, saved, then Join Lines", {kSplit, kJoin}, {"String, _\r\n", "String, Optional"}},
    {"Split Line then Join Lines", {kSplitThenJoin}, {""}},
    {"Comment Block then Uncomment Block", {kCommentThenUncomment}, {""}},
    {"Add then Remove Line Numbers", {kNumbersBothWays}, {""}},
    {"Move Declarations", {kMoveDims}, {"\r\n\r\nDim objNew As clsCustomer\r\n\r\n"}},
};

// The copy's Add carries a description too, for the commands that leave properties alone.
std::string WithDescribedAdd(std::string text) {
  const std::string title = "As clsCustomer\r\n    Dim objNew";
  return text.replace(text.find(title), title.size(),
                      "As clsCustomer\r\nAttribute Add.VB_Description = \"Adds a customer\"\r\n    Dim objNew");
}

// The member attribute lines of a file, each with its break.
std::vector<std::string> AttributeLines(const std::string& file) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; (at = file.find("\nAttribute ", at)) != std::string::npos;) {
    const std::size_t end = file.find('\n', at + 1);
    const std::string line = file.substr(at + 1, end - at);
    if (line.find('.') < line.find('=')) lines.push_back(line);
    at = end;
  }
  return lines;
}

// Where an attribute line of a member is not right below that member's whole statement.
std::string Misplaced(const std::string& file) {
  const std::vector<std::string> lines = vb::Split(file, "\r\n");
  auto continues = [](const std::string& l) { return l.size() >= 2 && l.compare(l.size() - 2, 2, " _") == 0; };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("Attribute ", 0) != 0 || lines[i].find('.') > lines[i].find('=')) continue;
    const std::string member = vb::UCase(lines[i].substr(10, lines[i].find('.') - 10));
    std::size_t last = i;
    while (last > 0 && lines[last - 1].rfind("Attribute ", 0) == 0) --last;
    if (last == 0 || continues(lines[last - 1])) return lines[i];
    std::size_t first = last - 1;
    while (first > 0 && continues(lines[first - 1])) --first;
    std::string statement;
    for (std::size_t k = first; k < last; ++k) statement += vb::UCase(lines[k]) + " ";
    if (statement.find(" " + member + "(") == std::string::npos && statement.find(" " + member + " AS") == std::string::npos)
      return lines[i];
  }
  return "";
}

TEST(AttributesQvide, CommandsThatRewriteATitleKeepItsAttributeLines) {
  for (const Case& c : kCasesTable) {
    SCOPED_TRACE(c.name);
    QvideRun run(kSample);
    const fs::path classFile = run.Work("App/colCustomers.cls");
    const std::string described = WithDescribedAdd(ReadAll(classFile));
    std::ofstream(classFile, std::ios::binary | std::ios::trunc) << described;
    std::vector<std::string> before;
    for (const std::string& f : kFiles) before.push_back(ReadAll(run.Work(f)));
    ASSERT_EQ(run.Run("", "Sample.vbg"), 0) << run.Err;
    const QvideSettings settings(run);
    // Proper case, Sort Lines, Split Line, Join Lines, the comment blocks, the line numbers and Move
    // Declarations on the code window's menu; lines over 40 characters split.
    for (const char* key : {"fgsdfg350sdfgsfg", "rtdhnty370sergkmujs", "edfdf392sdfgdfsg", "edfdfsdffgdfwwsdg",
                            "ERPrerg276sdk", "Prh277shtyadck", "sregsg745okfioasdfgsdfg", "ertertwert391ewrtwertwert",
                            "xkusg45336xdfg"})
      settings.Set("Options", key, "True");
    settings.Set("Options", "dsagfadsf3435sdf", "40");
    for (std::size_t r = 0; r < c.scripts.size(); ++r) {
      ASSERT_EQ(run.Run(c.scripts[r], "Sample.vbg"), 0) << run.Err;
      EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
      for (std::size_t f = 0; f < kFiles.size(); ++f) {
        const std::string now = ReadAll(run.Work(kFiles[f]));
        // A command that gives the code back as it was leaves the file as it was.
        if (c.changed[r].empty()) {
          EXPECT_EQ(now, before[f]) << kFiles[f] << " run " << r;
        } else if (f == 0) {
          EXPECT_NE(now.find(c.changed[r]), std::string::npos) << "run " << r << "\n" << now;
        }
        EXPECT_EQ(AttributeLines(now), AttributeLines(before[f])) << kFiles[f] << " run " << r << "\n" << now;
        EXPECT_EQ(Misplaced(now), "") << kFiles[f] << " run " << r << "\n" << now;
      }
    }
  }
}

}  // namespace
}  // namespace qvide::testing
