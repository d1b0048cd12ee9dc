// The base of every headless window: forms and controls share a handle, the redraw switch and the
// top-most flag; controls add geometry, focus and keyboard events.
//
// Properties follow one pattern: P() reads, P(value) writes (txtName.Text("Total") for
// txtName.Text = "Total"), so ported code keeps VB's names. Geometry is in twips.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Event.h"
#include "vbrt/runtime/Clipboard.h"
#include "vbrt/text/CodePage.h"

namespace vb {

class Form;
class Control;

// Key codes and shift masks, with VB's values.
enum KeyCodeConstants : int {
  vbKeyBack = 8,
  vbKeyTab = 9,
  vbKeyReturn = 13,
  vbKeyShift = 16,
  vbKeyControl = 17,
  vbKeyMenu = 18,
  vbKeyEscape = 27,
  vbKeySpace = 32,
  vbKeyPageUp = 33,
  vbKeyPageDown = 34,
  vbKeyEnd = 35,
  vbKeyHome = 36,
  vbKeyLeft = 37,
  vbKeyUp = 38,
  vbKeyRight = 39,
  vbKeyDown = 40,
  vbKeyInsert = 45,
  vbKeyDelete = 46,
  vbKeyF1 = 112,
};
enum ShiftConstants : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };
enum MouseButtonConstants : int { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };

// One keystroke as SendKeys produces it: the key, the shift state and the character it types
// (0 when it types none). A double-byte character of the code page is one keystroke, its Ascii
// both bytes (lead * 256 + trail) as VB's Integer KeyAscii holds them: a negative number.
struct KeyStroke {
  int KeyCode = 0;
  int Shift = 0;
  int Ascii = 0;
};

// A keystroke's Ascii and the text it types: KeyAsciiOf, KeyAsciiText and TypesText (vbrt/text/CodePage.h).

struct StdFont {
  std::string Name = "MS Sans Serif";
  double Size = 8.25;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
};

// Text measurement: a fixed-pitch model of 8pt MS Sans Serif, 105 twips per character and 195
// twips per line, whatever the font; tools only compare text against control widths.
inline constexpr long kCharWidthTwips = 105;
inline constexpr long kLineHeightTwips = 195;
long MeasureTextWidth(std::string_view text);
long MeasureTextHeight(std::string_view text);

// What forms and controls share: a real window of the Win32 layer while the form is loaded, so
// that RegisterHotKey, SetWindowLong(GWL_WNDPROC), SetProp and messages work on hWnd as the
// add-in expects; the WM_SETREDRAW switch (only recorded) and the top-most band.
class Window {
 public:
  Window() = default;
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // 0 while the form is not loaded, and always for the controls VB draws on their form without
  // a window of their own (labels, images, timers, menus, image lists, common dialogs).
  long hWnd() const;
  void SetRedraw(bool on);
  bool RedrawOn() const { return redraw_; }
  int RedrawSwitches() const { return redrawSwitches_; }
  // The top-most band of SetWindowPos; what the window says while there is one.
  void SetTopMost(bool on);
  bool TopMost() const;

 protected:
  // Makes the window when it should have one and has none yet.
  virtual void OpenWindow() {}
  bool HasWindow() const { return hWnd_ != 0; }
  // parent 0 makes a top-level window, else a child of that window.
  void Open(const std::string& className, const std::string& text, long parent, bool visible, bool enabled);
  void CloseWindow();
  // Keep the window in step with the object's Caption/Text, Visible and Enabled.
  void SyncText(const std::string& text) const;
  void SyncVisible(bool visible) const;
  void SyncEnabled(bool enabled) const;

 private:
  friend class FormsCollection;
  // At exit the Win32 layer may be gone before the forms: windows then go without it.
  static void ProcessEnding();

  long hWnd_ = 0;
  bool redraw_ = true;
  int redrawSwitches_ = 0;
  bool topMost_ = false;
};

// The window that owns a handle, or nullptr (IsWindow fails).
Window* WindowFromHandle(long hWnd);

