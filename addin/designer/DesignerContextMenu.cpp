// The form designer's context menu: the designer tools placed from their rows (the alignment
// entries) with the routine each runs, Control Coder, Control Defaulter and Set Tab Order placed
// at connection, the selection entries the selection hooks ask for, and their removal at
// disconnection.
#include "commands/IdeEventHooks.h"
#include "core/ToolIdentity.h"
#include "core/ToolKeys.h"
#include "core/modSettings.h"
#include "designer/DesignerCommands.h"
#include "host/ConnectServices.h"
#include "host/ConnectGlobals.h"
#include "vbide/VBE.h"
#include "vbrt/Clipboard.h"
#include "vbrt/Conversions.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/ObjectRef.h"

namespace qv {

namespace {

using vb::Obj;

constexpr std::string_view kModule = "Connect";
// The IDE's command bar of the form designer's context menu.
constexpr long kDesignerMenu = 21;

office::CommandBarRef DesignerMenu(Connect& connect) {
  office::CommandBarRef bar;
  vb::Try([&] { bar = Obj(Obj(connect.VBInstance).CommandBars()).Item(kDesignerMenu); });
  return bar;
}

// What the entry of each designer tool placed from its row runs, by tool key.
const std::pair<std::string_view, DesignerRoutine> kDesignerRoutines[] = {
    {AlignLeftKey, [](Connect& c) { AlignSelectedControl(c, "Align Left"); }},
    {AlignTopKey, [](Connect& c) { AlignSelectedControl(c, "Align Top"); }},
    {ExpandWidthKey, [](Connect& c) { AlignSelectedControl(c, "Expand Width"); }},
    {ExpandHeightKey, [](Connect& c) { AlignSelectedControl(c, "Expand Height"); }},
};

// A placement flag read without a default: a missing or non-Boolean value raises.
bool RequiredFlag(std::string_view toolKey) { return vb::CBool(Options::ReadText(PlacementFlag(toolKey, SuffixFormDesigner), "\x01")); }

// Each tool whose flag is on gets its entry, the first one starting the group. A failure is
// reported under the name the error window has always shown for this step.
void PlaceDesignerTools(Connect& connect, bool& beginGroup) {
  vb::Guard(kModule, "AddControlAlignmentToolsToControlsWindowMenu", [&] {
    if (!DesignerMenu(connect)) return;
    for (const ContextPlacementRow* row : DesignerTools()) {
      if (!Options::ReadFlag(PlacementFlag(row->Key, row->Suffix), false)) continue;
      const DesignerRoutine routine = DesignerRoutineOf(row->Key);
      AddDesignerEntry(
          connect, connect.DesignerToolSinks[row->Key],
          [&connect, routine](office::CommandBarControl&, bool&, bool&) {
            if (routine) routine(connect);
          },
          std::string(row->Designer.Caption), std::string(row->Designer.Face), beginGroup);
      beginGroup = false;
    }
  });
}

void AddSetTabOrderToControlsWindowMenu(Connect& connect, bool& beginGroup) {
  vb::Guard(kModule, "AddSetTabOrderToControlsWindowMenu",
            [&] { AddDesignerEntry(connect, QV_SINK(cmdbarSetTabOrder), "S&et Tab Order", "Set Tab Order", beginGroup); });
}

void OnConnection_For_ControlCoder(Connect& connect, vbide::VBE& application, int, bool& beginGroup) {
  vb::Guard(kModule, "OnConnection_For_ControlCoder", [&] {
    connect.VBInstance = &application;
    BindControlCoderHook(connect, application);
    if (RequiredFlag(ControlCoderKey))
      AddDesignerEntry(connect, QV_SINK(cmdbarControlCoder), "Cont&rol Coder", "Control Coder", beginGroup);
  });
}

void OnConnection_For_ControlDefaulter(Connect& connect, vbide::VBE& application, int, bool beginGroup) {
  vb::Guard(kModule, "OnConnection_For_ControlDefaulter", [&] {
    connect.VBInstance = &application;
    BindControlDefaulterHooks(connect, application);
    if (RequiredFlag(ControlDefaulterKey))
      AddDesignerEntry(connect, QV_SINK(cmdbarPop), "Control De&faulter", "Control Defaulter", beginGroup);
  });
}

// Entries placed at connection are found again by their caption; every failure is passed over.
void RemoveEntry(Connect& connect, std::string_view caption) {
  vb::Try([&] {
    if (auto bar = DesignerMenu(connect)) bar->Controls().Item(caption)->Delete();
  });
}

// The selection entries: the selection hook is bound anew before each.
office::CommandBarControlRef AddSelectionEntry(Connect& connect, std::string_view procedure,
                                               const SinkRef& sink, const std::string& caption,
                                               const std::string& face, bool faceOnlyWhenThere = false) {
  return vb::Guard(kModule, procedure, office::CommandBarControlRef{}, [&] {
    connect.BindSelectedControlsHook();
    return AddDesignerEntry(connect, sink, caption, face, false, faceOnlyWhenThere);
  });
}

void RunLauncherIgnoringErrors(std::string_view toolKey) {
  vb::Try([&] {
    if (Services().RunLauncher) Services().RunLauncher(toolKey);
  });
}

}  // namespace

DesignerRoutine DesignerRoutineOf(std::string_view toolKey) {
  for (const auto& [key, routine] : kDesignerRoutines)
    if (key == toolKey) return routine;
  return nullptr;
}

office::CommandBarControlRef AddDesignerEntry(Connect& connect, const SinkRef& sink, const std::string& caption,
                                              const std::string& face, bool beginGroup, bool faceOnlyWhenThere) {
  return AddDesignerEntry(connect, connect.*sink.Sink,
                          [&connect, click = sink.Click](office::CommandBarControl& clicked, bool& handled,
                                                         bool& cancel) { (connect.*click)(clicked, handled, cancel); },
                          caption, face, beginGroup, faceOnlyWhenThere);
}

office::CommandBarControlRef AddDesignerEntry(Connect& connect, CommandSink& sink, ClickFunction click,
                                              const std::string& caption, const std::string& face, bool beginGroup,
                                              bool faceOnlyWhenThere) {
  auto bar = DesignerMenu(connect);
  if (!bar) return nullptr;
  auto button = bar->Controls().Add(office::msoControlButton);
  if (beginGroup) button->BeginGroup(true);
  button->Caption(caption);
  button->Enabled(true);
  auto& clipboard = vb::Clipboard();
  const std::string saved = clipboard.GetText();
  clipboard.Clear();
  vb::Try([&] {
    if (PutImageIntoClipboard(face) || !faceOnlyWhenThere) button->PasteFace();
  });
  sink.Control = button;
  connect.BindSink(sink, std::move(click));
  clipboard.SetText(saved);
  return button;
}

void InstallDesignerCommands() {
  auto& s = Services();
  s.PlaceDesignerTools = PlaceDesignerTools;
  s.OnConnection_For_ControlCoder = OnConnection_For_ControlCoder;
  s.OnConnection_For_ControlDefaulter = OnConnection_For_ControlDefaulter;
  s.AddSetTabOrderToControlsWindowMenu = AddSetTabOrderToControlsWindowMenu;
  s.RemoveControlCoderButton = [](Connect& c) { RemoveEntry(c, "Control Coder"); };
  s.RemoveControlDefaulterButton = [](Connect& c) { RemoveEntry(c, "Control Defaulter"); };
  s.RemoveSetTabOrderButton = [](Connect& c) { RemoveEntry(c, "Set Tab Order"); };
  s.AddSelectedControlsToControlsWindowMenu = [](Connect& c) {
    return AddSelectionEntry(c, "AddSelectedControlsToControlsWindowMenu", QV_SINK(cmdbarSelectedControls),
                             "Se&lected Controls", "Selected Controls");
  };
  s.AddSwapControlsToControlsWindowMenu = [](Connect& c) {
    return AddSelectionEntry(c, "AddSwapControlsToControlsWindowMenu", QV_SINK(cmdbarSwapControls),
                             "S&wap Controls", "Swap Controls");
  };
  s.AddCopyControlCodeToControlsWindowMenu = [](Connect& c, const std::string& name) {
    return AddSelectionEntry(c, "AddCopyControlCodeToControlsWindowMenu", QV_SINK(CopyControlCode),
                             "Cop&y " + name + " Code", "Copy Control Code");
  };
  s.AddPasteControlCodeToControlsWindowMenu = [](Connect& c, const std::string& name) {
    return AddSelectionEntry(c, "AddPasteControlCodeToControlsWindowMenu", QV_SINK(PasteControlCode),
                             "P&aste " + name + " Code", "Paste Control Code", true);
  };

  s.cmdbarControlCoder_Click = [](Connect&, office::CommandBarControl&) { RunLauncherIgnoringErrors(ControlCoderKey); };
  s.cmdbarPop_Click = [](Connect&, office::CommandBarControl&) { RunLauncherIgnoringErrors(ControlDefaulterKey); };
  s.cmdbarSwapControls_Click = [](Connect& c, office::CommandBarControl&) { SwapControls(c); };
  s.cmdbarSelectedControls_Click = [](Connect& c, office::CommandBarControl&) { CopySelectedControlNames(c); };
  s.cmdbarSetTabOrder_Click = [](Connect& c, office::CommandBarControl&) { SetTabOrder(c); };
  s.CopyControlCode_Click = CopyControlCode;
  s.PasteControlCode_Click = PasteControlCode;
}

namespace {
const bool kInstalled = (InstallDesignerCommands(), true);
}

}  // namespace qv
