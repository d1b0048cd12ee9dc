/*
 * Composes a Visual Basic MsgBox statement from the dialog's choices and copies it, pastes it into
 * the selected code module or shows the message box as a preview. GetMessageCode turns the
 * controls into text for both Copy and Paste, while View adds up the numeric style itself. The
 * button set travels as a number in the key of the button list's entries; ChosenSet reads it back,
 * and it indexes the table of constants, button words and case lines. SelectedIcon holds the
 * icon's value as text and is empty when none is chosen. Paste first asks the code model where a
 * statement may start, and changes the module after the finished text has passed the line limit
 * check.
 */
#include "builders/frmMsgboxBuilder.h"

#include <string>

#include "builders/MsgBoxPictures.h"
#include "codemodel/CodeReader.h"
#include "codemodel/VbLimits.h"
#include "codemodel/WritePlaces.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "commands/Launchers.h"
#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "core/OneLineSetting.h"
#include "core/modSettings.h"
#include "vbrt/edge/App.h"
#include "vbrt/runtime/Clipboard.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/StringLiteral.h"

namespace qv {

namespace {

constexpr long kWidth = 5310;
constexpr long kHeight = 4620;
// The store key of the variable name: Form_Load reads it, and Copy writes it when the "Use
// Variable" form is chosen.
constexpr std::string_view kVariableKey = "asdfsdfsdfsdf378asdfdfsdf";
const std::string kCrLf = "\r\n";

// Which buttons each set offers, and the case lines of its Select Case form, by set number.
struct ButtonSet {
  // The Visual Basic constant as it is written into the statement.
  const char* constant;
  // These words are in capitals because ValidButton compares them with the upper-cased word it is
  // given.
  std::vector<const char*> buttons;
  // One line for each button, in the order in which GetButtonCases writes them.
  std::vector<const char*> cases;
};
// The position in this table is the value Visual Basic gives the constant, from vbOKOnly = 0 to
// vbRetryCancel = 5. Reordering the rows would make the pasted constant differ from the box that
// View shows.
const ButtonSet kSets[] = {
    {"vbOKOnly", {"OK"}, {"case vbok: "}},
    {"vbOKCancel", {"OK", "CANCEL"}, {"case vbok: ", "case vbCancel: "}},
    {"vbAbortRetryIgnore", {"ABORT", "RETRY", "IGNORE"}, {"case vbAbort: ", "case vbRetry: ", "case vbIgnore: "}},
    {"vbYesNoCancel", {"YES", "NO", "CANCEL"}, {"case vbYes: ", "case vbNo: ", "case vbCancel: "}},
    {"vbYesNo", {"YES", "NO"}, {"case vbYes: ", "case vbNo: "}},
    {"vbRetryCancel", {"RETRY", "CANCEL"}, {"case vbRetry: ", "case vbCancel: "}},
};
// Gives null for a number outside 0 to 5, so a caller must test the result before using it.
const ButtonSet* SetOf(long number) { return number >= 0 && number <= 5 ? &kSets[number] : nullptr; }

// The initializer does the work: the form is registered under this name while the program's static
// objects are set up.
const bool kLauncher = RegisterLauncher<frmMsgboxBuilder>("Show_MsgBoxBuilder");

}  // namespace

std::string GetButtonConstant(long buttonSet) {
  const ButtonSet* set = SetOf(buttonSet);
  return set ? set->constant : "";
}

// The result carries its own " + ", so it can be appended directly to the button constant: "48"
// gives " + vbExclamation". No icon gives an empty string and leaves the argument as it is.
std::string GetIconConstant(std::string_view icon) {
  if (icon == "16") return " + vbCritical";
  if (icon == "32") return " + vbQuestion";
  if (icon == "48") return " + vbExclamation";
  return "";
}

// Recognizes the keys of the "Use If" list, which join an X, the button word and a picture set
// suffix: "XCancel95" gives "vbCancel" and "XOK2000" gives "vbOK". The whole key must match. A
// picture set with another suffix has to be added here too, or its entries yield an empty
// constant.
std::string GetReturnConstant(std::string_view key) {
  for (const char* word : {"Abort", "Ignore", "Retry", "Cancel", "Yes", "No", "OK"})
    for (const char* suffix : {"XP", "95", "2000"})
      if (key == std::string("X") + word + suffix) return std::string("vb") + word;
  return "";
}

frmMsgboxBuilder::frmMsgboxBuilder() : Form("frmMsgboxBuilder") {
  Caption(std::string(MsgBoxBuilderName));
  Move(0, 0, kWidth, kHeight);

  mnuFile.Caption("&File");
  mnuOptions.Caption("&Options");
  mnuGeneral.Caption("&General...");
  mnuFileSep.Caption("-");
  mnuExit.Caption("E&xit");
  mnuHelp.Caption("&Help");
  mnuContents.Caption("&Contents...");
  mnuContents.Shortcut("{F1}");
  mnuSep2.Caption("-");
  mnuAbout.Caption("&About...");

  fraMsgBox.Caption("&MsgBox");
  fraMsgBox.Move(60, 15, 5040, 3360);
  lblTitle.Caption("&Title:");
  lblTitle.Move(135, 360, 915, 195);
  txtTitle.MaxLength(80);
  txtTitle.Move(1005, 270, 3870, 315);
  lblCaption.Caption("Ca&ption:");
  lblCaption.Move(135, 675, 900, 195);
  txtCaption.MaxLength(80);
  txtCaption.Move(1005, 615, 3870, 315);
  lblIcons.Caption("Ico&ns:");
  lblIcons.Move(135, 1035, 840, 195);
  for (vb::CommandButton* b : {&cmdExclamation, &cmdQuestion, &cmdCritical}) b->Style(1);
  cmdExclamation.Move(1005, 960, 720, 570);
  cmdQuestion.Move(1770, 960, 720, 570);
  cmdCritical.Move(2535, 960, 720, 570);
  lblSelected.Caption("Selected:");
  lblSelected.Move(3615, 1095, 960, 195);
  picSelectedIcon.Move(4365, 1005, 510, 480);
  lblButton.Caption("B&uttons:");
  lblButton.Move(135, 1635, 1080, 195);
  imgcboButtons.Move(1005, 1560, 3870, 330);
  imgcboButtons.Locked(true);
  imgcboButtons.ImageListRef(&ImageList1);
  lblModal.Caption("Mo&dal:");
  lblModal.Move(135, 2085, 1005, 195);
  imgcboModal.Move(1005, 2025, 1440, 330);
  imgcboModal.Locked(true);
  lblOptions.Caption("Opt&ions:");
  lblOptions.Move(135, 2415, 960, 195);
  cboOptions.Style(vb::vbComboDropdownList);
  // These texts are also what the code tests: cboOptions_Click, GetMessageCode and the paste
  // compare against them word for word, so a renamed entry must be renamed there as well. The
  // blank entry stands for a plain MsgBox statement.
  for (const char* item : {"", "Use Variable", "Use If", "Select Case"}) cboOptions.AddItem(item);
  cboOptions.Move(1005, 2385, 1440, 315);
  txtVariable.MaxLength(255);
  txtVariable.Text("intMsgBox");
  txtVariable.Move(2505, 2385, 1530, 315);
  txtVariable.Visible(false);
  // This list takes the same place as txtVariable; cboOptions_Click shows at most one of the two.
  imgcboEquals.Move(2505, 2385, 1590, 330);
  imgcboEquals.Locked(true);
  imgcboEquals.ImageListRef(&iltEquals);
  imgcboEquals.Visible(false);
  cmdCopyToClipboard.Caption("Copy to Clip&board");
  cmdCopyToClipboard.Default(true);
  cmdCopyToClipboard.Move(1005, 2895, 1395, 345);
  cmdPasteCode.Caption("Past&e Code");
  cmdPasteCode.Move(2445, 2895, 1215, 345);
  cmdView.Caption("&View");
  cmdView.Move(3690, 2895, 1215, 345);
  cmdClose.Caption("&Close");
  cmdClose.Cancel(true);
  cmdClose.Move(3885, 3480, 1215, 345);
  ImageList1.ImageWidth(237);
  ImageList1.ImageHeight(23);
  iltEquals.ImageWidth(75);
  iltEquals.ImageHeight(23);
  vb::Try([&] { LoadMsgBoxPictures(ImageList1, iltEquals); });

  On(Load, &frmMsgboxBuilder::Form_Load);
  On(Resize, &frmMsgboxBuilder::Form_Resize);
  On(cboOptions.Click, &frmMsgboxBuilder::cboOptions_Click);
  On(cmdCopyToClipboard.Click, &frmMsgboxBuilder::cmdCopyToClipboard_Click);
  On(cmdPasteCode.Click, &frmMsgboxBuilder::cmdPasteCode_Click);
  On(cmdView.Click, &frmMsgboxBuilder::cmdView_Click);
  // A new button set refills the "Use If" list, so the comparison can't name a button that the box
  // does not offer.
  On(imgcboButtons.Click, &frmMsgboxBuilder::LoadEqualsCombo);
  On(txtVariable.Change, &frmMsgboxBuilder::txtVariable_Change);
  // The texts are the numeric values of Visual Basic's icon constants: GetIconConstant maps them
  // to names, and View converts them to numbers for the style.
  cmdCritical.Click.Bind([this] { ToggleIcon(cmdCritical, "16"); });
  cmdQuestion.Click.Bind([this] { ToggleIcon(cmdQuestion, "32"); });
  cmdExclamation.Click.Bind([this] { ToggleIcon(cmdExclamation, "48"); });
  // Nothing can be typed into the two lists.
  imgcboButtons.KeyPress.Bind([](int& key) { key = 0; });
  imgcboModal.KeyPress.Bind([](int& key) { key = 0; });
  auto close = [this] { vb::Try([&] { vb::Unload(*this); }); };
  cmdClose.Click.Bind(close);
  mnuExit.Click.Bind(close);
  // Close is the last control in the tab order, so tabbing on from it leads back to the title.
  cmdClose.LostFocus.Bind([this] { SafeSetFocus(txtTitle); });
  txtTitle.GotFocus.Bind([this] { SelectTextOnFocus(*this, txtTitle); });
  txtCaption.GotFocus.Bind([this] { SelectTextOnFocus(*this, txtCaption); });
  txtVariable.GotFocus.Bind([this] { SelectTextOnFocus(*this, txtVariable); });
  mnuContents.Click.Bind([this] { vb::Try([&] { ShowHelp(hWnd(), "MsgBoxBuilder.html"); }); });
  mnuAbout.Click.Bind([] { vb::Try([] { ShowAbout(); }); });
  mnuGeneral.Click.Bind([] { vb::Try([] { ShowGeneralOptions(); }); });
}

// ---- loading ----

void frmMsgboxBuilder::Form_Load() {
  vb::Guard(Name(), "Form_Load", [&] {
    txtVariable.Text(OneLineSetting(Options::ReadText(kVariableKey, "intMsgBox")));
    LoadIconTypes();
    LoadButtonTypes();
    LoadModalTypes();
    // The items count from 1, and the first one added is OKOnly, so the dialog opens with set 0.
    if (imgcboButtons.ComboItems().Count() > 0) imgcboButtons.SelectedItem(&imgcboButtons.ComboItems().Item(1));
    mnuAbout.Caption(GetAboutMenuCaption());
    SetTabOrder();
    vb::Screen().MousePointer = vb::vbDefault;
  });
}

void frmMsgboxBuilder::LoadIconTypes() {
  vb::Guard(Name(), "LoadIconTypes", [&] {
    const std::string suffix = PictureSetSuffix();
    cmdCritical.Picture(ImageList1.ListImages().Item("Critical" + suffix).Picture);
    cmdQuestion.Picture(ImageList1.ListImages().Item("Question" + suffix).Picture);
    cmdExclamation.Picture(ImageList1.ListImages().Item("Exclamation" + suffix).Picture);
  });
}

void frmMsgboxBuilder::LoadButtonTypes() {
  vb::Guard(Name(), "LoadButtonTypes", [&] {
    imgcboButtons.ComboItems().Clear();
    const std::string suffix = PictureSetSuffix();
    // The entries are shown in this order, which is not the order of their numbers: YesNo stands
    // third but carries 4. The number is kept in the key, so the set must be read from there and
    // not from the position.
    const std::pair<const char*, int> items[] = {{"OKOnly", 0},      {"OKCancel", 1},    {"YesNo", 4},
                                                 {"YesNoCancel", 3}, {"RetryCancel", 5}, {"AbortRetryIgnore", 2}};
    for (const auto& [picture, number] : items)
      imgcboButtons.ComboItems().Add(0, MakeKey(std::to_string(number)), "", picture + suffix, picture + suffix);
  });
}

void frmMsgboxBuilder::LoadModalTypes() {
  for (const char* item : {"", "Application", "System"})
    vb::Try([&] { imgcboModal.ComboItems().Add(0, "", item); });
}

// Gives -1 when nothing is selected or the key holds no number. Callers treat that differently:
// ValidButton then accepts every word, while the statement and the preview fall back to set 0.
long frmMsgboxBuilder::ChosenSet() const {
  long number = -1;
  vb::Try([&] {
    if (const vb::ComboItem* item = imgcboButtons.SelectedItem()) number = vb::CLng(GetKey(item->Key()));
  });
  return number;
}

// Tells whether the chosen set has the button. With set 4 (vbYesNo), "Yes" becomes "YES" and is
// found, while "Cancel" is not.
bool frmMsgboxBuilder::ValidButton(std::string_view button) {
  return vb::Guard(Name(), "ValidButton", false, [&] {
    const long number = ChosenSet();
    if (number < 0) return true;
    const ButtonSet* set = SetOf(number);
    if (!set) return false;
    const std::string word = vb::UCase(button);
    for (const char* offered : set->buttons)
      if (word == offered) return true;
    return false;
  });
}

// Rebuilds the list from the words the current set offers and selects the first one. For set 5
// (vbRetryCancel) that leaves Retry and Cancel, with Retry selected. An earlier choice is lost,
// since the list is cleared first.
void frmMsgboxBuilder::LoadEqualsCombo() {
  vb::Guard(Name(), "LoadEqualsCombo", [&] {
    imgcboEquals.ComboItems().Clear();
    const std::string suffix = PictureSetSuffix();
    for (const char* word : {"OK", "Yes", "No", "Abort", "Retry", "Cancel", "Ignore"})
      if (ValidButton(word))
        imgcboEquals.ComboItems().Add(0, MakeKey(word + suffix), "", word + suffix, word + suffix);
    if (imgcboEquals.ComboItems().Count() > 0) imgcboEquals.SelectedItem(&imgcboEquals.ComboItems().Item(1));
  });
}

void frmMsgboxBuilder::SetTabOrder() {
  // The array's order is the tab order: a control's position here becomes its TabIndex. Labels
  // stand directly before the control they name, so that their access keys lead to it.
  vb::Control* order[] = {&fraMsgBox,     &lblTitle,      &txtTitle,   &lblCaption,         &txtCaption,   &lblIcons,
                          &cmdExclamation, &cmdQuestion,  &cmdCritical, &lblSelected,       &lblButton,    &imgcboButtons,
                          &lblModal,      &imgcboModal,   &lblOptions, &cboOptions,         &txtVariable,  &imgcboEquals,
                          &cmdCopyToClipboard, &cmdPasteCode, &cmdView, &cmdClose};
  for (int i = 0; i < static_cast<int>(std::size(order)); ++i) vb::Try([&] { order[i]->TabIndex(i); });
}

// ---- choices ----

void frmMsgboxBuilder::ToggleIcon(vb::CommandButton& button, std::string_view value) {
  const std::string procedure = "cmd" + std::string(button.Name().substr(3)) + "_Click";
  vb::Guard(Name(), procedure, [&] {
    if (SelectedIcon != value) {
      picSelectedIcon.Picture(button.Picture());
      SelectedIcon = std::string(value);
    } else {
      picSelectedIcon.Cls();
      SelectedIcon.clear();
    }
  });
}

void frmMsgboxBuilder::cboOptions_Click() {
  vb::Try([&] {
    const std::string form = cboOptions.Text();
    txtVariable.Visible(form == "Use Variable");
    imgcboEquals.Visible(form == "Use If");
    if (form == "Use Variable") {
      // The name stored or last typed stays; an empty box gets the usual one.
      if (txtVariable.Text().empty()) txtVariable.Text("intMsgBox");
      // The box has to be visible by now, because txtVariable_Change does nothing while it is
      // hidden. The call sets the Copy and Paste buttons to suit the name already in the box.
      txtVariable_Change();
      return;
    }
    // The other forms need no variable name, so the buttons that an empty name may have greyed
    // come back.
    cmdCopyToClipboard.Enabled(true);
    cmdPasteCode.Enabled(true);
    if (form == "Use If") LoadEqualsCombo();
  });
}

void frmMsgboxBuilder::txtVariable_Change() {
  vb::Try([&] {
    // A hidden box has no say over the buttons: Form_Load sets its text while another form may be
    // in use.
    if (!txtVariable.Visible()) return;
    const bool named = !vb::Trim(txtVariable.Text()).empty();
    cmdCopyToClipboard.Enabled(named);
    cmdPasteCode.Enabled(named);
  });
}

// ---- the statement ----

std::string frmMsgboxBuilder::GetButtonCases(long buttonSet, long indent) {
  return vb::Guard(Name(), "GetButtonCases", std::string(), [&] {
    std::string block;
    const ButtonSet* set = SetOf(buttonSet);
    if (!set) return block;
    for (std::size_t i = 0; i < set->cases.size(); ++i) {
      // An empty line separates the cases, leaving room for code. For vbYesNo the block is the Yes
      // case, an empty line and the No case, each case line one tab deeper than the Select.
      if (i > 0) block += kCrLf;
      block += vb::Space(indent) + "\t" + set->cases[i] + kCrLf;
    }
    return block;
  });
}

// Builds the statement, with indent as the number of blanks in front of its later lines. The first
// line differs by form: "Use If" writes its own blanks there, while the others start at the first
// word and leave the blanks to the caller. With the caption Delete?, the title Files, set 4 and
// the question icon, the plain form reads MsgBox "Delete?", vbYesNo + vbQuestion, "Files".
std::string frmMsgboxBuilder::GetMessageCode(long indent) {
  return vb::Guard(Name(), "GetMessageCode", std::string(), [&] {
    const long set = std::max(0L, ChosenSet());
    std::string modality;
    if (const vb::ComboItem* item = imgcboModal.SelectedItem()) {
      if (item->Text == "Application") modality = " + vbApplicationModal";
      if (item->Text == "System") modality = " + vbSystemModal";
    }
    const std::string args = vb::QuotedLiteral(txtCaption.Text()) + ", " + GetButtonConstant(set) + modality +
                             GetIconConstant(SelectedIcon) + ", " + vb::QuotedLiteral(txtTitle.Text());
    const std::string n = vb::Space(indent);
    const std::string form = cboOptions.Text();
    if (form == "Use Variable") return txtVariable.Text() + " = MsgBox(" + args + ")";
    if (form == "Use If") {
      const vb::ComboItem* item = imgcboEquals.SelectedItem();
      return n + "If MsgBox(" + args + ") = " + GetReturnConstant(item ? item->Key() : "") + " then" + kCrLf + kCrLf +
             n + "End if";
    }
    if (form == "Select Case")
      return "Select case msgbox(" + args + ")" + kCrLf + kCrLf + GetButtonCases(set, indent) + kCrLf + n + "End Select";
    return "MsgBox " + args;
  });
}

void frmMsgboxBuilder::cmdCopyToClipboard_Click() {
  vb::Guard(Name(), "cmdCopyToClipboard_Click", [&] {
    // The text is built before the clipboard is cleared, and with no indent, as the place it will
    // go is not known.
    const std::string text = GetMessageCode(0);
    vb::Clipboard().Clear();
    vb::Clipboard().SetText(text);
    if (cboOptions.Text() == "Use Variable") Options::WriteText(kVariableKey, txtVariable.Text());
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, MsgBoxBuilderName);
  });
}

