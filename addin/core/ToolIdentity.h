// Tool identity: one row per tool says what it is (caption, tool key, button face, menu caption,
// toolbar tip and what a click or hot key runs); the places a tool key's suffixes (ToolKeys.h)
// name, and the context placements. Fixed data, compared exactly (case-sensitive); the rows
// themselves stand in ToolTables.h.
//
// The menu and toolbar walks, the routing of clicks and hot keys, the Add-ins Display lists and
// the tool order all read these rows; the host joins each row to its click sinks by tool key.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/RecoderPopupLayout.h"
#include "core/ToolKeys.h"

namespace qv {

// The name of a tool's placement flag in one place.
inline std::string PlacementFlag(std::string_view toolKey, std::string_view suffix) {
  return std::string(toolKey).append(suffix);
}

// Whether a tool is placed where `suffix` says, its placement flag read by the reading its row
// names (PlacementReading; a menu or toolbar flag is Required, a late tool's flag missing reads
// off). The tools decide their places by it, and General Options' Add-ins Display page shows it,
// so the page ticks what the tools place. (Its code is in PlacementOn.cpp: qvide takes this
// file's rows without the settings store.)
bool PlacementOn(std::string_view toolKey, std::string_view suffix);

struct PlacementSuffixRow {
  std::string_view Suffix;
  std::string_view Place;
};

// What a tool's menu item, toolbar button, Project Explorer command and hot key run.
enum class ToolAction {
  Launcher,              // the tool's launcher, found by its tool key
  Recoder,               // a procedure-recoder command on the active code pane
  AutoDeclare,           // declares the variable at the cursor
  AddModuleHeader,       // the header template at the top of the selected component
  ProjectBackup,         // backs up the active project
  HotKeySetup,           // the hot-key window's set-up dialog
  CustomErrorHandlers,   // the custom error handlers' window
  CloseInactiveWindows,  // closes every code and designer window but the active one
  ClearImmediateWindow,  // empties the Immediate window
  None,                  // the Dirty Project indicator, which shows and runs nothing
};

// The hot key a fresh set of settings gives a tool: the key code and modifiers as stored, and the
// place of the value among the defaults written (1 first; 0 for a tool that has none).
struct ToolHotKeyDefault {
  int KeyCode = 0;
  int Modifiers = 0;
  int Place = 0;
};

// The tool on General Options' Add-ins Display page. The check-mark passes visit the tools in an
// order of their own, reported failures named in it (1 first; 0: not visited).
struct ToolDisplayRow {
  int MenuPass = 0;
  int ToolbarPass = 0;
  bool MenuDefault = false;     // "Restore to defaults" ticks it on the menu
  bool ToolbarDefault = false;  // ... and on the toolbar
  // A store that never had the flag reads it off (PlacementOn), as it does every menu and toolbar
  // flag of a tool without .FirstRun, which needs neither.
  bool MenuAbsentIsFalse = false;
  bool ToolbarAbsentIsFalse = false;
};

// The placement flags the defaults' version steps first write for a tool: the step ("1.2" ...;
// empty for a tool that joined after the last step, whose flags are added "False" when missing),
// the place of its flags among all the placement flags that step writes (1 first), and the values.
struct ToolFirstRun {
  std::string_view Step;
  int Place = 0;
  bool Menu = false;  // Dirty Project has no menu flag
  bool Toolbar = false;
};

// The same for a context placement's one flag.
struct PlacementFirstRun {
  std::string_view Step;
  int Place = 0;
  bool Value = false;
};

// The rows are written with named fields; a field left out takes the default given here.
struct ToolRow {
  std::string_view Caption;
  std::string_view Key;
  bool OnMenu = true;  // false for the toolbar-only Dirty Project indicator
  // The button face's name (for a recoder command its upper-case command face, trailing blanks
  // included, which its popup item shows too), the menu item's caption and the toolbar button's tip; empty for Dirty Project,
  // which has faces of its own and no menu item.
  std::string_view Face = {};
  std::string_view MenuCaption = {};
  std::string_view ToolbarTip = {};
  ToolAction Action = ToolAction::Launcher;
  // The tool's place in the Hot Key Setup window's list (1 first; 0 for a tool it leaves out) and
  // the caption shown there when it differs from Caption ("DB Data Scripter"); empty: Caption.
  int HotKeyListPlace = 0;
  std::string_view HotKeyCaption = {};
  ToolHotKeyDefault DefaultHotKey = {};
  ToolDisplayRow Display = {};
  ToolFirstRun FirstRun = {};
  // A recoder command's item in the code window's "Pr&oc. Re-Coder" popup and its row on General
  // Options' Proc. Recoder page; empty for every other tool.
  RecoderItem Recoder = {};
};

// How an entry comes onto the form designer's context menu (the flag is its key + "ol168"):
enum class DesignerPlacing {
  // At connection, when its flag is on (a missing flag counts as off); the first one placed takes
  // the separator. Hidden, then deleted, at disconnection.
  Alignment,
  // By its tool's connection routine, which first binds the tool's IDE hooks: only while the tool
  // is shown (its key's value is not "False"), and only when its flag, read without a default, is
  // on. Found by its caption and deleted at disconnection.
  ToolConnection,
  // At connection once the selection hook is bound, unless its flag is "False". Found by its
  // caption and deleted at disconnection.
  Connection,
  // By the selection hooks while their rules hold, the hook bound anew before each; kept in its
  // public member of Connect, hidden and deleted at disconnection.
  Selection,
};

// What a click on a designer entry runs: the designer's routine of that name.
enum class DesignerCommand {
  AlignLeft,
  AlignTop,
  ExpandWidth,
  ExpandHeight,
  ControlCoder,
  ControlDefaulter,
  SetTabOrder,
  SelectedControls,
  SwapControls,
  CopyControlCode,
  PasteControlCode,
};

// One entry of the form designer's context menu. A caption holding "<name>" is completed with a
// control's name when its entry is made.
struct DesignerEntryRow {
  DesignerCommand Command;
  std::string_view Caption;  // with its access key
  std::string_view Face;     // the name handed to the button faces
  std::string_view Key;      // the key of its placement flag (shared by the copy and paste entries)
  DesignerPlacing Placing;
  std::string_view Procedure;  // the routine the error window names when placing it fails
  bool FaceOnlyWhenThere = false;  // the face is pasted only when the faces have one of that name
};

// How a placement flag is read to decide the place, as each command has always read it. Any
// number but 0 and "True" in any case read as on wherever a truth value is read.
enum class PlacementReading {
  Required,    // a truth value the store must hold (Options::ReadFlag): missing, error 13; one that
               // does not read is named once and read as a first run leaves it
  OnUnlessFalse,  // off only where it reads as false: missing, on; one that does not read is named
                  // once and read on
  OnUnlessFalseText,  // off only for the text "False" exactly: "0", missing or any other text, on
  OffUnlessTrue,  // a truth value, missing off; one that does not read is named once and read off
};

struct ContextPlacementRow {
  std::string_view Caption;
  std::string_view PlaceText;  // shown after the caption: " in Code Menu" ...
  std::string_view Key;
  std::string_view Suffix;
  PlacementFirstRun FirstRun = {};
  bool KeptOnRestore = false;  // "Restore to defaults" leaves its flag as the user set it
  PlacementReading Reading = PlacementReading::Required;
};

// Placement flag names outside the menu and toolbar that still have a caption to show.
struct NamedPlacementRow {
  std::string_view Key;
  std::string_view Suffix;
  std::string_view Caption;
};

std::span<const PlacementSuffixRow> PlacementSuffixes();
// Every tool, in the default menu (and toolbar) order.
std::span<const ToolRow> Tools();
// The tools a list names, in its order: those to which `place` gives a place above 0, by place.
std::vector<const ToolRow*> ToolsInPlaceOrder(int (*place)(const ToolRow&));
// The tools the Hot Key Setup window lists, in its order.
std::vector<const ToolRow*> HotKeySetupTools();
// The caption the Hot Key Setup window shows for a tool.
std::string_view HotKeySetupCaption(const ToolRow& tool);
// The row of a tool key, or nullptr.
const ToolRow* FindTool(std::string_view key);
// The context placements, in the order the Add-ins Display page lists them.
std::span<const ContextPlacementRow> ContextPlacements();
// The form designer's entries: those of the connection in the order it places them, then those of
// the selection hooks.
std::span<const DesignerEntryRow> DesignerEntries();
// The entries placed one way, in that order.
std::vector<const DesignerEntryRow*> DesignerEntries(DesignerPlacing placing);
const DesignerEntryRow& DesignerEntryOf(DesignerCommand command);
// The entry's caption, "<name>" replaced by the control's name; and the text before "<name>".
std::string DesignerEntryCaption(const DesignerEntryRow& row, std::string_view controlName = {});
inline constexpr std::string_view kControlName = "<name>";
constexpr std::string_view DesignerEntryCaptionStart(const DesignerEntryRow& row) {
  return row.Caption.substr(0, row.Caption.find(kControlName));
}
std::span<const NamedPlacementRow> NamedPlacements();

}  // namespace qv
