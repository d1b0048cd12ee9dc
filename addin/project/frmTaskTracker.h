// frmTaskTracker: times work on one task. Start, Pause, Resume and Stop drive the stopwatch; the
// time shows on the "Task Tracker" bar's button while the window stays hidden. A running or
// paused clock is saved per project when the window unloads and taken up again at the next start.
#pragma once

#include <memory>
#include <string>

#include "designer/ToolMenus.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "project/clsTaskTrackerTimer.h"

namespace vbide {
class VBE;
}

namespace qv {

class frmTaskTracker : public vb::Form, public TaskTrackerDisplay {
 public:
  frmTaskTracker();

  vbide::VBE* VBInstance = nullptr;
  std::string mstrActiveProject;
  std::string mstrSeconds;
  std::string mstrHours;
  std::string mstrMinutes;
  std::unique_ptr<clsTaskTrackerTimer> mobjTimer;

  // Start, Pause or Resume, by the button's caption.
  void cmdStart_Click();
  std::string GetElapsedTime() override;
  void SetDisplay(long seconds, long minutes, long hours) override;

  vb::Frame Frame1{this, "Frame1"};
  vb::Label lblReference{this, "lblReference", Frame1};
  vb::TextBox txtReference{this, "txtReference", Frame1};
  vb::CommandButton cmdStart{this, "cmdStart", Frame1};
  vb::CommandButton cmdStop{this, "cmdStop", Frame1};
  vb::CommandButton cmdPasteCode{this, "cmdPasteCode", Frame1};
  vb::CommandButton cmdCopyToClipboard{this, "cmdCopyToClipboard", Frame1};
  vb::CommandButton cmdClose{this, "cmdClose"};
  vb::TimerControl tmrTrackTime{this, "tmrTrackTime"};
  ToolMenus menus{this, "TaskTracker.html", [this] { cmdClose_Click(); }};

 private:
  void Form_Load();
  void Form_Activate();
  void Form_QueryUnload(int& cancel, int unloadMode);
  void Form_Unload(int& cancel);
  void cmdStop_Click();
  void cmdClose_Click();
  void cmdCopyToClipboard_Click();
  void cmdPasteCode_Click();
  void tmrTrackTime_Timer();
  void txtReference_Focus();
  void mobjTimer_Second();
  void mobjTimer_Minute();
  void mobjTimer_Hour();
  // The clip text when the selected component has code; "" after telling the user it has none
  // (or when nothing is selected).
  std::string ClipText();
  void SavePosition();
};

// Whether a clock was saved for the project; if so it counts on from the saved time, hidden.
bool TimerRunning(const std::string& projectName);
// Presses Start (or Pause, Resume) on the Task Tracker, made when there is none, without showing it.
void StartTaskTracker(vbide::VBE* vbe);

}  // namespace qv
