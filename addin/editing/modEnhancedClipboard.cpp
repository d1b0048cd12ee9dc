#include "editing/modEnhancedClipboard.h"

#include <array>

#include "codemodel/CodeReader.h"
#include "codemodel/WritePlaces.h"
#include "codemodel/modVBIDEFunctions.h"
#include "core/modSettings.h"
#include "editing/CodeMenuSteps.h"
#include "host/Connect.h"
#include "vbide/VBE.h"
#include "vbrt/MsgBox.h"
#include "vbrt/Strings.h"

namespace qv {

std::string mstrEnhancedClipboard;

namespace {

constexpr const char* kModule = "modEnhancedClipboard";
constexpr std::string_view kToolKey = "reYrgUdfg67JKAEWFdfadef";
constexpr std::string_view kBlankLineKey = "sfdSGRT45frsdfgstr";
constexpr std::string_view kClearOnPasteKey = "ergrb4345cF4c";

struct Item {
  std::string_view Caption;
  std::string_view Face;
  SinkRef Sink;
};
const std::array<Item, 4>& Items() {
  static const std::array<Item, 4> items{{
      {"&Copy", "Enhanced Clipboard Copy", QV_SINK(evtEnhancedClipboard_Copy)},
      {"Cop&y Procedure", "Enhanced Clipboard Copy Procedure", QV_SINK(evtEnhancedClipboard_CopyProcedure)},
      {"C&lear", "Enhanced Clipboard Clear", QV_SINK(evtEnhancedClipboard_Clear)},
      {"&Paste", "Enhanced Clipboard Paste", QV_SINK(evtEnhancedClipboard_Paste)},
  }};
  return items;
}

bool Blank(std::string_view text) { return vb::Trim(text).empty(); }

// The check boxes of General Options: "1" is on; a missing value counts as on.
bool OptionOn(std::string_view key) { return vb::Val(Options::ReadText(key, "1")) == 1; }

// Clear and Paste are enabled together: while the buffer holds text.
void EnableClearAndPaste(Connect& c, bool enabled) {
  for (int slot : {2, 3}) vb::Try([&] { vb::Obj(c.mcbEnhancedClipboardItems[slot]).Enabled(enabled); });
}

}  // namespace

bool PlacedInCodeWindow(std::string_view toolKey) {
  bool placed = true;
  vb::Try([&] { placed = vb::CBool(Options::ReadText(std::string(toolKey) + "o166")); });
  return placed;
}

void EnhancedClipboardCopy(const std::string& text) {
  vb::Guard(kModule, "EnhancedClipboardCopy", [&] {
    const bool empty = Blank(mstrEnhancedClipboard);
    if (OptionOn(kBlankLineKey))
      mstrEnhancedClipboard = empty ? "\r\n" + text : mstrEnhancedClipboard + "\r\n\r\n" + text;
    else
      mstrEnhancedClipboard = empty ? text : mstrEnhancedClipboard + "\r\n" + text;
  });
}

void EnhancedClipboardClear() { mstrEnhancedClipboard.clear(); }

void EnhancedClipboardPaste(vbide::CodeModule* module, bool& stillFilled) {
  vb::Guard(kModule, "EnhancedClipboardPaste", [&] {
    if (Blank(mstrEnhancedClipboard)) return;
    if (!module) {
      vb::MsgBox("You need to open a code window!", vb::vbExclamation);
      stillFilled = true;
      return;
    }
    try {
      long L = 0, C = 0, endLine = 0, endColumn = 0;
      vb::Obj(module->CodePane()).GetSelection(L, C, endLine, endColumn);
      const std::string line = L <= module->CountOfLines() ? module->Lines(L, 1) : std::string();
      // At the start of a line the buffer's lines go above the statement it is part of (inside a
      // procedure, where a statement may start); further right the buffer goes into the line at
      // the cursor.
      if (C <= 1 || line.empty()) {
        const long at = BlockPlaceNear(CodeReading(*module), *module, L, mstrEnhancedClipboard);
        if (at == 0) {
          ShowNoPlaceRefusal("The Enhanced Clipboard");
          stillFilled = true;
          return;
        }
        module->InsertLines(at, mstrEnhancedClipboard);
      } else
        module->ReplaceLine(L, vb::Left(line, C - 1) + mstrEnhancedClipboard + vb::Mid(line, C));
    } catch (const vb::VbError& e) {
      if (e.Number != vb::vbErrReadOnlyComponent) throw;
      vb::MsgBox(ReadOnlyMessage(module->Parent() ? module->Parent()->Name() : std::string()), vb::vbExclamation);
      stillFilled = true;
      return;
    }
    if (OptionOn(kClearOnPasteKey)) {
      mstrEnhancedClipboard.clear();
      stillFilled = false;
    } else {
      stillFilled = true;
    }
  });
}

void PutEnhancedClipboardIntoIDE(Connect& connect, bool& beginGroup) {
  vb::Try([&] {
    if (PlacedInCodeWindow(kToolKey)) AddEnhancedClipboardToCodeMenu(connect, beginGroup);
  });
}

void AddEnhancedClipboardToCodeMenu(Connect& c, bool beginGroup) {
  NumberedSteps step("AddEnhancedClipboardToCodeMenu");
  step.Run([&] {
    auto bar = step([&] { return vb::Obj(c.VBInstance).CommandBars()->Find(CodeWindowBar); });
    if (!bar) return;
    auto& popup = c.mcbEnhancedClipboardPopup;
    popup = step([&] { return bar->Controls().Add(office::msoControlPopup); });
    step([&] { popup->Caption("&Enhanced Clipboard"); });
    if (beginGroup) step([&] { popup->BeginGroup(true); });
    for (std::size_t i = 0; i < Items().size(); ++i) {
      const Item& item = Items()[i];
      auto button = step.Button(*popup, item.Face);
      c.mcbEnhancedClipboardItems[i] = button;
      (c.*item.Sink.Sink).Control = button;
      step([&] { button->Caption(std::string(item.Caption)); });
      if (i >= 2) step([&] { button->Enabled(false); });
    }
    for (const Item& item : Items()) step([&] { c.BindSink(item.Sink); });
  });
}

void EnhancedClipboardClick(Connect& c, int item) {
  vb::Try([&] {
    vbide::VBE& vbe = vb::Obj(c.VBInstance);
    switch (item) {
      case 0: {
        const std::string text = Get_Selected_Code_Text(vbe);
        if (Blank(text)) return;
        EnhancedClipboardCopy(text);
        EnableClearAndPaste(c, true);
        return;
      }
      case 1: {
        auto module = vb::Obj(vbe.SelectedVBComponent()).CodeModule();
        long line = 0, column = 0, endLine = 0, endColumn = 0;
        vb::Obj(vb::Obj(module).CodePane()).GetSelection(line, column, endLine, endColumn);
        // The range that holds the cursor, by lines (a Property Get, or the second copy of a
        // procedure defined twice under #If, is copied itself, not what its name leads to).
        const CodeReading read(*module);
        const ProcedureLines* procedure = read.ProcedureAt(line);
        if (!procedure) return;
        std::string text = module->Lines(procedure->start, procedure->last - procedure->start + 1);
        if (text.starts_with("\r\n")) text.erase(0, 2);
        EnhancedClipboardCopy(text);
        EnableClearAndPaste(c, true);
        return;
      }
      case 2:
        EnhancedClipboardClear();
        EnableClearAndPaste(c, false);
        return;
      case 3: {
        auto component = vbe.SelectedVBComponent();
        auto module = component ? component->CodeModule() : nullptr;
        bool stillFilled = false;
        EnhancedClipboardPaste(module.get(), stillFilled);
        // A refusal keeps the buffer, and with it Clear and Paste.
        EnableClearAndPaste(c, stillFilled && !Blank(mstrEnhancedClipboard));
        return;
      }
      default:
        return;
    }
  });
}

}  // namespace qv
