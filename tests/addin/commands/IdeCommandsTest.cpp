// The IDE commands (Close Inactive Windows, Clear Immediate Window, Add Module Header) and the
// helpers the control and component hooks name and write new code with.
#include "CommandsTest.h"
#include "commands/IdeCommands.h"
#include "core/modGeneralEnvironment.h"
#include "vbrt/Clock.h"
#include "vbrt/Dates.h"

namespace qv::test {
namespace {

// Each test runs a command or helper on the components of an open project and then compares whole
// modules or window lists, so a surplus line or window fails just as a missing one does. Options
// are stored first, because the commands read them when they run. What the user is told arrives in
// driver.Messages and what is logged as an error in reports, which keeps a refusal apart from a
// failure. The clock, the keystroke fallback and the Services() writers are shared beyond a single
// command, so the tests that swap them also put them back.
class IdeCommandsTest : public CommandsTest {
 protected:
  // Module lines count from 1. A module without lines gives an empty list, as the loop body never
  // runs.
  std::vector<std::string> Lines(std::string_view component) {
    auto module = Component(component)->CodeModule();
    std::vector<std::string> lines;
    for (long i = 1; i <= module->CountOfLines(); ++i) lines.push_back(module->Lines(i, 1));
    return lines;
  }
  // Windows of other types are left out, so the expected lists need not name the tool windows that
  // happen to be open. The order is that of the Windows collection, and the comparisons depend on
  // it.
  std::vector<std::string> OpenWindows() {
    std::vector<std::string> open;
    for (const auto& w : vbe->Windows())
      if (w->Type() == vbide::vbext_wt_CodeWindow || w->Type() == vbide::vbext_wt_Designer || w->Type() == vbide::vbext_wt_Immediate)
        open.push_back(w->Caption());
    return open;
  }
};

TEST_F(IdeCommandsTest, CloseInactiveWindowsKeepsTheActiveWindowAndTheToolWindows) {
  vbe->OpenCodeWindow(Component("frmMain"));
  vbe->OpenDesigner(Component("frmMenus"));
  // The window opened last is the active one, so this one survives and the two opened before it
  // close.
  vbe->OpenCodeWindow(Component("Module1"));
  CloseInactiveWindows();
  EXPECT_EQ(OpenWindows(), (std::vector<std::string>{"Immediate", "Module1 (Code)"}));

  vbe->OpenCodeWindow(Component("frmMain"));
  vbe->OpenDesigner(Component("ctlEmpty"));
  // With the focus on the Immediate window no code or designer window is active, so the next call
  // also closes Module1's window, which the first round had spared.
  for (const auto& w : vbe->Windows())
    if (w->Type() == vbide::vbext_wt_Immediate) w->SetFocus();
  CloseInactiveWindows();
  EXPECT_EQ(OpenWindows(), std::vector<std::string>{"Immediate"});
  EXPECT_TRUE(reports.empty());
}

// The text goes through the IDE itself: no keystroke reaches a code window that has the focus.
TEST_F(IdeCommandsTest, ClearImmediateWindowEmptiesItsTextAndNothingElse) {
  vbe->Immediate().Print("first");
  vbe->Immediate().Print("second");
  auto module = Component("Module1")->CodeModule();
  module->InsertLines(3, "Sub A()\r\nEnd Sub");
  const auto before = Lines("Module1");
  vbe->OpenCodeWindow(Component("Module1"));
  // Any keystroke sent during the clear is passed on to the IDE, where Module1's code window has
  // just been opened. A clear done with keys would therefore change Module1 and fail the
  // comparison with the copy taken before.
  vb::SetKeysFallback([&](const vb::KeyStroke& k) { vbe->SendKeystroke(k.KeyCode, k.Shift, k.Ascii); });
  ClearImmediateWindow();
  // The fallback holds a reference to this fixture, so it has to be gone before the test ends.
  vb::SetKeysFallback(nullptr);
  EXPECT_EQ(vbe->Immediate().Text(), "");
  EXPECT_EQ(Lines("Module1"), before);
}

TEST_F(IdeCommandsTest, AddModuleHeaderFillsTheTemplateOfTheComponentsType) {
  SetOption("dfgdfgdf34jhg", "1");
  SetOption("dsfgs56djfhgysdjig", "Ann Example");
  SetOption("iwymo29mhoqjw", "1");
  SetOption("DefDF17", "yyyy-mm-dd");
  // With the clock fixed, <Date> in the yyyy-mm-dd format gives 2026-03-04 on whatever day the
  // test runs.
  vb::UseVirtualClock(vb::DateSerial(2026, 3, 4).Serial);
  // This template is the one the form gets; the next two go to the standard module and the user
  // control. A placeholder is replaced at each occurrence but only in its exact letter case, so
  // <Author> is filled in twice and <author> stays as typed.
  SetOption("ghj456hgjsdfg", "' <Author> and <Author>, <author>\r\n' <Project> <Date>");
  SetOption("sfdgyu65kdsfgdf", "   ");
  SetOption("fdsgsdfhgsdf76g", "\r\n\r\n");

  AddModuleHeader(Component("frmMain").get());
  EXPECT_EQ(Lines("frmMain"), (std::vector<std::string>{"' Ann Example and Ann Example, <author>", "' Prj 2026-03-04",
                                                        "Option Explicit"}));
  AddModuleHeader(Component("Module1").get());  // a template of blanks
  EXPECT_EQ(Lines("Module1"), std::vector<std::string>{"Option Explicit"});
  AddModuleHeader(Component("ctlEmpty").get());  // empty lines are no blanks
  // Two line breaks separate three empty lines, and all three are written above Option Explicit.
  EXPECT_EQ(Lines("ctlEmpty"), (std::vector<std::string>{"", "", "", "Option Explicit"}));

  // An ActiveX designer has no template.
  WriteFile(dir_ / "deData.dsr",
            "VERSION 5.00\r\nBegin {C0E45035-5775-11D0-B388-00A0C9055D8E} deData \r\n   ClientHeight    =   600\r\n"
            "End\r\nAttribute VB_Name = \"deData\"\r\nAttribute VB_GlobalNameSpace = False\r\n"
            "Attribute VB_Creatable = True\r\nAttribute VB_PredeclaredId = True\r\nAttribute VB_Exposed = False\r\n");
  auto designer = vbe->ActiveVBProject()->VBComponents().AddFile((dir_ / "deData.dsr").string());
  // The check on the type comes first, because an empty module proves the rule for designers only
  // if the file was loaded as one.
  ASSERT_EQ(designer->Type(), vbide::vbext_ct_ActiveXDesigner);
  AddModuleHeader(designer.get());
  EXPECT_EQ(designer->CodeModule()->CountOfLines(), 0);

  // A header whose filled-in line would pass VB's line limit is not written, and the user is told.
  SetOption("dsfgs56djfhgysdjig", std::string(1020, 'A'));
  // The form template's first line would grow to 2 + 1020 + 5 + 1020 + 10 = 2057 characters, well
  // past the 1,023 VB takes. The header is refused as a whole, so its short second line is not
  // written either.
  AddModuleHeader(Component("frmMenus").get());
  EXPECT_EQ(Lines("frmMenus"), std::vector<std::string>{"Option Explicit"});
  const auto& told = driver.Messages;
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("Add Module Header for frmMenus changed nothing: it would write a line of "),
            std::string::npos) << told[0];

