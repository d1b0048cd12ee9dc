#include <algorithm>

#include "core/ToolIdentity.h"
#include "core/modSettings.h"

namespace qv {

namespace {

// The reading of a flag, and whether it reads off when missing: every menu and toolbar flag of a tool
// that joined after the last version step (the connection writes them "False" where missing, but
// a store that refused the write must not stop the start), and those a row says so of.
struct FlagReading {
  PlacementReading Reading = PlacementReading::Required;
  bool AbsentIsFalse = false;
};

FlagReading ReadingOf(std::string_view toolKey, std::string_view suffix) {
  for (const ContextPlacementRow& row : ContextPlacements())
    if (row.Key == toolKey && row.Suffix == suffix) return {row.Reading};
  const ToolRow* tool = FindTool(toolKey);
  if (!tool) return {};
  const bool late = tool->FirstRun.Step.empty() && (suffix == SuffixMenu || suffix == SuffixToolbar);
  return {PlacementReading::Required,
          late || (suffix == SuffixMenu ? tool->Display.MenuAbsentIsFalse : suffix == SuffixToolbar && tool->Display.ToolbarAbsentIsFalse)};
}

}  // namespace

bool PlacementOn(std::string_view toolKey, std::string_view suffix) {
  const std::string flag = PlacementFlag(toolKey, suffix);
  const FlagReading reading = ReadingOf(toolKey, suffix);
  switch (reading.Reading) {
    case PlacementReading::Required:
      if (reading.AbsentIsFalse && !Options::Holds(flag)) return false;
      return Options::ReadFlag(flag);
    case PlacementReading::OnUnlessFalse:
      return Options::ReadFlag(flag, true);
    case PlacementReading::OnUnlessFalseText:
      return Options::ReadText(flag) != FlagFalse;
    case PlacementReading::OffUnlessTrue:
      return Options::ReadFlag(flag, false);
  }
  return false;
}

}  // namespace qv
