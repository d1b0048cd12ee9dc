/*
 * Hosts one common-controls hot-key box in a user control and moves its combination between the
 * box, the container's property bag and other windows. The box itself holds the value: getters ask
 * it each time, and setters read the current word, replace one byte and write the word back. The
 * low byte is the key code, the high byte the modifier flags. The container's events drive the
 * rest: InitProperties or ReadProperties creates the box, and until then its handle is 0 and reads
 * give 0. Failures inside the event handlers pass through vb::Rethrow to the caller.
 */
#include "editing/HotKey.h"

#include <algorithm>
#include <cstring>

#include "forms/Form.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

constexpr const char* kType = "HotKey";
// 1440 twips to the inch at 96 pixels to the inch make 15, so sizes come out right for a 96 dpi
// screen.
constexpr long kTwipsPerPixel = 15;
// Serves as the constructor's font and as the bag's default for both reading and writing, in the
// form FontText produces.
constexpr std::string_view kDefaultFont = "MS Sans Serif,8,False,False,False";
// The box's refusals of SetApplicationHotKey, raised under the class's own name.
constexpr vb::ErrNumber kInvalidWindow = vb::vbObjectError + 0x440;
constexpr vb::ErrNumber kInvalidHotKey = vb::vbObjectError + 0x442;
constexpr vb::ErrNumber kFailed = vb::vbObjectError + 0x443;

// Shared by every instance: the common controls are initialised once per process.
bool mblnCommonControlsLoaded = false;

// Indexed by the modifier bits 1 Shift, 2 Ctrl and 4 Alt added together: Alt with Shift is 4 + 1 =
// 5. The order of the entries is therefore fixed.
constexpr const char* kModifierNames[8] = {"None", "Shift", "Ctrl", "Shift + Ctrl", "Alt", "Alt + Shift", "Ctrl + Alt",
                                           "Ctrl + Alt + Shift"};

}  // namespace

std::string FontText(const vb::StdFont& font) {
  return font.Name + "," + vb::NumText(font.Size) + "," + vb::BoolText(font.Bold) + "," + vb::BoolText(font.Italic) +
         "," + vb::BoolText(font.Underline);
}

// Fields are taken by position, and those missing at the end keep StdFont's own values: "Arial,10"
// sets only the name and the size. The order must stay that of FontText.
vb::StdFont FontFromText(std::string_view text) {
  const std::vector<std::string> parts = vb::Split(text, ",");
  vb::StdFont font;
  if (!parts.empty()) font.Name = parts[0];
  if (parts.size() > 1) font.Size = vb::ParseNumber(parts[1]);
  if (parts.size() > 2) font.Bold = vb::ParseBool(parts[2]);
  if (parts.size() > 3) font.Italic = vb::ParseBool(parts[3]);
  if (parts.size() > 4) font.Underline = vb::ParseBool(parts[4]);
  return font;
}

void pOLEFontToLogFont(const vb::StdFont& font, win32::HDC dc, win32::LOGFONT& record) {
  vb::Rethrow(kType, "pOLEFontToLogFont", [&] {
    // The record holds 31 characters and the terminator; a longer name is cut there.
    std::memset(record.lfFaceName, 0, sizeof record.lfFaceName);
    std::memcpy(record.lfFaceName, font.Name.data(), std::min(font.Name.size(), sizeof record.lfFaceName - 1));
    // A negative height asks GDI for the character height without internal leading. CLng first
    // rounds to whole points, so 8.25 counts as 8; at 96 dpi, 8 * 96 / 72 gives 10.67 and the
    // field becomes -11.
    record.lfHeight = -win32::MulDiv(static_cast<int>(vb::CLng(font.Size)), win32::GetDeviceCaps(dc, win32::LOGPIXELSY), 72);
    record.lfItalic = font.Italic ? 1 : 0;
    record.lfUnderline = font.Underline ? 1 : 0;
    record.lfStrikeOut = 0;
    record.lfWeight = font.Bold ? 700 : 400;
  });
}

// No box and no GDI font exist yet after construction; only the font object and the event handlers
// are set up here.
cHotKey::cHotKey(vb::Form* form, std::string name, vb::Placement placement)
    : UserControl(form, std::move(name), placement), font_(std::make_shared<vb::StdFont>(FontFromText(kDefaultFont))) {
  On(GotFocus, &cHotKey::UserControl_GotFocus);
  On(InitProperties, &cHotKey::UserControl_InitProperties);
  On(ReadProperties, &cHotKey::UserControl_ReadProperties);
  On(Resize, &cHotKey::UserControl_Resize);
  On(WriteProperties, &cHotKey::UserControl_WriteProperties);
}

cHotKey::~cHotKey() {
  // The control owns its GDI font to the end.
  if (mlngFont) win32::DeleteObject(mlngFont);
}

