#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "vbrt/Clipboard.h"
#include "vbrt/Clock.h"
#include "vbrt/Dates.h"
#include "support/ErrorOf.h"
#include "support/JumpingClock.h"

namespace {

using namespace vb;

using qvtest::ErrorOf;

TEST(Clock, VirtualClockDrivesNowAndTimers) {
  UseVirtualClock(DateSerial(2024, 3, 5).Serial + TimeSerial(23, 59, 58).Serial);
  EXPECT_EQ(Format(Now(), "yyyy-mm-dd hh:nn:ss"), "2024-03-05 23:59:58");
  EXPECT_EQ(Date(), DateSerial(2024, 3, 5));
  EXPECT_NEAR(Timer(), 86398, 1e-6);

  std::vector<double> fast;
  int slow = 0, once = 0;
  TimerId fastId = StartTimer(400, [&] { fast.push_back(Timer()); });
  TimerId slowId = StartTimer(1000, [&] { ++slow; });
  TimerId onceId = 0;
  onceId = StartTimer(100, [&] {
    ++once;
    StopTimer(onceId);  // a tick may stop its own timer
  });
  DoEvents();  // time stands still: nothing is due
  EXPECT_TRUE(fast.empty());
  AdvanceClock(1000);
  ASSERT_EQ(fast.size(), 2u);
  EXPECT_NEAR(fast[0], 86398.4, 1e-6);  // each tick sees the clock at its own due time
  EXPECT_NEAR(fast[1], 86398.8, 1e-6);
  EXPECT_EQ(slow, 1);
  EXPECT_EQ(once, 1);

  Sleep(1500);  // across midnight
  EXPECT_EQ(Date(), DateSerial(2024, 3, 6));
  EXPECT_NEAR(Timer(), 0.5, 1e-6);
  EXPECT_EQ(fast.size(), 6u);
  EXPECT_EQ(slow, 2);
  StopTimer(fastId);
  StopTimer(slowId);
  AdvanceClock(5000);
  EXPECT_EQ(fast.size(), 6u);
  UseSystemClock();
}

// Timers and waits count the time that passed: a 1-second timer ticks 20 times in 20 seconds and a
// wait of N ms lasts N ms, whatever the wall clock does meanwhile, its zone's switch or the clock
// itself set back or forward; Now shows the wall clock.
TEST(Clock, TimersAndWaitsCountTheTimeThatPassedWhateverTheWallClockDoes) {
  using Jump = qvtest::JumpingClock::Jump;
  const struct {
    const char* what;
    long long jump;
    Jump kind;
    const char* after;  // the time of day 20 s after 23:59:50 (local, before any jump)
  } cases[] = {
      {"summer time begins", 3600000, Jump::Zone, "2026-03-29 01:00:10"},
      {"summer time ends", -3600000, Jump::Zone, "2026-03-28 23:00:10"},
      {"a half-hour zone's switch", 1800000, Jump::Zone, "2026-03-29 00:30:10"},
      {"midnight, no switch", 0, Jump::Zone, "2026-03-29 00:00:10"},
      {"the clock set back an hour", -3600000, Jump::WallClock, "2026-03-28 23:00:10"},
      {"the clock set on a day", 86400000, Jump::WallClock, "2026-03-30 00:00:10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const qvtest::JumpingClock machine(*ExactDate(2026, 3, 28, 23, 59, 50), 3600000, 10000, c.jump, c.kind);
    EXPECT_EQ(Format(Now(), "yyyy-mm-dd hh:nn:ss"), "2026-03-28 23:59:50");
    int ticks = 0;
    const TimerId id = StartTimer(1000, [&] { ++ticks; });
    const long long steady = machine.Steady(), tick = TickCount();
    AdvanceClock(20000);
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(machine.Steady() - steady, 20000);
    EXPECT_EQ(TickCount() - tick, 20000);
    EXPECT_EQ(Format(Now(), "yyyy-mm-dd hh:nn:ss"), c.after);
    Sleep(1500);  // a script's `wait 1500`
    EXPECT_EQ(machine.Steady() - steady, 21500);
    EXPECT_EQ(ticks, 21);
    StopTimer(id);
  }
}

// Before 30 December 1899 a serial's fraction counts forward from its day's midnight: the clock
// runs forward there too, and across that day into the positive serials.
TEST(Clock, TheClockRunsForwardOnBothSidesOf30December1899) {
  const struct {
    VbDate start;
    long long advanceMs;
    const char* before;
    const char* after;
  } cases[] = {
      {*ExactDate(1899, 12, 29, 23, 30), 3600000, "1899-12-29 23:30:00", "1899-12-30 00:30:00"},
      {*ExactDate(1899, 12, 28, 6, 0), 3600000, "1899-12-28 06:00:00", "1899-12-28 07:00:00"},
      {*ExactDate(1899, 12, 30, 0, 30), -1, "1899-12-30 00:30:00", "1899-12-30 00:30:00"},
      {*ExactDate(1800, 1, 1, 23, 59, 59), 2000, "1800-01-01 23:59:59", "1800-01-02 00:00:01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    UseVirtualClock(c.start.Serial);
    EXPECT_EQ(Format(Now(), "yyyy-mm-dd hh:nn:ss"), c.before);
    EXPECT_EQ(Format(Date(), "yyyy-mm-dd hh:nn:ss"), std::string(c.before).substr(0, 10) + " 00:00:00");
    EXPECT_EQ(Format(Time(), "hh:nn:ss"), std::string(c.before).substr(11));
    EXPECT_NEAR(Timer(), Hour(Now()) * 3600 + Minute(Now()) * 60 + Second(Now()), 1e-6);
    AdvanceClock(c.advanceMs);
    EXPECT_EQ(Format(Now(), "yyyy-mm-dd hh:nn:ss"), c.after);
  }
  UseSystemClock();
}

TEST(Clipboard, FormatsAndABusyClipboard) {
  auto& clipboard = Clipboard();
  clipboard.Clear();
  EXPECT_FALSE(clipboard.GetFormat(vbCFText));
  EXPECT_EQ(clipboard.GetText(), "");
  EXPECT_EQ(clipboard.GetData(), nullptr);
  clipboard.SetText("Dim x As Long");
  EXPECT_TRUE(clipboard.GetFormat(vbCFText));
  EXPECT_EQ(clipboard.GetText(), "Dim x As Long");
  auto face = std::make_shared<Picture>(Picture{"face.bmp", {1, 2, 3}, 16, 16});
  clipboard.SetData(face);
  EXPECT_TRUE(clipboard.GetFormat(vbCFBitmap));
  EXPECT_EQ(clipboard.GetData(), face);

  clipboard.HoldByOtherProgram(2);
  EXPECT_EQ(ErrorOf([&] { clipboard.SetText("lost"); }), 521);
  EXPECT_EQ(ErrorOf([&] { clipboard.Clear(); }), 521);
  EXPECT_EQ(clipboard.GetData(), face);  // the refused calls changed nothing; the next one goes through
  EXPECT_EQ(ErrorOf([&] { clipboard.SetText("x", vbCFBitmap); }), 5);
  clipboard.Clear();
  EXPECT_FALSE(clipboard.GetFormat(vbCFBitmap));
}

}  // namespace
