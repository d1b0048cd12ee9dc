// The hooks and services behind the IDE's events: the two stores the control hooks read, the
// rename of a control in code, the selection list, the new-project defaults, the timer form's
// Dirty Project face, clipboard ring and copy store, and the wheel.
#include <gtest/gtest.h>

#include "codemodel/modVBIDEFunctions.h"
#include "commands/ControlCoderStore.h"
#include "commands/ControlDefaultsStore.h"
#include "commands/IdeEventHooks.h"
#include "commands/Launchers.h"
#include "commands/RegistryLists.h"
#include "commands/modMouseWheel.h"
#include "core/modRegistry.h"
#include "host/ButtonFaces.h"
#include "host/HostTest.h"
#include "host/frmTimerForm.h"
#include "support/CodePageInForce.h"
#include "vbrt/App.h"
#include "vbrt/Clock.h"
#include "win32/Window.h"

namespace qv::test {
namespace {

class IdeHooksTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    InstallCommandRouting();
    InstallIdeHooks();
  }

  static std::vector<std::string> Names(const StoredValues& values) {
    std::vector<std::string> names;
    for (const auto& value : values) names.push_back(value.first);
    return names;
  }

  // A connection whose first run wrote the defaults, made again after the options were set.
  Connect& ConnectWith(const std::vector<std::pair<std::string, std::string>>& options) {
    Disconnect(ConnectAddin());
    for (const auto& [key, value] : options) Options::WriteText(key, value);
    return ConnectAddin();
  }
};

TEST_F(IdeHooksTest, ControlCoderStoreKeepsEachEventsFourValuesTogether) {
  SaveControlCoderEvent("Prj", "VB.TextBox", {"Change()", "x = 1\r\ny = 2", true, "Show", false});
  SaveControlCoderEvent("Prj", "VB.TextBox", {"Click()", "", false, "", true});
  SaveControlCoderEvent("Prj", "VB.TextBox", {"Change()", "z = 3", false, "Next", true});
  EXPECT_EQ(Names(ReadControlCoderValues("Prj", "VB.TextBox")),
            (std::vector<std::string>{"Change()", "Change()_CreateHeader", "Change()_ErrorHandler", "Change()_ConfirmCode",
                                      "Click()", "Click()_CreateHeader", "Click()_ErrorHandler", "Click()_ConfirmCode"}));
  ControlCoderEvent change = ReadControlCoderEvent("Prj", "VB.TextBox", "Change()");
  EXPECT_EQ(change.Code, "z = 3");
  EXPECT_EQ(change.ErrorHandler, "Next");
  EXPECT_TRUE(change.ConfirmCode);

  // Two lines come back as stored; a missing "_CreateHeader" value reads as the option's default.
  SaveControlCoderEvent("Prj", "VB.Label", {"Click()", "a\r\nb", false, "", false});
  DeleteRegistryValue(reg::HKEY_CURRENT_USER, ControlCoderStoreKey("Prj", "VB.Label"), "Click()_CreateHeader");
  Options::WriteText("CoCoUHe131", "1");
  ControlCoderEvent click = ReadControlCoderEvent("Prj", "VB.Label", "Click()");
  EXPECT_EQ(click.Code, "a\r\nb");
  EXPECT_TRUE(click.CreateHeader);

  ClearControlCoderEvent("Prj", "VB.TextBox", "Change()");
  EXPECT_EQ(Names(ReadControlCoderValues("Prj", "VB.TextBox")),
            (std::vector<std::string>{"Click()", "Click()_CreateHeader", "Click()_ErrorHandler", "Click()_ConfirmCode"}));
  ClearControlCoderEvent("Prj", "VB.TextBox", "Click()");
  EXPECT_EQ(ControlCoderTypes("Prj"), std::vector<std::string>{"VB.Label"});

  // A copy leaves the target with exactly the source's types.
  SaveControlCoderEvent("Other", "VB.TextBox", {"Change()", "q", false, "", false});
  CopyControlCoderProject("Prj", "Other");
  EXPECT_EQ(ControlCoderTypes("Prj"), std::vector<std::string>{"VB.TextBox"});
  EXPECT_EQ(ReadControlCoderValues("Prj", "VB.TextBox"), ReadControlCoderValues("Other", "VB.TextBox"));
}

