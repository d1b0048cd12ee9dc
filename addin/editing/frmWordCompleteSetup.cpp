/*
 * Lets the user browse, add, change and delete typed-text/code pairs, with the grid as the working
 * copy and the settings section as its stored form. Loading fills the grid, and selecting a row
 * copies it into the two boxes. Save copies the boxes back into the grid, and saving or deleting
 * then writes the whole grid out. The grid ends in a blank row that takes the next new pair. Two
 * pieces of control state carry meaning between handlers: the lock on the typed-text box tells a
 * new pair from an existing one, and the Save button's enabled state tells whether there are edits
 * to lose.
 */
#include "editing/frmWordCompleteSetup.h"

#include "builders/BuilderControls.h"
#include "codemodel/modGeneralCode.h"
#include "commands/Launchers.h"
#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "editing/frmWordCompleteOptions.h"
#include "editing/modWordComplete.h"
#include "generators/CodeBoxEditing.h"
#include "registry/Settings.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

constexpr const char* kModule = "frmWordCompleteSetup";
// The name the window position is stored under. Form_Load restores with it and cmdSave_Click saves
// with it, so both must use the same text.
constexpr std::string_view kWindowName = "Word Complete Setup";
constexpr long kButtonFace = 0x8000000F;
constexpr long kWindowBackground = 0x80000005;
// Smallest form size in twips. The constructor starts at this size and Form_Resize forces the form
// back up to it.
constexpr long kMinWidth = 9900;
constexpr long kMinHeight = 6550;

// A step of the load: an invalid-argument failure is passed over, anything else ends the load.
template <class Body>
void LoadStep(Body&& body) {
  vb::IgnoreErrors({vb::vbErrInvalidProcedureCall}, std::forward<Body>(body));
}

}  // namespace

