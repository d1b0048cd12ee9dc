#include <algorithm>

#include "core/ToolIdentity.h"
#include "core/modSettings.h"

namespace qv {

namespace {

// The reading of a flag, and whether it reads off when missing (a late tool's menu or toolbar flag).
struct FlagReading {
  PlacementReading Reading = PlacementReading::Required;
  bool AbsentIsFalse = false;
};

FlagReading ReadingOf(std::string_view toolKey, std::string_view suffix) {
  for (const ContextPlacementRow& row : ContextPlacements())
    if (row.Key == toolKey && row.Suffix == suffix) return {row.Reading};
  const ToolRow* tool = FindTool(toolKey);
  if (!tool) return {};
  return {PlacementReading::Required,
          suffix == SuffixMenu ? tool->Display.MenuAbsentIsFalse : suffix == SuffixToolbar && tool->Display.ToolbarAbsentIsFalse};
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
      return FlagOfText(Options::ReadText(flag)).value_or(true);
    case PlacementReading::OnUnlessFalseText:
      return Options::ReadText(flag) != FlagFalse;
    case PlacementReading::OffUnlessTrue:
      return Options::ReadFlag(flag, false);
  }
  return false;
}

}  // namespace qv