TEST_F(IdeHooksTest, ControlCoderOptionsReadAsDocumentedWhenMissing) {
  EXPECT_EQ(ControlCoderDefaultErrorHandler(), "");
  EXPECT_FALSE(ControlCoderDefaultCreateHeader());
  EXPECT_FALSE(ControlCoderDefaultConfirmCode());
}

TEST_F(IdeHooksTest, ControlDefaultsStoreSavesReplacesAndCopiesWithTheirConfirmFlags) {
  SaveControlDefaults("Prj", "VB.TextBox", {{"Name", "Field"}, {"Text", ""}}, true);
  SaveControlDefaults("Prj", "VB.TextBox", {{"Font", "Arial - 10"}}, true);
  EXPECT_EQ(ReadControlDefaults("Prj", "VB.TextBox"), (ControlDefaults{{"Font", "Arial - 10"}}));
  SaveControlDefaults("Prj", "VB.Label", {}, true);
  EXPECT_EQ(ControlDefaultsTypes("Prj"), std::vector<std::string>{"VB.TextBox"});
  EXPECT_TRUE(ReadControlDefaultsConfirm("Prj", "VB.Label"));

  SaveControlDefaults("Other", "VB.TextBox", {{"Text", "t"}}, true);
  SaveControlDefaults("Other", "VB.CheckBox", {{"Caption", "c"}}, false);
  SaveControlDefaults("Prj", "VB.ListBox", {{"Sorted", "True"}}, true);
  CopyControlDefaultsProject("Prj", "Other");
  EXPECT_EQ(ControlDefaultsTypes("Prj"), (std::vector<std::string>{"VB.TextBox", "VB.CheckBox"}));
  EXPECT_TRUE(ReadControlDefaultsConfirm("Prj", "VB.TextBox"));
  EXPECT_FALSE(ReadControlDefaultsConfirm("Prj", "VB.CheckBox"));
  EXPECT_FALSE(ReadControlDefaultsConfirm("Prj", "VB.ListBox"));
  CopyControlDefaultsProject("Prj", "prj");
  EXPECT_EQ(ReadControlDefaults("Prj", "VB.CheckBox"), (ControlDefaults{{"Caption", "c"}}));
}

TEST(RenameControlInLine, RenamesWholeNamesOutsideStrings) {
  struct Case {
    const char* line;
    bool own;
    const char* expected;
  };
  const Case cases[] = {
      // Every rule that holds applies, not only the first.
      {"Me.cmdOld.Caption = cmdOld.Tag", true, "Me.cmdNew.Caption = cmdNew.Tag"},
      {"Private Sub cmdOld_Click()", true, "Private Sub cmdNew_Click()"},
      {"    Call Me.cmdOld_Click", true, "    Call Me.cmdNew_Click"},
      // Another name that begins with the old one, a string literal, another object's member.
      {"cmdOldX.Tag = \"cmdOld\" & cmdOld.Tag", true, "cmdOldX.Tag = \"cmdOld\" & cmdNew.Tag"},
      {"rs.cmdOld = 1", true, "rs.cmdOld = 1"},
      {"cmdOld.SetFocus ' cmdOld", true, "cmdNew.SetFocus ' cmdNew"},
      // In another module only the form's qualified references change.
      {"frmMain.cmdOld.Enabled = cmdOld", false, "frmMain.cmdNew.Enabled = cmdOld"},
      {"frmMain.cmdOld_Click", false, "frmMain.cmdNew_Click"},
      {"Me.cmdOld.Enabled = True", false, "Me.cmdOld.Enabled = True"},
  };
  const ControlEventNames events("VB.CommandButton");
  for (const auto& c : cases)
    EXPECT_EQ(RenameControlInLine(c.line, c.own, "frmMain", "cmdOld", "cmdNew", events), c.expected) << c.line;
}

