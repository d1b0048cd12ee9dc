// A machine clock for one test's scope, put in place of the machine's and the system clock run on
// it: its wall clock jumps once, at a given moment, while the time that passes runs on, and a wait
// passes at once. The jump is the zone's (summer time beginning or ending, a half-hour zone's
// switch: the time since 1970 runs on) or the clock's own (set back or forward by a person or a
// time server: the time since 1970 itself jumps, the zone stays).
#pragma once

#include "vbrt/Clock.h"
#include "vbrt/DateParts.h"
#include "vbrt/Dates.h"

namespace qvtest {

class JumpingClock {
 public:
  enum class Jump { Zone, WallClock };
  // The wall clock stands at `localStart` in a zone `offsetMs` from UTC; `afterMs` later the zone's
  // offset, or the clock itself, moves by `jumpMs`.
  JumpingClock(vb::VbDate localStart, long long offsetMs, long long afterMs, long long jumpMs, Jump what = Jump::Zone)
      : startUtc_(vb::detail::LinearSeconds(localStart) * 1000 - 25569LL * 86400000LL - offsetMs),
        offset_(offsetMs), after_(afterMs), jump_(jumpMs), what_(what) {
    was_ = vb::SetMachineClock({[this] { return startUtc_ + passed_ + (Jumped(Jump::WallClock) ? jump_ : 0); },
                                [this](long long at) {
                                  return offset_ + (what_ == Jump::Zone && at >= startUtc_ + after_ ? jump_ : 0);
                                },
                                [this] { return steady_; },
                                [this](long long ms) {
                                  passed_ += ms;
                                  steady_ += ms;
                                }});
    vb::UseSystemClock();
  }
  ~JumpingClock() { vb::SetMachineClock(was_); }
  JumpingClock(const JumpingClock&) = delete;
  JumpingClock& operator=(const JumpingClock&) = delete;

  long long Steady() const { return steady_; }  // the milliseconds that passed since boot

 private:
  bool Jumped(Jump what) const { return what_ == what && passed_ >= after_; }

  long long startUtc_;
  long long passed_ = 0;
  long long steady_ = 5000;
  long long offset_;
  long long after_;
  long long jump_;
  Jump what_;
  vb::MachineClock was_;
};

}  // namespace qvtest