void frmMsgboxBuilder::cmdPasteCode_Click() {
  // Kept outside the lambda, so that the read-only message can still name the module after the
  // paste has been broken off.
  std::string componentName;
  auto paste = [&] {
    auto component = VBInstance ? VBInstance->SelectedVBComponent() : nullptr;
    if (!component) return;
    componentName = component->Name();
    if (!SuitableComponentWithCode(component->Type())) {
      vb::MsgBox("Select a valid module type!", vb::vbExclamation);
      return;
    }
    auto cm = component->CodeModule();
    long line = 0, endLine = 0;
    vb::Column column, endColumn;
    cm->CodePane()->GetSelection(line, column, endLine, endColumn);
    const long count = cm->CountOfLines();
    // The caret's line can lie past the last line, as in an empty module; the text then counts as
    // empty instead of being read.
    const std::string text = line <= count ? cm->Lines(line, 1) : std::string();
    const std::string before(vb::BeforeColumn(text, column));
    const bool useIf = cboOptions.Text() == "Use If";
    // The text for the caret's place: the blanks before the caret lead it unless the form writes
    // its own.
    auto atCaret = [&] { return column <= 1 ? GetMessageCode(0) : (useIf ? "" : before) + GetMessageCode(column.Before()); };
    // A prompt too long for a line VB loads is not pasted.
    auto fits = [&](const std::string& code) {
      const std::string breach = VbLimitBreach(code);
      if (!breach.empty()) ShowVbLimitRefusal("The MsgBox Builder", breach);
      return breach.empty();
    };
    // The statement goes where the code model lets one start: inside the body of the procedure
    // that holds the caret, never inside a continued statement, nor before a Select Case's first
    // Case, nor in the declarations or between procedures.
    const CodeReading read = CodeReading::Around(*cm, line);
    // Zero means that no place near the caret can take a statement. Leaving here also ensures that
    // the same lookup further down has a line to give.
    if (StatementPlaceNear(read, *cm, line) == 0) return ShowNoPlaceRefusal("The MsgBox Builder");
    if (text.find_first_not_of(" \t") == std::string::npos && IsStatementPlace(read, *cm, line)) {
      // A blank line takes the statement at the caret.
      const std::string code = atCaret();
      // The check comes before the change, so a refused statement leaves the module as it was.
      if (!fits(code)) return;
      // The whole line is replaced, blanks after the caret included. With the caret at column 5 of
      // a line of eight blanks, the statement is led by four, and the other four are gone.
      cm->ReplaceLine(line, code);
    } else {
      // The statement goes on lines of its own, above or below the whole statement the caret is in
      // (over its continuation lines), which stays as it was: no literal, comment or continued
      // statement is ever cut. Above when no code of it stands before the caret, or when it ends
      // the procedure; below otherwise; where no statement may start there, at the nearest place
      // that one may.
      const long first = read.StatementStart(line);
      long last = first;
      while (last < count && IsContinued(cm->Line(last))) ++last;
      const std::string head = cm->Lines(first, 1);
      // A procedure's closing line always counts as "above", because a statement put below it
      // would stand outside the procedure.
      const bool above =
          (line == first && vb::Trim(before).find_first_not_of('\t') == std::string::npos) || EndsProcedure(head);
      long at = above ? first : last + 1;
      if (!IsStatementPlace(read, *cm, at)) at = StatementPlaceNear(read, *cm, line);
      // The new lines take the indentation of the code they join.
      const std::string_view beside = at != first && !vb::Trim(cm->Line(at)).empty() && !EndsProcedure(cm->Line(at))
                                          ? cm->Line(at)
                                          : std::string_view(head);
      // The indentation comes from the line that will follow the new code, if that is another line
      // with text that does not end the procedure; otherwise from the caret's statement. Below an
      // If line whose body is indented by eight, the new statement thus gets eight as well.
      const std::string indent(beside.substr(0, beside.find_first_not_of(" \t")));
      // A caret inside the statement's own indentation sets the depth itself: at column 5 in front
      // of code indented by eight, the new line gets four blanks.
      const bool atTheCaret = at == first && line == first && column <= vb::EndColumn(indent);
      const std::string code = atTheCaret ? atCaret() : (useIf ? "" : indent) + GetMessageCode(vb::Len(indent));
      if (!fits(code)) return;
      // InsertLines puts the code in front of this line and moves the line and those after it
      // down, so the existing statement is kept whole.
      cm->InsertLines(at, code);
    }
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, MsgBoxBuilderName);
  };
  vb::Guard(Name(), "cmdPasteCode_Click", [&] {
    // The IDE refuses the first change of a read-only module, so the module stays as it was.
    if (vb::IgnoreErrors({vb::vbErrReadOnlyComponent}, paste))
      vb::MsgBox(ReadOnlyMessage(componentName), vb::vbExclamation);
  });
}

void frmMsgboxBuilder::cmdView_Click() {
  vb::Guard(Name(), "cmdView_Click", [&] {
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, MsgBoxBuilderName);
    // The style is a sum of Visual Basic's values: set 4, the question icon's 32 and 4096 for
    // system modal make 4132. "Application" adds nothing, as vbApplicationModal is 0.
    long style = std::max(0L, ChosenSet());
    if (const vb::ComboItem* item = imgcboModal.SelectedItem(); item && item->Text == "System") style += 4096;
    if (!SelectedIcon.empty()) style += vb::CLng(SelectedIcon);
    vb::MsgBox(txtCaption.Text(), static_cast<int>(style), txtTitle.Text());
  });
}

// Width and height are put back separately, each in a Try of its own, and just when they differ,
// so the Resize that a correction may raise finds nothing left to do.
void frmMsgboxBuilder::Form_Resize() {
  vb::Try([&] {
    if (Width() != kWidth) Width(kWidth);
  });
  vb::Try([&] {
    if (Height() != kHeight) Height(kHeight);
  });
}

}  // namespace qv