TEST_F(IdeHooksTest, RenameWritesBackTheFirstLineToo) {
  auto project = vbe->ActiveVBProject();
  auto module = project->VBComponents().Item(1)->CodeModule();
  module->DeleteLines(1, module->CountOfLines());
  module->AddFromString("x = frmMain.cmdOld.Tag\r\ny = 1\r\nz = frmMain.cmdOld");
  EXPECT_EQ(RenameControlInCode(*project, "frmMain", "cmdOld", "cmdNew", ControlEventNames("VB.CommandButton")), 2);
  EXPECT_EQ(module->Lines(1, 3), "x = frmMain.cmdNew.Tag\r\ny = 1\r\nz = frmMain.cmdNew");
}

// In a Vietnamese project the code may spell the control's name with other bytes than the
// designer (khách with á whole there, a and an acute in the code, as a Windows Vietnamese keyboard
// writes it): each use is renamed whole, and nothing of the old spelling is left behind.
TEST_F(IdeHooksTest, RenameTakesEverySpellingOfTheControlsName) {
  const qvtest::CodePageInForce vietnamese(1258);
  auto project = vbe->ActiveVBProject();
  auto form = project->VBComponents().Add(vbide::vbext_ct_VBForm);
  form->SetName("frmMain");
  auto own = form->CodeModule();
  own->DeleteLines(1, own->CountOfLines());
  own->AddFromString("Private Sub kha\xEC" "ch_Change()\r\n    kha\xEC" "ch.Tag = KH\xC1" "CH.Text\r\nEnd Sub");
  EXPECT_EQ(RenameControlInCode(*project, "frmMain", "kh\xE1" "ch", "txtKhach", ControlEventNames("VB.TextBox")), 2);
  EXPECT_EQ(own->Lines(1, own->CountOfLines()),
            "Private Sub txtKhach_Change()\r\n    txtKhach.Tag = txtKhach.Text\r\nEnd Sub");
}

// A Type member and the member of another object are not the control, whatever their name; the
// control is the form's, written after a period or an exclamation mark, or through With Me.
TEST_F(IdeHooksTest, RenameTouchesOnlyTheControl) {
  auto project = vbe->ActiveVBProject();
  auto form = project->VBComponents().Add(vbide::vbext_ct_VBForm);
  form->SetName("frmMain");
  auto own = form->CodeModule();
  own->DeleteLines(1, own->CountOfLines());
  own->AddFromString(
      "Private Type T\r\n    txt As Long\r\nEnd Type\r\nPrivate Sub Form_Load()\r\n    Dim v As T\r\n"
      "    v.txt = 1\r\n    txt.Text = \"a\"\r\n    With v\r\n        .txt = 2\r\n    End With\r\n"
      "    With Me\r\n        .txt.Text = \"b\"\r\n    End With\r\nEnd Sub");
  auto other = project->VBComponents().Item(1)->CodeModule();
  other->DeleteLines(1, other->CountOfLines());
  other->AddFromString("Sub S()\r\n    frmMain!txt.Text = \"\"\r\n    frmMain.txt.Text = \"\"\r\nEnd Sub");
  EXPECT_EQ(RenameControlInCode(*project, "frmMain", "txt", "txtAmount", ControlEventNames("VB.TextBox")), 4);
  EXPECT_EQ(own->Lines(1, own->CountOfLines()),
            "Private Type T\r\n    txt As Long\r\nEnd Type\r\nPrivate Sub Form_Load()\r\n    Dim v As T\r\n"
            "    v.txt = 1\r\n    txtAmount.Text = \"a\"\r\n    With v\r\n        .txt = 2\r\n    End With\r\n"
            "    With Me\r\n        .txtAmount.Text = \"b\"\r\n    End With\r\nEnd Sub");
  EXPECT_EQ(other->Lines(1, other->CountOfLines()),
            "Sub S()\r\n    frmMain!txtAmount.Text = \"\"\r\n    frmMain.txtAmount.Text = \"\"\r\nEnd Sub");
}

