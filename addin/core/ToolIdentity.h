// Tool identity: every tool's caption and tool key, the place suffixes that turn a tool key into a
// placement flag name, and the context placements. Fixed data, compared exactly (case-sensitive).
#pragma once

#include <span>
#include <string_view>

namespace qv {

// Tool key + suffix = placement flag name, a "True"/"False" value in section "Options".
inline constexpr std::string_view SuffixMenu = "nM164";
inline constexpr std::string_view SuffixToolbar = "b165";
inline constexpr std::string_view SuffixCodeWindow = "o166";
inline constexpr std::string_view SuffixFormDesigner = "ol168";
inline constexpr std::string_view SuffixWindowMenu = "qfjasf";
inline constexpr std::string_view SuffixProjectExplorer = "qfjasdrth";
inline constexpr std::string_view SuffixImmediateWindow = "fgbdgf";

struct PlacementSuffixRow {
  std::string_view Suffix;
  std::string_view Place;
};

struct ToolRow {
  std::string_view Caption;
  std::string_view Key;
  bool OnMenu;  // false for the toolbar-only Dirty Project indicator
};

struct ContextPlacementRow {
  std::string_view Caption;
  std::string_view PlaceText;  // shown after the caption: " in Code Menu" ...
  std::string_view Key;
  std::string_view Suffix;
};

// Placement flag names outside the menu and toolbar that still have a caption to show.
struct NamedPlacementRow {
  std::string_view Key;
  std::string_view Suffix;
  std::string_view Caption;
};

std::span<const PlacementSuffixRow> PlacementSuffixes();
// The 62 tools, in the default menu (and toolbar) order.
std::span<const ToolRow> Tools();
// The 26 context placements, in the order the Add-ins Display page lists them.
std::span<const ContextPlacementRow> ContextPlacements();
std::span<const NamedPlacementRow> NamedPlacements();

}  // namespace qv