// Both bytes come in one word: Ctrl + Alt + P is modifiers 6 and key 0x50, so 0x0650.
long cHotKey::Value() const {
  return mlngHotKeyWnd ? static_cast<long>(win32::SendMessage(mlngHotKeyWnd, win32::HKM_GETHOTKEY, 0, 0)) : 0;
}

void cHotKey::SetValue(long value) const {
  win32::SendMessage(mlngHotKeyWnd, win32::HKM_SETHOTKEY, static_cast<win32::WPARAM>(value & 0xFFFF), 0);
}

void cHotKey::SetApplicationHotKey(long hWnd) {
  vb::Rethrow(kType, "SetApplicationHotKey", [&] {
    // WM_SETHOTKEY expects the same packing that HKM_GETHOTKEY returns, so the word goes over
    // unchanged.
    const long result = win32::SendMessage(hWnd, win32::WM_SETHOTKEY, static_cast<win32::WPARAM>(HotKeyAndModifier()), 0);
    switch (result) {
      case 1:
        return;
      case -1:
        vb::Raise(kInvalidHotKey, "Qorvanette.cHotKey", "Invalid Hot key");
      case 0:
        vb::Raise(kInvalidWindow, "Qorvanette.cHotKey", "Invalid window for Hot key");
      case 2:
        vb::Raise(kInvalidWindow, "Qorvanette.cHotKey", "Hot key previously assigned");
      default:
        vb::Raise(kFailed, "Qorvanette.cHotKey", "Failed to set Hot key");
    }
  });
}

// A modifier value of 8 or more, which has the extended-key flag in it, has no entry in the table
// and leaves the part before " + " empty.
std::string cHotKey::Text() const {
  const long modifier = HotKeyModifier();
  const std::string name = modifier >= 0 && modifier < 8 ? kModifierNames[modifier] : "";
  return name + " + " + vb::Chr(HotKey());
}

long cHotKey::HotKey() const { return Value() & 0xFF; }

// Replaces the low byte and keeps the modifiers: key 0x51 turns 0x0650 into 0x0651. An unchanged
// key neither writes to the box nor tells the container of a change.
void cHotKey::HotKey(long value) {
  const long current = Value();
  if ((value & 0xFF) == (current & 0xFF)) return;
  SetValue((current & 0xFF00) | (value & 0xFF));
  PropertyChanged("HotKey");
}

long cHotKey::HotKeyModifier() const { return (Value() >> 8) & 0xFF; }

// Replaces the high byte and keeps the key: modifier 2 turns 0x0650 into 0x0250. Because 0 also
// wipes the key, a caller setting both values must set a zero modifier last.
void cHotKey::HotKeyModifier(long value) {
  const long current = Value();
  if ((value & 0xFF) != ((current >> 8) & 0xFF)) {
    SetValue(((value & 0xFF) << 8) | (current & 0xFF));
    PropertyChanged("HotKeyModifier");
  }
  // No modifiers empties the box, key and all.
  if (value == 0) {
    SetValue(0);
    PropertyChanged("HotKeyModifier");
  }
}

long cHotKey::HotKeyAndModifier() const { return Value(); }

void cHotKey::Font(std::shared_ptr<vb::StdFont> font) {
  if (!font || font == font_) return;
  font_ = std::move(font);
  // The device context is needed only for its vertical resolution, so it is released before the
  // font is made.
  win32::HDC dc = win32::GetDC(hWnd());
  pOLEFontToLogFont(*font_, dc, mtypLogFont);
  win32::ReleaseDC(hWnd(), dc);
  win32::HFONT made = win32::CreateFontIndirect(&mtypLogFont);
  // The box uses the font handle it is given without copying it, so it must receive the new font
  // before the old one is deleted below. The final 1 makes it redraw at once.
  if (mlngHotKeyWnd) win32::SendMessage(mlngHotKeyWnd, win32::WM_SETFONT, static_cast<win32::WPARAM>(made), 1);
  if (mlngFont) win32::DeleteObject(mlngFont);
  mlngFont = made;
  PropertyChanged("Font");
}

void cHotKey::pCreateHotKeyWindow() {
  vb::Rethrow(kType, "pCreateHotKeyWindow", [&] {
    // The box's window class is registered by InitCommonControls, so that call has to come before
    // CreateWindowEx.
    if (!mblnCommonControlsLoaded) {
      win32::InitCommonControls();
      mblnCommonControlsLoaded = true;
    }
    // The division is between whole numbers and drops part pixels: 1000 twips give 66.
    // UserControl_Resize uses the same sum, so the box keeps its size after creation.
    const int width = static_cast<int>(vb::CLng(static_cast<double>(Width())) / kTwipsPerPixel);
    const int height = static_cast<int>(vb::CLng(static_cast<double>(Height())) / kTwipsPerPixel);
    mlngHotKeyWnd = win32::CreateWindowEx(0, "msctls_hotkey32", "", win32::WS_CHILD | win32::WS_VISIBLE, 0, 0, width,
                                          height, hWnd(), 0, 0, nullptr);
    if (mlngHotKeyWnd) win32::SetFocus(mlngHotKeyWnd);
  });
}

