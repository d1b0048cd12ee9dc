/*
 * Lists stored texts and sends the selected one into the code, onto the Windows clipboard or into
 * a message box. One form serves two modes, and mblnMultiClipboard tells which: it decides the
 * help topic, the message titles and the name the position is saved under. SetUpForm fills the
 * list from the global ring, LoadMultiClips from the caller's slots. VBInstance must be set before
 * a paste into code, which first checks the component type, then the files, then the resulting
 * line. Both paste buttons save the position and unload the form.
 */
#include "editing/frmClipboardRing.h"

#include "codemodel/VbLimits.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "commands/Launchers.h"
#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "host/ButtonFaces.h"
#include "host/frmTimerForm.h"
#include "host/ConnectGlobals.h"
#include "vbrt/files/Files.h"
#include "vbrt/files/Paths.h"
#include "vbrt/runtime/Clipboard.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Format.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/ObjectRef.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Column.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

constexpr const char* kModule = "frmClipboardRing";
// Twips, used both as the opening size and as the floor that Form_Resize enforces.
constexpr long kMinWidth = 6045;
constexpr long kMinHeight = 4995;
// The error the IDE gives for a line past the module's end.
constexpr vb::ErrNumber kInvalidArgument = static_cast<vb::ErrNumber>(0x80070057);

}  // namespace

frmClipboardRing::frmClipboardRing() : Form("frmClipboardRing") {
  Caption("Clipboard Ring");
  Move(2000, 1000, kMinWidth, kMinHeight);
  fraClipboard.Caption("C&lipboard Items");
  fraClipboard.Move(120, 60, 5790, 3720);
  lvwClipboard.Move(105, 240, 5595, 3390);
  lvwClipboard.View(vb::lvwReport);
  lvwClipboard.FullRowSelect(true);
  lvwClipboard.HideSelection(false);
  lvwClipboard.LabelEdit(vb::lvwManual);
  lvwClipboard.ColumnHeaders().Add(0, {}, "No", 500);
  lvwClipboard.ColumnHeaders().Add(0, {}, "Text");
  cmdSet.Caption("&Paste - Code");
  cmdSet.Default(true);
  cmdPasteClipboard.Caption("P&aste - Clipboard");
  cmdPasteClipboard.Width(1335);
  cmdView.Caption("&View");
  cmdClose.Caption("&Close");
  cmdClose.Cancel(true);
  // The picture only decorates the window, so a failure to load it does not keep the form from
  // opening.
  vb::Try([&] {
    const FaceRow* face = FindFace("Multi Clipboard");
    ImageList1.ListImages().Add(0, "MultiClipboard", LoadFacePicture(FaceFolder(face->Holder), face->PictureXP));
  });

  On(Load, &frmClipboardRing::Form_Load);
  On(Resize, &frmClipboardRing::Form_Resize);
  // The first column holds the item number that the messages quote, so editing it in place is
  // refused.
  lvwClipboard.BeforeLabelEdit.Bind([](int& cancel) { cancel = 1; });
  On(lvwClipboard.ColumnClick, &frmClipboardRing::lvwClipboard_ColumnClick);
  On(lvwClipboard.DblClick, &frmClipboardRing::cmdSet_Click);
  On(cmdSet.Click, &frmClipboardRing::cmdSet_Click);
  On(cmdPasteClipboard.Click, &frmClipboardRing::cmdPasteClipboard_Click);
  On(cmdView.Click, &frmClipboardRing::cmdView_Click);
  auto close = [this] { vb::Try([&] { vb::Unload(*this); }); };
  cmdClose.Click.Bind(close);
}

void frmClipboardRing::Form_Load() {
  // Loading the form empties the list, so rows have to be added after that or they would be lost.
  vb::Try([&] { lvwClipboard.ListItems().Clear(); });
  menus.Loaded();
}

// Besides titling messages this is the key for the saved position, so it must match the name
// LoadMultiClips passes to RestoreFormPosition.
std::string frmClipboardRing::ModeName() const { return mblnMultiClipboard ? "Multi Clipboard" : "Clipboard Ring"; }

// These three buttons work on the selected row and make no sense in an empty list; Close stays
// available.
void frmClipboardRing::EnableButtons() {
  const bool any = lvwClipboard.ListItems().Count() > 0;
  for (vb::CommandButton* b : {&cmdView, &cmdPasteClipboard, &cmdSet}) b->Enabled(any);
}

// The launcher shows the form on true, so a ring that fails to load still opens the window, with
// whatever rows were added.
bool frmClipboardRing::SetUpForm() {
  vb::Try([&] {
    mblnMultiClipboard = false;
    LoadClipboardRing();
  });
  return true;
}