// A variable or parameter declared as the form names its control as the form's own name does; one
// declared as any form may be another form and is left alone.
TEST_F(IdeHooksTest, RenameFollowsObjectsDeclaredAsTheForm) {
  auto project = vbe->ActiveVBProject();
  auto form = project->VBComponents().Add(vbide::vbext_ct_VBForm);
  form->SetName("frmMain");
  auto other = project->VBComponents().Item(1)->CodeModule();
  other->DeleteLines(1, other->CountOfLines());
  other->AddFromString(
      "Private mMain As frmMain\r\nSub S(ByVal f As frmMain, ByVal g As Form)\r\n    Dim h As New frmMain\r\n"
      "    f.txt.Text = mMain.txt.Text & h.txt.Text & g.txt.Text\r\n    With f\r\n        .txt.Text = \"\"\r\n"
      "    End With\r\nEnd Sub");
  EXPECT_EQ(RenameControlInCode(*project, "frmMain", "txt", "txtAmount", ControlEventNames("VB.TextBox")), 2);
  EXPECT_EQ(other->Lines(1, other->CountOfLines()),
            "Private mMain As frmMain\r\nSub S(ByVal f As frmMain, ByVal g As Form)\r\n    Dim h As New frmMain\r\n"
            "    f.txtAmount.Text = mMain.txtAmount.Text & h.txtAmount.Text & g.txt.Text\r\n    With f\r\n"
            "        .txtAmount.Text = \"\"\r\n    End With\r\nEnd Sub");
}

TEST(WheelTopLine, MovesByTheNotchTheKeysAndTheSetting) {
  struct Case {
    long top, visible, lines;
    const char* setting;
    win32::WORD keys;
    short delta;
    long expected;
  };
  const Case cases[] = {
      {10, 40, 100, "3", 0, 120, 7},     {1, 40, 100, "3", 0, 120, 1},
      {100, 40, 100, "3", 0, -120, 100}, {10, 40, 100, "3", win32::MK_SHIFT, 120, 8},
      {11, 40, 100, "3", win32::MK_SHIFT, 120, 10}, {10, 40, 100, "3", win32::MK_CONTROL, 120, 9},
      {50, 30, 100, "-1", 0, -120, 79},  {50, 30, 100, "-2", 0, 120, 35},
      {50, 30, 100, "100", 0, 120, 21},  {50, 30, 100, "0", 0, 120, 49},
      // The left and right buttons do not divide the notch; the middle one adds four.
      {10, 40, 100, "3", win32::MK_RBUTTON, 120, 7}, {10, 40, 100, "3", win32::MK_MBUTTON, 120, 9},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WheelTopLine(c.top, c.visible, c.lines, c.setting,
                           win32::MAKEWPARAM(c.keys, static_cast<win32::WORD>(c.delta))),
              c.expected)
        << c.top << " " << c.setting << " " << c.keys;
}

TEST_F(IdeHooksTest, WheelLinesComeFromTheControlPanelOnlyWhenAsked) {
  struct Case {
    const char* useControlPanel;
    const char* wheelScrollLines;  // nullptr: no such value
    const char* expected;
  };
  const Case cases[] = {{"1", nullptr, "3"}, {"1", "5", "5"}, {"True", "abc", "3"}, {"0", "5", "7"}};
  for (const auto& c : cases) {
    DeleteRegistryValue(reg::HKEY_CURRENT_USER, "Control Panel\\Desktop", "WheelScrollLines");
    if (c.wheelScrollLines)
      SetRegistryValue(reg::HKEY_CURRENT_USER, "Control Panel\\Desktop", "WheelScrollLines", 1, c.wheelScrollLines);
    Options::WriteText("hdhdgdgh", c.useControlPanel);
    Options::WriteText("dhdfghetyhjgfh", "7");
    GetMouseWheelLines();
    EXPECT_EQ(mstrWheelBuffer, c.expected) << c.useControlPanel;
  }
}