// Where a control sits: on the form, in a container control, or on one page of a tab control
// (tabOptions.Page(2)).
struct Placement {
  Control* Container = nullptr;
  int Page = -1;
  Placement() = default;
  Placement(Control* container) : Container(container) {}
  Placement(Control& container) : Container(&container) {}
  Placement(Control* container, int page) : Container(container), Page(page) {}
};

class Control : public Window {
 public:
  Control(Form* form, std::string name, Placement placement = {});
  ~Control() override;

  // The control's type name as VB shows it (TypeName): "TextBox", "ListView" ...
  virtual std::string Kind() const = 0;

  const std::string& Name() const { return name_; }
  // Index within a control array, -1 for a single control.
  int Index() const { return index_; }
  // "optScope(1)" or "txtName".
  std::string FullName() const;
  Form& Parent() const { return *form_; }

  Control* Container() const { return placement_.Container; }
  int Page() const { return placement_.Page; }
  void Container(Placement placement);

  long Left() const { return left_; }
  long Top() const { return top_; }
  long Width() const { return width_; }
  long Height() const { return height_; }
  void Left(long v) { Move(v, top_, width_, height_); }
  void Top(long v) { Move(left_, v, width_, height_); }
  void Width(long v) { Move(left_, top_, v, height_); }
  void Height(long v) { Move(left_, top_, width_, v); }
  virtual void Move(long left, long top, long width, long height);

  bool Visible() const { return visible_; }
  virtual void Visible(bool v) {
    visible_ = v;
    SyncVisible(v);
  }
  bool Enabled() const { return enabled_; }
  virtual void Enabled(bool v) {
    enabled_ = v;
    SyncEnabled(v);
  }
  // Visible and on a visible container, on the container's current page.
  bool IsShown() const;
  // Enabled, and every container enabled.
  bool IsEnabled() const;

  // The tab order: setting a TabIndex moves the control there and renumbers the others, as VB
  // does; a number past the end puts it last.
  int TabIndex() const;
  void TabIndex(int v);
  bool TabStop() const { return tabStop_; }
  void TabStop(bool v) { tabStop_ = v; }
  // A control that takes Tab as input (an editor of indented text): Tab without Shift or Ctrl then
  // reaches its KeyDown and KeyPress instead of moving the focus. Off for every control by default.
  bool AcceptsTab() const { return acceptsTab_; }
  void AcceptsTab(bool v) { acceptsTab_ = v; }
  bool CausesValidation() const { return causesValidation_; }
  void CausesValidation(bool v) { causesValidation_ = v; }

  const std::string& Tag() const { return tag_; }
  void Tag(std::string v) { tag_ = std::move(v); }
  const std::string& ToolTipText() const { return toolTip_; }
  void ToolTipText(std::string v) { toolTip_ = std::move(v); }
  StdFont& Font() { return font_; }
  const StdFont& Font() const { return font_; }
  long ForeColor() const { return foreColor_; }
  void ForeColor(long v) { foreColor_ = v; }
  long BackColor() const { return backColor_; }
  void BackColor(long v) { backColor_ = v; }
  int MousePointer() const { return mousePointer_; }
  void MousePointer(int v) { mousePointer_ = v; }

  // ZOrder 0 brings the control in front of the others, 1 sends it behind them; ZIndex tells
  // which of two overlapping controls shows (the higher).
  void ZOrder(int position = 0);
  long ZIndex() const { return zIndex_; }

  // SetFocus: error 5 when the control, its form or a container is hidden or disabled.
  void SetFocus();
  bool HasFocus() const;

  // Whether the control can hold the focus at all (labels, frames, timers can't) and has a
  // place in the tab order (menus, timers, image lists and dialogs have none).
  virtual bool CanFocus() const { return true; }
  virtual bool InTabOrder() const { return true; }
  // The page a tab control shows (-1 for other containers).
  virtual int CurrentPage() const { return -1; }
  // The caption whose "&" letter is the control's access key ("" for none).
  virtual std::string AccessCaption() const { return {}; }
  // Alt+letter: acts and returns true when the letter is one of the control's access keys.
  virtual bool HandleAccessKey(char letter);

