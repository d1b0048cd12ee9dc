// A small form of the tests' own, with one control of each family, whose handlers write what
// they see to a log; and a user driver that runs queued actions on modal forms.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/AllForms.h"
#include "vbrt/edge/UserDriver.h"

namespace sample {

// Its handlers write to log in the order they run, so a test checks a whole sequence of events by
// comparing one vector. The public flags let a test change what a handler does before it acts on
// the form.
class frmSample : public vb::Form {
 public:
  // The controls are built by their member initialisers before this body runs, so it can set their
  // properties and bind their events.
  frmSample() : Form("frmSample") {
    Caption("Sample");
    lblName.Caption("&Name:");
    cmdOK.Caption("OK");
    // Enter clicks the Default button and Esc the Cancel button, so both keys reach the handlers
    // bound below.
    cmdOK.Default(true);
    cmdCancel.Caption("Cancel");
    cmdCancel.Cancel(true);
    chkUpper.Caption("&Upper case");
    fraScope.Caption("Scope");
    optScope[0].Caption("&Procedure");
    optScope[1].Caption("&Module");
    optScope[2].Caption("P&roject");
    cboType.Style(vb::vbComboDropdownList);
    for (const char* t : {"Long", "String", "Variant"}) cboType.AddItem(t);
    tabPages.Tabs(2);
    tabPages.TabCaption(0, "&General");
    tabPages.TabCaption(1, "&Advanced");
    mnuFile.Caption("&File");
    mnuFileSave.Caption("&Save");
    mnuFileSave.Shortcut("^S");
    tmrTick.Interval(1000);

    On(Load, &frmSample::Form_Load);
    On(Activate, &frmSample::Form_Activate);
    On(Resize, &frmSample::Form_Resize);
    On(QueryUnload, &frmSample::Form_QueryUnload);
    On(Unload, &frmSample::Form_Unload);
    On(txtName.Change, &frmSample::txtName_Change);
    On(txtName.KeyPress, &frmSample::txtName_KeyPress);
    On(txtName.GotFocus, &frmSample::txtName_GotFocus);
    On(txtName.LostFocus, &frmSample::txtName_LostFocus);
    On(txtName.Validate, &frmSample::txtName_Validate);
    On(txtNote.GotFocus, &frmSample::txtNote_GotFocus);
    On(chkUpper.Click, &frmSample::chkUpper_Click);
    // One handler serves the whole array and is told the Index of the element clicked.
    On(optScope, &vb::OptionButton::Click, &frmSample::optScope_Click);
    On(cboType.Click, &frmSample::cboType_Click);
    On(lvwItems.ItemCheck, &frmSample::lvwItems_ItemCheck);
    On(lvwItems.ItemClick, &frmSample::lvwItems_ItemClick);
    On(lvwItems.Click, &frmSample::lvwItems_Click);
    On(tabPages.Click, &frmSample::tabPages_Click);
    On(cmdOK.Click, &frmSample::cmdOK_Click);
    On(cmdCancel.Click, &frmSample::cmdCancel_Click);
    On(mnuFileSave.Click, &frmSample::mnuFileSave_Click);
    On(tmrTick.Timer, &frmSample::tmrTick_Timer);
  }

  vb::Label lblName{this, "lblName"};
  vb::TextBox txtName{this, "txtName"};
  vb::CheckBox chkUpper{this, "chkUpper"};
  vb::Frame fraScope{this, "fraScope"};
  // Elements 0 to 2, held by fraScope instead of the form; the frame is declared first.
  vb::ControlArray<vb::OptionButton> optScope{this, "optScope", 3, &fraScope};
  vb::ComboBox cboType{this, "cboType"};
  vb::SSTab tabPages{this, "tabPages"};
  // tabPages must be declared above the controls on its pages, since Page is called on it while
  // they are built. This box sits on the second tab, the list on the first.
  vb::TextBox txtNote{this, "txtNote", tabPages.Page(1)};
  vb::ListView lvwItems{this, "lvwItems", tabPages.Page(0)};
  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};
  vb::Menu mnuFile{this, "mnuFile"};
  vb::Menu mnuFileSave{this, "mnuFileSave", &mnuFile};
  vb::TimerControl tmrTick{this, "tmrTick"};

  std::vector<std::string> log;
  bool refuseUserClose = false;
  bool refuseValidation = false;
  bool dropDigits = false;
  bool hideOnOK = true;
  bool unloadOnOK = false;
  bool keyDownAtFocus = false;
  // At 0 the check in Form_Resize never holds, as no width is below it.
  long minimumWidth = 0;
  int loads = 0;

 private:
  void Note(std::string what) { log.push_back(std::move(what)); }

