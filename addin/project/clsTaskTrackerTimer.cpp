/*
 * Keeps elapsed time in three counters that SetTime loads and IncrementTimer advances. The caller
 * supplies the ticks, which count only between StartCounting and a pause or stop. StartCounting
 * leaves the counters alone, so a paused count resumes where it was, while StopCounting sets them
 * to zero.
 */
#include "project/clsTaskTrackerTimer.h"

#include "host/ConnectGlobals.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/ObjectRef.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

void clsTaskTrackerTimer::SetTime(const std::string& strTime) {
  // Parts after the third are ignored, and no range is checked: "0:75:00" leaves 75 minutes.
  std::vector<std::string> parts = vb::Split(strTime, ":");
  long* counters[] = {&mlngHours, &mlngMinutes, &mlngSeconds};
  for (size_t i = 0; i < 3; ++i) {
    if (i >= parts.size()) vb::Raise(vb::vbErrSubscriptOutOfRange);
    *counters[i] = vb::CLng(parts[i]);
  }
  if (!frmTaskTracker) vb::Raise(vb::vbErrObjectNotSet);
  frmTaskTracker->SetDisplay(mlngSeconds, mlngMinutes, mlngHours);
}

void clsTaskTrackerTimer::StartCounting(const std::string& strReference) {
  mblnCounting = true;
  mblnPaused = false;
  Reference = strReference;
}

void clsTaskTrackerTimer::PauseCounting() {
  mblnCounting = false;
  mblnPaused = true;
}

void clsTaskTrackerTimer::StopCounting() {
  SetTime("00:00:00");
  mblnCounting = false;
  vb::Try([&] { vb::Obj(gobjTaskTrackerButton).Caption("00:00:00"); });
  mblnPaused = false;
}

void clsTaskTrackerTimer::IncrementTimer() {
  if (!mblnCounting) return;
  // Only 59 rolls a unit over: a larger count given to SetTime keeps growing.
  if (mlngSeconds == 59) {
    // From 0:59:59 one tick gives 1:00:00 and raises Minute, Hour and then Second, with the
    // counters already updated.
    mlngSeconds = 0;
    if (mlngMinutes == 59) {
      mlngMinutes = 0;
      ++mlngHours;
      Minute();
      Hour();
    } else {
      ++mlngMinutes;
      Minute();
    }
  } else {
    ++mlngSeconds;
  }
  Second();
  // Comes after the events, so their handlers can bring the owner's display up to date before
  // GetElapsedTime is asked for it. A failure here does not disturb the counting.
  vb::Try([&] {
    vb::Obj(gobjTaskTrackerButton).Caption(vb::Obj(frmTaskTracker).GetElapsedTime());
    CurrentTime = gobjTaskTrackerButton->Caption();
  });
}

}  // namespace qv
