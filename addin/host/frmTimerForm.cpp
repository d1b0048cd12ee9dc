#include "host/frmTimerForm.h"

#include "host/ButtonFaces.h"
#include "host/ConnectGlobals.h"
#include "vbide/VBE.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/runtime/Clipboard.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/ObjectRef.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

std::array<std::string, 16> gstrClipboardRing;
std::string gstrCopyControlName, gstrCopyControlCode, gstrCopyControlClass;

namespace {

constexpr std::string_view kModule = "frmTimerForm";

// "True", "False" or a number, as CBool reads them; anything else (the empty text too) is off.
bool IsOn(const std::string& text) {
  if (vb::Trim(text).empty()) return false;
  bool on = false;
  vb::Try([&] { on = vb::CBool(text); });
  return on;
}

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

void frmTimerForm::SetUpForm() {
  vb::Guard(kModule, "SetUpForm", [&] {
    if (!IsOn(UsingDirtyProject)) return;
    const int os = gintOSVersion;
    Use2000Images = os == 2 || os == 3 || os == 4 || os == 10;
    UseXPImages = os == 20;
    // Found by its Tag, not by its index on the bar: an index goes stale when an earlier control
    // of the bar is removed.
    mcbDirtyProjectButton = DirtyProjectButton();
  });
}

// A step that fails is passed over; the tick goes on with the next.
void frmTimerForm::tmrTimer_Timer() {
  vb::Try([&] { WatchDirtyProject(); });
  vb::Try([&] { CaptureClipboard(); });
}

void frmTimerForm::WatchDirtyProject() {
  if (!IsOn(UsingDirtyProject)) return;
  const bool dirty = vb::Obj(vb::Obj(VBInstance).ActiveVBProject()).IsDirty();
  const DirtyFaceRow& faces = UseXPImages && !Use2000Images   ? DirtyFacesXP
                              : Use2000Images && !UseXPImages ? DirtyFaces2000
                                                              : DirtyFaces95;
  if (dirty && !mblnDirtyFaceShown) {
    ShowFace(faces.Dirty);
    mblnDirtyFaceShown = true;
  } else if (!dirty && mblnDirtyFaceShown) {
    ShowFace(faces.NotDirty);
    mblnDirtyFaceShown = false;
  }
}

// The face goes through the clipboard, the only way onto a button; what the user had copied is
// put back at once, so an edit never costs them their clipboard text.
void frmTimerForm::ShowFace(std::string_view pictureName) {
  auto& clipboard = vb::Clipboard();
  const bool hadText = clipboard.GetFormat(vb::vbCFText) && !clipboard.GetFormat(vb::vbCFBitmap);
  const std::string text = hadText ? clipboard.GetText() : std::string();
  if (!mcbDirtyProjectButton || mcbDirtyProjectButton->IsDeleted()) mcbDirtyProjectButton = DirtyProjectButton();
  clipboard.Clear();
  clipboard.SetData(ImageControl(pictureName).Picture());
  vb::Try([&] { vb::Obj(mcbDirtyProjectButton).PasteFace(); });
  if (hadText) {
    clipboard.Clear();
    clipboard.SetText(text);
  }
}

void frmTimerForm::CaptureClipboard() {
  if (!UsingClipboardRing) return;
  auto& clipboard = vb::Clipboard();
  if (!clipboard.GetFormat(vb::vbCFText) || clipboard.GetFormat(vb::vbCFBitmap)) return;
  std::string text = clipboard.GetText();
  if (text == mstrLastCapturedText || vb::Trim(text).empty()) return;
  mstrLastCapturedText = text;
  for (std::size_t slot = 15; slot > 1; --slot) gstrClipboardRing[slot] = gstrClipboardRing[slot - 1];
  gstrClipboardRing[1] = std::move(text);
}

void frmTimerForm::UpdateCopyControlCode(const std::string& controlName, const std::string& code,
                                         const std::string& className) {
  if (!UsingCopyControlCode) return;
  gstrCopyControlName = controlName;
  gstrCopyControlCode = code;
  gstrCopyControlClass = className;
}

bool frmTimerForm::CodeForClassAvailable(const std::string& className) { return className == gstrCopyControlClass; }

std::string frmTimerForm::GetControlCodeForClass(const std::string& className) {
  return className == gstrCopyControlClass ? gstrCopyControlCode : std::string();
}

std::string frmTimerForm::GetCopyControlNameOfClass(const std::string& className) {
  return className == gstrCopyControlClass ? gstrCopyControlName : std::string();
}

frmTimerForm2::frmTimerForm2()
    : PictureHolderForm("frmTimerForm2", FaceFolder(FaceHolder::TimerForm2), PicturesOf(FaceHolder::TimerForm2)) {}

}  // namespace qv
