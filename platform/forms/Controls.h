// The intrinsic controls and the small common controls: Label, TextBox, CommandButton,
// CheckBox, OptionButton, Frame, PictureBox, Image, Timer, Menu, ProgressBar, StatusBar.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "forms/Control.h"
#include "forms/KeyedItems.h"
#include "vbrt/Clock.h"

namespace vb {

// A control that shows a caption: its window's text, with the "&" letter of its access key.
class CaptionControl : public Control {
 public:
  using Control::Control;
  const std::string& Caption() const { return caption_; }
  void Caption(std::string v) {
    caption_ = std::move(v);
    TextChanged();
  }

  std::string AccessCaption() const override { return caption_; }
  std::string WindowText() const override { return caption_; }
  std::optional<std::string> Property(std::string_view name) const override;

 protected:
  std::string caption_;
};

class Label : public CaptionControl {
 public:
  using CaptionControl::CaptionControl;
  std::string Kind() const override { return "Label"; }
  bool AutoSize() const { return autoSize_; }
  void AutoSize(bool v) { autoSize_ = v; }
  bool WordWrap() const { return wordWrap_; }
  void WordWrap(bool v) { wordWrap_ = v; }
  int Alignment() const { return alignment_; }
  void Alignment(int v) { alignment_ = v; }

  Event<> Click;
  Event<> DblClick;

  bool CanFocus() const override { return false; }
  bool Windowed() const override { return false; }
  void UserClick() override;
  std::optional<std::string> Property(std::string_view name) const override;
  std::string Describe() const override;

 private:
  bool autoSize_ = false;
  bool wordWrap_ = false;
  int alignment_ = 0;
};

// The editing shared by text boxes, the edit part of combo boxes and rich text boxes: a text
// with a selection between an anchor and the caret.
class EditControl : public Control {
 public:
  using Control::Control;

  const std::string& Text() const { return text_; }
  // Raises Change when the text differs (from code too); the caret goes to the start.
  virtual void Text(std::string v);
  long SelStart() const { return std::min(anchor_, caret_); }
  long SelLength() const { return std::max(anchor_, caret_) - SelStart(); }
  std::string SelText() const { return text_.substr(SelStart(), SelLength()); }
  // Setting SelStart clears the selection; SelStart/SelLength past the end stop at the end,
  // a negative value is error 380.
  void SelStart(long v);
  void SelLength(long v);
  // Replaces the selection (from code, so also in a locked box) and puts the caret after it.
  void SelText(std::string_view v);

  long MaxLength() const { return maxLength_; }
  void MaxLength(long v) { maxLength_ = v; }
  bool Locked() const { return locked_; }
  void Locked(bool v) { locked_ = v; }
  bool MultiLine() const { return multiLine_; }
  void MultiLine(bool v) { multiLine_ = v; }

  Event<> Change;

  void KeyAction(const KeyStroke& key) override;
  void CharAction(int ascii) override;
  void UserSetValue(const std::string& value) override;
  std::optional<std::string> Property(std::string_view name) const override;
  std::string WindowText() const override { return text_; }

 protected:
  // The one place the text changes; rich text keeps its colours in step here.
  virtual void ReplaceRange(long start, long length, std::string_view text);
  // An edit by the person: nothing in a locked box, no more than MaxLength characters.
  void UserReplaceSelection(std::string_view text);
  void MoveCaret(long position, bool extend);
  // The caret's steps: a letter with its marks is one (the caret never stands between them), as is
  // a double-byte character or a line break; Backspace takes one character, the last mark alone.
  long LetterBefore(long at) const;
  long LetterAfter(long at) const;
  long CharBefore(long at) const;
  std::string DescribeSelection() const;

