// Time and timers. The add-in has no thread of its own: timers tick when the run time gets a
// chance (DoEvents, Sleep, the stand-in IDE's idle loop), as on VB's single UI thread.
// Tests and scripts use the virtual clock: time stands still until advanced, and advancing runs
// the timers that fall due, in order.
#pragma once

#include <cstdint>
#include <functional>

namespace vb {

// A time stamp of the system's (a timespec, a statx time) in nanoseconds since 1970.
template <typename Stamp>
long long Nanoseconds(const Stamp& stamp) {
  return static_cast<long long>(stamp.tv_sec) * 1000000000LL + static_cast<long long>(stamp.tv_nsec);
}

// Now as VB's Date: days since 30 December 1899, local time, the fraction being the time of day
// (before that day, counted forward from the day's midnight, as VB's negative dates are).
double NowSerial();
// Timer: seconds since midnight.
double Timer();
// Milliseconds since an arbitrary start (GetTickCount). On the system clock it is the time that
// passed, whatever the wall clock does (set back or forward, a zone's summer time): timers, Sleep
// and AdvanceClock run on it, and only what shows the time of day reads the wall clock and zone.
long long TickCount();

// The machine's clocks, which the system clock reads. Tests put their own in place to move the
// wall clock or the zone apart from the time that passes; an empty member keeps the machine's.
struct MachineClock {
  std::function<long long()> utcMs;                         // the wall clock, ms since 1970 UTC: it jumps when set
  std::function<long long(long long utcMs)> zoneOffsetMs;  // the local zone's offset from UTC at that moment
  std::function<long long()> steadyMs;                      // the time that passed, from any start: never jumps
  std::function<void(long long ms)> sleep;                  // waits that long
};
// Puts a clock in place of the machine's (the timers keep their time to run); gives back the one before.
MachineClock SetMachineClock(MachineClock clock);
// The wall clock of the machine (ms since 1970, UTC) and its zone's offset from UTC at a moment,
// whatever the run time's own clock (virtual or not) says: what a record of a real moment needs.
long long MachineUtcMs();
long long ZoneOffsetMs(long long utcMs);

// Switches to the virtual clock, standing at the given VB date serial.
void UseVirtualClock(double startSerial);
// Back to the system clock (timers are kept).
void UseSystemClock();
// Virtual clock: moves time on by ms and runs every timer tick that falls due on the way.
// System clock: sleeps for ms, running timers as they fall due.
void AdvanceClock(long long ms);

// Timers on the clock: tick every intervalMs until stopped. A tick that throws is the caller's
// problem (Timer events in the add-in report through Guard themselves).
using TimerId = int;
TimerId StartTimer(long intervalMs, std::function<void()> tick);
void StopTimer(TimerId id);

// Runs the timer ticks that are due now and lets the user driver deliver queued actions.
void DoEvents();

// Sleep(ms): the Win32 call; on the virtual clock it advances time.
void Sleep(long long ms);

}  // namespace vb