void frmClipboardRing::LoadClipboardRing() {
  vb::Guard(kModule, "LoadClipboardRing", [&] {
    lvwClipboard.ListItems().Clear();
    // The ring is read from index 1 to 15. Blank entries are skipped without renumbering: if entry
    // 3 is blank, the list shows 01, 02, 04.
    for (int i = 1; i <= 15; ++i) {
      const std::string& text = gstrClipboardRing[static_cast<std::size_t>(i)];
      if (vb::IsBlankText(text)) continue;
      // The list sorts as text, so the two digits keep 02 ahead of 10.
      vb::ListItem& row = lvwClipboard.ListItems().Add(0, MakeKey(std::to_string(i)), vb::Format(i, "00"));
      row.SubItems(1, text);
    }
    cmdPasteClipboard.Visible(true);
    EnableButtons();
  });
}

bool frmClipboardRing::LoadMultiClips(const std::array<std::string, 10>& slots, vbide::VBE* vbe) {
  vb::Guard(kModule, "LoadMultiClips", [&] {
    Caption("Multi Clipboard");
    vb::Try([&] { Icon(ImageList1.ListImages().Item(1).Picture); });
    mblnMultiClipboard = true;
    fraClipboard.Caption("Multi C&lipboard Items");
    VBInstance = vbe;
    lvwClipboard.ListItems().Clear();
    // Slots count from 0 but are shown from 1: slot 0 gets the number 01 and slot 9 the number 10,
    // while the row's key keeps the slot index.
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (vb::IsBlankText(slots[i])) continue;
      vb::ListItem& row =
          lvwClipboard.ListItems().Add(0, MakeKey(std::to_string(i)), vb::Format(static_cast<double>(i + 1), "00"));
      row.SubItems(1, slots[i]);
    }
    cmdPasteClipboard.Visible(true);
    RestoreFormPosition(*this, "Multi Clipboard");
    EnableButtons();
  });
  return true;
}

// Each size builds on the one before: form, frame, list, second column, then the button row from
// right to left. At the minimum width of 6045 the frame is 5790, the list 5595 and the text column
// 5595 - (500 + 100) = 4995; Close lands at 4625 and View at 3335. Changing the order would use
// sizes from the previous layout.
void frmClipboardRing::Form_Resize() {
  vb::Try([&] {
    if (Width() < kMinWidth) Width(kMinWidth);
    if (Height() < kMinHeight) Height(kMinHeight);
    fraClipboard.Width(Width() - 255);
    fraClipboard.Height(Height() - 1275);
    lvwClipboard.Width(fraClipboard.Width() - 195);
    lvwClipboard.Height(fraClipboard.Height() - 330);
    auto& columns = lvwClipboard.ColumnHeaders();
    columns.Item(2).Width = lvwClipboard.Width() - (columns.Item(1).Width + 100);
    const long top = fraClipboard.Top() + fraClipboard.Height() + 75;
    for (vb::CommandButton* b : {&cmdSet, &cmdPasteClipboard, &cmdView, &cmdClose}) b->Top(top);
    cmdClose.Left(Width() - 1420);
    cmdView.Left(cmdClose.Left() - 1290);
    cmdPasteClipboard.Left(cmdView.Left() - 1410);
    cmdSet.Left(cmdPasteClipboard.Left() - 1290);
  });
}

void frmClipboardRing::lvwClipboard_ColumnClick(vb::ColumnHeader& column) {
  vb::Try([&] {
    // The order flips on every click, also when another column is clicked than last time. Column
    // indexes start at 1 and sort keys at 0, hence the subtraction.
    lvwClipboard.SortOrder(lvwClipboard.SortOrder() == vb::lvwAscending ? vb::lvwDescending : vb::lvwAscending);
    lvwClipboard.SortKey(column.Index() - 1);
    lvwClipboard.Sorted(true);
  });
}

void frmClipboardRing::cmdView_Click() {
  vb::Try([&] {
    vb::ListItem& row = vb::Obj(lvwClipboard.SelectedItem());
    vb::MsgBox(row.SubItems(1), vb::vbOKOnly, ModeName() + " - Item " + row.Text);
  });
}

void frmClipboardRing::SavePositionWhenNormal() {
  // State 0 is the normal window; the bounds of a minimised or maximised one would be no use as a
  // position to restore.
  if (WindowState() == 0) SaveFormPosition(*this, ModeName());
}

void frmClipboardRing::cmdPasteClipboard_Click() {
  vb::Guard(kModule, "cmdPasteClipboard_Click", [&] {
    // The text is copied out first, since the row goes away with the form. An error on the
    // clipboard skips the unload and leaves the window open.
    const std::string text = vb::Obj(lvwClipboard.SelectedItem()).SubItems(1);
    vb::Clipboard().Clear();
    vb::Clipboard().SetText(text);
    SavePositionWhenNormal();
    vb::Unload(*this);
  });
}