  std::string text_;
  long anchor_ = 0;
  long caret_ = 0;
  long maxLength_ = 0;
  bool locked_ = false;
  bool multiLine_ = false;
};

enum ScrollBarConstants : int { vbSBNone = 0, vbHorizontal = 1, vbVertical = 2, vbBoth = 3 };

class TextBox : public EditControl {
 public:
  using EditControl::EditControl;
  std::string Kind() const override { return "TextBox"; }
  char PasswordChar() const { return passwordChar_; }
  void PasswordChar(char v) { passwordChar_ = v; }
  // The box's scroll bars: vbSBNone, vbHorizontal, vbVertical or vbBoth (another value is error
  // 380); they show on a multi-line box. VB takes this at design time only, so a form sets it
  // in its layout code, as it does MultiLine.
  int ScrollBars() const { return scrollBars_; }
  void ScrollBars(int v);
  void CharAction(int ascii) override;
  std::string Describe() const override;
  std::optional<std::string> Property(std::string_view name) const override;

 private:
  char passwordChar_ = 0;
  int scrollBars_ = vbSBNone;
};

class CommandButton : public CaptionControl {
 public:
  using CaptionControl::CaptionControl;
  std::string Kind() const override { return "CommandButton"; }
  // One Default and one Cancel button per form: setting one clears the other buttons'.
  bool Default() const { return default_; }
  void Default(bool v);
  bool Cancel() const { return cancel_; }
  void Cancel(bool v);
  PictureRef Picture() const { return picture_; }
  void Picture(PictureRef v) { picture_ = std::move(v); }
  int Style() const { return style_; }
  void Style(int v) { style_ = v; }
  // Value = True clicks the button.
  void Value(bool v);

  Event<> Click;

  void UserClick() override;
  void AccessKeyAction() override;
  void CharAction(int ascii) override;
  std::optional<std::string> Property(std::string_view name) const override;
  std::string Describe() const override;

 private:
  bool default_ = false;
  bool cancel_ = false;
  PictureRef picture_;
  int style_ = 0;
};

enum CheckBoxConstants : int { vbUnchecked = 0, vbChecked = 1, vbGrayed = 2 };

class CheckBox : public CaptionControl {
 public:
  using CaptionControl::CaptionControl;
  std::string Kind() const override { return "CheckBox"; }
  int Value() const { return value_; }
  // Raises Click only when the value changes; anything but 0, 1, 2 is error 380.
  void Value(int v);

  Event<> Click;

  // A person's click checks an unchecked or grayed box and clears a checked one.
  void UserClick() override;
  void AccessKeyAction() override { UserClick(); }
  void UserSetValue(const std::string& value) override;
  void CharAction(int ascii) override;
  std::optional<std::string> Property(std::string_view name) const override;
  std::string Describe() const override;

 private:
  int value_ = 0;
};

// Option buttons form a group per container (the form, a frame, a picture box, a tab control).
class OptionButton : public CaptionControl {
 public:
  using CaptionControl::CaptionControl;
  std::string Kind() const override { return "OptionButton"; }
  bool Value() const { return value_; }
  // True clears the rest of the group and raises Click; False raises nothing.
  void Value(bool v);

  Event<> Click;

  void UserClick() override;
  void AccessKeyAction() override { UserClick(); }
  void UserSetValue(const std::string& value) override;
  std::optional<std::string> Property(std::string_view name) const override;
  std::string Describe() const override;

 private:
  bool value_ = false;
};

class Frame : public CaptionControl {
 public:
  using CaptionControl::CaptionControl;
  std::string Kind() const override { return "Frame"; }
  bool CanFocus() const override { return false; }
  std::string Describe() const override;
};

class PictureBox : public Control {
 public:
  using Control::Control;
  std::string Kind() const override { return "PictureBox"; }
  PictureRef Picture() const { return picture_; }
  void Picture(PictureRef v) { picture_ = std::move(v); }
  bool AutoRedraw() const { return autoRedraw_; }
  void AutoRedraw(bool v) { autoRedraw_ = v; }
  long ScaleWidth() const { return Width(); }
  long ScaleHeight() const { return Height(); }
  long TextWidth(std::string_view text) const { return MeasureTextWidth(text); }
  long TextHeight(std::string_view text) const { return MeasureTextHeight(text); }
  void Cls() { picture_.reset(); }

  Event<> Click;

  void UserClick() override;
  std::optional<std::string> Property(std::string_view name) const override;

