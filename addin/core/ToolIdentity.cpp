// The place suffixes and the lookups over the tool rows (ToolTables.h), and every rule on the rows
// that the compile checks.
#include "core/ToolIdentity.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "core/FirstRunRows.h"
#include "core/RowChecks.h"
#include "core/ToolKeys.h"
#include "core/ToolTables.h"

namespace qv {

namespace {

// The size is written out: a row beyond it stops the build, but a size larger than the rows given
// would leave empty rows at the end. Change both together.
constexpr std::array<PlacementSuffixRow, 7> kPlacementSuffixes{{
    {SuffixMenu, "the add-in's menu"},
    {SuffixToolbar, "the add-in's toolbar"},
    {SuffixCodeWindow, "the code window's context menu"},
    {SuffixFormDesigner, "the form designer's context menu"},
    {SuffixWindowMenu, "the IDE's Window menu"},
    {SuffixProjectExplorer, "the Project Explorer's context menu"},
    {SuffixImmediateWindow, "the Immediate window's context menu"},
}};


// These rows carry a caption of their own for a key and place. As in the table above, the size has
// to follow the number of rows.
constexpr std::array<NamedPlacementRow, 6> kNamedPlacements{{
    {CloseInactiveWindowsKey, SuffixWindowMenu, "Close Inactive Windows in Window Menu"},
    {ClearImmediateWindowKey, SuffixImmediateWindow, "Clear Immediate Window in Immediate Window"},
    {TabControllerKey, SuffixProjectExplorer, "Tab Controller"},
    {AutoAccessKeysKey, SuffixProjectExplorer, "Auto Access Keys"},
    {ProjectStatsKey, SuffixProjectExplorer, "Project Stats"},
    {ModuleStatsKey, SuffixProjectExplorer, "Module Stats"},
}};

// The rows are checked as they compile: each rule a row may break stops the build with a message
// naming it.
using A = ToolAction;
using G = RecoderGroup;

// The flags a version step first writes, tools' and context placements' together, are placed 1 ... n.
constexpr bool StepPlacesWithoutGap(std::string_view step) {
  // A row of another step counts as place 0 and so drops out of both the count and the search. The
  // lambda is generic because tools and context placements are different types that both have a
  // FirstRun.
  const auto placeIn = [step](const auto& row) { return row.FirstRun.Step == step ? row.FirstRun.Place : 0; };
  int count = 0;
  for (const ToolRow& row : kTools) count += placeIn(row) > 0 ? 1 : 0;
  for (const ContextPlacementRow& row : kContextPlacements) count += placeIn(row) > 0 ? 1 : 0;
  // With n places counted, finding each of 1 to n exactly once rules out gaps and duplicates
  // alike. Places 1, 2, 4 give a count of 3, and no row holds 3; places 1, 2, 2 also give 3, and
  // two rows hold 2. Both return false.
  for (int wanted = 1; wanted <= count; ++wanted) {
    int held = 0;
    for (const ToolRow& row : kTools) held += placeIn(row) == wanted ? 1 : 0;
    for (const ContextPlacementRow& row : kContextPlacements) held += placeIn(row) == wanted ? 1 : 0;
    if (held != 1) return false;
  }
  return true;
}
constexpr bool FirstRunPlacesWithoutGap() {
  // The steps to check come from the rows themselves, so a new step needs no list of steps
  // extended. A step is checked again for each row that names it, which costs only compile time. A
  // row with an empty Step is written by no step and has no place to check.
  const auto stepWithoutGap = [](const auto& row) {
    return row.FirstRun.Step.empty() || StepPlacesWithoutGap(row.FirstRun.Step);
  };
  return EachRow(kTools, stepWithoutGap) && EachRow(kContextPlacements, stepWithoutGap);
}

// Whether some row of the tables goes by the key.
constexpr bool UsedByARow(std::string_view key) {
  const auto byKey = [key](const auto& row) { return row.Key == key; };
  // Context placements count too, so a key may stand in kToolKeys without a tool row of its own,
  // as long as some placement uses it.
  return AnyRow(kTools, byKey) || AnyRow(kContextPlacements, byKey);
}

// Whether the form designer's placements list one " in Control Menu" under the key.
constexpr bool PlacedInControlMenu(std::string_view key) {
  // Key and suffix have to match in the same row; a placement of the same key in another menu does
  // not count.
  return AnyRow(kContextPlacements,
                [key](const ContextPlacementRow& row) { return row.Key == key && row.Suffix == SuffixFormDesigner; });
}

// The entries stand grouped by their placing, in DesignerPlacing's order.
constexpr bool InPlacingOrder() {
  // Comparing neighbours is enough to prove the whole order, and equal placings may follow each
  // other. The comparison goes by the enumerators' values, so reordering DesignerPlacing changes
  // what passes. Starting at 1 keeps i - 1 in range.
  for (std::size_t i = 1; i < std::size(kDesignerEntries); ++i)
    if (kDesignerEntries[i].Placing < kDesignerEntries[i - 1].Placing) return false;
  return true;
}

// Keys: each tool's key once, from ToolKeys.h's list, which holds no key no row uses.
static_assert(EachOnce(kToolKeys, [](std::string_view key) { return key; }), "two tool keys are one string");
static_assert(EachRow(kTools, [](const ToolRow& row) { return IsToolKey(row.Key); }),
              "a tool row's key is missing from kToolKeys in ToolKeys.h");
static_assert(EachRow(kContextPlacements, [](const ContextPlacementRow& row) { return IsToolKey(row.Key); }),
              "a context placement's key is missing from kToolKeys in ToolKeys.h");
// Together with the two checks above this ties the list and the tables both ways: a key is added
// or removed in both places or the build stops.
static_assert(EachRow(kToolKeys, UsedByARow), "a key of kToolKeys that no tool row or context placement uses");
static_assert(EachOnce(kTools, [](const ToolRow& row) { return row.Key; }), "two tools share a key");

// Captions and places.
static_assert(EachOnce(kTools, [](const ToolRow& row) { return row.Caption; }), "two tools share a caption");
// A row without a menu caption is compared by its key, which is already known to be unique.
// Comparing the empty captions themselves would make two such rows look like duplicates.
static_assert(EachOnce(kTools, [](const ToolRow& row) { return row.MenuCaption.empty() ? row.Key : row.MenuCaption; }),
              "two tools share a menu caption");
// The equality refuses both mistakes: OnMenu true with a MenuPass of 0, and OnMenu false with a
// MenuPass of, say, 3.
static_assert(EachRow(kTools, [](const ToolRow& row) { return row.OnMenu == (row.Display.MenuPass > 0); }),
              "display places: a tool on the menu without its .Display.MenuPass on the Add-ins Display page, "
              "or one off the menu with one");
static_assert(EachRow(kTools, [](const ToolRow& row) { return row.Display.ToolbarPass > 0; }),
              "display places: a tool without its .Display.ToolbarPass on the Add-ins Display page");
static_assert(PlacesWithoutGap(kTools, [](const ToolRow& row) { return row.Display.MenuPass; }),
              "a menu pass place given twice or left out");
// As every tool must have a toolbar place above 0, these places run from 1 to the number of tools.
// Removing a tool from the middle means renumbering those after it.
static_assert(PlacesWithoutGap(kTools, [](const ToolRow& row) { return row.Display.ToolbarPass; }),
              "a toolbar pass place given twice or left out");
// Place 0 means the tool is not in the list, and any number of rows may hold it. HotKeySetupTools
// sorts by this place, so a place held twice would leave the order to the table.
static_assert(PlacesWithoutGap(kTools, [](const ToolRow& row) { return row.HotKeyListPlace; }),
              "a Hot Key Setup list place given twice or left out");
static_assert(PlacesWithoutGap(kTools, [](const ToolRow& row) { return row.DefaultHotKey.Place; }),
              "a default hot key place given twice or left out");
static_assert(FirstRunPlacesWithoutGap(), "a version step's flag place given twice or left out");

// The recoder's popup.
static_assert(PlacesWithoutGap(kTools, [](const ToolRow& row) { return row.Recoder.Place; }),
              "a recoder popup place given twice or left out");
// Binds the action and the place both ways. RecoderItemsOf picks its items by the action and sorts
// them by the place, so a recoder command left at 0 would come before all the others.
static_assert(EachRow(kTools, [](const ToolRow& row) { return (row.Action == A::Recoder) == (row.Recoder.Place > 0); }),
              "a recoder command without its popup place, or a popup place on another tool");
static_assert(EachRow(kTools, [](const ToolRow& row) { return row.Recoder.Place == 0 || !row.Recoder.Caption.empty(); }),
              "a recoder command without its popup caption");
static_assert(EachRow(kTools,
                      [](const ToolRow& row) {
                        // A row with place 0 is no popup item, so it must name no handler whatever
                        // its Group says.
                        return (row.Recoder.Place > 0 && row.Recoder.Group == G::StandardErrors) ==
                               !row.Recoder.Handler.empty();
                      }),
              "a Standard Errors item without its click handler's name, or a name on another item");
// Items without a handler are compared by their unique key, so their empty names do not clash.
static_assert(EachOnce(kTools, [](const ToolRow& row) { return row.Recoder.Handler.empty() ? row.Key : row.Recoder.Handler; }),
              "two recoder items share a click handler's name");
// A recoder command's own option is a setting of "Options" like any other, and a store that lacks
// it ticks its Proc. Recoder row as a first run leaves the option.
static_assert(EachRow(kTools, [](const ToolRow& row) { return !IsToolName(row.Recoder.Option.Key); }),
              "a recoder option is named as a tool key or a placement flag");
static_assert(EachRow(kTools,
                      [](const ToolRow& row) {
                        const RecoderOption& option = row.Recoder.Option;
                        // The order of the tests matters: an empty Key means the item follows its
                        // group, and a key no first-run row writes has no value to compare, so
                        // LatestValue is asked only for written keys. A latest value of "False"
                        // makes the comparison false, and Default must then be false as well.
                        return option.Key.empty() || !first_run::Writes(option.Key) ||
                               (first_run::LatestValue(option.Key) == "True") == option.Default;
                      }),
              "a recoder option's .Default is not the value its first-run row gives it");

// The context placements.
static_assert(EachOnce(kContextPlacements, [](const ContextPlacementRow& row) { return row.Caption; }),
              "two context placements share a caption");
// The flag's name is made from key and suffix together, so one key may recur with different
// suffixes, but a repeated pair would make two rows share one stored flag.
static_assert(EachOnce(kContextPlacements, [](const ContextPlacementRow& row) { return std::pair{row.Key, row.Suffix}; }),
              "two context placements share a placement flag");
static_assert(EachRow(kNamedPlacements, [](const NamedPlacementRow& row) { return IsToolKey(row.Key); }),
              "a named placement's key is missing from kToolKeys in ToolKeys.h");

// The form designer's entries: each its own command, caption, face and caption start (Copy and
// Paste tell their clicks apart by it), switched by a flag the Add-ins Display page lists.
static_assert(EachOnce(kDesignerEntries, [](const DesignerEntryRow& row) { return row.Command; }),
              "two designer entries run one command");
static_assert(EachOnce(kDesignerEntries, [](const DesignerEntryRow& row) { return row.Caption; }),
              "two designer entries share a caption");
static_assert(EachOnce(kDesignerEntries, DesignerEntryCaptionStart), "two designer entries' captions start alike");
static_assert(EachOnce(kDesignerEntries, [](const DesignerEntryRow& row) { return row.Face; }),
              "two designer entries share a face");
static_assert(EachRow(kDesignerEntries, [](const DesignerEntryRow& row) { return row.Caption.find('&') != std::string_view::npos; }),
              "a designer entry's caption without its access key");
static_assert(EachRow(kDesignerEntries, [](const DesignerEntryRow& row) { return !row.Procedure.empty(); }),
              "a designer entry without the procedure its error report names");
static_assert(InPlacingOrder(),
              "placing order: a designer entry out of DesignerPlacing's order (Alignment, ToolConnection, "
              "Connection, Selection); put it at the end of its placing's rows");
static_assert(EachRow(kDesignerEntries, [](const DesignerEntryRow& row) { return PlacedInControlMenu(row.Key); }),
              "placements: a designer entry without its placement \" in Control Menu\" in kContextPlacements");
// The reverse of the check before it. Entries may share a key, so one placement can switch several
// of them, but it must switch at least one; placements in other menus pass untested.
static_assert(EachRow(kContextPlacements,
                      [](const ContextPlacementRow& row) {
                        return row.Suffix != SuffixFormDesigner ||
                               AnyRow(kDesignerEntries, [&](const DesignerEntryRow& entry) { return entry.Key == row.Key; });
                      }),
              "placements: a placement \" in Control Menu\" that switches no designer entry");

}  // namespace

std::span<const PlacementSuffixRow> PlacementSuffixes() { return kPlacementSuffixes; }
// The span looks straight into the constant table, so pointers to its rows stay valid for the
// whole run of the program.
std::span<const ToolRow> Tools() { return kTools; }

// The match is exact, and as the keys are checked to be unique the first hit is the only one. An
// unknown key gives null, which the caller has to test for.
const ToolRow* FindTool(std::string_view key) {
  for (const ToolRow& tool : kTools)
    if (tool.Key == key) return &tool;
  return nullptr;
}
// The place is a plain function pointer, so a lambda passed here can't capture anything. Rows
// whose place is 0 or less are left out: places 3, 0, 1 in table order list the third row, then
// the first. Rows with equal places keep the table's order.
std::vector<const ToolRow*> ToolsInPlaceOrder(int (*place)(const ToolRow&)) {
  std::vector<const ToolRow*> listed;
  for (const ToolRow& tool : kTools)
    if (place(tool) > 0) listed.push_back(&tool);
  std::ranges::stable_sort(listed, {}, [place](const ToolRow* tool) { return place(*tool); });
  return listed;
}

std::vector<const ToolRow*> HotKeySetupTools() {
  return ToolsInPlaceOrder([](const ToolRow& tool) { return tool.HotKeyListPlace; });
}

std::string_view HotKeySetupCaption(const ToolRow& tool) {
  return tool.HotKeyCaption.empty() ? tool.Caption : tool.HotKeyCaption;
}

std::span<const ContextPlacementRow> ContextPlacements() { return kContextPlacements; }

std::span<const DesignerEntryRow> DesignerEntries() { return kDesignerEntries; }

// Keeps the table's order. As the rows are checked to stand grouped by placing, asking for each
// placing in the enum's order gives the same sequence as the whole span. A placing without rows
// gives an empty list.
std::vector<const DesignerEntryRow*> DesignerEntries(DesignerPlacing placing) {
  std::vector<const DesignerEntryRow*> listed;
  for (const DesignerEntryRow& row : kDesignerEntries)
    if (row.Placing == placing) listed.push_back(&row);
  return listed;
}

// At most one row can match, since no two entries run one command. A command without a row is a
// mistake in the tables, not a case to handle, hence the logic_error.
const DesignerEntryRow& DesignerEntryOf(DesignerCommand command) {
  for (const DesignerEntryRow& row : kDesignerEntries)
    if (row.Command == command) return row;
  throw std::logic_error("no designer entry runs this command");
}

std::string DesignerEntryCaption(const DesignerEntryRow& row, std::string_view controlName) {
  std::string caption(row.Caption);
  // Works on a copy, so the table's caption keeps its placeholder for the next control. Only the
  // first placeholder is replaced, and a caption without one comes back unchanged.
  if (auto at = caption.find(kControlName); at != std::string::npos) caption.replace(at, kControlName.size(), controlName);
  return caption;
}

std::span<const NamedPlacementRow> NamedPlacements() { return kNamedPlacements; }

}  // namespace qv