frmWordCompleteSetup::frmWordCompleteSetup() : Form("frmWordCompleteSetup") {
  Caption("Word Complete Setup");
  Move(500, 500, kMinWidth, kMinHeight);
  mnuFile.Caption("&File");
  mnuOptions.Caption("&Options");
  mnuWordCompleteOptions.Caption("Wo&rd Complete Options...");
  mnuGeneral.Caption("&General...");
  mnuFileSep.Caption("-");
  mnuExit.Caption("E&xit");
  mnuHelp.Caption("&Help");
  mnuContents.Caption("&Contents...");
  mnuContents.Shortcut("{F1}");
  mnuSepBar.Caption("-");
  mnuAbout.Caption("&About");

  fraCurrentWords.Caption("Current &Words");
  fraCurrentWords.Move(45, 15, kMinWidth - 250, kMinHeight - 1250);
  grdWords.Cols(2);
  grdWords.FixedRows(1);
  grdWords.FixedCols(0);
  grdWords.Rows(2);
  grdWords.Move(135, 255, 3465, 4950);
  lblTypedText.Caption("Typed Text:");
  lblTypedText.Move(3660, 255, 1215, 195);
  txtTypedText.Move(3660, 510, 5820, 315);
  lblCode.Caption("C&ode:");
  lblCode.Move(3660, 885, 1215, 195);
  txtCode.MultiLine(true);
  txtCode.AcceptsTab(true);
  txtCode.Font().Name = "Courier New";
  txtCode.Move(3660, 1140, 5820, 3000);
  cmdSave.Caption("&Save");
  cmdDelete.Caption("Delete");
  cmdClear.Caption("Clear");
  cmdNew.Caption("New");
  // The four buttons start on top of each other; Form_Resize spreads them into a row.
  for (vb::CommandButton* b : {&cmdSave, &cmdDelete, &cmdClear, &cmdNew}) b->Move(3660, 4190, 1215, 345);
  lblStandardElements.Caption("Standard Ele&ments:");
  lblStandardElements.Move(3660, 4640, 1800, 195);
  imgcboStandardElements.Move(3660, 4875, 2000, 330);
  cmdAdd.Caption("Add");
  cmdAdd.Move(5775, 4875, 1215, 345);
  cmdClose.Caption("&Close");
  // Makes Esc act as a click on Close, so it passes through the same check for unsaved edits.
  cmdClose.Cancel(true);
  cmdClose.Move(kMinWidth - 1425, 5400, 1215, 345);

  On(Load, &frmWordCompleteSetup::Form_Load);
  On(Resize, &frmWordCompleteSetup::Form_Resize);
  // SetFocus can fail while the grid cannot take the focus, and that is passed over.
  Activate.Bind([this] { vb::Try([&] { grdWords.SetFocus(); }); });
  On(grdWords.Click, &frmWordCompleteSetup::grdWords_Click);
  // Moving by keyboard selects a row just as a click does. The flag mutes this while code moves
  // the current cell or fills the grid, which would otherwise overwrite the boxes half-way
  // through.
  grdWords.RowColChange.Bind([this] {
    if (!mblnUpdatingGrid) grdWords_Click();
  });
  On(grdWords.KeyDown, &frmWordCompleteSetup::grdWords_KeyDown);
  On(cmdNew.Click, &frmWordCompleteSetup::cmdNew_Click);
  On(cmdSave.Click, &frmWordCompleteSetup::cmdSave_Click);
  On(cmdDelete.Click, &frmWordCompleteSetup::cmdDelete_Click);
  On(cmdClose.Click, &frmWordCompleteSetup::cmdClose_Click);
  On(mnuExit.Click, &frmWordCompleteSetup::cmdClose_Click);
  // Empties only the code box. The change event that follows finds the code blank and disables
  // Save and Clear.
  cmdClear.Click.Bind([this] {
    vb::Try([&] {
      txtCode.Text("");
      txtCode.SetFocus();
    });
  });
  // The element goes into the code box's selection; the clipboard keeps it as well.
  cmdAdd.Click.Bind([this] { PasteStandardElement(imgcboStandardElements, txtCode); });
  On(txtTypedText.Change, &frmWordCompleteSetup::TextChanged);
  On(txtCode.Change, &frmWordCompleteSetup::TextChanged);
  On(txtTypedText.GotFocus, &frmWordCompleteSetup::txtTypedText_GotFocus);
  // The key code goes by reference, so the helper can alter the key. The spaces it is given come
  // from the last step of Form_Load.
  txtCode.KeyDown.Bind([this](int& keyCode, int shift) { TypeTabText(txtCode, keyCode, shift, mstrTabSpaces); });
  // Zeroing the character discards the keystroke, so the combo's text can only be picked from its
  // list.
  imgcboStandardElements.KeyPress.Bind([](int& ascii) { ascii = 0; });
  On(mnuWordCompleteOptions.Click, &frmWordCompleteSetup::mnuWordCompleteOptions_Click);
  mnuGeneral.Click.Bind([] { vb::Try([] { ShowGeneralOptions(); }); });
  mnuContents.Click.Bind([this] { vb::Try([&] { ShowHelp(hWnd(), "WordComplete.html"); }); });
  mnuAbout.Click.Bind([] { vb::Try([] { ShowAbout(); }); });
}

void frmWordCompleteSetup::Form_Load() {
  vb::Guard(kModule, "Form_Load", [&] {
    LoadStep([&] { mnuAbout.Caption(GetAboutMenuCaption()); });
    LoadStep([&] { RestoreFormPosition(*this, kWindowName); });
    LoadStep([&] { Setup_Grid(); });
    LoadStep([&] {
      mblnUpdatingGrid = true;
      // An empty result means no pairs are stored, so the defaults are created and the grid is
      // filled a second time from them.
      if (Load_Words(true, &grdWords).empty()) {
        CreateDefaultsWordComplete();
        Load_Words(true, &grdWords);
      }
      mblnUpdatingGrid = false;
    });
    // Repeated outside the step, because a failure that the step passes over would skip the reset
    // inside it and leave the grid deaf to row changes.
    mblnUpdatingGrid = false;
    LoadStep([&] { LoadStandardElements(); });
    LoadStep([&] {
      grdWords.Visible(true);
      mblnUpdatingGrid = true;
      // Setting the row and the column can each raise RowColChange. Both are muted, and the
      // explicit click below loads the first pair once.
      grdWords.Row(1);
      grdWords.Col(0);
      mblnUpdatingGrid = false;
      grdWords_Click();
      vb::DoEvents();
    });
    mblnUpdatingGrid = false;
    LoadStep([&] { txtTypedText.TabStop(false); });
    LoadStep([&] { mstrTabSpaces = vb::Space(GetVBTabWidth()); });
  });
}

