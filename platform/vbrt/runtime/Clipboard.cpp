#include "vbrt/runtime/Clipboard.h"

#include "vbrt/edge/ShownText.h"
#include "vbrt/errors/VbError.h"

namespace vb {

ClipboardObject& Clipboard() {
  static ClipboardObject clipboard;
  return clipboard;
}

void ClipboardObject::CheckAvailable() {
  if (heldCalls_ > 0) {
    --heldCalls_;
    Raise(vbErrCantOpenClipboard, "Clipboard");
  }
}

void ClipboardObject::Clear() {
  CheckAvailable();
  text_.clear();
  rtf_.clear();
  hasText_ = hasRtf_ = false;
  picture_.reset();
}

// Like the real clipboard, a new text replaces what was there in every format.
void ClipboardObject::SetText(const std::string& text, int format) {
  CheckAvailable();
  if (format != vbCFText && format != vbCFRTF && format != vbCFLink) Raise(vbErrInvalidProcedureCall, "Clipboard");
  text_.clear();
  rtf_.clear();
  hasText_ = hasRtf_ = false;
  picture_.reset();
  // The clipboard is read by other programs: a name marked for the console goes as the name alone.
  if (format == vbCFRTF) {
    rtf_ = PlainText(text);
    hasRtf_ = true;
  } else {
    text_ = PlainText(text);
    hasText_ = true;
  }
}

std::string ClipboardObject::GetText(int format) {
  CheckAvailable();
  if (format == vbCFRTF) return hasRtf_ ? rtf_ : std::string();
  return hasText_ ? text_ : std::string();
}

bool ClipboardObject::GetFormat(int format) {
  CheckAvailable();
  switch (format) {
    case vbCFText:
    case vbCFLink:
      return hasText_;
    case vbCFRTF:
      return hasRtf_;
    case vbCFBitmap:
    case vbCFDIB:
    case vbCFPalette:
      return picture_ != nullptr;
    default:
      return false;
  }
}

void ClipboardObject::SetData(PictureRef picture, int format) {
  CheckAvailable();
  text_.clear();
  rtf_.clear();
  hasText_ = hasRtf_ = false;
  picture_ = std::move(picture);
}

PictureRef ClipboardObject::GetData(int format) {
  CheckAvailable();
  return picture_;
}

}  // namespace vb
