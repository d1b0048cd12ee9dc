// Time and timers. The add-in has no thread of its own: timers tick when the run time gets a
// chance (DoEvents, Sleep, the stand-in IDE's idle loop), as on VB's single UI thread.
// Tests and scripts use the virtual clock: time stands still until advanced, and advancing runs
// the timers that fall due, in order.
#pragma once

#include <functional>

namespace vb {

// Now as VB's Date: days since 30 December 1899, local time, the fraction being the time of day.
double NowSerial();
// Timer: seconds since midnight.
double Timer();
// Milliseconds since an arbitrary start (GetTickCount).
long long TickCount();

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
