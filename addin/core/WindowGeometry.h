// The window geometry table: for each tool and options window, by its window name (the tool's
// caption, or a fixed code for most options windows), the four keys of section "Options" that
// hold its left, top, width and height. Windows with empty size keys keep only their position.
#pragma once

#include <span>
#include <string_view>

#include "core/SettingKeys.h"

namespace qv {

// The Auto Access Keys options window goes by the key of its one setting (whether the standard
// access keys table may be edited, "1" or "0"), as it always has: its geometry row, its first-run
// row and the setting (AutoAccessKeysEditable) all name it through this.
inline constexpr SettingName AutoAccessKeysOptionsKey{"rthg5sdfgdfgsd"};

struct WindowGeometryRow {
  std::string_view WindowName;
  std::string_view LeftKey;
  std::string_view TopKey;
  std::string_view WidthKey;   // "" for a window whose size is fixed
  std::string_view HeightKey;  // ""
};

// The 51 windows, in the order lookups test them.
std::span<const WindowGeometryRow> WindowGeometryRows();

}  // namespace qv
