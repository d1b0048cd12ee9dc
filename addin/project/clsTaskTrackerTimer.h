// clsTaskTrackerTimer: the Task Tracker's stopwatch. It counts whole seconds, minutes and hours,
// one second per IncrementTimer, raising Minute, Hour and Second as units change, and writes the
// elapsed time its owner formats onto the "Task Tracker" bar's button. The counters live here;
// the owner keeps the display strings, which SetTime writes through the owner's interface.
#pragma once

#include <string>

#include "forms/Event.h"

namespace qv {

// What the stopwatch needs of the window that owns it.
class TaskTrackerDisplay {
 public:
  virtual ~TaskTrackerDisplay() = default;
  // The three display members, as numbers without leading zeros.
  virtual void SetDisplay(long seconds, long minutes, long hours) = 0;
  // The shown time, formatted for the toolbar button.
  virtual std::string GetElapsedTime() = 0;
};

class clsTaskTrackerTimer {
 public:
  TaskTrackerDisplay* frmTaskTracker = nullptr;
  std::string Reference;
  std::string CurrentTime;

  // "hours:minutes:seconds": the counters, then the owner's display members. Fewer than three
  // parts (error 9) or a part that is no number (13) raise after the parts before it were taken.
  void SetTime(const std::string& strTime);
  bool Counting() const { return mblnCounting; }
  void StartCounting(const std::string& strReference);
  void StopCounting();
  void PauseCounting();
  bool Paused() const { return mblnPaused; }
  // One second, while counting.
  void IncrementTimer();

  vb::Event<> Second;
  vb::Event<> Minute;
  vb::Event<> Hour;

  long Seconds() const { return mlngSeconds; }
  long Minutes() const { return mlngMinutes; }
  long Hours() const { return mlngHours; }

 private:
  bool mblnCounting = false;
  bool mblnPaused = false;
  long mlngSeconds = 0;
  long mlngMinutes = 0;
  long mlngHours = 0;
};

}  // namespace qv
