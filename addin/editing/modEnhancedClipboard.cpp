// The Enhanced Clipboard: its popup in the code window's context menu and its copy, clear and
// paste commands over the one buffer.
#include "editing/modEnhancedClipboard.h"

#include <array>
#include <string>
#include <vector>

#include "core/ToolIdentity.h"
#include "core/ToolKeys.h"
#include "codemodel/CodeReader.h"
#include "codemodel/WritePlaces.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "core/OptionKeys.h"
#include "core/modSettings.h"
#include "editing/CodeMenuSteps.h"
#include "host/Connect.h"
#include "vbide/VBE.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

std::string mstrEnhancedClipboard;

namespace {

constexpr const char* kModule = "modEnhancedClipboard";
constexpr std::string_view kToolKey = EnhancedClipboardKey;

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

// The check boxes of General Options: "1" is on; a missing value counts as on.
bool OptionOn(const StateSetting& option) { return vb::Val(Options::ReadText(option.Key, option.Default)) == 1; }

// Clear and Paste are enabled together: while the buffer holds text.
void EnableClearAndPaste(Connect& c, bool enabled) {
  for (int slot : {2, 3}) vb::Try([&] { vb::Obj(c.mcbEnhancedClipboardItems[slot]).Enabled(enabled); });
}

// The lines without the directives that pair with none among them (an #Else or #End If whose #If
// lies above them, an #If whose #End If lies below): the range of a procedure in one branch of an
// #If block holds such lines, which pasted elsewhere would leave a block open or stray.
std::string WithoutUnpairedDirectives(const std::vector<std::string>& lines) {
  std::vector<bool> keep(lines.size(), true);
  std::vector<std::vector<std::size_t>> open;  // each open #If with its #Else lines
  for (std::size_t i = 0; i < lines.size(); ++i) {
    switch (DirectiveOf(lines[i])) {
      case Directive::If: open.push_back({i}); break;
      case Directive::ElseIf:
      case Directive::Else:
        if (open.empty()) keep[i] = false;
        else open.back().push_back(i);
        break;
      case Directive::EndIf:
        if (open.empty()) keep[i] = false;
        else open.pop_back();
        break;
      default: break;
    }
  }
  for (const auto& block : open)
    for (std::size_t i : block) keep[i] = false;
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (keep[i]) kept.push_back(lines[i]);
  return vb::Join(kept, "\r\n");
}

}  // namespace

bool PlacedInCodeWindow(std::string_view toolKey) { return PlacementOn(toolKey, SuffixCodeWindow); }

void EnhancedClipboardCopy(const std::string& text) {
  vb::Guard(kModule, "EnhancedClipboardCopy", [&] {
    const bool empty = vb::IsBlankText(mstrEnhancedClipboard);
    if (OptionOn(setting::BlankLineOnCopy))
      mstrEnhancedClipboard = empty ? "\r\n" + text : mstrEnhancedClipboard + "\r\n\r\n" + text;
    else
      mstrEnhancedClipboard = empty ? text : mstrEnhancedClipboard + "\r\n" + text;
  });
}

void EnhancedClipboardClear() { mstrEnhancedClipboard.clear(); }

void EnhancedClipboardPaste(vbide::CodeModule* module, bool& stillFilled) {
  vb::Guard(kModule, "EnhancedClipboardPaste", [&] {
    if (vb::IsBlankText(mstrEnhancedClipboard)) return;
    if (!module) {
      vb::MsgBox("You need to open a code window!", vb::vbExclamation);
      stillFilled = true;
      return;
    }
    try {
      long L = 0, endLine = 0;
      vb::Column C, endColumn;
      vb::Obj(module->CodePane()).GetSelection(L, C, endLine, endColumn);
      // The buffer holds whole lines: they go in as lines of their own wherever the cursor stands
      // in its line, where the place rule puts lines of their kind near it (statements above the
      // statement at the cursor, declarations in the declarations, procedures between procedures),
      // never spliced into the line at the cursor.
      const long at = PastePlace(*module, L, mstrEnhancedClipboard, "The Enhanced Clipboard");
      if (at == 0) {
        stillFilled = true;
        return;
      }
      module->InsertLines(at, mstrEnhancedClipboard);
    } catch (const vb::VbError& e) {
      if (e.Number != vb::vbErrReadOnlyComponent) throw;
      vb::MsgBox(ReadOnlyMessage(module->Parent() ? module->Parent()->Name() : std::string()), vb::vbExclamation);
      stillFilled = true;
      return;
    }
    if (OptionOn(setting::ClearClipboardOnPaste)) {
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
        std::string text = Get_Selected_Code_Text(vbe);
        if (vb::IsBlankText(text)) return;
        // Whole lines selected down to the start of the next: the buffer keeps those lines, not
        // a blank line after them.
        if (text.ends_with("\r\n")) text.resize(text.size() - 2);
        EnhancedClipboardCopy(text);
        EnableClearAndPaste(c, true);
        return;
      }
      case 1: {
        auto module = vb::Obj(vbe.SelectedVBComponent()).CodeModule();
        long line = 0, endLine = 0;
        vb::Column column, endColumn;
        vb::Obj(vb::Obj(module).CodePane()).GetSelection(line, column, endLine, endColumn);
        // The range that holds the cursor, by lines (a Property Get, or the second copy of a
        // procedure defined twice under #If, is copied itself, not what its name leads to).
        const CodeReading read(*module);
        const ProcedureLines* procedure = read.ProcedureAt(line);
        if (!procedure) return;
        std::vector<std::string> lines;
        for (long l = procedure->start; l <= procedure->last; ++l) lines.emplace_back(module->Line(l));
        std::string text = WithoutUnpairedDirectives(lines);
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
        EnableClearAndPaste(c, stillFilled && !vb::IsBlankText(mstrEnhancedClipboard));
        return;
      }
      default:
        return;
    }
  });
}

}  // namespace qv