void frmWordCompleteSetup::Setup_Grid() {
  vb::Guard(kModule, "Setup_Grid", [&] {
    grdWords.TextMatrix(0, 0, "Typed Text");
    grdWords.TextMatrix(0, 1, "VB Code");
    // Half the grid's width less 48 twips for each column: a grid of 4000 gives two columns of
    // 1952 and leaves 96 over. Form_Resize uses the same formula and must stay in step.
    const long width = RoundTwips(grdWords.Width() / 2.0 - 48);
    grdWords.ColWidth(0, width);
    grdWords.ColWidth(1, width);
  });
}

// The standard elements, and the form properties while Word Complete fills them.
void frmWordCompleteSetup::LoadStandardElements() {
  Load_StandardElements(imgcboStandardElements, true, false, true, true);
  if (Options::ReadLong(WordCompleteUseFormPropertiesKey, 0) != 0) LoadFormProperties();
}

void frmWordCompleteSetup::LoadFormProperties() {
  vb::Guard(kModule, "LoadFormProperties", [&] {
    // Each name is shown in angle brackets, so a property called Width is listed as "<Width>".
    for (const std::string& name : WordCompleteFormProperties())
      imgcboStandardElements.ComboItems().Add(0, "<" + name + ">", "<" + name + ">");
  });
}

void frmWordCompleteSetup::SetTypedTextEditable(bool editable) {
  // cmdSave_Click reads this lock to choose between appending a pair and updating the current one,
  // so changing it changes what Save does.
  txtTypedText.Locked(!editable);
  txtTypedText.BackColor(editable ? kWindowBackground : kButtonFace);
  txtTypedText.TabStop(editable);
}

void frmWordCompleteSetup::SetButtons(bool save, bool others) {
  cmdSave.Enabled(save);
  for (vb::CommandButton* b : {&cmdClear, &cmdNew, &cmdAdd, &cmdDelete}) b->Enabled(others);
}

void frmWordCompleteSetup::grdWords_Click() {
  vb::Guard(kModule, "grdWords_Click", [&] {
    const int row = grdWords.Row();
    // Tests the current cell. A blank one means the spare last row, for which the boxes are
    // emptied and locked and every button that SetButtons handles is disabled.
    if (!vb::IsBlankText(grdWords.Text())) {
      SetTypedTextEditable(false);
      txtTypedText.Text(grdWords.TextMatrix(row, 0));
      txtCode.Text(grdWords.TextMatrix(row, 1));
      txtCode.Locked(false);
      // Must follow the assignments to the boxes: they raise Change, and TextChanged would enable
      // Save although nothing has been edited yet.
      SetButtons(false, true);
    } else {
      txtTypedText.Text("");
      txtCode.Text("");
      txtTypedText.Locked(true);
      txtTypedText.BackColor(kButtonFace);
      txtCode.Locked(true);
      txtTypedText.TabStop(true);
      SetButtons(false, false);
    }
  });
}

void frmWordCompleteSetup::TextChanged() {
  vb::Try([&] {
    // Both halves must hold text, since Update_Registry skips a row with either one blank.
    const bool both = !vb::IsBlankText(txtTypedText.Text()) && !vb::IsBlankText(txtCode.Text());
    cmdSave.Enabled(both);
    cmdClear.Enabled(both);
  });
}

void frmWordCompleteSetup::txtTypedText_GotFocus() {
  vb::Try([&] {
    // A locked box passes the focus on to the code, the only part of an existing pair that can be
    // edited. An unlocked one has its text selected for overtyping.
    if (txtTypedText.Locked())
      txtCode.SetFocus();
    else
      SelectTextOnFocus(*this, txtTypedText);
  });
}

void frmWordCompleteSetup::cmdNew_Click() {
  vb::Guard(kModule, "cmdNew_Click", [&] {
    // Without the flag, moving to the last row below would run grdWords_Click, which locks the
    // typed-text box again.
    mblnUpdatingGrid = true;
    SetTypedTextEditable(true);
    txtTypedText.Enabled(true);
    // The access key exists only while the box can be edited; cmdSave_Click puts back the caption
    // without it.
    lblTypedText.Caption("&Typed Text:");
    grdWords.Row(grdWords.Rows() - 1);
    txtTypedText.Text("");
    txtCode.Text("");
    txtCode.Locked(false);
    // Works only after the unlocking above, because txtTypedText_GotFocus sends the focus of a
    // locked box to the code box.
    txtTypedText.SetFocus();
  });
  // Stands outside the guarded block so that a failure in there cannot leave row changes muted.
  mblnUpdatingGrid = false;
}