void frmClipboardRing::cmdSet_Click() {
  vb::Guard(kModule, "cmdSet_Click", [&] {
    // Nothing selected in the IDE is an error of its own (the error window), not a wrong type.
    auto component = vb::Obj(gobjVBInstance).SelectedVBComponent();
    // An unsuitable component leaves the window open, so another can be selected and the paste
    // tried again. The refusals in UpdateAppWithClipboardData for read-only files and for the line
    // limits return normally instead, and the window closes after them.
    if (!SuitableComponentWithCode(vb::Obj(component).Type())) {
      vb::MsgBox("Select a valid module type!", vb::vbExclamation);
      return;
    }
    UpdateAppWithClipboardData();
    SavePositionWhenNormal();
    vb::Unload(*this);
  });
}

void frmClipboardRing::UpdateAppWithClipboardData() {
  auto component = vb::Obj(VBInstance).SelectedVBComponent();
  vbide::VBComponent& selected = vb::Obj(component);
  // Any of the component's files being read-only stops the paste before the code is touched.
  bool readOnly = false;
  vb::Try([&] {
    // File names count from 1. A blank name is passed over, and bit 1 of the attributes is the
    // read-only flag. An error while reading a file ends the scan with the flag as it then stands.
    for (short i = 1; i <= selected.FileCount(); ++i) {
      const std::string file = selected.FileNames(i);
      if (!vb::Trim(file).empty() && (vb::GetAttributes(vb::HostPath(file)) & 1)) readOnly = true;
    }
  });
  if (readOnly) {
    vb::MsgBox(ReadOnlyMessage(selected.Name()), vb::vbExclamation);
    return;
  }
  vb::Guard(kModule, "UpdateAppWithClipboardData", [&] {
    // The shared pointer keeps the module alive through all the edits below.
    auto module = vb::Obj(selected.CodeModule()).shared_from_this();
    // Only the start of the selection is used. Selected code is not replaced; the text goes in
    // ahead of it.
    long L = 0, endLine = 0;
    vb::Column C, endColumn;
    vb::Obj(module->CodePane()).GetSelection(L, C, endLine, endColumn);
    // The cursor can stand on a line the module does not count, as in an empty one; the text then
    // joins an empty line.
    const std::string line = L <= module->CountOfLines() ? module->Lines(L, 1) : std::string();
    const std::string text = vb::Obj(lvwClipboard.SelectedItem()).SubItems(1);
    // The text goes in at the insertion point, as long as the line stays one VB loads.
    const std::string rebuilt = std::string(vb::BeforeColumn(line, C)) + text + std::string(vb::FromColumn(line, C));
    // With "a = b", the cursor at column 5 and the text "x + ", the rebuilt line is "a = x + b".
    // It is checked before any write, so a refusal leaves the module as it was.
    if (const std::string breach = VbLimitBreach(rebuilt); !breach.empty())
      return ShowVbLimitRefusal("The " + ModeName(), breach);
    // The inner try deals with a line past the module's end, the outer one with a read-only
    // component. An error the inner handler passes on, or one raised by its own retry, still
    // reaches the outer handler.
    try {
      try {
        module->ReplaceLine(L, rebuilt);
      } catch (const vb::VbError& e) {
        if (e.Number != kInvalidArgument && e.Number != vb::vbErrSubscriptOutOfRange) throw;
        // The line has to exist before it can be replaced, so a placeholder is inserted and then
        // overwritten with the rebuilt text.
        module->InsertLines(L, "x");
        module->ReplaceLine(L, rebuilt);
      }
    } catch (const vb::VbError& e) {
      if (e.Number != vb::vbErrReadOnlyComponent) throw;
      vb::MsgBox(ReadOnlyMessage(selected.Name()), vb::vbExclamation);
    }
  });
}

namespace {

// The constant exists for its initialiser, which registers the class at start-up under the name
// the launcher below searches for.
const bool kRegistered = vb::RegisterFormClass<frmClipboardRing>("frmClipboardRing");

// The ring is shown modally, and a window already showing cannot be: the one instance of the form
// may be open as the modeless Multi Clipboard list, which closes first, as the list closes the ring.
const bool kLauncher = [] {
  ToolLauncher tool;
  tool.Window = []() -> vb::Form& {
    if (vb::Form* open = vb::Forms().Find("frmClipboardRing")) vb::Unload(*open);
    return vb::FormInstance<frmClipboardRing>();
  };
  // The paste reads VBInstance, not the global; in the other mode LoadMultiClips fills it.
  tool.Instance = [](vb::Form& window) { static_cast<frmClipboardRing&>(window).VBInstance = gobjVBInstance; };
  tool.SetUp = [](Launch& l) {
    return static_cast<frmClipboardRing&>(*l.Window).SetUpForm() ? SetUpResult::Show : SetUpResult::Stop;
  };
  return RegisterLauncher("Show_ClipboardRing", std::move(tool));
}();

}  // namespace

}  // namespace qv
