// HotKey (ProgID Qorvanette.HotKey): the user control that types a key combination. It fills
// itself with one common-controls hot-key box ("msctls_hotkey32") and exposes the box's value as
// a key code and modifier flags (1 Shift, 2 Ctrl, 4 Alt, 8 extended key), keeps them and its font
// in the container's property bag, and can make the combination another window's activation key.
//
// Errors of the method and the container events are not reported here: they go back to whoever
// called into the control with ".HotKey.<procedure>" appended to their source.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "forms/UserControl.h"
#include "win32/Window.h"

namespace qv {

// The class is cHotKey, as its errors name it; the container knows it by its type name, HotKey.
class cHotKey : public vb::UserControl {
 public:
  cHotKey(vb::Form* form, std::string name, vb::Placement placement = {});
  ~cHotKey() override;
  std::string Kind() const override { return "HotKey"; }

  // Makes the combination the window's activation key (WM_SETHOTKEY); raises when refused.
  void SetApplicationHotKey(long hWnd);
  // "Ctrl + Alt + P": the modifiers' name, " + " and the character of the key code.
  std::string Text() const;
  long HotKey() const;
  void HotKey(long value);
  long HotKeyModifier() const;
  void HotKeyModifier(long value);
  long HotKeyAndModifier() const;
  // The control's own font object; setting the object it holds already changes nothing.
  std::shared_ptr<vb::StdFont> Font() const { return font_; }
  void Font(std::shared_ptr<vb::StdFont> font);

  // The GDI font the box owns.
  win32::HFONT GdiFont() const { return mlngFont; }

  // A person types into the box: the key goes to the box with its shift keys held down.
  void KeyAction(const vb::KeyStroke& key) override;
  std::optional<std::string> Property(std::string_view name) const override;
  std::string Describe() const override { return vb::Quote(Text()); }

 private:
  void UserControl_GotFocus();
  void UserControl_InitProperties();
  void UserControl_ReadProperties(vb::PropertyBag& bag);
  void UserControl_Resize();
  void UserControl_WriteProperties(vb::PropertyBag& bag);
  void pCreateHotKeyWindow();
  long Value() const;
  void SetValue(long value) const;

  long mlngHotKeyWnd = 0;
  win32::LOGFONT mtypLogFont{};
  win32::HFONT mlngFont = 0;
  std::shared_ptr<vb::StdFont> font_;
};

// Fills the LOGFONT record from a font: face name (cut to what the record holds), height for the
// device context's vertical resolution, weight, italic, underline.
void pOLEFontToLogFont(const vb::StdFont& font, win32::HDC dc, win32::LOGFONT& record);

// The property bag's text of a font ("MS Sans Serif,8,False,False,False") and back.
std::string FontText(const vb::StdFont& font);
vb::StdFont FontFromText(std::string_view text);

}  // namespace qv