  void Form_Load() {
    ++loads;
    Note("Load");
  }
  void Form_Activate() { Note("Activate"); }
  void Form_Resize() {
    Note("Resize " + std::to_string(WindowState()));
    // A handler may put the size back inside Resize.
    if (WindowState() == vb::vbNormal && Width() < minimumWidth) Width(minimumWidth);
  }
  // Refuses just a close from the control menu; an Unload from code, as in cmdCancel_Click, comes
  // with another mode and goes through.
  void Form_QueryUnload(int& Cancel, int UnloadMode) {
    Note("QueryUnload " + std::to_string(UnloadMode));
    if (refuseUserClose && UnloadMode == vb::vbFormControlMenu) Cancel = 1;
  }
  void Form_Unload(int& Cancel) { Note("Unload"); }
  void txtName_Change() { Note("txtName_Change " + txtName.Text()); }
  void txtName_KeyPress(int& KeyAscii) {
    // Setting KeyAscii to 0 swallows the key, so the digit never reaches the text.
    if (dropDigits && KeyAscii >= '0' && KeyAscii <= '9') KeyAscii = 0;
    // Lower and upper case ASCII letters lie 32 apart: 'a' is 97 and becomes 65, 'A'.
    if (chkUpper.Value() == vb::vbChecked && KeyAscii >= 'a' && KeyAscii <= 'z') KeyAscii -= 32;
  }
  void txtName_GotFocus() {
    Note("txtName_GotFocus");
    // Read while the focus arrives, this records whether Tab or Alt (vbKeyMenu) still counted as
    // down at that moment. Each new GotFocus overwrites it.
    keyDownAtFocus = vb::IsKeyDown(vb::vbKeyTab) || vb::IsKeyDown(vb::vbKeyMenu);
  }
  void txtName_LostFocus() { Note("txtName_LostFocus"); }
  void txtName_Validate(bool& Cancel) {
    Note("txtName_Validate");
    // True keeps the focus in txtName, so LostFocus does not follow.
    Cancel = refuseValidation;
  }
  void txtNote_GotFocus() { Note("txtNote_GotFocus"); }
  void chkUpper_Click() { Note("chkUpper_Click " + std::to_string(chkUpper.Value())); }
  void optScope_Click(int Index) { Note("optScope_Click " + std::to_string(Index)); }
  void cboType_Click() { Note("cboType_Click " + cboType.Text()); }
  void lvwItems_ItemCheck(vb::ListItem& Item) { Note("ItemCheck " + Item.Key()); }
  void lvwItems_ItemClick(vb::ListItem& Item) { Note("ItemClick " + Item.Key()); }
  void lvwItems_Click() { Note("lvwItems_Click"); }
  void tabPages_Click(int PreviousTab) { Note("tabPages_Click " + std::to_string(PreviousTab)); }
  // unloadOnOK wins over hideOnOK, which is true by default; with both false the form stays open.
  // Hiding keeps the form loaded, so its controls can still be read afterwards.
  void cmdOK_Click() {
    Note("cmdOK_Click");
    if (unloadOnOK) {
      vb::Unload(*this);
      Note("after Unload");  // code after Unload Me still runs on the form
    } else if (hideOnOK) {
      Hide();
    }
  }
  void cmdCancel_Click() {
    Note("cmdCancel_Click");
    vb::Unload(*this);
  }
  void mnuFileSave_Click() { Note("mnuFileSave_Click"); }
  void tmrTick_Timer() { Note("tmrTick_Timer"); }
};

// Acts on modal forms from a queue, answers common dialogs from another.
class TestDriver : public vb::UserDriver {
 public:
  std::deque<std::function<void()>> actions;
  std::deque<std::optional<std::string>> dialogAnswers;
  std::vector<vb::CommonDialogRequest> dialogs;

  // No test is expected to reach a message box, so one stops the run with its prompt instead of
  // waiting for an answer.
  int MessageBox(const vb::MessageBoxRequest& r) override { throw vb::DriverStop("unexpected message " + r.Prompt); }
  std::optional<std::string> InputBox(const vb::InputBoxRequest& r) override {
    throw vb::DriverStop("unexpected input box " + r.Prompt);
  }
  std::optional<std::string> CommonDialog(const vb::CommonDialogRequest& r) override {
    // Recorded before the queue is checked, so a request without an answer is kept too.
    dialogs.push_back(r);
    if (dialogAnswers.empty()) throw vb::DriverStop("no answer for dialog " + r.DialogTitle);
    auto a = dialogAnswers.front();
    dialogAnswers.pop_front();
    return a;
  }
  // Stands in for the user while a modal form is up: takes one action at a time and asks again
  // whether the form is showing. Actions left when it closes stay queued for the next modal form.
  void RunModal(const std::string& formName, const std::function<bool()>& stillShowing) override {
    while (stillShowing()) {
      // Without this throw a form that nothing closes would loop here forever.
      if (actions.empty()) throw vb::DriverStop("modal form " + formName + " was left with no action");
      // Taken off the queue before it runs, because an action may show another modal form, which
      // enters RunModal again and must find the next action in front.
      auto action = std::move(actions.front());
      actions.pop_front();
      action();
    }
  }
};

// Installs the driver and a transcript, and unloads every form afterwards.
class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousDriver_ = vb::SetDriver(&driver);
    // The sink captures this, so TearDown has to put the previous one back before the fixture is
    // destroyed.
    previousSink_ = vb::SetTranscriptSink([this](const std::string& line) { transcript.push_back(line); });
  }
  // Forms go first and the driver and sink after, so that whatever the unload handlers do still
  // meets the test's own driver.
  void TearDown() override {
    while (vb::Forms().Count() > 0) {
      // Always the first form, since an unloaded one leaves the collection and the rest move up.
      vb::Form& f = vb::Forms().Item(0);
      if (auto* s = dynamic_cast<frmSample*>(&f)) s->refuseUserClose = false;
      // A refused unload would leave Count unchanged, so the loop ends here instead of trying
      // forever.
      if (!vb::Unload(f)) break;
    }
    vb::SetDriver(previousDriver_);
    vb::SetTranscriptSink(previousSink_);
  }
  // Repeated calls give the same form: a test may call this after Shown and get the form that is
  // on screen.
  frmSample& Sample() { return vb::FormInstance<frmSample>(); }
  // The sample shown modeless, its log emptied.
  frmSample& Shown() {
    frmSample& f = Sample();
    f.Show();
    // Drops what showing the form logged, such as Load and Activate.
    f.log.clear();
    return f;
  }

  TestDriver driver;
  std::vector<std::string> transcript;

 private:
  vb::UserDriver* previousDriver_ = nullptr;
  vb::TranscriptSink previousSink_;
};

using Log = std::vector<std::string>;

}  // namespace sample
