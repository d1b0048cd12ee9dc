// The Search tool's settings in section "Options" (the window's defaults, which the options
// dialog writes and the window applies, and the run's limit, context and trim settings), and the
// rules between the option boxes that the window and the dialog share.
#pragma once

#include <string_view>

#include "forms/Controls.h"

namespace qv::keys {

inline constexpr std::string_view DefaultScope = "SDS68";
inline constexpr std::string_view PatternSearch = "SPS69";
inline constexpr std::string_view WholeWord = "ffvfefgaf";
inline constexpr std::string_view MatchCase = "gdasfwfregf";
inline constexpr std::string_view IgnoreComments = "jsf1dgsfgsd";
inline constexpr std::string_view RegularExpression = "sldfg464hdg";
inline constexpr std::string_view LinesAbove = "h291ve";
inline constexpr std::string_view LinesBelow = "s292il";
inline constexpr std::string_view LeftTrim = "ggfgsfjs4gf1dgsfgsd";
inline constexpr std::string_view LimitResults = "qjth46dfgasd";
inline constexpr std::string_view MaxResults = "dsfgd456fgsdf";

}  // namespace qv::keys

namespace qv {

// Pattern search leaves no room for match case or a regular expression: checking it clears and
// disables both, clearing it enables them again (still clear).
void PatternSearch_Rule(vb::CheckBox& pattern, vb::CheckBox& matchCase, vb::CheckBox& regExp);
// Whenever match case changes: disabled and clear while pattern search is checked, else enabled.
void MatchCase_Rule(const vb::CheckBox& pattern, vb::CheckBox& matchCase);

}  // namespace qv
