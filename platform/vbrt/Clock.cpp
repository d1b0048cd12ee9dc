#include "Clock.h"

#include <chrono>
#include <ctime>
#include <map>
#include <thread>

#include "UserDriver.h"

namespace vb {

namespace {

constexpr double kUnixEpochSerial = 25569.0;  // 1 January 1970 as a VB date
constexpr double kMsPerDay = 86400000.0;

struct TimerEntry {
  long interval;
  long long due;  // in clock milliseconds
  std::function<void()> tick;
};

struct ClockState {
  bool virtualClock = false;
  long long virtualMs = 0;  // milliseconds since the Unix epoch, local time
  std::map<TimerId, TimerEntry> timers;
  TimerId nextId = 1;
};

ClockState& State() {
  static ClockState state;
  return state;
}

long long SystemLocalMs() {
  auto now = std::chrono::system_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  std::time_t t = static_cast<std::time_t>(ms / 1000);
  // The zone's offset from UTC, asked once a second: a long scan reads the clock at every step,
  // and working the offset out takes far longer than reading the time.
  thread_local std::time_t offsetAt = -1;
  thread_local long long offsetMs = 0;
  if (t != offsetAt) {
    std::tm local{};
    localtime_r(&t, &local);
    offsetMs = static_cast<long long>(local.tm_gmtoff) * 1000;
    offsetAt = t;
  }
  return ms + offsetMs;
}

long long ClockMs() { return State().virtualClock ? State().virtualMs : SystemLocalMs(); }

// Runs every tick due at or before `until`, earliest first; a timer stopped by a tick is gone.
void RunDueTimers(long long until) {
  auto& s = State();
  for (;;) {
    auto next = s.timers.end();
    for (auto it = s.timers.begin(); it != s.timers.end(); ++it)
      if (it->second.due <= until && (next == s.timers.end() || it->second.due < next->second.due)) next = it;
    if (next == s.timers.end()) return;
    long long due = next->second.due;
    if (s.virtualClock && due > s.virtualMs) s.virtualMs = due;
    next->second.due = due + next->second.interval;
    auto tick = next->second.tick;  // the tick may stop or restart its own timer
    tick();
  }
}

}  // namespace

double NowSerial() { return kUnixEpochSerial + static_cast<double>(ClockMs()) / kMsPerDay; }

double Timer() {
  long long ms = ClockMs() % 86400000LL;
  if (ms < 0) ms += 86400000LL;
  return static_cast<double>(ms) / 1000.0;
}

long long TickCount() { return ClockMs(); }

void UseVirtualClock(double startSerial) {
  auto& s = State();
  long long ms = static_cast<long long>((startSerial - kUnixEpochSerial) * kMsPerDay + 0.5);
  long long shift = ms - ClockMs();
  s.virtualClock = true;
  s.virtualMs = ms;
  for (auto& [id, t] : s.timers) t.due += shift;
}

void UseSystemClock() {
  auto& s = State();
  long long before = ClockMs();
  s.virtualClock = false;
  long long shift = ClockMs() - before;
  for (auto& [id, t] : s.timers) t.due += shift;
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
  long long until = SystemLocalMs() + ms;
  for (;;) {
    RunDueTimers(SystemLocalMs());
    long long left = until - SystemLocalMs();
    if (left <= 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(left < 10 ? left : 10));
  }
}

TimerId StartTimer(long intervalMs, std::function<void()> tick) {
  auto& s = State();
  if (intervalMs < 1) intervalMs = 1;
  TimerId id = s.nextId++;
  s.timers[id] = TimerEntry{intervalMs, ClockMs() + intervalMs, std::move(tick)};
  return id;
}

void StopTimer(TimerId id) { State().timers.erase(id); }

namespace {
std::uint64_t gTurn = 0;
}

std::uint64_t Turn() { return gTurn; }
void EndTurn() { ++gTurn; }

void DoEvents() {
  // Without a timer there is nothing to run, and no need to read the clock.
  if (!State().timers.empty()) RunDueTimers(ClockMs());
  Driver().Pump();
}

void Sleep(long long ms) { AdvanceClock(ms); }

}  // namespace vb
