// The form designer's context menu, from its entry rows (DesignerEntries()): placing each entry as
// its row says, with its caption, face and click sink, and the routine each entry's click runs.
// The host removes them at disconnection.
#include "core/RowChecks.h"
#include "core/ToolIdentity.h"
#include "core/ToolTables.h"
#include "core/ToolKeys.h"
#include "core/modSettings.h"
#include "designer/DesignerCommands.h"
#include "host/ConnectServices.h"
#include "host/ConnectGlobals.h"
#include "vbide/VBE.h"
#include "vbrt/runtime/Clipboard.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/ObjectRef.h"

#include <iterator>

namespace qv {

namespace {

using vb::Obj;

constexpr std::string_view kModule = "Connect";

void RunLauncherIgnoringErrors(std::string_view toolKey) {
  vb::Try([&] {
    if (Services().RunLauncher) Services().RunLauncher(toolKey);
  });
}

// In DesignerCommand's order: a click takes its command's routine by the command's place.
constexpr DesignerRoutine kDesignerRoutines[] = {
    {DesignerCommand::AlignLeft, [](Connect& c, office::CommandBarControl&) { AlignSelectedControl(c, "Align Left"); }},
    {DesignerCommand::AlignTop, [](Connect& c, office::CommandBarControl&) { AlignSelectedControl(c, "Align Top"); }},
    {DesignerCommand::ExpandWidth, [](Connect& c, office::CommandBarControl&) { AlignSelectedControl(c, "Expand Width"); }},
    {DesignerCommand::ExpandHeight, [](Connect& c, office::CommandBarControl&) { AlignSelectedControl(c, "Expand Height"); }},
    {DesignerCommand::ControlCoder, [](Connect&, office::CommandBarControl&) { RunLauncherIgnoringErrors(ControlCoderKey); }},
    {DesignerCommand::ControlDefaulter,
     [](Connect&, office::CommandBarControl&) { RunLauncherIgnoringErrors(ControlDefaulterKey); }},
    {DesignerCommand::SetTabOrder, [](Connect& c, office::CommandBarControl&) { SetTabOrder(c); }},
    {DesignerCommand::SelectedControls, [](Connect& c, office::CommandBarControl&) { CopySelectedControlNames(c); }},
    {DesignerCommand::SwapControls, [](Connect& c, office::CommandBarControl&) { SwapControls(c); }},
    {DesignerCommand::CopyControlCode, CopyControlCode},
    {DesignerCommand::PasteControlCode, PasteControlCode},
};

// Every designer entry's command has its routine at the command's place, checked as the code
// compiles.
constexpr bool EveryEntryHasItsRoutine() {
  if (std::size(kDesignerRoutines) != std::size(kDesignerEntries)) return false;
  for (std::size_t i = 0; i < std::size(kDesignerRoutines); ++i)
    if (static_cast<std::size_t>(kDesignerRoutines[i].Command) != i || !kDesignerRoutines[i].Click) return false;
  return EachRow(kDesignerEntries, [](const DesignerEntryRow& row) {
    return static_cast<std::size_t>(row.Command) < std::size(kDesignerRoutines);
  });
}
static_assert(EveryEntryHasItsRoutine(),
              "a designer entry's command without its routine in kDesignerRoutines, or a routine out of "
              "DesignerCommand's order");

// The rows given share one error-window procedure: a failure ends it, what was placed stays. The
// alignment entries stand when their flag is on, the first one placed taking the separator; an
// entry of a tool's connection (the host has bound the tool's hooks) when its flag, which it
// requires, is on; an entry of the connection whenever it is asked for.
void PlaceDesignerEntries(Connect& connect, const std::vector<const DesignerEntryRow*>& rows, bool& beginGroup) {
  vb::Guard(kModule, rows.front()->Procedure, [&] {
    if (rows.front()->Placing == DesignerPlacing::Alignment && !connect.DesignerMenu()) return;
    for (const DesignerEntryRow* row : rows) {
      switch (row->Placing) {
        case DesignerPlacing::Alignment:
          if (!PlacementOn(row->Key, SuffixFormDesigner)) continue;
          AddDesignerEntry(connect, *row, {}, beginGroup);
          beginGroup = false;
          break;
        case DesignerPlacing::ToolConnection:
          if (PlacementOn(row->Key, SuffixFormDesigner)) AddDesignerEntry(connect, *row, {}, beginGroup);
          break;
        case DesignerPlacing::Connection:
          AddDesignerEntry(connect, *row, {}, beginGroup);
          break;
        case DesignerPlacing::Selection:
          break;
      }
    }
  });
}

// A selection entry: the selection hook is bound anew before each.
office::CommandBarControlRef AddDesignerSelectionEntry(Connect& connect, DesignerCommand command,
                                                       const std::string& controlName) {
  const DesignerEntryRow& row = DesignerEntryOf(command);
  return vb::Guard(kModule, row.Procedure, office::CommandBarControlRef{}, [&] {
    connect.BindSelectedControlsHook();
    return AddDesignerEntry(connect, row, controlName, false);
  });
}

}  // namespace

const DesignerRoutine& DesignerRoutineOf(DesignerCommand command) {
  return kDesignerRoutines[static_cast<std::size_t>(command)];
}

office::CommandBarControlRef AddDesignerEntry(Connect& connect, const DesignerEntryRow& row, std::string_view controlName,
                                              bool beginGroup) {
  auto bar = connect.DesignerMenu();
  if (!bar) return nullptr;
  auto button = bar->Controls().Add(office::msoControlButton);
  CommandSink& sink = connect.DesignerSink(row.Command);
  sink.Control = button;
  if (beginGroup) button->BeginGroup(true);
  button->Caption(DesignerEntryCaption(row, controlName));
  button->Enabled(true);
  auto& clipboard = vb::Clipboard();
  const std::string saved = clipboard.GetText();
  clipboard.Clear();
  vb::Try([&] {
    if (PutImageIntoClipboard(std::string(row.Face)) || !row.FaceOnlyWhenThere) button->PasteFace();
  });
  connect.BindSink(sink, connect.DesignerClick(row.Command));
  clipboard.SetText(saved);
  return button;
}

void InstallDesignerCommands() {
  auto& s = Services();
  s.PlaceDesignerEntries = PlaceDesignerEntries;
  s.AddDesignerSelectionEntry = AddDesignerSelectionEntry;
  s.DesignerEntryClick = [](Connect& c, DesignerCommand command, office::CommandBarControl& clicked) {
    DesignerRoutineOf(command).Click(c, clicked);
  };
}

namespace {
const bool kInstalled = (InstallDesignerCommands(), true);
}

}  // namespace qv