  SetOption("iwymo29mhoqjw", "0");
  AddModuleHeader(Component("frmMenus").get());
  EXPECT_EQ(Lines("frmMenus"), std::vector<std::string>{"Option Explicit"});
  // A missing component is its caller's failure; a switch that is no number is reported once,
  // naming the option, and reads as off, as every option of the store does.
  EXPECT_THROW(AddModuleHeader(nullptr), vb::VbError);
  // The thrown error left no report of its own, so the single report counted below has to come
  // from the option value "on".
  EXPECT_TRUE(reports.empty());
  SetOption("iwymo29mhoqjw", "on");
  AddModuleHeader(Component("frmMenus").get());
  EXPECT_EQ(Lines("frmMenus"), std::vector<std::string>{"Option Explicit"});
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Number, vb::vbErrTypeMismatch);
  EXPECT_NE(reports[0].Description.find("iwymo29mhoqjw"), std::string::npos) << reports[0].Description;
  vb::UseSystemClock();
}

TEST_F(IdeCommandsTest, CreateControlEventAppendsOneProcedureOnlyOnce) {
  auto module = Component("frmMain")->CodeModule();
  auto text1 = Component("frmMain")->Designer()->VBControls().Item("Text1");
  // The event text brings its own parentheses, and the control's name and an underscore go in
  // front of it. One empty line separates the procedure from the code above, and one more stands
  // on each side of the body.
  CreateControlEvent(*text1, *module, "Change()", "x = 1", false, "");
  const std::vector<std::string> written{"Option Explicit", "", "Private Sub Text1_Change()", "", "x = 1", "",
                                         "End Sub"};
  EXPECT_EQ(Lines("frmMain"), written);
  // A second element of a control array, or code a deleted control left, has the procedure already.
  CreateControlEvent(*text1, *module, "Change()", "y = 2", true, "Show");
  // VB names ignore letter case, so the lower-case header still counts as Text1_Change and the
  // module keeps its seven lines.
  module->ReplaceLine(3, "Private Sub text1_change()");
  CreateControlEvent(*text1, *module, "Change()", "y = 2", false, "");
  EXPECT_EQ(Lines("frmMain").size(), written.size());
  EXPECT_TRUE(reports.empty());
}

