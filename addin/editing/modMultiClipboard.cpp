// The Multi Clipboard: its popup in the code window's context menu and the copy, paste and view
// commands over its ten slots.
#include "editing/modMultiClipboard.h"

#include "core/ToolKeys.h"
#include "codemodel/WritePlaces.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "editing/CodeMenuSteps.h"
#include "editing/frmClipboardRing.h"
#include "host/Connect.h"
#include "vbide/VBE.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

std::array<std::string, 10> mstrMultiClips;

namespace {

constexpr std::string_view kToolKey = MultiClipboardKey;
// Item i of the popup (0 to 20) sits in the host's table at i + 1.
constexpr int kFirstPaste = 11;
constexpr int kView = 21;

const std::array<SinkRef, 21>& Sinks() {
  static const std::array<SinkRef, 21> sinks{
      QV_SINK(evtMultiClipCopy1),  QV_SINK(evtMultiClipCopy2),  QV_SINK(evtMultiClipCopy3),
      QV_SINK(evtMultiClipCopy4),  QV_SINK(evtMultiClipCopy5),  QV_SINK(evtMultiClipCopy6),
      QV_SINK(evtMultiClipCopy7),  QV_SINK(evtMultiClipCopy8),  QV_SINK(evtMultiClipCopy9),
      QV_SINK(evtMultiClipCopy10), QV_SINK(evtMultiClipCopy11), QV_SINK(evtMultiClipCopy12),
      QV_SINK(evtMultiClipCopy13), QV_SINK(evtMultiClipCopy14), QV_SINK(evtMultiClipCopy15),
      QV_SINK(evtMultiClipCopy16), QV_SINK(evtMultiClipCopy17), QV_SINK(evtMultiClipCopy18),
      QV_SINK(evtMultiClipCopy19), QV_SINK(evtMultiClipCopy20), QV_SINK(evtMultiClipCopy21)};
  return sinks;
}

office::CommandBarControl& ItemAt(Connect& c, int slot) { return vb::Obj(c.mcbMultiClipboardItems[slot]); }

}  // namespace

std::string ShortenClipCaption(std::string_view text) {
  const long br = vb::InStr(text, "\r\n");
  const std::string first = br == 0 ? std::string(text) : vb::Left(text, br - 1);
  if (vb::Len(first) >= 36) return vb::Left(first, 32) + "...";
  if (br == 0) return first;
  if (br <= 2) return vb::Mid(text, 3);
  return first + "...";
}

void MultiClipboardCopy(Connect& c, int slot, bool& copied) {
  std::string text;
  vb::Try([&] { text = Get_Selected_Code_Text(vb::Obj(c.VBInstance)); });
  if (vb::Trim(text).empty()) return;
  vb::Try([&] { ItemAt(c, slot).Caption(ShortenClipCaption(text)); });
  vb::Try([&] { ItemAt(c, slot + 1).Visible(true); });
  vb::Try([&] {
    ItemAt(c, slot + 10).Caption(ItemAt(c, slot).Caption());
    ItemAt(c, slot + 10).Visible(true);
  });
  // A selection that ends at the start of a line reads with that line's break; the slot keeps
  // the selected lines only, so a paste gives back exactly them.
  if (text.ends_with("\r\n")) text.resize(text.size() - 2);
  mstrMultiClips[static_cast<std::size_t>(slot - 1)] = text;
  copied = true;
}

void MultiClipboardPaste(Connect& c, int item) {
  vb::Try([&] {
    auto pane = vb::Obj(c.VBInstance).ActiveCodePane();
    long line = 0, endLine = 0;
    vb::Column column, endColumn;
    vb::Obj(pane).GetSelection(line, column, endLine, endColumn);
    vbide::CodeModule& cm = vb::Obj(pane->CodeModule());
    // The lines go where the place rule puts lines of their kind near the cursor: statements
    // before the statement the cursor is in, never between the lines of a continued one;
    // declarations in the declarations; procedures between procedures.
    const std::string& clip = mstrMultiClips[static_cast<std::size_t>(item - 11)];
    const long at = PastePlace(cm, line, clip, "The Multi Clipboard");
    if (at == 0) return;
    // A module the IDE won't change is told as Word Complete tells it, not passed over in silence.
    if (vb::IgnoreErrors({vb::vbErrReadOnlyComponent}, [&] { cm.InsertLines(at, clip); }))
      vb::MsgBox(ReadOnlyMessage(cm.Name()), vb::vbExclamation);
  });
}

