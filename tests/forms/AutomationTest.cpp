// Driving forms by name as a script does, reading them back, and the form written as text.
#include "SampleForm.h"
#include "support/ErrorOf.h"

namespace sample {
namespace {

namespace a = vb::automation;

TEST_F(FormsTest, ScriptDrivesAModalFormByNamesAndTheTranscriptShowsIt) {
  // A static initializer runs once per process, so repeating the test does not register the class
  // again.
  static const bool registered = vb::RegisterFormClass<frmSample>("frmSample");
  ASSERT_TRUE(registered);
  // Queued before the modal Show because that call does not return until the form hides, so the
  // steps have to run from inside it. They follow an order a person could use: the Advanced page
  // is picked before keys go to txtNote, which lies on it.
  driver.actions.push_back([] {
    a::SetValue("frmSample.txtName", "Total");
    a::Click("frmSample.optScope(2)");
    a::SetValue("frmSample.cboType", "String");
    a::Pick("frmSample.tabPages", "Advanced");
    a::SetValue("frmSample.chkUpper", "1");
    a::Click("frmSample.mnuFileSave");
    a::Keys("frmSample.txtNote", "first~second");  // Enter presses the Default button: the form hides
  });
  // A spare step that would press OK if the form were still open after the first one.
  driver.actions.push_back([] { a::Click("frmSample.cmdOK"); });
  a::Show("frmSample");
  frmSample& f = Sample();
  // Clears what the first showing logged, so the comparison below starts with the Activate of the
  // modal one.
  f.log.clear();
  f.Hide();
  f.Show(vb::vbModal);

  // The form is already hidden here, so these reads also show that its values outlive the hiding.
  // ListIndex 1 is "String", since the list runs Long, String, Variant from 0.
  EXPECT_EQ(a::Read("frmSample.txtName.Text"), "Total");
  EXPECT_EQ(a::Read("frmSample.optScope(2).Value"), "True");
  EXPECT_EQ(a::Read("frmSample.cboType.ListIndex"), "1");
  EXPECT_EQ(a::Read("frmSample.tabPages.Tab"), "1");
  EXPECT_EQ(a::Read("frmSample.chkUpper.Value"), "1");
  EXPECT_EQ(a::Read("frmSample.Visible"), "False");
  EXPECT_EQ(f.txtNote.Text(), "first");
  EXPECT_EQ(transcript, (Log{"show frmSample", "hide frmSample", "show frmSample", "hide frmSample"}));
  // The order is part of the check: txtName is validated and loses the focus before optScope
  // reports its click. The 0 logged for tabPages is the page being left, although Tab now reads 1.
  EXPECT_EQ(f.log, (Log{"Activate", "txtName_Change Total", "txtName_Validate", "txtName_LostFocus",
                        "optScope_Click 2", "cboType_Click String", "tabPages_Click 0", "chkUpper_Click 1",
                        "mnuFileSave_Click", "txtNote_GotFocus", "cmdOK_Click"}));
  EXPECT_EQ(driver.actions.size(), 1u);  // the second action was not needed
}

TEST_F(FormsTest, ScriptCloseAndReadAnyProperty) {
  frmSample& f = Shown();
  f.lvwItems.ColumnHeaders().Add(0, "", "Name");
  f.lvwItems.ColumnHeaders().Add(0, "", "Type");
  f.lvwItems.ListItems().Add(0, "a", "alpha").SubItems(1, "Long");
  EXPECT_EQ(a::Read("frmSample.lvwItems.ListItems(a).SubItems(1)"), "Long");
  EXPECT_EQ(a::Read("frmSample.lvwItems.ListItems.Count"), "1");
  EXPECT_EQ(a::Read("frmSample.lvwItems.SelectedItem"), "alpha");  // the first item added
  // Clearing the selection must read as empty text, not fail.
  f.lvwItems.SelectedItem(nullptr);
  EXPECT_EQ(a::Read("frmSample.lvwItems.SelectedItem"), "");
  EXPECT_EQ(a::Read("frmSample.cboType.List(2)"), "Variant");
  EXPECT_EQ(a::Read("frmSample.optScope(1).Caption"), "&Module");
  EXPECT_EQ(a::Read("frmSample.txtNote.Container"), "tabPages");
  EXPECT_EQ(a::Read("frmSample.Caption"), "Sample");
  EXPECT_EQ(a::Read("frmSample.ActiveControl"), "txtName");
  // A path that ends at a control reads as its description, the same words DescribeForm prints
  // after the control's name and type.
  EXPECT_EQ(a::Read("frmSample.cmdOK"), "\"OK\" default");
  // Closing must unload the form, not just hide it, hence the count of 0 loaded forms.
  a::Close("frmSample");
  EXPECT_EQ(vb::Forms().Count(), 0);
}

TEST_F(FormsTest, ScriptRefusesWhatAPersonCouldNotDo) {
  frmSample& f = Shown();
  // Sets up the disabled and the hidden case; the other refusals come from the form as it is first
  // shown. Each must stop the driver with DriverStop, and a wrong outcome in one does not keep the
  // rest from running.
  f.cmdOK.Enabled(false);
  f.chkUpper.Visible(false);
  for (auto action : std::vector<std::function<void()>>{
           [] { a::Click("frmSample.cmdOK"); },                 // disabled
           [] { a::Click("frmSample.chkUpper"); },              // hidden
           [] { a::SetValue("frmSample.txtNote", "x"); },       // on another page
           [] { a::Click("frmSample.cmdNothing"); },            // no such control
           [] { a::Click("frmNothing.cmdOK"); },                // no such form
           [] { a::Pick("frmSample.cboType", "Currency"); },    // no such item
           [] { a::Tick("frmSample.txtName", "x"); },           // no check boxes
           [] { a::Read("frmSample.txtName.NoSuchProperty"); },
           [] { a::SetValue("frmSample.optScope(0)", "False"); },
       })
    EXPECT_THROW(action(), vb::DriverStop);
}

// Numbers too large for an index are errors of the run time, never a failed conversion.
TEST_F(FormsTest, ScriptIndexesPastTheLongRangeAreVbErrors) {
  frmSample& f = Shown();
  f.lvwItems.ListItems().Add(0, "a", "alpha");
  // 99999999999 is beyond the Long maximum of 2147483647. The outcome depends on the path: some of
  // these calls raise a VB error number, others stop the driver.
  EXPECT_EQ(qvtest::ErrorOf([] { a::Read("frmSample.lvwItems.ColumnHeaders(99999999999)"); }), 35600);
  EXPECT_THROW(a::Read("frmSample.lvwItems.ListItems(99999999999)"), vb::DriverStop);
  EXPECT_EQ(qvtest::ErrorOf([] { a::Read("frmSample.cboType.List(1E+12)"); }), vb::vbErrOverflow);
  EXPECT_EQ(qvtest::ErrorOf([] { vb::SendKeys("{TAB 99999999999}"); }), vb::vbErrInvalidProcedureCall);
  EXPECT_THROW(a::Pick("frmSample.lvwItems", "99999999999"), vb::DriverStop);
  EXPECT_THROW(a::Pick("frmSample.tabPages", "99999999999"), vb::DriverStop);
  EXPECT_THROW(a::Click("frmSample.optScope(99999999999)"), vb::DriverStop);
  // 1.5 becomes 2, which is "Variant"; cutting off the fraction would give item 1, "String".
  EXPECT_EQ(a::Read("frmSample.cboType.List(1.5)"), "Variant");  // rounded as VB rounds, to even
}

TEST_F(FormsTest, DescribeFormListsVisibleControlsInTabOrder) {
  frmSample& f = Shown();
  f.txtName.Text("Total");
  // Only the length is set, so the selection starts at 0 and prints as "sel 0+3".
  f.txtName.SelLength(3);
  f.optScope[1].Value(true);
  f.cboType.ListIndex(0);
  f.chkUpper.Enabled(false);
  // Nothing selects this item, yet it prints as selected, because the first item added becomes the
  // selection.
  f.lvwItems.ListItems().Add(0, "", "alpha");
  // txtNote is missing from the expected text because its page is not in front. The option buttons
  // stand at the same indent as their frame, and picking the second leaves the other two empty.
  EXPECT_EQ(a::DescribeForm(f),
            "frmSample \"Sample\"\n"
            "  lblName Label \"&Name:\"\n"
            "  txtName TextBox \"Total\" sel 0+3 [focus]\n"
            "  chkUpper CheckBox [ ] \"&Upper case\" [disabled]\n"
            "  fraScope Frame \"Scope\"\n"
            "  optScope(0) OptionButton ( ) \"&Procedure\"\n"
            "  optScope(1) OptionButton (o) \"&Module\"\n"
            "  optScope(2) OptionButton ( ) \"P&roject\"\n"
            "  cboType ComboBox \"Long\" sel 0+4, 3 items, item 0 \"Long\"\n"
            "  tabPages SSTab tab 0 \"&General\" of 2\n"
            "  lvwItems ListView 1 items, selected \"alpha\"\n"
            "  cmdOK CommandButton \"OK\" default\n"
            "  cmdCancel CommandButton \"Cancel\" cancel\n");
  EXPECT_EQ(a::DescribeActiveForm(), a::DescribeForm(f));
}

}  // namespace
}  // namespace sample
