// Forms: the global instance, load and unload, modal and modeless display, activation, resize,
// focus, tab order, keyboard routing.
#include "SampleForm.h"

#include "vbrt/clock/Clock.h"
#include "support/ErrorOf.h"

namespace sample {
namespace {

using vb::VbError;

using qvtest::ErrorOf;

// The counter shows whether Load ran again: two references to Sample() give one object and leave
// loads at 1. Once the form is unloaded, the next reference must build a new object.
TEST_F(FormsTest, FirstReferenceLoadsOnceAndUnloadReleasesTheInstance) {
  frmSample& f = Sample();
  EXPECT_EQ(&f, &Sample());
  EXPECT_EQ(f.loads, 1);
  EXPECT_EQ(vb::Forms().Count(), 1);
  EXPECT_EQ(&vb::Forms().Item(0), &f);
  EXPECT_EQ(vb::Forms().Find("FRMSAMPLE"), &f);
  EXPECT_EQ(ErrorOf([] { vb::Forms().Item(1); }), vb::vbErrSubscriptOutOfRange);

  f.Show();
  // The form object goes with the unload, so f must not be used after this line. The checks that
  // follow read only the collection, the transcript and the new instance.
  EXPECT_TRUE(vb::Unload(f));
  EXPECT_EQ(vb::Forms().Count(), 0);
  EXPECT_EQ(transcript, (Log{"show frmSample", "hide frmSample"}));

  frmSample& again = Sample();
  // The count is 1 and not 2, and the log holds Load alone, because both belong to a new object
  // and not to the old one loaded a second time.
  EXPECT_EQ(again.loads, 1);
  EXPECT_EQ(again.log, (Log{"Load"}));
}

TEST_F(FormsTest, SeveralInstancesOfOneClass) {
  frmSample& a = Sample();
  frmSample& b = vb::NewForm<frmSample>();
  EXPECT_NE(&a, &b);
  EXPECT_EQ(vb::Forms().Count(), 2);
  b.Caption("Second");
  // Both forms answer to the name frmSample, and the search gives b, the later one. Its new
  // caption plays no part in the name.
  EXPECT_EQ(vb::Forms().Find("frmSample"), &b);
  vb::Unload(b);
  EXPECT_EQ(&Sample(), &a);
  EXPECT_EQ(vb::Forms().Count(), 1);
}

TEST_F(FormsTest, CloseBoxRunsQueryUnloadWithModeZeroWhichMayCancel) {
  frmSample& f = Shown();
  f.refuseUserClose = true;
  // The close box reaches QueryUnload with mode 0, and the handler refuses that mode while
  // refuseUserClose is set. The flag stays set for the unload from code below, so the mode alone
  // makes the difference.
  vb::automation::Close("frmSample");
  EXPECT_TRUE(f.Loaded());
  EXPECT_TRUE(f.Visible());
  EXPECT_EQ(f.log, (Log{"QueryUnload 0"}));

  // From code the same handler lets it go.
  f.log.clear();
  EXPECT_TRUE(vb::Unload(f));
  EXPECT_EQ(vb::Forms().Count(), 0);
}

TEST_F(FormsTest, ModalShowReturnsWhenAnActionHidesTheForm) {
  frmSample& f = Sample();
  // The actions are queued before Show because a modal Show does not return until the form is
  // hidden. The driver runs them in order from inside that call: the first fills the box, the
  // second clicks cmdOK, whose handler hides the form.
  driver.actions.push_back([] { vb::automation::SetValue("frmSample.txtName", "Total"); });
  driver.actions.push_back([] { vb::automation::Click("frmSample.cmdOK"); });
  f.Show(vb::vbModal);
  EXPECT_FALSE(f.Visible());
  EXPECT_TRUE(f.Loaded());
  EXPECT_EQ(f.txtName.Text(), "Total");
  EXPECT_TRUE(driver.actions.empty());
  EXPECT_EQ(transcript, (Log{"show frmSample", "hide frmSample"}));
}

TEST_F(FormsTest, ModalFormUnloadedFromItsOwnHandlerOutlivesTheHandler) {
  frmSample& f = Sample();
  f.unloadOnOK = true;
  // The tilde is Enter, which presses the default button cmdOK. Its handler unloads the form while
  // the keystroke, the click and the modal Show are all still running on it.
  driver.actions.push_back([] { vb::automation::Keys("frmSample.txtName", "~"); });
  f.Show(vb::vbModal);
  // The form object was released once the handlers returned; the log went with it, so check
  // through the transcript and the collection.
  EXPECT_EQ(vb::Forms().Count(), 0);
  EXPECT_EQ(transcript, (Log{"show frmSample", "hide frmSample"}));
}

TEST_F(FormsTest, ModalFormLeftWithoutActionStopsNamingIt) {
  frmSample& f = Sample();
  try {
    // No action is queued, so nothing could ever end the modal wait. The driver stops with an
    // exception instead of hanging, and its text must name the form that was left open.
    f.Show(vb::vbModal);
    FAIL() << "no stop";
  } catch (const vb::DriverStop& stop) {
    EXPECT_NE(std::string(stop.what()).find("frmSample"), std::string::npos);
  }
  // Hiding the form and showing it again modeless gives the next check its starting point: a modal
  // Show of a form already on screen is error 400.
  f.Hide();
  f.Show();
  EXPECT_EQ(ErrorOf([&] { f.Show(vb::vbModal); }), 400);
}

TEST_F(FormsTest, ShowRaisesResizeOnceThenActivateThenFocusesTheFirstTabStop) {
  frmSample& f = Sample();
  f.log.clear();
  f.Show();
  EXPECT_EQ(f.log, (Log{"Resize 0", "Activate", "txtName_GotFocus"}));
  f.Hide();
  f.log.clear();
  f.Show();
  // A second Show raises Activate alone. The size has not changed since the first Show, so Resize
  // stays silent, and txtName gets no new GotFocus.
  EXPECT_EQ(f.log, (Log{"Activate"}));
}

TEST_F(FormsTest, ResizeOnSizeChangeMinimiseRestoreAndInsideItsOwnHandler) {
  frmSample& f = Shown();
  f.Move(0, 0, 6000, 4000);
  // The inner width is 6000 less 120, so 5880. The height loses the same 120 and then 300 twice,
  // which leaves 3280.
  EXPECT_EQ(f.ScaleWidth(), 5880);
  EXPECT_EQ(f.ScaleHeight(), 4000 - 120 - 300 - 300);  // the menu bar takes its part
  f.Move(100, 100, 6000, 4000);                        // moved, not resized
  EXPECT_EQ(f.log, (Log{"Resize 0"}));

  f.log.clear();
  f.minimumWidth = 5000;
  // Setting 3000 raises the first Resize. Its handler widens the form to minimumWidth, 5000, and
  // that raises the second one from inside the first.
  f.Width(3000);
  EXPECT_EQ(f.Width(), 5000);
  EXPECT_EQ(f.log, (Log{"Resize 0", "Resize 0"}));

  f.log.clear();
  f.WindowState(vb::vbMinimized);
  EXPECT_EQ(f.ScaleHeight(), 0);
  EXPECT_EQ(ErrorOf([&] { f.Width(7000); }), 384);
  f.WindowState(vb::vbMaximized);
  EXPECT_EQ(f.Width(), vb::kScreenWidth);
  f.WindowState(vb::vbNormal);
  // Back to normal, the form takes the 5000 it had before it was minimised, not the screen width
  // it had while maximised.
  EXPECT_EQ(f.Width(), 5000);
  // The number after Resize is the window state the handler saw: 1 minimised, 2 maximised, 0
  // normal. The refused Width left no entry.
  EXPECT_EQ(f.log, (Log{"Resize 1", "Resize 2", "Resize 0"}));
  EXPECT_EQ(ErrorOf([&] { f.WindowState(3); }), vb::vbErrInvalidPropertyValue);
}

TEST_F(FormsTest, ActivationReturnsToTheFormShownBefore) {
  frmSample& a = Shown();
  frmSample& b = vb::NewForm<frmSample>();
  b.Show(vb::vbModeless, &a);
  EXPECT_EQ(vb::Forms().ActiveForm(), &b);
  EXPECT_EQ(b.Owner(), &a);
  // Cleared here so that the log holds only what the unload of b causes in a.
  a.log.clear();
  vb::Unload(b);
  EXPECT_EQ(vb::Forms().ActiveForm(), &a);
  EXPECT_EQ(a.log, (Log{"Activate"}));
}

TEST_F(FormsTest, SetFocusOnAHiddenOrDisabledControlIsError5) {
  frmSample& f = Sample();
  EXPECT_EQ(ErrorOf([&] { f.txtName.SetFocus(); }), vb::vbErrInvalidProcedureCall);  // form not shown
  f.Show();
  f.chkUpper.Enabled(false);
  EXPECT_EQ(ErrorOf([&] { f.chkUpper.SetFocus(); }), vb::vbErrInvalidProcedureCall);
  f.fraScope.Visible(false);  // hides what it contains
  EXPECT_EQ(ErrorOf([&] { f.optScope[0].SetFocus(); }), vb::vbErrInvalidProcedureCall);
  EXPECT_EQ(ErrorOf([&] { f.txtNote.SetFocus(); }), vb::vbErrInvalidProcedureCall);  // other page
  f.tabPages.Tab(1);
  f.txtNote.SetFocus();
  EXPECT_TRUE(f.txtNote.HasFocus());
}

TEST_F(FormsTest, FocusMovesWithValidateLostFocusGotFocusAndValidateCanKeepIt) {
  frmSample& f = Shown();
  f.cboType.SetFocus();
  EXPECT_EQ(f.log, (Log{"txtName_Validate", "txtName_LostFocus"}));

  // The focus goes back to txtName before refusal is switched on, because the box that is losing
  // the focus is the one whose Validate is asked.
  f.txtName.SetFocus();
  f.refuseValidation = true;
  f.log.clear();
  vb::automation::Click("frmSample.cmdOK");  // the click is swallowed with the focus
  EXPECT_TRUE(f.txtName.HasFocus());
  EXPECT_EQ(f.log, (Log{"txtName_Validate"}));

  // A control that causes no validation takes the focus without asking.
  f.log.clear();
  // refuseValidation is still on, so the focus could not leave if Validate were raised.
  // CausesValidation of the control about to get the focus decides that, not the one of the
  // control losing it.
  f.cmdCancel.CausesValidation(false);
  f.refuseUserClose = true;
  f.cmdCancel.SetFocus();
  EXPECT_EQ(f.log, (Log{"txtName_LostFocus"}));
}

// A LostFocus handler that takes the focus back, or disables what was about to get it, swallows
// the click or access key: the button, box or option never acts.
TEST_F(FormsTest, ALostFocusThatKeepsTheFocusOrDisablesTheTargetSwallowsTheAction) {
  frmSample& f = Shown();
  f.hideOnOK = false;
  f.cmdOK.Caption("&OK");
  // Bind takes the place of the handler the form had set, so this one writes the log entry itself.
  // Each attempt then logs Validate, LostFocus and GotFocus, and no click of cmdOK.
  f.txtName.LostFocus.Bind([&] {
    f.log.push_back("txtName_LostFocus");
    f.txtName.SetFocus();
  });
  vb::SendKeys("%o");
  vb::automation::Click("frmSample.cmdOK");
  EXPECT_TRUE(f.txtName.HasFocus());
  EXPECT_EQ(f.log, (Log{"txtName_Validate", "txtName_LostFocus", "txtName_GotFocus", "txtName_Validate",
                        "txtName_LostFocus", "txtName_GotFocus"}));

  for (auto target : {std::pair<vb::Control*, const char*>{&f.cmdOK, "%o"}, {&f.chkUpper, "%u"},
                      {&f.optScope[1], "%m"}}) {
    f.txtName.SetFocus();
    f.log.clear();
    // The pointer is captured by value because this handler stays bound after the loop variable is
    // gone. It logs nothing, so Validate is the only entry expected.
    f.txtName.LostFocus.Bind([&, control = target.first] { control->Enabled(false); });
    vb::SendKeys(target.second);
    EXPECT_EQ(f.log, (Log{"txtName_Validate"})) << target.second;
    target.first->Enabled(true);
  }
  EXPECT_EQ(f.chkUpper.Value(), vb::vbUnchecked);
  EXPECT_FALSE(f.optScope[1].Value());
}

TEST_F(FormsTest, TabIndexRenumbersTheOthersAndAccessKeysFollowIt) {
  frmSample& f = Shown();
  EXPECT_EQ(f.lblName.TabIndex(), 0);
  EXPECT_EQ(f.txtName.TabIndex(), 1);
  EXPECT_EQ(f.cmdCancel.TabIndex(), 12);  // menus and timers have no tab index

  // Moving cmdOK to 0 pushes those before its old place up by one: lblName goes from 0 to 1 and
  // txtName from 1 to 2.
  f.cmdOK.TabIndex(0);
  EXPECT_EQ(f.cmdOK.TabIndex(), 0);
  EXPECT_EQ(f.lblName.TabIndex(), 1);
  EXPECT_EQ(f.txtName.TabIndex(), 2);
  // There are 13 indexes, 0 to 12, so 99 becomes 12. The controls behind the label's old place
  // close the gap, and cmdCancel drops from 12 to 11.
  f.lblName.TabIndex(99);  // past the end: last
  EXPECT_EQ(f.lblName.TabIndex(), 12);
  EXPECT_EQ(f.cmdCancel.TabIndex(), 11);
  EXPECT_EQ(ErrorOf([&] { f.lblName.TabIndex(-1); }), vb::vbErrInvalidPropertyValue);
  std::vector<int> seen;
  for (auto* c : f.TabOrder()) seen.push_back(c->TabIndex());
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

  // The label's access key now leads past the last control, round to cmdOK.
  f.chkUpper.SetFocus();
  vb::SendKeys("%n");
  EXPECT_TRUE(f.cmdOK.HasFocus());
  // With the label at 1, txtName follows it at 2. A label cannot hold the focus, so its key passes
  // it to the next control; the capital N works as the small one did.
  f.lblName.TabIndex(1);
  vb::SendKeys("%N");
  EXPECT_TRUE(f.txtName.HasFocus());
  EXPECT_TRUE(f.keyDownAtFocus);  // Alt was down when the focus came
}

TEST_F(FormsTest, AccessKeysClickButtonsToggleBoxesChooseOptionsAndPages) {
  frmSample& f = Shown();
  vb::SendKeys("%u%m%a");
  EXPECT_EQ(f.chkUpper.Value(), vb::vbChecked);
  EXPECT_TRUE(f.optScope[1].Value());
  EXPECT_EQ(f.tabPages.Tab(), 1);
  EXPECT_TRUE(f.tabPages.HasFocus());
  // The numbers differ in meaning: 1 is the box's new value, the next 1 is the option's index, and
  // 0 is the page that was left, since Tab is now 1.
  EXPECT_EQ(f.log, (Log{"txtName_Validate", "txtName_LostFocus", "chkUpper_Click 1", "optScope_Click 1",
                        "tabPages_Click 0"}));
}

TEST_F(FormsTest, TabMovesAlongTabStopsSkippingHiddenDisabledAndUnchosenOptions) {
  frmSample& f = Shown();
  // An option group is one stop for Tab, at its chosen option. With chkUpper taken out of the tab
  // stops, the first Tab from txtName lands on optScope[2], past the two unchosen ones.
  f.optScope[2].Value(true);
  f.chkUpper.TabStop(false);
  f.keyDownAtFocus = false;
  vb::SendKeys("{TAB}");
  EXPECT_TRUE(f.optScope[2].HasFocus());
  vb::SendKeys("{TAB}{TAB}{TAB}");  // cboType, tabPages, lvwItems (page 0)
  EXPECT_TRUE(f.lvwItems.HasFocus());
  vb::SendKeys("{TAB}{TAB}{TAB}");  // cmdOK, cmdCancel, round to txtName
  EXPECT_TRUE(f.txtName.HasFocus());
  EXPECT_TRUE(f.keyDownAtFocus);
  vb::SendKeys("+{TAB}");
  EXPECT_TRUE(f.cmdCancel.HasFocus());
}

TEST_F(FormsTest, EnterPressesDefaultEscPressesCancelWithoutReachingTheTextBox) {
  frmSample& f = Shown();
  // The form has to stay open after Enter so that Esc can be tried on it.
  f.hideOnOK = false;
  vb::SendKeys("~");
  EXPECT_EQ(f.log, (Log{"cmdOK_Click"}));
  EXPECT_EQ(f.txtName.Text(), "");
  // The refusal covers only mode 0. Esc presses cmdCancel, which unloads from code, so the form
  // goes all the same, and f is not read afterwards.
  f.refuseUserClose = true;
  vb::SendKeys("{ESC}");
  EXPECT_EQ(vb::Forms().Count(), 0);
}

TEST_F(FormsTest, KeyPreviewLetsTheFormSeeAndDropKeysFirst) {
  frmSample& f = Shown();
  std::vector<std::string> order;
  f.KeyPreview(true);
  // The key code comes by reference, and setting it to 0 drops the key. So x is seen by the form
  // but never reaches txtName or its text.
  f.KeyPress.Bind([&](int& k) {
    order.push_back("form " + std::string(1, static_cast<char>(k)));
    if (k == 'x') k = 0;
  });
  f.txtName.KeyPress.Bind([&](int& k) { order.push_back("control " + std::string(1, static_cast<char>(k))); });
  vb::SendKeys("axb");
  EXPECT_EQ(f.txtName.Text(), "ab");
  EXPECT_EQ(order, (Log{"form a", "control a", "form x", "form b", "control b"}));
}

TEST_F(FormsTest, MenuShortcutClicksTheMenuOnlyWhileAvailable) {
  frmSample& f = Shown();
  vb::SendKeys("^s");
  EXPECT_EQ(f.log, (Log{"mnuFileSave_Click"}));
  EXPECT_EQ(f.txtName.Text(), "");
  // Only the parent menu is disabled, yet its item becomes unavailable too: a driver's click on it
  // throws, while the shortcut does nothing.
  f.mnuFile.Enabled(false);
  EXPECT_THROW(vb::automation::Click("frmSample.mnuFileSave"), vb::DriverStop);
  f.log.clear();
  vb::SendKeys("^s");
  EXPECT_TRUE(f.log.empty());
}

TEST_F(FormsTest, TimerTicksOnTheVirtualClockWhileEnabledAndLoaded) {
  // Time moves only through AdvanceClock, so the test waits for nothing and the tick count is
  // exact. The form is loaded but not shown, and its timer ticks all the same.
  vb::UseVirtualClock(45000.0);
  frmSample& f = Sample();
  f.log.clear();
  vb::AdvanceClock(2500);
  EXPECT_EQ(f.log, (Log{"tmrTick_Timer", "tmrTick_Timer"}));
  f.tmrTick.Enabled(false);
  vb::AdvanceClock(2000);
  EXPECT_EQ(f.log.size(), 2u);
  // Enabled again before the unload, so that only the release of the form can keep the timer quiet
  // afterwards.
  f.tmrTick.Enabled(true);
  vb::Unload(f);
  vb::AdvanceClock(5000);  // a released form's timer does not tick
  vb::UseSystemClock();
}

TEST_F(FormsTest, WindowHandlesFindTheirWindowAndRecordRedrawAndTopMost) {
  frmSample& f = Sample();
  // The handle is kept as a number because the control that gave it is gone after the unload.
  // Looking it up then must give null, not a pointer to a dead control.
  long h = f.lvwItems.hWnd();
  EXPECT_NE(h, f.hWnd());
  ASSERT_EQ(vb::WindowFromHandle(h), &f.lvwItems);
  vb::WindowFromHandle(h)->SetRedraw(false);
  vb::WindowFromHandle(h)->SetRedraw(true);
  EXPECT_EQ(f.lvwItems.RedrawSwitches(), 2);
  f.SetTopMost(true);
  EXPECT_TRUE(f.TopMost());
  vb::Unload(f);
  EXPECT_EQ(vb::WindowFromHandle(h), nullptr);
}

TEST_F(FormsTest, SendKeysSyntax) {
  auto keys = vb::ParseKeys("a+b^(v){HOME}+{END}^(+({End})){TAB 2}~{{}");
  // The ten keys are a, Shift+b, Ctrl+v, Home, Shift+End, Ctrl+Shift+End, Tab twice from its
  // count, Enter and a literal brace. The test stops here on another count, since the checks below
  // index up to 9.
  ASSERT_EQ(keys.size(), 10u);
  EXPECT_EQ(keys[0].KeyCode, 'A');
  EXPECT_EQ(keys[0].Ascii, 'a');
  EXPECT_EQ(keys[1].Shift, vb::vbShiftMask);
  EXPECT_EQ(keys[1].Ascii, 'B');
  EXPECT_EQ(keys[2].Shift, vb::vbCtrlMask);
  // Ctrl with a letter gives the letter's place in the alphabet, and V is the 22nd.
  EXPECT_EQ(keys[2].Ascii, 22);
  EXPECT_EQ(keys[3].KeyCode, vb::vbKeyHome);
  EXPECT_EQ(keys[4].Shift, vb::vbShiftMask);
  EXPECT_EQ(keys[5].Shift, vb::vbCtrlMask | vb::vbShiftMask);
  EXPECT_EQ(keys[5].KeyCode, vb::vbKeyEnd);
  EXPECT_EQ(keys[7].KeyCode, vb::vbKeyTab);
  EXPECT_EQ(keys[8].KeyCode, vb::vbKeyReturn);
  EXPECT_EQ(keys[9].Ascii, '{');
  // In order: an unknown key name, a group never closed, a brace never closed, and a closing
  // bracket with no group open.
  for (const char* bad : {"{NOSUCH}", "^(v", "{HOME", ")"})
    EXPECT_EQ(ErrorOf([&] { vb::ParseKeys(bad); }), vb::vbErrInvalidProcedureCall) << bad;
}

}  // namespace
}  // namespace sample
