// A machine clock for one test's scope, put in place of the machine's and the system clock run on
// it: its wall clock jumps once, at a given moment, while the time that passes runs on (summer time
// beginning or ending, a half-hour zone's switch, a clock set back), and a wait passes at once.
#pragma once

#include "vbrt/Clock.h"
#include "vbrt/DateParts.h"
#include "vbrt/Dates.h"

namespace qvtest {

class JumpingClock {
 public:
  // The wall clock stands at `localStart` in a zone `offsetMs` from UTC; `afterMs` later the zone's
  // offset moves by `jumpMs`.
  JumpingClock(vb::VbDate localStart, long long offsetMs, long long afterMs, long long jumpMs)
      : utc_(vb::detail::LinearSeconds(localStart) * 1000 - 25569LL * 86400000LL - offsetMs),
        offset_(offsetMs), switchUtc_(utc_ + afterMs), jump_(jumpMs) {
    was_ = vb::SetMachineClock({[this] { return utc_; },
                                [this](long long at) { return offset_ + (at >= switchUtc_ ? jump_ : 0); },
                                [this] { return steady_; },
                                [this](long long ms) {
                                  utc_ += ms;
                                  steady_ += ms;
                                }});
    vb::UseSystemClock();
  }
  ~JumpingClock() { vb::SetMachineClock(was_); }
  JumpingClock(const JumpingClock&) = delete;
  JumpingClock& operator=(const JumpingClock&) = delete;

  long long Steady() const { return steady_; }  // the milliseconds that passed since boot

 private:
  long long utc_;
  long long steady_ = 5000;
  long long offset_;
  long long switchUtc_;
  long long jump_;
  vb::MachineClock was_;
};

}  // namespace qvtest