TEST_F(IdeHooksTest, TheWheelHookIsOneLinkHoweverOftenItIsSetUp) {
  gobjVBInstance = vbe.get();
  Hook_Mouse_Wheel();
  const win32::HWND client = mlngWheelHwnd;
  ASSERT_NE(client, 0);
  const win32::LONG hooked = win32::GetWindowLong(client, win32::GWL_WNDPROC);
  EXPECT_EQ(hooked, win32::AddressOf(CodePaneProc));
  const win32::LONG previous = win32::GetProp(client, "Hooked");
  Hook_Mouse_Wheel();
  EXPECT_EQ(win32::GetProp(client, "Hooked"), previous);
  Unhook_Mouse_Wheel();
  EXPECT_EQ(win32::GetWindowLong(client, win32::GWL_WNDPROC), previous);
  Hook_Mouse_Wheel();
  EXPECT_EQ(win32::GetProp(client, "Hooked"), previous);

  // A notch glides a line at a time, a millisecond a line; with the left button held only the
  // IDE's own procedure answers.
  auto module = vbe->ActiveVBProject()->VBComponents().Item(1)->CodeModule();
  for (int i = 0; i < 60; ++i) module->InsertLines(1, "' line");
  auto pane = vbe->OpenCodeWindow(vbe->ActiveVBProject()->VBComponents().Item(1));
  pane->SetTopLine(10);
  mstrWheelBuffer = "3";
  vb::UseVirtualClock(vb::NowSerial());
  const long long before = vb::TickCount();
  win32::SendMessage(client, win32::WM_MOUSEWHEEL, win32::MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(pane->TopLine(), 7);
  EXPECT_EQ(vb::TickCount() - before, 3);
  win32::SendMessage(client, win32::WM_MOUSEWHEEL, win32::MAKEWPARAM(win32::MK_LBUTTON, 120), 0);
  EXPECT_EQ(pane->TopLine(), 7);
  vb::UseSystemClock();

  // A message on its way when the hook went reaches the window's default procedure.
  Unhook_Mouse_Wheel();
  EXPECT_EQ(CodePaneProc(client, win32::WM_USER, 0, 0), 0);
  EXPECT_EQ(pane->TopLine(), 7);
  gobjVBInstance = nullptr;
}

TEST_F(IdeHooksTest, TheRingTakesNewTextOnlyAndDropsTheOldest) {
  auto& timer = vb::FormInstance<frmTimerForm>();
  auto copy = [&](const std::string& text) {
    vb::Clipboard().Clear();
    vb::Clipboard().SetText(text);
    timer.tmrTimer_Timer();
  };
  gstrClipboardRing = {};
  timer.UsingClipboardRing = false;
  copy("off");
  EXPECT_EQ(gstrClipboardRing[1], "");
  timer.UsingClipboardRing = true;
  for (const char* text : {"A", "A", "B", "A", "   "}) copy(text);
  vb::Clipboard().Clear();
  vb::Clipboard().SetData(timer.ImageControl(DirtyFaces95.Dirty).Picture());
  timer.tmrTimer_Timer();
  EXPECT_EQ(gstrClipboardRing[1], "A");
  EXPECT_EQ(gstrClipboardRing[2], "B");
  EXPECT_EQ(gstrClipboardRing[3], "A");
  EXPECT_EQ(gstrClipboardRing[4], "");
  for (int i = 1; i <= 13; ++i) copy("T" + std::to_string(i));
  EXPECT_EQ(gstrClipboardRing[1], "T13");
  EXPECT_EQ(gstrClipboardRing[15], "B");
  copy("T14");
  EXPECT_EQ(gstrClipboardRing[15], "A");
  EXPECT_EQ(gstrClipboardRing[0], "");
}

TEST_F(IdeHooksTest, TheCopyStoreAnswersForItsClassExactly) {
  auto& timer = vb::FormInstance<frmTimerForm>();
  timer.UsingCopyControlCode = false;
  timer.UpdateCopyControlCode("Text1", "code", "TextBox");
  EXPECT_FALSE(timer.CodeForClassAvailable("TextBox"));
  timer.UsingCopyControlCode = true;
  timer.UpdateCopyControlCode("Text1", "code", "TextBox");
  EXPECT_TRUE(timer.CodeForClassAvailable("TextBox"));
  EXPECT_FALSE(timer.CodeForClassAvailable("textbox"));
  EXPECT_EQ(timer.GetControlCodeForClass("TextBox"), "code");
  EXPECT_EQ(timer.GetCopyControlNameOfClass("Label"), "");
}

TEST_F(IdeHooksTest, TheDirtyFaceFollowsTheProjectAndLeavesTheCopiedText) {
  ConnectWith({{"328srgksjergb165", "True"}});
  auto& timer = vb::FormInstance<frmTimerForm>();
  auto button = DirtyProjectButton();
  ASSERT_TRUE(button);
  const DirtyFaceRow& faces = DirtyFacesFor(gintOSVersion);
  vb::Clipboard().SetText("mine");
  vbe->ActiveVBProject()->VBComponents().Item(1)->CodeModule()->InsertLines(1, "' edit");
  // The form's own timer brings the face within a tick.
  vb::UseVirtualClock(vb::NowSerial());
  vb::AdvanceClock(1500);
  vb::UseSystemClock();
  EXPECT_EQ(button->Face(), timer.ImageControl(faces.Dirty).Picture());
  EXPECT_EQ(vb::Clipboard().GetText(), "mine");
  vbe->ActiveVBProject()->SetIsDirty(false);
  timer.tmrTimer_Timer();
  EXPECT_EQ(button->Face(), timer.ImageControl(faces.NotDirty).Picture());
  EXPECT_EQ(vb::Clipboard().GetText(), "mine");
}

TEST_F(IdeHooksTest, TheSelectionListFollowsTheDesignerAndResetsWithTheComponent) {
  Connect& connect = ConnectAddin();
  auto form = vbe->ActiveVBProject()->VBComponents().Add(vbide::vbext_ct_VBForm);
  for (int i = 0; i < 2; ++i) form->Designer()->VBControls().Add("VB.TextBox");
  vbe->SelectControls(form, {"Text1", "Text2"});
  ASSERT_EQ(connect.mobjSelectedControls.size(), 3u);
  EXPECT_EQ(connect.mobjSelectedControls[1]->Name(), "Text1");
  EXPECT_EQ(connect.mobjSelectedControls[0], nullptr);
  // Joining twice lists a control once; any control leaving empties the list.
  evtSelectedControlsHook_ItemAdded(connect, connect.mobjSelectedControls[2]);
  EXPECT_EQ(connect.mobjSelectedControls.size(), 3u);
  form->Designer()->SelectedVBControls().Remove(connect.mobjSelectedControls[1]);
  EXPECT_EQ(connect.mobjSelectedControls.size(), 1u);

  auto entry = [&] { return Bar("Add-Ins").Controls().Add(); };
  connect.mobjCopyControlCode = entry();
  connect.mobjSwapControlsCommandBar = entry();
  connect.mobjSelectedControlsCommandBar = entry();
  auto swap = connect.mobjSwapControlsCommandBar;
  vbe->SetSelectedVBComponent(vbe->ActiveVBProject()->VBComponents().Item(1));
  EXPECT_FALSE(connect.mobjCopyControlCode);
  EXPECT_FALSE(connect.mobjSwapControlsCommandBar);
  EXPECT_TRUE(swap->IsDeleted());
  ASSERT_TRUE(connect.mobjSelectedControlsCommandBar);
  EXPECT_FALSE(connect.mobjSelectedControlsCommandBar->IsDeleted());
}

TEST_F(IdeHooksTest, AFreshProjectGetsItsFirstFormNamedAndCaptionEmptied) {
  auto fresh = std::make_unique<vbide::VBE>();
  fresh->NewProject(vbide::vbext_pt_StandardExe);
  vbide::VBE* previous = gobjVBInstance;
  gobjVBInstance = fresh.get();
  Options::WriteText("RComWA15", "1");
  ApplyNewProjectDefaults(*fresh);
  auto first = fresh->ActiveVBProject()->VBComponents().Item(1);
  EXPECT_EQ(first->Name(), "frm1");
  EXPECT_EQ(first->Designer()->Properties("Caption").Value().ToText(), "");
  gobjVBInstance = previous;
}

TEST_F(IdeHooksTest, TheWheelFollowsTheActiveProject) {
  Connect& connect = ConnectWith({{"dfghdghgjghdfh", "True"}});
  auto first = vbe->ActiveVBProject();
  auto second = vbe->VBProjects().Add(vbide::vbext_pt_StandardExe);
  auto& events = vbe->Events();
  EXPECT_EQ(events.VBComponentsEvents(first.get()).ItemSelected.Count(), 1u);
  vbe->SetActiveVBProject(second);
  EXPECT_EQ(events.VBComponentsEvents(first.get()).ItemSelected.Count(), 0u);
  EXPECT_EQ(events.VBComponentsEvents(second.get()).ItemSelected.Count(), 1u);
  Disconnect(connect);
  EXPECT_EQ(events.VBComponentsEvents(second.get()).ItemSelected.Count(), 0u);
}

// A form of the test project with a menu item, a text box and code for both, selected in the IDE.
struct CodedForm {
  std::shared_ptr<vbide::VBComponent> Component;
  vbide::VBControlRef Menu, Text;
};

CodedForm AddCodedForm(vbide::VBE& vbe) {
  CodedForm form;
  form.Component = vbe.ActiveVBProject()->VBComponents().Add(vbide::vbext_ct_VBForm);
  form.Menu = form.Component->Designer()->VBControls().Add("VB.Menu");
  form.Text = form.Component->Designer()->VBControls().Add("VB.TextBox");
  form.Component->CodeModule()->AddFromString(
      "Private Text1_Count As Long\r\n\r\nPrivate Sub Menu1_Click()\r\nEnd Sub\r\n\r\n"
      "' Counts the changes\r\nPrivate Sub Text1_Change()\r\n    Text1_Count = Text1_Count + 1\r\nEnd Sub\r\n");
  vbe.SetSelectedVBComponent(form.Component);
  return form;
}

TEST_F(IdeHooksTest, RemovingAControlRemovesItsProceduresAsTheOptionsSay) {
  Connect& connect = ConnectAddin();
  CodedForm form = AddCodedForm(*vbe);
  auto& code = *form.Component->CodeModule();
  Options::WriteText("DeCoonDelC13", "1");
  Options::WriteText("OfDelCoDCon14", "1");
  // Asked first, a menu item keeps its code.
  evtControlCoderHook_ItemRemoved(connect, *form.Menu);
  EXPECT_NE(code.Lines(1, code.CountOfLines()).find("Menu1_Click"), std::string::npos);
  driver.Button(vb::vbYes);
  evtControlCoderHook_ItemRemoved(connect, *form.Text);
  EXPECT_EQ(code.Lines(1, code.CountOfLines()), "Private Text1_Count As Long\r\n\r\nPrivate Sub Menu1_Click()\r\nEnd Sub");
  Options::WriteText("OfDelCoDCon14", "0");
  evtControlCoderHook_ItemRemoved(connect, *form.Menu);
  EXPECT_EQ(code.Lines(1, code.CountOfLines()).find("Menu1_Click"), std::string::npos);
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_TRUE(reports.empty());
  // An option that is no Boolean is reported, naming it, and reads as a fresh store holds it (off):
  // nothing goes.
  Options::WriteText("DeCoonDelC13", "maybe");
  evtControlCoderHook_ItemRemoved(connect, *form.Text);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Number, vb::vbErrTypeMismatch);
  EXPECT_NE(reports[0].Description.find("DeCoonDelC13"), std::string::npos) << reports[0].Description;
  EXPECT_NE(code.Lines(1, code.CountOfLines()).find("Text1_Count"), std::string::npos);
}

