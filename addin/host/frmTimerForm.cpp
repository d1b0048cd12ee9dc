#include "host/frmTimerForm.h"

#include "host/ButtonFaces.h"
#include "host/modConnect.h"
#include "vbrt/VbError.h"

namespace qv {

namespace {

std::vector<std::string_view> PicturesOf(FaceHolder holder) {
  std::vector<std::string_view> names;
  for (const auto& row : FaceTable()) {
    if (row.Holder != holder) continue;
    for (std::string_view name : {row.PictureXP, row.Picture2000, row.Picture95}) {
      bool seen = false;
      for (auto n : names) seen = seen || n == name;
      if (!seen) names.push_back(name);
    }
  }
  if (holder == FaceHolder::TimerForm)
    for (const auto* set : {&DirtyFacesXP, &DirtyFaces2000, &DirtyFaces95}) {
      names.push_back(set->NotDirty);
      names.push_back(set->Dirty);
    }
  return names;
}

}  // namespace

PictureHolderForm::PictureHolderForm(std::string name, std::string_view folder, std::vector<std::string_view> controls)
    : Form(std::move(name)), folder_(folder) {
  for (auto control : controls) images_.push_back(std::make_unique<vb::Image>(this, std::string(control)));
  On(Load, &PictureHolderForm::LoadPictures);
}

// The pictures ship beside the add-in, as a compiled form carries them in its .frx.
void PictureHolderForm::LoadPictures() {
  for (auto& image : images_) image->Picture(LoadFacePicture(folder_, image->Name()));
}

vb::Image& PictureHolderForm::ImageControl(std::string_view name) const {
  for (auto& image : images_)
    if (image->Name() == name) return *image;
  vb::Raise(vb::vbErrMethodNotSupported, Name(), "Object doesn't support this property or method: " + std::string(name));
}

frmTimerForm::frmTimerForm()
    : PictureHolderForm("frmTimerForm", FaceFolder(FaceHolder::TimerForm), PicturesOf(FaceHolder::TimerForm)) {
  tmrTimer.Interval(1500);
  On(tmrTimer.Timer, &frmTimerForm::tmrTimer_Timer);
}

// The watches the connection switched on start with the next tick; their work (the Dirty
// Project face, the clipboard ring) belongs to the command layer that drives this form.
void frmTimerForm::SetUpForm() {}

void frmTimerForm::tmrTimer_Timer() {}

frmTimerForm2::frmTimerForm2()
    : PictureHolderForm("frmTimerForm2", FaceFolder(FaceHolder::TimerForm2), PicturesOf(FaceHolder::TimerForm2)) {}

}  // namespace qv
