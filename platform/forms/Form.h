// Forms: each tool window derives from Form, holds its controls as members and binds their
// events to its handlers, one line each:
//
//   class frmSample : public vb::Form {
//    public:
//     frmSample() : Form("frmSample") {
//       On(Load, &frmSample::Form_Load);
//       On(cmdOK.Click, &frmSample::cmdOK_Click);
//       On(optScope, &vb::OptionButton::Click, &frmSample::optScope_Click);  // (Index)
//     }
//     vb::CommandButton cmdOK{this, "cmdOK"};
//     vb::ControlArray<vb::OptionButton> optScope{this, "optScope", 3};
//     ...
//   };
//
// One global instance per class, created and loaded on first reference:
// vb::FormInstance<frmSample>(); vb::Unload releases it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "forms/Control.h"
#include "vbrt/Files.h"
#include "vbrt/Text.h"
#include "vbrt/VbError.h"

namespace vb {

class CommandButton;
class Menu;

enum FormShowConstants : int { vbModeless = 0, vbModal = 1 };
enum QueryUnloadConstants : int {
  vbFormControlMenu = 0,
  vbFormCode = 1,
  vbAppWindows = 2,
  vbAppTaskManager = 3,
  vbFormMDIForm = 4,
  vbFormOwner = 5,
};
// WindowState: vbNormal (0) is the one the file attributes also use, as VB shares the name.
enum FormWindowStateConstants : int { vbMinimized = 1, vbMaximized = 2 };

// Screen size in twips (1024 by 768 pixels at 15 twips a pixel): a maximised form fills it.
inline constexpr long kScreenWidth = 15360;
inline constexpr long kScreenHeight = 11520;

template <class T>
class ControlArray;

class Form : public Window {
 public:
  explicit Form(std::string name);
  ~Form() override;

  const std::string& Name() const { return name_; }
  bool Loaded() const { return loaded_; }

  const std::string& Caption() const { return caption_; }
  void Caption(std::string v) {
    caption_ = std::move(v);
    SyncText(caption_);
  }
  PictureRef Icon() const { return icon_; }
  void Icon(PictureRef v) { icon_ = std::move(v); }
  const std::string& Tag() const { return tag_; }
  void Tag(std::string v) { tag_ = std::move(v); }
  StdFont& Font() { return font_; }

  // Geometry in twips. A change of size on a loaded form raises Resize, also from inside a
  // Resize handler (which then sees the new size).
  long Left() const { return left_; }
  long Top() const { return top_; }
  long Width() const;
  long Height() const;
  void Left(long v) { Move(v, top_, width_, height_); }
  void Top(long v) { Move(left_, v, width_, height_); }
  void Width(long v) { Move(left_, top_, v, height_); }
  void Height(long v) { Move(left_, top_, width_, v); }
  void Move(long left, long top, long width, long height);
  // The inside: the window less its borders (60 twips a side), caption bar (300) and, when
  // the form has a visible menu, the menu bar (300); 0 while minimised.
  long ScaleWidth() const;
  long ScaleHeight() const;

  // Minimise (1), maximise (2) and restore (0) raise Resize; restore returns to the size
  // the form had before.
  int WindowState() const { return windowState_; }
  void WindowState(int v);

  bool Enabled() const { return enabled_; }
  void Enabled(bool v) {
    enabled_ = v;
    SyncEnabled(v);
  }
  bool Visible() const { return visible_; }
  void Visible(bool v);
  bool AutoRedraw() const { return autoRedraw_; }
  void AutoRedraw(bool v) { autoRedraw_ = v; }
  void Refresh() { ++refreshes_; }
  int Refreshes() const { return refreshes_; }
  int MousePointer() const { return mousePointer_; }
  void MousePointer(int v) { mousePointer_ = v; }
  bool KeyPreview() const { return keyPreview_; }
  void KeyPreview(bool v) { keyPreview_ = v; }
  bool ControlBox() const { return controlBox_; }
  void ControlBox(bool v) { controlBox_ = v; }
  long TextWidth(std::string_view text) const { return MeasureTextWidth(text); }
  long TextHeight(std::string_view text) const { return MeasureTextHeight(text); }

  // Show modeless, or modal: then control passes to the user driver until the form hides or
  // unloads. Writes "show NAME" to the transcript when the form appears.
  void Show(int modal = vbModeless, Form* owner = nullptr);
  void Hide();
  Form* Owner() const { return owner_; }
  bool IsModal() const { return modal_; }
  void SetFocus();

