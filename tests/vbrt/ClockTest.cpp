#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "vbrt/Clipboard.h"
#include "vbrt/Clock.h"
#include "vbrt/Dates.h"
#include "support/ErrorOf.h"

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