void PutMultiClipboardIntoIDE(Connect& connect, bool& beginGroup) {
  vb::Try([&] {
    mstrMultiClips.fill({});
    if (PlacedInCodeWindow(kToolKey)) AddMultiClipboardToCodeMenu(connect, beginGroup);
  });
}

void AddMultiClipboardToCodeMenu(Connect& c, bool& beginGroup) {
  NumberedSteps step("AddMultiClipboardToCodeMenu");
  step.Run([&] {
    auto bar = step([&] { return vb::Obj(c.VBInstance).CommandBars()->Find(CodeWindowBar); });
    if (!bar) return;
    auto& menu = c.mcbMultiClipboardPopup;
    menu = step([&] { return bar->Controls().Add(office::msoControlPopup); });
    step([&] { menu->Caption("M&ulti Clipboard"); });
    if (beginGroup) step([&] { menu->BeginGroup(true); });

    c.mcbMultiClipboardCopy = step([&] { return menu->CommandBar()->Controls().Add(office::msoControlPopup); });
    step([&] { c.mcbMultiClipboardCopy->Caption("&Copy to Clipboard"); });
    for (int slot = 1; slot <= 10; ++slot) {
      auto button = step.Button(*c.mcbMultiClipboardCopy, "Multi Clipboard Copy");
      c.mcbMultiClipboardItems[slot] = button;
      if (slot == 1) {
        step([&] { button->Caption("Clipboard &1"); });
      } else {
        step([&] { button->Visible(false); });
        step([&] { button->Caption(""); });
      }
    }
    c.mcbMultiClipboardPaste = step([&] { return menu->CommandBar()->Controls().Add(office::msoControlPopup); });
    step([&] { c.mcbMultiClipboardPaste->Visible(false); });
    step([&] { c.mcbMultiClipboardPaste->Caption("&Paste from Clipboard"); });
    for (int slot = kFirstPaste; slot < kFirstPaste + 10; ++slot) {
      auto button = step.Button(*c.mcbMultiClipboardPaste, "Multi Clipboard Paste");
      c.mcbMultiClipboardItems[slot] = button;
      step([&] { button->Visible(false); });
      if (slot > kFirstPaste) step([&] { button->Caption(""); });
    }
    auto view = step.Button(*menu, "Multi Clipboard");
    c.mcbMultiClipboardItems[kView] = view;
    step([&] { view->Caption("M&ulti Clipboard"); });
    for (int slot = 1; slot <= kView; ++slot) {
      const SinkRef& sink = Sinks()[static_cast<std::size_t>(slot - 1)];
      (c.*sink.Sink).Control = c.mcbMultiClipboardItems[slot];
      step([&] { c.BindSink(sink); });
    }
  });
}

void MultiClipboardClick(Connect& c, int item) {
  vb::Try([&] {
    if (item >= 1 && item <= 10) {
      bool copied = false;
      MultiClipboardCopy(c, item, copied);
      if (item == 1 && copied) vb::Obj(c.mcbMultiClipboardPaste).Visible(true);
    } else if (item >= kFirstPaste && item < kView) {
      MultiClipboardPaste(c, item);
    } else if (item == kView) {
      if (vb::Form* open = vb::Forms().Find("frmClipboardRing")) vb::Unload(*open);
      auto& window = vb::FormInstance<frmClipboardRing>();
      window.LoadMultiClips(mstrMultiClips, c.VBInstance);
      window.Show(vb::vbModeless);
    }
  });
}

}  // namespace qv
