// List My Callers in a group: another project's lines are searched only where that project can
// reach the target, through a reference to the target's project and only what VB lets it see.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CallersTest.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

std::string Lines(const std::vector<std::string>& lines) { return vb::Join(lines, "\r\n") + "\r\n"; }

std::string Module(const std::string& name, const std::vector<std::string>& code) {
  return "Attribute VB_Name = \"" + name + "\"\r\n" + Lines(code);
}

// A class as VB writes it: exposed is its Instancing other than Private, global GlobalMultiUse.
std::string Class(const std::string& name, bool exposed, bool global, const std::vector<std::string>& code) {
  return Lines({"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END", "Attribute VB_Name = \"" + name + "\"",
                std::string("Attribute VB_GlobalNameSpace = ") + (global ? "True" : "False"),
                "Attribute VB_Creatable = True", "Attribute VB_PredeclaredId = False",
                std::string("Attribute VB_Exposed = ") + (exposed ? "True" : "False")}) +
         Lines(code);
}

class CallersGroup : public CallersTest {
 protected:
  void SetUp() override {
    CallersTest::SetUp();
    root_ = vb::TempFolder() / ("qv-callers-group-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(root_);
    // An ActiveX DLL: a public class, a private one, a global one and a standard module, each
    // called inside the DLL too.
    Write("Lib/Lib.vbp", Lines({"Type=OleDll", "Class=clsJob; clsJob.cls", "Class=clsHidden; clsHidden.cls",
                                "Class=clsGlobal; clsGlobal.cls", "Module=modLib; modLib.bas", "Name=\"Lib\""}));
    Write("Lib/clsJob.cls", Class("clsJob", true, false, {"Option Explicit", "Public Sub Run()", "End Sub"}));
    Write("Lib/clsHidden.cls", Class("clsHidden", false, false, {"Option Explicit", "Public Sub Run()", "End Sub"}));
    Write("Lib/clsGlobal.cls", Class("clsGlobal", true, true, {"Option Explicit", "Public Sub Go()", "End Sub"}));
    Write("Lib/modLib.bas", Module("modLib", {"Option Explicit",            // 1
                                              "Public Function Total() As Long",  // 2
                                              "End Function",                     // 3
                                              "Public Sub Inside()",              // 4
                                              "    Dim j As New clsJob",          // 5
                                              "    j.Run",                        // 6
                                              "    Dim h As New clsHidden",       // 7
                                              "    h.Run",                        // 8
                                              "    x = Total",                    // 9
                                              "    Go",                           // 10
                                              "End Sub"}));
    // A Standard EXE that references the DLL, and has an F of its own.
    Write("ExeB/ExeB.vbp", Lines({"Type=Exe", "Reference=*\\A..\\Lib\\Lib.vbp", "Object=*\\A..\\Grid\\Grid.vbp",
                                  "Module=Module1; Module1.bas", "Form=frmMain.frm", "Startup=\"Sub Main\"",
                                  "Name=\"ExeB\""}));
    // A form with the control project's user control on it.
    Write("ExeB/frmMain.frm",
          Lines({"VERSION 5.00", "Object = \"*\\A..\\Grid\\Grid.vbp\"", "Begin VB.Form frmMain ",
                 "   Caption         =   \"Main\"", "   Begin Grid.ucGrid ucGrid1 ", "      Height          =   500",
                 "      TabIndex        =   0", "   End", "End", "Attribute VB_Name = \"frmMain\"",
                 "Attribute VB_GlobalNameSpace = False", "Attribute VB_Creatable = False",
                 "Attribute VB_PredeclaredId = True", "Attribute VB_Exposed = False", "Option Explicit",
                 "Private Sub Form_Load()", "    ucGrid1.Reload", "End Sub"}));
    // An ActiveX control project: a public user control.
    Write("Grid/Grid.vbp", Lines({"Type=Control", "UserControl=ucGrid.ctl", "Name=\"Grid\""}));
    Write("Grid/ucGrid.ctl",
          Lines({"VERSION 5.00", "Begin VB.UserControl ucGrid ", "   ClientHeight    =   3600", "End",
                 "Attribute VB_Name = \"ucGrid\"", "Attribute VB_GlobalNameSpace = False",
                 "Attribute VB_Creatable = True", "Attribute VB_PredeclaredId = False", "Attribute VB_Exposed = True",
                 "Option Explicit", "Public Sub Reload()", "End Sub"}));
    Write("ExeB/Module1.bas", Module("Module1", {"Option Explicit",              // 1
                                                 "Public Function F() As Long",  // 2
                                                 "End Function",                 // 3
                                                 "Sub Main()",                   // 4
                                                 "    x = F()",                  // 5
                                                 "    Dim j As clsJob",          // 6
                                                 "    j.Run",                    // 7 Lib's public class
                                                 "    Dim k As Lib.clsJob",      // 8
                                                 "    k.Run",                    // 9
                                                 "    Dim h As clsHidden",       // 10
                                                 "    h.Run",                    // 11 a private class: not seen
                                                 "    x = Total",                // 12 Lib's module: not seen
                                                 "    Go",                       // 13 the global class's
                                                 "    Lib.Go",                   // 14
                                                 "End Sub"}));
    // References the DLL, and has a Go of its own in another module.
    Write("ExeC/ExeC.vbp", Lines({"Type=Exe", "Reference=*\\A..\\Lib\\Lib.vbp", "Module=Module1; Module1.bas",
                                  "Module=modC; modC.bas", "Name=\"ExeC\""}));
    Write("ExeC/Module1.bas", Module("Module1", {"Option Explicit", "Sub Main()",
                                                 "    Go",        // 3 its own
                                                 "    Lib.Go",    // 4 the DLL's
                                                 "End Sub"}));
    Write("ExeC/modC.bas", Module("modC", {"Option Explicit", "Public Sub Go()", "End Sub"}));
    // A Standard EXE with an F of the same name, and no reference.
    Write("ExeA/ExeA.vbp", Lines({"Type=Exe", "Module=Module1; Module1.bas", "Name=\"ExeA\""}));
    Write("ExeA/Module1.bas", Module("Module1", {"Option Explicit", "Public Function F() As Long", "End Function",
                                                 "Sub Main()", "    x = F()", "    Dim j As clsJob", "    j.Run",
                                                 "    Go", "End Sub"}));
    Write("Group.vbg", Lines({"VBGROUP 5.0", "StartupProject=ExeA\\ExeA.vbp", "Project=ExeB\\ExeB.vbp",
                              "Project=ExeC\\ExeC.vbp", "Project=Lib\\Lib.vbp", "Project=Grid\\Grid.vbp"}));
    vbe.CloseAll();
    vbe.OpenProjectGroup(vb::PathText(root_ / "Group.vbg"));
  }
  void TearDown() override {
    CallersTest::TearDown();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  void Write(const std::string& file, const std::string& text) {
    fs::create_directories((root_ / file).parent_path());
    std::ofstream(root_ / file, std::ios::binary) << text;
  }

  vbide::VBComponent& Component(const std::string& project, const std::string& name) {
    for (const auto& p : vbe.VBProjects())
      if (p->Name() == project) return *p->VBComponents().Item(name);
    throw std::runtime_error("no project " + project);
  }

  fs::path root_;
};

TEST_F(CallersGroup, OtherProjectsAreSearchedOnlyWhereTheyReachTheTarget) {
  struct Case {
    const char* project;
    const char* component;
    long line;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      // The same name in two EXEs: each one's calls are its own.
      {"ExeA", "Module1", 2, {"ExeA Module1 5 Main"}},
      {"ExeB", "Module1", 2, {"ExeB Module1 5 Main"}},
      // A public class of the DLL, called from the EXEs that reference it, through its class's
      // name or the library's.
      {"Lib", "clsJob", 2, {"ExeB Module1 7 Main", "ExeB Module1 9 Main", "Lib modLib 6 Inside"}},
      // A private class and a standard module of the DLL are seen by the DLL alone.
      {"Lib", "clsHidden", 2, {"Lib modLib 8 Inside"}},
      {"Lib", "modLib", 2, {"Lib modLib 9 Inside"}},
      // A global class's member by its plain name in a project that references it, but where that
      // project has one of its own; in its own project only through an object.
      {"Lib", "clsGlobal", 2, {"ExeB Module1 13 Main", "ExeB Module1 14 Main", "ExeC Module1 4 Main"}},
      // A public user control's method, through a control on a form of a project that uses it.
      {"Grid", "ucGrid", 2, {"ExeB frmMain 3 Form_Load"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.project) + "." + c.component);
    EXPECT_EQ(CallersAt(Component(c.project, c.component), c.line), c.rows);
  }
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace qv::test
