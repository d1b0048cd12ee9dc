// frmTimerForm and frmTimerForm2: the hidden forms that hold the button pictures (one Image
// control per picture, named as the face table names it) and, on frmTimerForm, the 1500 ms timer
// that keeps the Dirty Project face and the clipboard ring up to date. Created and loaded, never
// shown, on first use; unloaded at disconnection.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Controls.h"
#include "forms/Form.h"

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

class frmTimerForm : public PictureHolderForm {
 public:
  frmTimerForm();

  vbide::VBE* VBInstance = nullptr;
  // "True" while the Dirty Project button is on a toolbar; "" until someone says.
  std::string UsingDirtyProject;
  bool UsingClipboardRing = false;
  bool UsingCopyControlCode = false;

  vb::TimerControl tmrTimer{this, "tmrTimer"};

  void SetUpForm();

 private:
  void tmrTimer_Timer();
};

class frmTimerForm2 : public PictureHolderForm {
 public:
  frmTimerForm2();
};

}  // namespace qv
