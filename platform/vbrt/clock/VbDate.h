// VB's Date and its days of the week: what the date functions and the calendar arithmetic
// under them share.
#pragma once

#include <compare>

namespace vb {

struct VbDate {
  double Serial = 0;
  auto operator<=>(const VbDate&) const = default;
};

enum VbDayOfWeek : int {
  vbUseSystemDayOfWeek = 0,
  vbSunday = 1,
  vbMonday = 2,
  vbTuesday = 3,
  vbWednesday = 4,
  vbThursday = 5,
  vbFriday = 6,
  vbSaturday = 7,
};

}  // namespace vb
