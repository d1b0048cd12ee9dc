// Files other editors write, end to end: each tool run on a project whose files start with a UTF-8
// byte-order mark, end their lines in CR alone or hold a lone CR inside a line, and on the same
// project as VB writes it. The tool shows the same, and every file comes out as the plain run's in
// its own shape.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "QvideRun.h"
#include "QvideSettings.h"
#include "vbrt/runtime/Strings.h"

namespace qvide::testing {
namespace {

using Files = std::map<std::string, std::string>;
using Values = std::vector<std::pair<std::string, std::string>>;

const std::string kMark = "\xEF\xBB\xBF";

struct Result {
  std::string out;
  Files files;
};

// One run of the script on the files, after a first run that writes the add-in's defaults and the
// settings the script needs.
Result RunOn(const Files& files, const Values& settings, const std::function<std::string(QvideRun&)>& script) {
  QvideRun run;
  for (const auto& [name, bytes] : files) std::ofstream(run.Work(name), std::ios::binary) << bytes;
  fs::create_directories(run.Work("out"));
  EXPECT_EQ(run.Run("", "P.vbp"), 0) << run.Err;
  for (const auto& [key, value] : settings) QvideSettings(run).Set("Options", key, value);
  EXPECT_EQ(run.Run(script(run), "P.vbp"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  return {run.Out, Snapshot(run.Work())};
}

std::function<std::string(QvideRun&)> Script(const std::string& text) {
  return [text](QvideRun&) { return text; };
}

const std::string kCodeMaintenance = "menu 1 Add-Ins \"Code Maintenance\"\nclick frmCodeMaintenance.cmdOK\nsave\n";

// Code Maintenance with one operation ticked, over the project or the module.
Values Maintenance(bool project, const std::string& moduleKey, const std::string& projectKey) {
  Values values = {{"SCM97nM164", "True"}, {"CMDT99", project ? "0" : "1"}};
  for (const char* key : {"CMMIC104", "CMMFC100", "CMMSP103", "CMMLN102", "CMPIC109", "CMPFC105", "CMPSP108", "CMPLN107"})
    values.emplace_back(key, "False");
  values.emplace_back(project ? projectKey : moduleKey, "True");
  return values;
}

const std::string kAttributes = "Attribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = False\r\n"
                                "Attribute VB_PredeclaredId = True\r\nAttribute VB_Exposed = False\r\n";
const std::string kCode = "Option Explicit\r\n\r\nPublic Sub Go()\r\nDim x As Long\r\nx = 1\r\nEnd Sub\r\n";

std::string Designer(const std::string& begin, const std::string& name, const std::string& inside) {
  return "VERSION 5.00\r\nBegin " + begin + " " + name + " \r\n   ClientHeight    =   3000\r\n" + inside +
         "End\r\nAttribute VB_Name = \"" + name + "\"\r\n" + kAttributes + kCode;
}

// Indent Code over a project of every kind of module, each file with a byte-order mark in front
// (the project file too), against the same project without: each file is the plain run's with its
// mark.
TEST(EditorShapesQvide, ByteOrderMarksStayInFrontOfEveryKindOfModuleThatIndentCodeRewrites) {
  const Files plain = {
      {"P.vbp", "Type=Exe\r\nForm=frmA.frm\r\nModule=modA; modA.bas\r\nClass=clsA; clsA.cls\r\nUserControl=ctlA.ctl\r\n"
                "PropertyPage=pagA.pag\r\nDesigner=deA.dsr\r\nName=\"P\"\r\n"},
      {"modA.bas", "Attribute VB_Name = \"modA\"\r\n" + kCode},
      {"clsA.cls", "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\nAttribute VB_Name = \"clsA\"\r\n" +
                       kAttributes + kCode},
      {"frmA.frm", Designer("VB.Form", "frmA", "   Caption         =   \"A\"\r\n")},
      {"ctlA.ctl", Designer("VB.UserControl", "ctlA", "")},
      {"pagA.pag", Designer("VB.PropertyPage", "pagA", "   Caption         =   \"A\"\r\n")},
      {"deA.dsr", Designer("{C0E45035-5775-11D0-B388-00A0C9055D8E}", "deA", "")},
  };
  Files marked;
  for (const auto& [name, bytes] : plain) marked[name] = kMark + bytes;
  const Values settings = Maintenance(true, "CMMIC104", "CMPIC109");
  const Result before = RunOn(plain, settings, Script(kCodeMaintenance));
  const Result after = RunOn(marked, settings, Script(kCodeMaintenance));
  EXPECT_EQ(after.out, before.out);
  for (const auto& [name, bytes] : plain) {
    SCOPED_TRACE(name);
    if (name != "P.vbp") {
      EXPECT_NE(before.files.at(name).find("\r\n    x = 1\r\n"), std::string::npos);
    }
    EXPECT_EQ(after.files.at(name), kMark + before.files.at(name));
  }
}

// A lone CR inside a string literal of a CR LF module is a character of its line: Indent Code
// moves the line as a whole, as it moves the same line without it.
TEST(EditorShapesQvide, IndentCodeMovesALineHoldingALoneCrAsAWhole) {
  auto module = [](const std::string& literal) {
    return Files{{"P.vbp", "Type=Exe\r\nModule=modS; modS.bas\r\nName=\"P\"\r\n"},
                 {"modS.bas", "Attribute VB_Name = \"modS\"\r\nOption Explicit\r\n\r\nSub Go()\r\nDim s As String\r\ns = \"" +
                                  literal + "\"\r\n' a note\rmore\r\nEnd Sub\r\n"}};
  };
  const Values settings = Maintenance(false, "CMMIC104", "CMPIC109");
  const Result before = RunOn(module("ab"), settings, Script("code modS\n" + kCodeMaintenance));
  const Result after = RunOn(module("a\rb"), settings, Script("code modS\n" + kCodeMaintenance));
  EXPECT_EQ(after.out, before.out);
  const std::string indented = before.files.at("modS.bas");
  ASSERT_NE(indented.find("\r\n    s = \"ab\"\r\n"), std::string::npos) << indented;
  EXPECT_EQ(after.files.at("modS.bas"), vb::Replace(indented, "\"ab\"", "\"a\rb\""));
}

const std::string kForm =
    "VERSION 5.00\r\nBegin VB.Form frmA \r\n   Caption         =   \"Main\"\r\n   ClientHeight    =   3000\r\n"
    "   ClientWidth     =   4000\r\n   Begin VB.Label Label1 \r\n      Caption         =   \"&Name:\"\r\n"
    "      Height          =   300\r\n   End\r\n   Begin VB.CommandButton Command1 \r\n"
    "      BeginProperty Font \r\n         Name            =   \"Tahoma\"\r\n         Size            =   8.25\r\n"
    "      EndProperty\r\n      Caption         =   \"OK\"\r\n      Height          =   300\r\n   End\r\nEnd\r\n"
    "Attribute VB_Name = \"frmA\"\r\n" + kAttributes +
    "Option Explicit\r\n\r\nPrivate Sub Command1_Click()\r\nUnload Me\r\nEnd Sub\r\n\r\nPrivate Sub Lonely()\r\nEnd Sub\r\n";

// A form whose lines end in CR alone, through each tool that reads its designer, against the same
// form with CR LF ends: the tool shows and writes the same, and the form keeps its CR ends.
TEST(EditorShapesQvide, AFormWhoseLinesEndInCrAloneGoesThroughEveryDesignerReader) {
  struct Tool {
    const char* name;
    Values settings;
    std::function<std::string(QvideRun&)> script;
  };
  const std::string report = "read frmReport#1.Caption\nread frmReport#1.StatusBar1.Panels(1).Text\n"
                             "read frmReport#1.grdResults.TextMatrix(1,0)\nread frmReport#1.grdResults.TextMatrix(1,1)\n";
  const Tool tools[] = {
      {"Strings Writer", {{"SSW118nM164", "True"}},
       [](QvideRun& run) {
         return "designer frmA\nmenu 1 Add-Ins \"Strings Writer\"\nset frmStringsWriter.cboSelection \"Current Module\"\n"
                "set frmStringsWriter.txtLocation \"" + run.Work("out").string() + "\"\nclick frmStringsWriter.cmdGenerate\n"
                "save-all\n";
       }},
      {"Unused Procedures", Maintenance(false, "gnfdv454sadfsdfs", "xsjbsfd456bvsbv"),
       Script("code frmA\n" + kCodeMaintenance + report)},
      {"Indent Code", Maintenance(false, "CMMIC104", "CMPIC109"), Script("code frmA\n" + kCodeMaintenance)},
      {"the designer", {}, Script("designer frmA\nselect-controls Label1 Command1\nadd-control VB.TextBox\nprint frmA\nsave\n")},
  };
  for (const Tool& tool : tools) {
    SCOPED_TRACE(tool.name);
    const Files crLf = {{"P.vbp", "Type=Exe\r\nForm=frmA.frm\r\nName=\"P\"\r\n"}, {"frmA.frm", kForm}};
    Files crOnly = crLf;
    crOnly["frmA.frm"] = vb::Replace(kForm, "\r\n", "\r");
    const Result before = RunOn(crLf, tool.settings, tool.script);
    const Result after = RunOn(crOnly, tool.settings, tool.script);
    // The tool showed something, wrote its file or changed the form.
    EXPECT_TRUE(!before.out.empty() || before.files.size() > crLf.size() || before.files.at("frmA.frm") != kForm);
    EXPECT_EQ(after.out, before.out);
    Files expected = before.files;
    expected["frmA.frm"] = vb::Replace(expected["frmA.frm"], "\r\n", "\r");
    EXPECT_EQ(after.files, expected);
  }
}

}  // namespace
}  // namespace qvide::testing