  Control* ActiveControl() const { return active_; }
  // Every control in creation order.
  const std::vector<Control*>& Controls() const { return controls_; }
  // "txtName" or "optScope(1)", without regard to case; nullptr when there is none.
  Control* FindControl(std::string_view name) const;
  // Controls that have a tab index, in tab order.
  const std::vector<Control*>& TabOrder() const;
  CommandButton* DefaultButton() const;
  CommandButton* CancelButton() const;

  Event<> Load;
  Event<> Activate;
  Event<> Deactivate;
  Event<> Resize;
  Event<int&, int> QueryUnload;  // (Cancel, UnloadMode)
  Event<int&> Unload;            // (Cancel)
  Event<int&, int> KeyDown;
  Event<int&> KeyPress;
  Event<int&, int> KeyUp;

  // A keystroke from the person, to the control that has the focus (or the form): access
  // keys, menu shortcuts, Tab, Enter for the Default button and Esc for the Cancel button
  // first, then KeyDown, KeyPress and KeyUp (the form's first under KeyPreview).
  void DeliverKey(const KeyStroke& key);
  // The close box: QueryUnload with mode 0, then unload.
  void CloseBox();

  // Focus moves as VB moves it: Validate on the control losing the focus (when the one
  // gaining it causes validation; Cancel keeps the focus), LostFocus, then GotFocus.
  bool MoveFocus(Control* target);
  // Tab and Shift+Tab: the next tab stop that can take the focus.
  void FocusNext(bool backwards);
  Control* NextInTabOrder(const Control* from, bool backwards, bool tabStopsOnly) const;

 protected:
  // The form's window and its controls' windows, made when the form loads.
  void OpenWindow() override;

  // Binds an event of a control (or of the form) to a member function of the form.
  template <class F, class... EA, class... HA>
  void On(Event<EA...>& event, void (F::*handler)(HA...)) {
    Bind(event, static_cast<F*>(this), handler);
  }
  // Binds an event of every element of a control array, present and loaded later, to one
  // handler taking the element's Index first.
  template <class F, class C, class M, class... EA, class... HA>
  void On(ControlArray<C>& array, Event<EA...> M::*event, void (F::*handler)(int, HA...)) {
    F* self = static_cast<F*>(this);
    array.OnEach([self, event, handler](C& c) {
      int index = c.Index();
      (c.*event).Bind([self, handler, index](EA... args) { (self->*handler)(index, std::forward<EA>(args)...); });
    });
  }

 private:
  friend class Control;
  friend class FormsCollection;
  friend bool Unload(Form& form, int mode);

  void AddControl(Control* c);
  void RemoveControl(Control* c);
  void SyncTabOrder() const;
  void RenumberTabOrder() const;
  void PlaceInTabOrder(Control* c, int index);
  bool AccessKey(char letter);
  bool MenuShortcut(const KeyStroke& key);
  void FocusFirst();
  void RaiseResize();
  bool HasVisibleMenu() const;
  void CloseWindows();

  std::string name_;
  std::string caption_;
  PictureRef icon_;
  std::string tag_;
  StdFont font_;
  long left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
  long restoreWidth_ = 0, restoreHeight_ = 0;
  int windowState_ = vbNormal;
  bool loaded_ = false;
  bool unloading_ = false;
  bool enabled_ = true;
  bool visible_ = false;
  bool shownOnce_ = false;
  bool modal_ = false;
  bool autoRedraw_ = false;
  int refreshes_ = 0;
  int mousePointer_ = 0;
  bool keyPreview_ = false;
  bool controlBox_ = true;
  Form* owner_ = nullptr;
  Control* active_ = nullptr;
  std::vector<Control*> controls_;
  mutable std::vector<Control*> tabOrder_;
};

// Unload: QueryUnload (Cancel, mode), then Unload (Cancel); false when either cancelled.
// The form leaves the Forms collection and its object is released once the handlers running
// now have returned.
bool Unload(Form& form, int mode = vbFormCode);

// The loaded forms, in load order (VB's Forms collection, Item 0-based).
class FormsCollection {
 public:
  FormsCollection() = default;
  ~FormsCollection();
  int Count() const { return static_cast<int>(loaded_.size()); }
  Form& Item(int index) const;
  // The loaded form with that name (the latest loaded where there are several), or nullptr.
  Form* Find(std::string_view name) const;
  std::vector<Form*>::const_iterator begin() const { return loaded_.begin(); }
  std::vector<Form*>::const_iterator end() const { return loaded_.end(); }

  // The default instance of a class, or nullptr while it is not loaded.
  Form* DefaultInstance(std::type_index type) const;
  // Takes over a new form, makes it the default instance when asked, and loads it (Form_Load).
  Form& Adopt(std::unique_ptr<Form> form, const std::type_index* defaultOf);

