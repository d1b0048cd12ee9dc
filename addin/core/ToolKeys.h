// The keys of the form designer's tools, each written here once: the tool rows, the first-run
// defaults, the placing and teardown of the designer's context entries, the launchers and the
// selection hooks name a tool through these. A key is the tool's name in the settings store; its
// placement flags add a place suffix (ToolIdentity.h).
#pragma once

#include <string_view>

namespace qv {

inline constexpr std::string_view ControlCoderKey = "SCCo128";
inline constexpr std::string_view ControlDefaulterKey = "SCoDr133";
inline constexpr std::string_view SetTabOrderKey = "SSTO152";
inline constexpr std::string_view SwapControlsKey = "sd324srtgseg";
inline constexpr std::string_view SelectedControlsKey = "fd345sfdghjsga";
inline constexpr std::string_view AlignLeftKey = "sefghbserbgwuergw456erg";
inline constexpr std::string_view AlignTopKey = "dfghd56456gfhfghdg";
inline constexpr std::string_view ExpandWidthKey = "gfhdt345hdgfhdghsdgfh";
inline constexpr std::string_view ExpandHeightKey = "rghgft3457hdjsjsfhjsgh";

}  // namespace qv