// Each copy of a procedure written in both branches of an #If block goes, with the directives
// around them; a one-line copy and an End Sub with a comment end where VB ends them.
TEST_F(IdeHooksTest, RemovingAControlRemovesEveryCopyOfItsProcedures) {
  Connect& connect = ConnectAddin();
  CodedForm form = AddCodedForm(*vbe);
  auto& code = *form.Component->CodeModule();
  code.DeleteLines(1, code.CountOfLines());
  code.AddFromString(
      "Option Explicit\r\n#If Tracing Then\r\nPrivate Sub Text1_Change()\r\n    Debug.Print 1\r\nEnd Sub ' traced\r\n"
      "#Else\r\nPrivate Sub Text1_Change(): End Sub\r\n#End If\r\nPrivate Sub Menu1_Click()\r\nEnd Sub\r\n"
      "Private Sub Text1_GotFocus(): End Sub\r\nPrivate Sub Helper()\r\nEnd Sub\r\n");
  Options::WriteText("DeCoonDelC13", "1");
  Options::WriteText("OfDelCoDCon14", "0");
  evtControlCoderHook_ItemRemoved(connect, *form.Text);
  EXPECT_EQ(code.Lines(1, code.CountOfLines()),
            "Option Explicit\r\nPrivate Sub Menu1_Click()\r\nEnd Sub\r\nPrivate Sub Helper()\r\nEnd Sub");
  EXPECT_TRUE(reports.empty());
}

