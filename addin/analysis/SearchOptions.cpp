/*
 * Derives the dependent search boxes from the pattern box alone, where any value but vbChecked,
 * such as vbGrayed, counts as off.
 */
#include "analysis/SearchOptions.h"

#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

void PatternSearch_Rule(vb::CheckBox& pattern, vb::CheckBox& matchCase, vb::CheckBox& regExp) {
  vb::Try([&] {
    const bool on = pattern.Value() == vb::vbChecked;
    matchCase.Enabled(!on);
    regExp.Enabled(!on);
    if (on) {
      // Only the checked case writes values, so clearing pattern search brings no earlier ticks
      // back.
      matchCase.Value(vb::vbUnchecked);
      regExp.Value(vb::vbUnchecked);
    }
  });
}

void MatchCase_Rule(const vb::CheckBox& pattern, vb::CheckBox& matchCase) {
  vb::Try([&] {
    const bool on = pattern.Value() == vb::vbChecked;
    matchCase.Enabled(!on);
    if (on) matchCase.Value(vb::vbUnchecked);
  });
}

}  // namespace qv