// The keys are handled by the box and not by the control around it, so focus is handed on.
void cHotKey::UserControl_GotFocus() {
  vb::Rethrow(kType, "UserControl_GotFocus", [&] {
    if (mlngHotKeyWnd) win32::SetFocus(mlngHotKeyWnd);
  });
}

void cHotKey::UserControl_InitProperties() {
  vb::Rethrow(kType, "UserControl_InitProperties", [&] {
    // The ambient font is copied into a new object, so the control holds one of its own.
    Font(std::make_shared<vb::StdFont>(Ambient().Font));
    pCreateHotKeyWindow();
  });
}

void cHotKey::UserControl_ReadProperties(vb::PropertyBag& bag) {
  vb::Rethrow(kType, "UserControl_ReadProperties", [&] {
    // The box comes first because the font and both value setters send messages to it. With "80"
    // and "6" stored, its word goes from 0 to 0x0050 and then to 0x0650.
    pCreateHotKeyWindow();
    Font(std::make_shared<vb::StdFont>(FontFromText(bag.ReadProperty("Font", kDefaultFont))));
    HotKey(vb::CLng(bag.ReadProperty("HotKey", "0")));
    // Last, so that a stored modifier of 0 leaves the box empty.
    HotKeyModifier(vb::CLng(bag.ReadProperty("HotKeyModifier", "1")));
  });
}

void cHotKey::UserControl_Resize() {
  vb::Rethrow(kType, "UserControl_Resize", [&] {
    // A resize may arrive before the box has been created; pCreateHotKeyWindow then takes the size
    // that applies at that time.
    if (!mlngHotKeyWnd) return;
    const int width = static_cast<int>(vb::CLng(static_cast<double>(Width())) / kTwipsPerPixel);
    const int height = static_cast<int>(vb::CLng(static_cast<double>(Height())) / kTwipsPerPixel);
    win32::MoveWindow(mlngHotKeyWnd, 0, 0, width, height, 1);
  });
}

// The defaults must equal those in UserControl_ReadProperties: a property bag leaves out a value
// that equals its default, and reading fills it in again.
void cHotKey::UserControl_WriteProperties(vb::PropertyBag& bag) {
  vb::Rethrow(kType, "UserControl_WriteProperties", [&] {
    bag.WriteProperty("Font", FontText(*font_), kDefaultFont);
    bag.WriteProperty("HotKey", std::to_string(HotKey()), "0");
    bag.WriteProperty("HotKeyModifier", std::to_string(HotKeyModifier()), "1");
  });
}

// The box looks at the keyboard state for Shift, Ctrl and Alt, not at the message, so all three
// are set before the key is sent and released afterwards; otherwise they would colour later keys.
// With Alt down Windows sends WM_SYSKEYDOWN in place of WM_KEYDOWN, and the same is done here.
void cHotKey::KeyAction(const vb::KeyStroke& key) {
  if (!mlngHotKeyWnd) return;
  const bool shift = key.Shift & vb::vbShiftMask, ctrl = key.Shift & vb::vbCtrlMask, alt = key.Shift & vb::vbAltMask;
  win32::SetKeyDown(win32::VK_SHIFT, shift);
  win32::SetKeyDown(win32::VK_CONTROL, ctrl);
  win32::SetKeyDown(win32::VK_MENU, alt);
  win32::SendMessage(mlngHotKeyWnd, alt ? win32::WM_SYSKEYDOWN : win32::WM_KEYDOWN,
                     static_cast<win32::WPARAM>(key.KeyCode), win32::KeyDownLParam(key.KeyCode));
  win32::SetKeyDown(win32::VK_SHIFT, false);
  win32::SetKeyDown(win32::VK_CONTROL, false);
  win32::SetKeyDown(win32::VK_MENU, false);
}

// Names match in any letter case, and one not listed here is left to the base class.
std::optional<std::string> cHotKey::Property(std::string_view name) const {
  if (vb::IEquals(name, "Text")) return Text();
  if (vb::IEquals(name, "HotKey")) return std::to_string(HotKey());
  if (vb::IEquals(name, "HotKeyModifier")) return std::to_string(HotKeyModifier());
  if (vb::IEquals(name, "HotKeyAndModifier")) return std::to_string(HotKeyAndModifier());
  return UserControl::Property(name);
}

}  // namespace qv