  // Form classes that scripts may show by name before anything loaded them.
  void RegisterClass(std::string name, std::function<Form&()> factory);
  Form* LoadByName(std::string_view name);

  // The form that has the focus (Screen.ActiveForm), or nullptr.
  Form* ActiveForm() const { return active_; }

 private:
  friend class Form;
  friend bool Unload(Form& form, int mode);
  void Activated(Form* form);
  void Deactivated(Form* form);
  void Release(Form* form);

  std::vector<Form*> loaded_;
  std::vector<std::unique_ptr<Form>> owned_;
  std::map<std::type_index, Form*> defaults_;
  std::map<std::string, std::function<Form&()>, ILess> classes_;
  std::vector<Form*> zOrder_;  // visible forms, the most recently active last
  Form* active_ = nullptr;
};

FormsCollection& Forms();

template <class T>
T& FormInstance() {
  if (Form* f = Forms().DefaultInstance(typeid(T))) return static_cast<T&>(*f);
  std::type_index type(typeid(T));
  return static_cast<T&>(Forms().Adopt(std::make_unique<T>(), &type));
}

// A further instance of a form class (Dim f As New frmX), loaded and in the Forms collection.
template <class T>
T& NewForm() {
  return static_cast<T&>(Forms().Adopt(std::make_unique<T>(), nullptr));
}

// Lets a script show a form that nothing has loaded yet: one line per form class, e.g.
//   static const bool registered = vb::RegisterFormClass<frmSample>("frmSample");
template <class T>
bool RegisterFormClass(std::string name) {
  Forms().RegisterClass(std::move(name), [] () -> Form& { return FormInstance<T>(); });
  return true;
}

// A control array: elements by Index, with Load/Unload of elements at run time.
template <class T>
class ControlArray {
 public:
  ControlArray(Form* form, std::string name, int count, Placement placement = {})
      : form_(form), name_(std::move(name)), placement_(placement) {
    for (int i = 0; i < count; ++i) Create(i, true);
  }

  T& operator[](int index) const { return Element(index); }
  T& operator()(int index) const { return Element(index); }
  int Count() const { return static_cast<int>(elements_.size()); }
  int LBound() const { return elements_.empty() ? 0 : elements_.begin()->first; }
  int UBound() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }
  bool Exists(int index) const { return elements_.count(index) != 0; }

  // Load ctl(index): a new, hidden element in the first element's container.
  T& Load(int index) {
    if (Exists(index)) Raise(360, name_, "Object already loaded");
    T& c = Create(index, false);
    c.Visible(false);
    return c;
  }
  // Unload ctl(index): only elements loaded at run time can go (error 362 otherwise).
  void Unload(int index) {
    auto it = elements_.find(index);
    if (it == elements_.end()) Raise(340, name_, "Control array element '" + std::to_string(index) + "' doesn't exist");
    if (it->second.designed) Raise(362, name_, "Can't unload controls created at design time");
    elements_.erase(it);
  }

  void OnEach(std::function<void(T&)> binder) {
    for (auto& [i, e] : elements_) binder(*e.control);
    binders_.push_back(std::move(binder));
  }

 private:
  struct Entry {
    std::unique_ptr<T> control;
    bool designed;
  };

  T& Element(int index) const {
    auto it = elements_.find(index);
    if (it == elements_.end()) Raise(340, name_, "Control array element '" + std::to_string(index) + "' doesn't exist");
    return *it->second.control;
  }

  T& Create(int index, bool designed) {
    auto c = std::make_unique<T>(form_, name_, placement_);
    c->index_ = index;
    T& ref = *c;
    ref.OpenWindow();
    elements_[index] = Entry{std::move(c), designed};
    for (auto& b : binders_) b(ref);
    return ref;
  }

  Form* form_;
  std::string name_;
  Placement placement_;
  std::map<int, Entry> elements_;
  std::vector<std::function<void(T&)>> binders_;
};

// SendKeys: the keystrokes go to the control that has the focus in the active form. With no
// form active they go to the fallback target (the IDE's code window, where one is installed).
// Bad syntax raises error 5.
void SendKeys(std::string_view keys, bool wait = false);
std::vector<KeyStroke> ParseKeys(std::string_view keys);
using KeyTarget = std::function<void(const KeyStroke&)>;
KeyTarget SetKeysFallback(KeyTarget target);

// GetKeyState as the add-in asks it: whether Tab, Shift, Ctrl or Alt (vbKeyMenu) is down at
// this moment. Keys are down while the keystroke that holds them is being handled, so a
// GotFocus handler can tell a focus that came by Tab or an access key from a click.
bool IsKeyDown(int keyCode);

}  // namespace vb