TEST_F(IdeHooksTest, RenameIsOffUnlessTheOptionIsANumberOtherThanZero) {
  ConnectAddin();
  CodedForm form = AddCodedForm(*vbe);
  auto& code = *form.Component->CodeModule();
  const std::string before = code.Lines(1, code.CountOfLines());
  for (const char* setting : {"0", "on"}) {
    Options::WriteText("gf3sdgsfg3sfg", setting);
    form.Text->SetName("txtCount");
    EXPECT_EQ(code.Lines(1, code.CountOfLines()), before) << setting;
    form.Text->SetName("Text1");
  }
  // "on" is named once, then read as the default it was replaced by.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].Description.find("the option \"gf3sdgsfg3sfg\" holds \"on\""), std::string::npos);
  Options::WriteText("gf3sdgsfg3sfg", "2");
  form.Text->SetName("txtCount");
  // Only the control's event procedure follows it: Text1_Count is a variable of the user's.
  EXPECT_NE(code.Lines(1, code.CountOfLines()).find("Private Sub txtCount_Change()\r\n    Text1_Count = Text1_Count + 1"),
            std::string::npos);
}

TEST_F(IdeHooksTest, AControlWhoseProcedureExistsIsNeitherAskedAboutNorGivenItAgain) {
  Connect& connect = ConnectAddin();
  CodedForm form = AddCodedForm(*vbe);
  SaveControlCoderEvent("Prj", "VB.TextBox", {"Change()", "' stored", false, "", true});
  SaveControlCoderEvent("Prj", "VB.TextBox", {"Click()", "' clicked", false, "", false});
  evtControlCoderHook_ItemAdded(connect, *form.Text);
  const std::string code = form.Component->CodeModule()->Lines(1, form.Component->CodeModule()->CountOfLines());
  EXPECT_EQ(code.find("' stored"), std::string::npos);
  EXPECT_NE(code.find("Private Sub Text1_Click()\r\n\r\n' clicked"), std::string::npos) << code;
}

TEST_F(IdeHooksTest, OnlyANewProjectIsCheckedForTheErrorWindowForm) {
  Connect& connect = ConnectAddin();
  const fs::path empty = dir_ / "no-resources";
  fs::create_directories(empty);
  vb::App().SetPath(empty.string());
  // Off, or a saved project: no question of a missing file.
  Options::WriteText("sreg453sdfgsdfgsdfg", "0");
  vbe->NewProject(vbide::vbext_pt_StandardExe);
  Options::WriteText("sreg453sdfgsdfgsdfg", "1");
  vbe->OpenProject((dir_ / "Prj.vbp").string());
  EXPECT_EQ(driver.Pending(), 0u);
  // A new project while the form is missing: the user is told, nothing is added.
  driver.Button(vb::vbOK);
  auto project = vbe->NewProject(vbide::vbext_pt_StandardExe);
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_EQ(project->VBComponents().Count(), 1);
  vb::App().SetPath("");
  (void)connect;
}

}  // namespace
}  // namespace qv::test
