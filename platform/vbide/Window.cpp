/*
 * Carries out what the IDE's windows do and how the Immediate pane edits its text. A Window wraps
 * one win32 handle, and a non-zero handle is what marks it as open: showing or focusing a closed
 * window raises an error, while closing it again does nothing. Activation and closing are reported
 * to the VBE after the window's own state has changed. ImmediatePane touches no window: it is a
 * byte string with a caret and an anchor, and the selection is whatever lies between the two.
 */
#include "vbide/Window.h"

#include <algorithm>

#include "vbide/VBE.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/text/CodePage.h"
#include "win32/Window.h"

namespace vbide {

namespace {

constexpr const char* kSource = "VBIDE.Window";

// The kind word the IDE puts after a designer's name in its caption.
const char* DesignerWord(vbext_ComponentType type) {
  switch (type) {
    case vbext_ct_VBMDIForm: return " (MDIForm)";
    case vbext_ct_UserControl: return " (UserControl)";
    case vbext_ct_PropPage: return " (PropertyPage)";
    case vbext_ct_DocObject: return " (UserDocument)";
    default: return " (Form)";
  }
}

// VB's key codes, as SendKeys produces them.
constexpr int kKeyBack = 8, kKeyReturn = 13, kKeyEnd = 35, kKeyHome = 36, kKeyLeft = 37, kKeyRight = 39,
              kKeyDelete = 46;
constexpr int kShift = 1, kCtrl = 2, kAlt = 4;

}  // namespace

// ---- Window --------------------------------------------------------------------------------

Window::Window(VBE* vbe, vbext_WindowType type, std::string caption, win32::HWND parent, const char* className,
               std::weak_ptr<VBComponent> component, bool visible)
    : vbe_(vbe), type_(type), caption_(std::move(caption)), component_(std::move(component)), visible_(visible) {
  win32::DWORD style = (parent ? win32::WS_CHILD : 0) | (visible ? win32::WS_VISIBLE : 0);
  // A live component overrides the caption passed in, and this must come before CreateWindowEx so
  // that the window is born with the right text.
  if (auto c = component_.lock()) caption_ = Caption();
  hwnd_ = win32::CreateWindowEx(0, className, caption_.c_str(), style, 0, 0, 640, 480, parent, 0, 0, nullptr);
}

Window::~Window() { Destroy(); }

void Window::Destroy() {
  if (hwnd_) win32::DestroyWindow(hwnd_);
  hwnd_ = 0;
  visible_ = false;
}

// The component's name is read on each call, so a rename shows at once; when the component is
// gone, the last stored caption answers instead.
std::string Window::Caption() const {
  auto component = component_.lock();
  if (!component) return caption_;
  if (type_ == vbext_wt_CodeWindow) return component->Name() + " (Code)";
  return component->Name() + DesignerWord(component->Type());
}

void Window::RefreshText() {
  caption_ = Caption();
  if (hwnd_) win32::SetWindowText(hwnd_, caption_.c_str());
}

void Window::SetVisible(bool visible) {
  if (!hwnd_) vb::Raise(vb::vbErrObjectNotSet, kSource);
  visible_ = visible;
  win32::ShowWindow(hwnd_, visible ? win32::SW_SHOW : win32::SW_HIDE);
}

void Window::SetFocus() {
  if (!hwnd_ || !vbe_) vb::Raise(vb::vbErrObjectNotSet, kSource);
  if (!visible_) SetVisible(true);
  win32::SetFocus(hwnd_);
  vbe_->WindowActivated(*this);
}

void Window::Close() {
  if (!hwnd_) return;
  if (type_ != vbext_wt_CodeWindow && type_ != vbext_wt_Designer) {
    // The handle stays, so SetVisible or SetFocus can bring the window back.
    SetVisible(false);
    return;
  }
  // Destroyed before the VBE hears of it, so that IsOpen is already false during the call. No
  // member is used after WindowClosed, which may drop the last reference.
  Destroy();
  if (vbe_) vbe_->WindowClosed(*this);
}

WindowRef Windows::Item(long index) const {
  // Checked before the cast, since 0 or a negative index would wrap to a huge unsigned one.
  if (index < 1 || index > Count()) vb::Raise(vb::vbErrSubscriptOutOfRange, kSource);
  return items_[static_cast<std::size_t>(index - 1)];
}

// ---- ImmediatePane -------------------------------------------------------------------------

void ImmediatePane::SetText(std::string text) {
  text_ = std::move(text);
  caret_ = anchor_ = text_.size();
}

void ImmediatePane::Print(std::string_view text) {
  text_.append(text).append("\r\n");
  caret_ = anchor_ = text_.size();
}

// The caret may stand before or after the anchor, so the lower one is the start. Both count bytes:
// a double-byte character adds two.
long ImmediatePane::SelStart() const { return static_cast<long>(std::min(caret_, anchor_)); }
long ImmediatePane::SelLength() const {
  return static_cast<long>(std::max(caret_, anchor_) - std::min(caret_, anchor_));
}

std::size_t ImmediatePane::LineStart(std::size_t at) const {
  while (at > 0 && text_[at - 1] != '\n' && text_[at - 1] != '\r') --at;
  return at;
}

std::size_t ImmediatePane::LineEnd(std::size_t at) const {
  while (at < text_.size() && text_[at] != '\r' && text_[at] != '\n') ++at;
  return at;
}

// A CR LF pair and a double-byte character are one step for the caret, as in an edit box.
std::size_t ImmediatePane::Prev(std::size_t at) const { return vb::CaretBefore(text_, at); }

std::size_t ImmediatePane::Next(std::size_t at) const { return vb::CaretAfter(text_, at); }

// With "hello", caret 4 and anchor 1, replacing with "i" gives "hio" and puts both at 2. With
// nothing selected it only inserts.
void ImmediatePane::Replace(std::string_view with) {
  std::size_t from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
  text_.replace(from, to - from, with);
  caret_ = anchor_ = from + with.size();
}

void ImmediatePane::Key(int keyCode, int shift, int ascii) {
  bool extend = (shift & kShift) != 0;
  bool ctrl = (shift & kCtrl) != 0;
  auto moveTo = [&](std::size_t at) {
    caret_ = at;
    if (!extend) anchor_ = at;
  };
  switch (keyCode) {
    case kKeyHome: moveTo(ctrl ? 0 : LineStart(caret_)); return;
    case kKeyEnd: moveTo(ctrl ? text_.size() : LineEnd(caret_)); return;
    case kKeyLeft:
      // Without Shift a selection collapses to its start.
      moveTo(!extend && caret_ != anchor_ ? std::min(caret_, anchor_) : Prev(caret_));
      return;
    case kKeyRight: moveTo(!extend && caret_ != anchor_ ? std::max(caret_, anchor_) : Next(caret_)); return;
    case kKeyDelete:
      // With no selection, one step is selected first, so that Replace removes it like any other
      // selection.
      if (caret_ == anchor_) anchor_ = Next(caret_);
      Replace({});
      return;
    case kKeyBack:
      if (caret_ == anchor_) anchor_ = Prev(caret_);
      Replace({});
      return;
    case kKeyReturn:
      if (!(shift & (kCtrl | kAlt))) Replace("\r\n");
      return;
    default: break;
  }
  if (vb::TypesText(ascii) && !(shift & (kCtrl | kAlt))) Replace(vb::KeyAsciiText(ascii));
}

}  // namespace vbide
