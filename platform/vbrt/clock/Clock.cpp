#include "vbrt/clock/Clock.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <thread>
#include <utility>

#include "vbrt/clock/DateParts.h"
#include "vbrt/edge/UserDriver.h"

namespace vb {

namespace {

constexpr double kUnixEpochSerial = 25569.0;  // 1 January 1970 as a VB date
constexpr double kMsPerDay = 86400000.0;

struct TimerEntry {
  long interval;
  long long due;  // in tick milliseconds
  std::function<void()> tick;
};

struct ClockState {
  bool virtualClock = false;
  long long virtualMs = 0;  // milliseconds since the Unix epoch, local time; its ticks too
  std::map<TimerId, TimerEntry> timers;
  TimerId nextId = 1;
  // The earliest due of any timer, as the last look over them found it; LLONG_MIN once a timer
  // is started or moved. A DoEvents a line of a long pass reads it, not every timer.
  long long earliest = LLONG_MIN;
};

// The state once it is made: no timer runs before that, and a DoEvents a line reads it without
// the guard of a function's static.
constinit std::atomic<ClockState*> gState{nullptr};

ClockState& State() {
  static ClockState state;
  [[maybe_unused]] static const bool noted = (gState.store(&state, std::memory_order_release), true);
  return state;
}

MachineClock WithMachineDefaults(MachineClock c) {
  using namespace std::chrono;
  if (!c.utcMs) c.utcMs = [] { return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count(); };
  if (!c.zoneOffsetMs)
    c.zoneOffsetMs = [](long long utcMs) {
      const std::time_t t = static_cast<std::time_t>(utcMs >= 0 ? utcMs / 1000 : -((-utcMs + 999) / 1000));
      std::tm local{};
      localtime_r(&t, &local);
      return static_cast<long long>(local.tm_gmtoff) * 1000;
    };
  if (!c.steadyMs) c.steadyMs = [] { return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count(); };
  if (!c.sleep) c.sleep = [](long long ms) { std::this_thread::sleep_for(milliseconds(ms)); };
  return c;
}

MachineClock& Machine() {
  static MachineClock clock = WithMachineDefaults({});
  return clock;
}

std::atomic<unsigned> gMachineGeneration{0};  // a new one each time a clock is put in place

long long SystemLocalMs() {
  const long long ms = Machine().utcMs();
  const long long second = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  // The zone's offset from UTC, asked once a second: a long scan reads the clock at every step,
  // and working the offset out takes far longer than reading the time.
  thread_local long long offsetAt = -1;
  thread_local unsigned offsetOf = ~0u;
  thread_local long long offsetMs = 0;
  const unsigned generation = gMachineGeneration.load();
  if (second != offsetAt || generation != offsetOf) {
    offsetMs = Machine().zoneOffsetMs(ms);
    offsetAt = second;
    offsetOf = generation;
  }
  return ms + offsetMs;
}

// The time of day's clock: local wall time.
long long ClockMs() { return State().virtualClock ? State().virtualMs : SystemLocalMs(); }
// The timers' clock: the time that passed.
long long TickMs() { return State().virtualClock ? State().virtualMs : Machine().steadyMs(); }

// Runs every tick due at or before `until`, earliest first; a timer stopped by a tick is gone.
void RunDueTimers(long long until) {
  auto& s = State();
  for (;;) {
    auto next = s.timers.end();
    long long earliest = LLONG_MAX;
    for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
      earliest = std::min(earliest, it->second.due);
      if (it->second.due <= until && (next == s.timers.end() || it->second.due < next->second.due)) next = it;
    }
    if (next == s.timers.end()) {
      s.earliest = earliest;
      return;
    }
    long long due = next->second.due;
    if (s.virtualClock && due > s.virtualMs) s.virtualMs = due;
    next->second.due = due + next->second.interval;
    auto tick = next->second.tick;  // the tick may stop or restart its own timer
    tick();
  }
}

void ShiftTimers(long long shift) {
  for (auto& [id, t] : State().timers) t.due += shift;
  State().earliest = LLONG_MIN;
}

}  // namespace

double NowSerial() { return detail::SerialOfLinearDays(kUnixEpochSerial + static_cast<double>(ClockMs()) / kMsPerDay); }

double Timer() {
  long long ms = ClockMs() % 86400000LL;
  if (ms < 0) ms += 86400000LL;
  return static_cast<double>(ms) / 1000.0;
}

long long TickCount() { return TickMs(); }

MachineClock SetMachineClock(MachineClock clock) {
  const long long before = TickMs();
  MachineClock was = std::exchange(Machine(), WithMachineDefaults(std::move(clock)));
  ++gMachineGeneration;
  ShiftTimers(TickMs() - before);
  return was;
}

long long MachineUtcMs() { return Machine().utcMs(); }
long long ZoneOffsetMs(long long utcMs) { return Machine().zoneOffsetMs(utcMs); }

void UseVirtualClock(double startSerial) {
  auto& s = State();
  const long long ms = std::llround((detail::LinearDays(startSerial) - kUnixEpochSerial) * kMsPerDay);
  const long long shift = ms - TickMs();
  s.virtualClock = true;
  s.virtualMs = ms;
  ShiftTimers(shift);
}

void UseSystemClock() {
  auto& s = State();
  const long long before = TickMs();
  s.virtualClock = false;
  ShiftTimers(TickMs() - before);
}


void AdvanceClock(long long ms) {
  auto& s = State();
  if (ms < 0) ms = 0;
  if (s.virtualClock) {
    long long until = s.virtualMs + ms;
    RunDueTimers(until);
    s.virtualMs = until;
    return;
  }
  const long long until = TickMs() + ms;
  for (;;) {
    RunDueTimers(TickMs());
    const long long left = until - TickMs();
    if (left <= 0) return;
    Machine().sleep(left < 10 ? left : 10);
  }
}

TimerId StartTimer(long intervalMs, std::function<void()> tick) {
  auto& s = State();
  if (intervalMs < 1) intervalMs = 1;
  TimerId id = s.nextId++;
  s.timers[id] = TimerEntry{intervalMs, TickMs() + intervalMs, std::move(tick)};
  s.earliest = LLONG_MIN;
  return id;
}

void StopTimer(TimerId id) { State().timers.erase(id); }

void DoEvents() {
  // Without a timer there is nothing to run, and no need to read the clock. A long pass yields
  // once a line: the state is read without the guard of State's static, and once.
  if (ClockState* s = gState.load(std::memory_order_acquire); s && !s->timers.empty()) {
    const long long now = s->virtualClock ? s->virtualMs : Machine().steadyMs();
    if (now >= s->earliest) RunDueTimers(now);
  }
  Driver().Pump();
}

void Sleep(long long ms) { AdvanceClock(ms); }

}  // namespace vb
