// frmTimerForm and frmTimerForm2: the hidden forms that hold the button pictures (one Image
// control per picture, named as the face table names it) and, on frmTimerForm, the 1500 ms timer
// that keeps the Dirty Project face and the clipboard ring up to date. Created and loaded, never
// shown, on first use; unloaded at disconnection.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "office/CommandBars.h"

namespace vbide {
class VBE;
}

namespace qv {

// A hidden form whose Image controls carry the pictures of one holder folder.
class PictureHolderForm : public vb::Form {
 public:
  // The Image control of that name; error 438 when the form has none.
  vb::Image& ImageControl(std::string_view name) const;

 protected:
  PictureHolderForm(std::string name, std::string_view folder, std::vector<std::string_view> controls);

 private:
  void LoadPictures();

  std::string_view folder_;
  std::vector<std::unique_ptr<vb::Image>> images_;
};

// The clipboard ring: slot 1 holds the newest text taken from the clipboard, slot 15 the oldest;
// slot 0 is not used.
extern std::array<std::string, 16> gstrClipboardRing;
// The event code of the one control whose code was copied, its name and its class.
extern std::string gstrCopyControlName, gstrCopyControlCode, gstrCopyControlClass;

class frmTimerForm : public PictureHolderForm {
 public:
  frmTimerForm();

  vbide::VBE* VBInstance = nullptr;
  // "True" while the Dirty Project button is on a toolbar; "" until someone says.
  std::string UsingDirtyProject;
  bool UsingClipboardRing = false;
  bool UsingCopyControlCode = false;

  vb::TimerControl tmrTimer{this, "tmrTimer"};

  // Picks the picture set for the OS version and finds the Dirty Project button, when the dirty
  // watch is on; reports its failures.
  void SetUpForm();
  // Every 1500 ms: the Dirty Project face follows the active project's unsaved state, and new
  // clipboard text enters the ring. Also called right after a tool put text on the clipboard.
  void tmrTimer_Timer();

  // The copy-control-code store: kept only while UsingCopyControlCode; the readers compare the
  // class exactly.
  void UpdateCopyControlCode(const std::string& controlName, const std::string& code, const std::string& className);
  bool CodeForClassAvailable(const std::string& className);
  std::string GetControlCodeForClass(const std::string& className);
  std::string GetCopyControlNameOfClass(const std::string& className);

 private:
  void WatchDirtyProject();
  void CaptureClipboard();
  // Pastes the face on the button and gives the clipboard back the text it held before.
  void ShowFace(std::string_view pictureName);

  bool Use2000Images = false;
  bool UseXPImages = false;
  office::CommandBarControlRef mcbDirtyProjectButton;
  bool mblnDirtyFaceShown = false;
  std::string mstrLastCapturedText;
};

class frmTimerForm2 : public PictureHolderForm {
 public:
  frmTimerForm2();
};

}  // namespace qv