  Event<> GotFocus;
  Event<> LostFocus;
  Event<bool&> Validate;
  Event<int&, int> KeyDown;
  Event<int&> KeyPress;
  Event<int&, int> KeyUp;

  // What a person does to the control; the automation entry points call these. Each reports
  // "can't" by throwing DriverStop naming the control.
  virtual void UserClick();
  virtual void UserSetValue(const std::string& value);
  virtual void UserTick(const std::string& key);
  virtual void UserPick(const std::string& key);
  // A double-click on the row, item or cell the key names (as Pick picks it).
  virtual void UserDblClick(const std::string& key);
  // The control's own handling of a key the person pressed, after KeyDown (when KeyCode is
  // still set) and of the character it typed, after KeyPress (when KeyAscii is still set).
  virtual void KeyAction(const KeyStroke& key) {}
  virtual void CharAction(int ascii) {}
  // The access key was pressed: buttons click, labels pass the focus on.
  virtual void AccessKeyAction();

  // Any property as text for scripts and tests ("Text", "List(2)", "ListItems(k).Checked");
  // nullopt when the control has no such property.
  virtual std::optional<std::string> Property(std::string_view name) const;
  // One line's worth of the control for DescribeForm: its caption or value and selection.
  virtual std::string Describe() const { return {}; }

  // The form has loaded / is unloading: start and stop what runs on its own (timers).
  virtual void FormLoaded() {}
  virtual void FormUnloading() {}

  // Whether VB gives the control a window of its own (labels, images, timers, menus ... have
  // none), and the text that window holds.
  virtual bool Windowed() const { return true; }
  virtual std::string WindowText() const { return {}; }

 protected:
  // A child of the nearest container that has a window, else of the form's window.
  void OpenWindow() override;
  // The text changed: the window's text follows.
  void TextChanged() const { SyncText(WindowText()); }
  [[noreturn]] void Refuse(const std::string& what) const;
  // Moves the focus here as a click or keystroke would; false when the focus did not arrive (a
  // Validate or LostFocus kept it away, or this control was disabled or hidden on the way).
  bool TakeFocus();
  // A person can reach the control: shown and enabled on a visible form.
  void RequireReachable() const;

 private:
  friend class Form;
  template <class T>
  friend class ControlArray;

  Form* form_;
  std::string name_;
  int index_ = -1;
  Placement placement_;
  long left_ = 0, top_ = 0, width_ = 1215, height_ = 375;
  bool visible_ = true;
  bool enabled_ = true;
  int tabIndex_ = -1;  // -1 until the form places it in the tab order
  bool tabStop_ = true;
  bool causesValidation_ = true;
  bool acceptsTab_ = false;
  std::string tag_;
  std::string toolTip_;
  StdFont font_;
  long foreColor_ = 0x80000012;  // vbButtonText
  long backColor_ = 0x8000000F;  // vbButtonFace
  int mousePointer_ = 0;
  long zIndex_ = 0;
};

// Quoted for DescribeForm and transcripts: "text" with line breaks shown as \n.
std::string Quote(std::string_view text);
// The letter after a single "&" in a caption, upper-cased, or 0.
char AccessKeyOf(std::string_view caption);
// Numbers and Booleans as CStr writes them ("1.5", "True").
std::string NumText(double value);
inline std::string BoolText(bool value) { return value ? "True" : "False"; }
// A script's Boolean or number: "True"/"False" (any case), -1/0/1; error 13 otherwise.
bool ParseBool(std::string_view text);
double ParseNumber(std::string_view text);
// A script's index or count, rounded as VB converts a number to a Long; error 6 past the
// Long range, 13 for no number.
int ParseIndex(std::string_view text);
// "Prop(arg).Rest" matched against a property name: true with the argument (unquoted) and the
// rest after the closing parenthesis and its dot.
bool MatchIndexed(std::string_view name, std::string_view prop, std::string& arg, std::string& rest);
// "Name(args)" split into name and argument list; false when there are no parentheses.
bool SplitCall(std::string_view text, std::string& name, std::vector<std::string>& args);

}  // namespace vb