void frmWordCompleteSetup::cmdSave_Click() {
  vb::Guard(kModule, "cmdSave_Click", [&] {
    if (vb::IsBlankText(txtTypedText.Text()) || vb::IsBlankText(txtCode.Text())) return;
    mblnUpdatingGrid = true;
    // An unlocked box means cmdNew_Click started a new pair; a locked one means the current row is
    // being edited.
    if (!txtTypedText.Locked()) {
      // The length is measured without outer spaces, so " a " counts as 1 and is refused. The text
      // itself is stored as typed, spaces included.
      if (vb::Len(vb::Trim(txtTypedText.Text())) < 2) {
        vb::MsgBox("'Typed Text' should be 2 or more characters long!", vb::vbExclamation);
        txtTypedText.SetFocus();
        mblnUpdatingGrid = false;
        return;
      }
      // The new pair goes into the spare blank row, then another row is added to be the next
      // spare. With 5 rows, the pair lands in row 4 and the count becomes 6, which leaves row 5
      // blank and current.
      const int row = grdWords.Rows() - 1;
      grdWords.TextMatrix(row, 0, txtTypedText.Text());
      grdWords.TextMatrix(row, 1, txtCode.Text());
      grdWords.Rows(grdWords.Rows() + 1);
      grdWords.Row(grdWords.Rows() - 1);
      grdWords.SetFocus();
      grdWords_Click();
    } else {
      grdWords.TextMatrix(grdWords.Row(), 1, txtCode.Text());
      grdWords.TextMatrix(grdWords.Row(), 0, txtTypedText.Text());
    }
    // Window state 0 is a normal window. A maximised or minimised one is not recorded, as its size
    // is not the one to restore.
    if (WindowState() == 0) SaveFormPosition(*this, kWindowName);
    Update_Registry();
    SetTypedTextEditable(false);
    lblTypedText.Caption("Typed Text:");
    grdWords_Click();
    // Repeated after the click has refilled the boxes, so that the form counts as having no
    // unsaved edits.
    cmdSave.Enabled(false);
    // Three rows are the header, one pair and the spare row, so deleting needs at least four.
    cmdDelete.Enabled(grdWords.Rows() > 3);
    mblnUpdatingGrid = false;
    txtTypedText.TabStop(false);
  });
  mblnUpdatingGrid = false;
}

void frmWordCompleteSetup::Update_Registry() {
  // Deleting the section and writing it again is one transaction: a failure half-way leaves the
  // pairs as they were.
  ReplaceList(kModule, "Update_Registry", [&] {
    // Deleting a section that does not exist raises an error, which is expected when nothing has
    // been stored yet.
    vb::Try([&] { vb::DeleteSetting(gstrAppName, SectionWordComplete); });
    grdWords.Redraw(false);
    const int current = grdWords.Row();
    // Row 0 is the header. The spare last row is blank and falls out at the test below.
    for (int row = 1; row < grdWords.Rows(); ++row) {
      const std::string& typed = grdWords.TextMatrix(row, 0);
      const std::string& code = grdWords.TextMatrix(row, 1);
      if (!vb::IsBlankText(typed) && !vb::IsBlankText(code)) vb::SaveSetting(gstrAppName, SectionWordComplete, typed, code);
    }
    // Restoring the cell must not reload the boxes. The earlier flag value is put back rather than
    // false, because cmdSave_Click calls this with the flag already set.
    const bool updating = std::exchange(mblnUpdatingGrid, true);
    grdWords.Row(current);
    grdWords.Col(1);
    mblnUpdatingGrid = updating;
    grdWords.Redraw(true);
  });
}