 private:
  PictureRef picture_;
  bool autoRedraw_ = false;
};

class Image : public Control {
 public:
  using Control::Control;
  std::string Kind() const override { return "Image"; }
  PictureRef Picture() const { return picture_; }
  void Picture(PictureRef v) { picture_ = std::move(v); }
  bool Stretch() const { return stretch_; }
  void Stretch(bool v) { stretch_ = v; }

  Event<> Click;

  bool CanFocus() const override { return false; }
  bool InTabOrder() const override { return false; }
  bool Windowed() const override { return false; }
  void UserClick() override;
  std::optional<std::string> Property(std::string_view name) const override;

 private:
  PictureRef picture_;
  bool stretch_ = false;
};

// The Timer control, on the run time's clock: it ticks while Enabled with an Interval above 0
// and its form is loaded.
class TimerControl : public Control {
 public:
  using Control::Control;
  ~TimerControl() override;
  std::string Kind() const override { return "Timer"; }
  long Interval() const { return interval_; }
  void Interval(long v);
  void Enabled(bool v) override;
  using Control::Enabled;

  Event<> Timer;

  bool CanFocus() const override { return false; }
  bool InTabOrder() const override { return false; }
  bool Windowed() const override { return false; }
  void FormLoaded() override;
  void FormUnloading() override;
  std::optional<std::string> Property(std::string_view name) const override;

 private:
  void Restart();
  TimerId id_ = 0;
  long interval_ = 0;
};

// A menu item; its container is the menu above it (none for the menu bar's). A caption of "-"
// is a separator. Shortcut is written as SendKeys writes the key ("^S", "{F5}", "+{DEL}").
class Menu : public CaptionControl {
 public:
  using CaptionControl::CaptionControl;
  std::string Kind() const override { return "Menu"; }
  bool Checked() const { return checked_; }
  void Checked(bool v) { checked_ = v; }
  const std::string& Shortcut() const { return shortcut_; }
  void Shortcut(std::string v) { shortcut_ = std::move(v); }
  bool IsSeparator() const { return caption_ == "-"; }
  // Visible and enabled, with every menu above it.
  bool Available() const;

  Event<> Click;

  bool CanFocus() const override { return false; }
  bool InTabOrder() const override { return false; }
  bool Windowed() const override { return false; }
  void UserClick() override;
  std::optional<std::string> Property(std::string_view name) const override;

 private:
  bool checked_ = false;
  std::string shortcut_;
};

class ProgressBar : public Control {
 public:
  using Control::Control;
  std::string Kind() const override { return "ProgressBar"; }
  // Min below Max; Value within them, else error 380.
  double Min() const { return min_; }
  void Min(double v);
  double Max() const { return max_; }
  void Max(double v);
  double Value() const { return value_; }
  void Value(double v);

  bool CanFocus() const override { return false; }
  void UserSetValue(const std::string& value) override;
  std::optional<std::string> Property(std::string_view name) const override;
  std::string Describe() const override;

 private:
  double min_ = 0, max_ = 100, value_ = 0;
};

struct Panel : KeyedItem {
  std::string Text;
  long Width = 1440;
  int Style = 0;
  int AutoSize = 0;
  bool Visible = true;
  std::string ToolTipText;
};

// A status bar starts with no panels; the form adds its panels as designed.
class StatusBar : public Control {
 public:
  StatusBar(Form* form, std::string name, Placement placement = {});
  std::string Kind() const override { return "StatusBar"; }

  class PanelsCollection : public KeyedItems<Panel> {
   public:
    PanelsCollection() : KeyedItems("Panels") {}
    Panel& Add(int index = 0, std::string key = {}, std::string text = {});
  };
  PanelsCollection& Panels() { return panels_; }
  const PanelsCollection& Panels() const { return panels_; }
  // sbrNormal 0 shows the panels, sbrSimple 1 shows SimpleText.
  int Style() const { return style_; }
  void Style(int v) { style_ = v; }
  const std::string& SimpleText() const { return simpleText_; }
  void SimpleText(std::string v) { simpleText_ = std::move(v); }

  bool CanFocus() const override { return false; }
  std::optional<std::string> Property(std::string_view name) const override;
  std::string Describe() const override;

 private:
  PanelsCollection panels_;
  int style_ = 0;
  std::string simpleText_;
};

}  // namespace vb