TEST_F(IdeCommandsTest, CreateControlEventHandsTheHandlerKindToItsWriter) {
  std::vector<std::string> calls;
  auto& writers = Services();
  // The hooks below capture a local list by reference, so the whole set of writers is copied here
  // and put back before the list goes out of scope.
  const ConnectServices saved = writers;
  writers.Add_Show_Error_Code = [&](vbide::CodeModule& cm, std::string_view procedure, long line) {
    calls.push_back("show " + std::string(procedure) + " at " + cm.Lines(line, 1));
  };
  writers.Create_Custom_Error_For_Control_Coder = [&](vbide::CodeModule&, vbide::VBComponent& component,
                                                      std::string_view event, std::string_view control, long start,
                                                      long end, std::string_view kind, std::string_view handler,
                                                      std::string_view) {
    calls.push_back("custom " + std::string(handler) + " for " + component.Name() + "." + std::string(control) + " " +
                    std::string(event) + " " + std::string(kind) + " " + std::to_string(start) + "-" +
                    std::to_string(end));
  };
  auto module = Component("frmMain")->CodeModule();
  auto designer = Component("frmMain")->Designer();
  // The handler kind is matched by exact letter case: "Show" goes to Add_Show_Error_Code, while
  // "show" falls through to the custom writer, which receives the word unchanged.
  CreateControlEvent(*designer->VBControls().Item("Text1"), *module, "Change()", "a = 1\r\nb = 2", false, "Show");
  CreateControlEvent(*designer->VBControls().Item("Text3"), *module, "KeyPress(KeyAscii As Integer)", "c = 3", false,
                     "show");
  writers = saved;
  EXPECT_EQ(calls, (std::vector<std::string>{"show Text1_Change at b = 2",
                                             "custom show for frmMain.Text3 KeyPress(KeyAscii As Integer) Sub 11-13"}));
}

TEST_F(IdeCommandsTest, NameHelpersCountByStem) {
  // DoesControlNameAlreadyExist is given only a name and looks in the designer of the selected
  // component, so the selection has to come first. GetControlCount is handed its designer.
  Select("frmMain");
  auto& designer = *Component("frmMain")->Designer();
  EXPECT_EQ(GetControlCount(designer, "Text1"), 3);
  EXPECT_EQ(GetControlCount(designer, "Label1"), 0);
  EXPECT_TRUE(DoesControlNameAlreadyExist("Text3"));
  EXPECT_TRUE(DoesControlNameAlreadyExist("TEXT3"));  // taken in any letter case
  EXPECT_FALSE(DoesControlNameAlreadyExist("Text33"));

  // The numbers have a gap on purpose: 1, 2 and 12 give 12 and not 3, so the answer is the highest
  // number in use after the stem. frmMain has no number and adds nothing.
  for (std::string_view name : {"frm1", "frm2", "frm12"})  // beside frmMain
    vbe->ActiveVBProject()->VBComponents().Add(vbide::vbext_ct_StdModule)->SetName(std::string(name));
  EXPECT_EQ(GetComponentCount("frm"), 12);
  EXPECT_EQ(GetComponentCount("Module"), 1);
  // The stem is compared without regard to letter case, so FRM13 raises the answer for "frm" from
  // 12 to 13.
  vbe->ActiveVBProject()->VBComponents().Add(vbide::vbext_ct_StdModule)->SetName("FRM13");
  EXPECT_EQ(GetComponentCount("frm"), 13);

  // "-9999" is the answer for a name that does not end in digits. It is text, like the digits
  // themselves.
  EXPECT_EQ(GetNumericsAtEndOfString("Command"), "-9999");
  EXPECT_EQ(GetNumericsAtEndOfString("Command10"), "10");
  EXPECT_EQ(StripNumericsAtEndOfString("Command10"), "Command");
  EXPECT_EQ(StripNumericsAtEndOfString("10"), "");
  // Property names are compared exactly, so "index" is not found and "Index" is.
  EXPECT_FALSE(IsIndexInProperties({{"Caption", "x"}, {"index", "1"}}));
  EXPECT_TRUE(IsIndexInProperties({{"Caption", "x"}, {"Index", "1"}}));

  // Without a designer to look in, the helpers report and answer their default.
  Select("Module1");
  EXPECT_FALSE(DoesControlNameAlreadyExist("Text3"));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].Source.ends_with(".modConnect.DoesControlNameAlreadyExist"));
}

}  // namespace
}  // namespace qv::test