void frmWordCompleteSetup::grdWords_KeyDown(int& keyCode, int) {
  vb::Guard(kModule, "grdWords_KeyDown", [&] {
    if (keyCode != vb::vbKeyDelete) return;
    // At least one pair always stays.
    if (vb::IsBlankText(grdWords.Text()) || grdWords.Rows() <= 3) return;
    if (vb::MsgBox("Are you sure you want to remove this entry?", vb::vbYesNo | vb::vbExclamation) != vb::vbYes) return;
    grdWords.RemoveItem(grdWords.Row());
    grdWords.SetFocus();
    // The boxes still show the removed pair, so they are loaded again from the row that is now
    // current.
    grdWords_Click();
    Update_Registry();
  });
}

void frmWordCompleteSetup::cmdDelete_Click() {
  vb::Try([&] {
    // Hands the grid's handler a made-up Delete key, so the button and the key share the same
    // checks and question.
    int key = vb::vbKeyDelete;
    grdWords_KeyDown(key, 0);
    // Needed after the handler, whose reload of the row enables Delete even when only one pair is
    // left.
    cmdDelete.Enabled(grdWords.Rows() > 3);
  });
}

void frmWordCompleteSetup::cmdClose_Click() {
  vb::Try([&] {
    // Save is enabled exactly when there are edits to lose, so its state is passed as the
    // "changed" flag. A false answer keeps the form open.
    if (!MayDropChanges(cmdSave.Enabled(), false)) return;
    vb::Unload(*this);
  });
}

void frmWordCompleteSetup::mnuWordCompleteOptions_Click() {
  vb::Try([&] {
    auto& options = vb::FormInstance<frmWordCompleteOptions>();
    // Show returns only when the modal dialog closes. The elements are then loaded again, since
    // the form-properties option may have changed.
    options.Show(vb::vbModal);
    vb::Unload(options);
    LoadStandardElements();
  });
}

void frmWordCompleteSetup::Form_Resize() {
  vb::Try([&] {
    if (Width() < kMinWidth) Width(kMinWidth);
    if (Height() < kMinHeight) Height(kMinHeight);
    // The order matters from here on: the frame follows the form, the grid follows the frame, and
    // the controls on the right follow the grid.
    fraCurrentWords.Width(Width() - 250);
    fraCurrentWords.Height(Height() - 1250);
    grdWords.Width(RoundTwips(Width() * 0.35));
    grdWords.Height(fraCurrentWords.Height() - 350);
    const long column = RoundTwips(grdWords.Width() / 2.0 - 48);
    grdWords.ColWidth(0, column);
    grdWords.ColWidth(1, column);
    // At the minimum width of 9900 the grid is 3465 wide, so this gives 135 + 3465 + 60 = 3660,
    // the left edge set in the constructor.
    lblCode.Left(grdWords.Left() + grdWords.Width() + 60);
    for (vb::Control* c : std::initializer_list<vb::Control*>{&txtCode, &lblStandardElements, &imgcboStandardElements,
                                                              &txtTypedText, &lblTypedText})
      c->Left(lblCode.Left());
    txtCode.Width(Width() - (grdWords.Left() + grdWords.Width() + 420));
    txtCode.Height(grdWords.Height() - 1950);
    txtTypedText.Width(txtCode.Width());
    // At the minimum height the code box is 4950 - 1950 = 3000 high, so the button row starts at
    // 1140 + 3000 + 50 = 4190. The buttons then step by 1300: 3660, 4960, 6260, 7560.
    const long top = RoundTwips(txtCode.Top() + txtCode.Height() + 50.0);
    long left = txtCode.Left();
    for (vb::CommandButton* b : {&cmdSave, &cmdDelete, &cmdClear, &cmdNew}) {
      b->Move(left, top, b->Width(), b->Height());
      left += 1300;
    }
    lblStandardElements.Top(top + 450);
    // Aligns the combo's bottom edge with the grid's: 255 + 4950 - 330 = 4875 at the minimum
    // height.
    imgcboStandardElements.Top(grdWords.Top() + grdWords.Height() - imgcboStandardElements.Height());
    cmdAdd.Top(imgcboStandardElements.Top());
    cmdAdd.Left(imgcboStandardElements.Left() + 2115);
    cmdClose.Top(fraCurrentWords.Top() + fraCurrentWords.Height() + 100);
    cmdClose.Left(Width() - 1425);
  });
}

namespace {
// Initialising this constant registers the form under its launcher name, so nothing has to call a
// set-up function.
const bool kLauncher = RegisterLauncher<frmWordCompleteSetup>("Show_WordCompleteSetup");
}  // namespace

}  // namespace qv
