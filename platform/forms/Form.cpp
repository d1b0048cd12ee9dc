/*
 * Carries a form from loading through display, focus and keystrokes to unloading, and keeps the
 * collection that owns the loaded forms. Adopt takes ownership and loads a form, Show activates
 * it, and Unload asks the handlers, closes the windows and lets the form go through Release.
 * Handlers can hide, unload or refocus in the middle of these steps, so loaded_, visible_ and
 * active_ are tested again after events. The longer operations hold a DispatchScope: a form
 * released meanwhile waits in the Graveyard until the outermost scope ends. SendKeys parses a key
 * string and passes the keystrokes on one by one.
 */
#include "forms/Form.h"

#include <algorithm>
#include <cctype>

#include "forms/Controls.h"
#include "forms/Internal.h"
#include "vbrt/edge/UserDriver.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"

namespace vb {

namespace {

// Unloaded forms wait here until no handler is running any more.
int gDispatchDepth = 0;
// The vector is allocated once and never deleted, so it can still be used while other statics are
// being destroyed at exit.
std::vector<std::unique_ptr<Form>>& Graveyard() {
  static auto* graveyard = new std::vector<std::unique_ptr<Form>>;
  return *graveyard;
}

// The keys held down while a keystroke is being handled.
std::vector<int> gHeldKeys;

// Adds the modifiers and the key of one keystroke to gHeldKeys for as long as it lives. Keystrokes
// can nest, when a handler sends keys itself, so the destructor cuts the list back to its length
// at entry and leaves the outer keystroke's keys in place.
class HoldKeys {
 public:
  explicit HoldKeys(const KeyStroke& key) : size_(gHeldKeys.size()) {
    if (key.Shift & vbShiftMask) gHeldKeys.push_back(vbKeyShift);
    if (key.Shift & vbCtrlMask) gHeldKeys.push_back(vbKeyControl);
    if (key.Shift & vbAltMask) gHeldKeys.push_back(vbKeyMenu);
    if (key.KeyCode) gHeldKeys.push_back(key.KeyCode);
  }
  ~HoldKeys() { gHeldKeys.resize(size_); }

 private:
  size_t size_;
};

// Takes the keystrokes of SendKeys when there is no active form that is visible and enabled.
KeyTarget gKeysFallback;

}  // namespace

DispatchScope::DispatchScope() { ++gDispatchDepth; }

DispatchScope::~DispatchScope() {
  if (--gDispatchDepth == 0 && !Graveyard().empty()) {
    // The forms are moved to a local first, so a scope opened and closed by one of their
    // destructors finds the Graveyard empty and does not start on the same list again.
    auto released = std::move(Graveyard());
    Graveyard().clear();
  }
}

bool IsKeyDown(int keyCode) { return std::find(gHeldKeys.begin(), gHeldKeys.end(), keyCode) != gHeldKeys.end(); }

// ---------------------------------------------------------------------------------------------

Form::Form(std::string name) : name_(std::move(name)), caption_(name_) {}

Form::~Form() {
  // Members (the controls) are gone by now; only the collection may still point here.
  auto& forms = Forms();
  // Release clears loaded_ before it destroys a form, so this runs only for a form destroyed while
  // still loaded.
  if (loaded_) forms.Release(this);
}

void Form::OpenWindow() {
  if (!loaded_) return;
  Open("ThunderFormDC", caption_, 0, visible_, enabled_);
  // The form's own window is opened before those of its controls; CloseWindows goes the other way
  // round.
  for (Control* c : controls_) c->OpenWindow();
}

void Form::CloseWindows() {
  for (Control* c : controls_) c->CloseWindow();
  CloseWindow();
}

void Form::AddControl(Control* c) { controls_.push_back(c); }

void Form::RemoveControl(Control* c) {
  // The control may be held in controls_, tabOrder_ and active_, and all three must let go of it.
  // Focus is dropped without a LostFocus.
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
  auto it = std::find(tabOrder_.begin(), tabOrder_.end(), c);
  if (it != tabOrder_.end()) {
    tabOrder_.erase(it);
    RenumberTabOrder();
  }
  if (active_ == c) active_ = nullptr;
}

// Controls take their place in the tab order in the order they were created, as VB numbers
// them in the order they were drawn.
void Form::SyncTabOrder() const {
  for (Control* c : controls_) {
    // A tabIndex_ of -1 marks a control not yet numbered, and -2 one found to be outside the tab
    // order, so each control is asked only once. With three controls already in tabOrder_, the
    // next one gets index 3.
    if (c->tabIndex_ != -1) continue;
    if (c->InTabOrder()) {
      c->tabIndex_ = static_cast<int>(tabOrder_.size());
      tabOrder_.push_back(c);
    } else {
      c->tabIndex_ = -2;
    }
  }
}

void Form::RenumberTabOrder() const {
  for (size_t i = 0; i < tabOrder_.size(); ++i) tabOrder_[i]->tabIndex_ = static_cast<int>(i);
}

void Form::PlaceInTabOrder(Control* c, int index) {
  SyncTabOrder();
  auto it = std::find(tabOrder_.begin(), tabOrder_.end(), c);
  if (it == tabOrder_.end()) return;
  tabOrder_.erase(it);
  // The limit is taken after the control has been removed. Moving A to 5 in the order A, B, C
  // gives min(5, 2) = 2, hence B, C, A. A negative index becomes a huge size_t and also ends up
  // last.
  size_t at = std::min(static_cast<size_t>(index), tabOrder_.size());
  tabOrder_.insert(tabOrder_.begin() + at, c);
  RenumberTabOrder();
}

const std::vector<Control*>& Form::TabOrder() const {
  SyncTabOrder();
  return tabOrder_;
}

// Finds a control by plain name or, for an element of a control array, by a name such as
// "Option(2)", which needs index_ 2. A plain name matches only a control whose index_ is -1. A
// malformed index gives nullptr, not an error.
Control* Form::FindControl(std::string_view name) const {
  std::string base(name);
  int index = -1;
  std::vector<std::string> args;
  std::string call;
  if (SplitCall(name, call, args)) {
    if (args.size() != 1) return nullptr;
    base = call;
    try {
      index = ParseIndex(args[0]);
    } catch (const VbError&) {
      return nullptr;
    }
  }
  for (Control* c : controls_)
    if (c->index_ == index && IEquals(c->name_, base)) return c;
  return nullptr;
}

// Returns the first button marked as default even if it is hidden or disabled; DeliverKey makes
// that check before pressing it.
CommandButton* Form::DefaultButton() const {
  for (Control* c : controls_)
    if (auto* b = dynamic_cast<CommandButton*>(c); b && b->Default()) return b;
  return nullptr;
}

CommandButton* Form::CancelButton() const {
  for (Control* c : controls_)
    if (auto* b = dynamic_cast<CommandButton*>(c); b && b->Cancel()) return b;
  return nullptr;
}

// Only top-level menus count, those without a container, because ScaleHeight uses the answer to
// take off the height of the menu bar.
bool Form::HasVisibleMenu() const {
  for (Control* c : controls_)
    if (auto* m = dynamic_cast<Menu*>(c); m && !m->Container() && m->Visible()) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Geometry

long Form::Width() const { return width_; }
long Form::Height() const { return height_; }

long Form::ScaleWidth() const {
  if (windowState_ == vbMinimized) return 0;
  // A width of 4800 gives 4680; a form narrower than 120 gives 0, not a negative size.
  return std::max(0L, width_ - 120);
}

long Form::ScaleHeight() const {
  if (windowState_ == vbMinimized) return 0;
  // A height of 3600 gives 3180, or 2880 when a top-level menu is visible.
  return std::max(0L, height_ - 120 - 300 - (HasVisibleMenu() ? 300 : 0));
}

void Form::Move(long left, long top, long width, long height) {
  if (width < 0 || height < 0) Raise(vbErrInvalidPropertyValue, name_);
  bool resized = width != width_ || height != height_;
  // A minimized or maximized form may still change its position, only not its size. Both checks
  // come before the first assignment, so a refused move changes nothing.
  if (resized && windowState_ != vbNormal)
    Raise(384, name_, "A form can't be moved or sized while minimized or maximized");
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (resized) RaiseResize();
}

void Form::RaiseResize() {
  if (loaded_) Resize();
}

void Form::WindowState(int v) {
  if (v < vbNormal || v > vbMaximized) Raise(vbErrInvalidPropertyValue, name_);
  if (v == windowState_) return;
  // The size is saved only on leaving the normal state. A form of 4800 by 3600 that is maximized,
  // then minimized, then made normal therefore returns to 4800 by 3600 and not to the size of the
  // screen.
  if (windowState_ == vbNormal) {
    restoreWidth_ = width_;
    restoreHeight_ = height_;
  }
  windowState_ = v;
  if (v == vbMaximized) {
    width_ = kScreenWidth;
    height_ = kScreenHeight;
  } else if (v == vbNormal) {
    width_ = restoreWidth_;
    height_ = restoreHeight_;
  }
  RaiseResize();
}

// ---------------------------------------------------------------------------------------------
// Display

void Form::Visible(bool v) {
  if (v)
    Show();
  else
    Hide();
}

// Shows and activates the form; with vbModal it returns only when the driver's modal run ends.
// Showing a visible form again without vbModal just activates it. The DispatchScope keeps the
// object alive if the form is unloaded during the modal run, since the code after the run still
// uses it.
void Form::Show(int modal, Form* owner) {
  DispatchScope scope;
  if (!loaded_) Raise(vbErrObjectNotSet, name_);
  if (modal != vbModeless && modal != vbModal) Raise(vbErrInvalidProcedureCall, name_);
  if (modal == vbModal && visible_) Raise(400, name_, "Form already displayed; can't show modally");
  if (owner) owner_ = owner;
  if (!visible_) {
    visible_ = true;
    SyncVisible(true);
    TranscriptLine("show " + name_);
    // Showing the form raises Resize the first time only.
    if (!shownOnce_) {
      shownOnce_ = true;
      RaiseResize();
    }
  }
  // The Resize handler may have hidden or unloaded the form, which must then not be activated.
  if (!loaded_ || !visible_) return;
  Forms().Activated(this);
  // An Activate handler that has already set the focus keeps its choice.
  if (loaded_ && visible_ && !active_) FocusFirst();
  if (modal != vbModal || !loaded_ || !visible_) return;
  modal_ = true;
  // The flag is reset in a destructor so that it is cleared even when RunModal leaves by an
  // exception.
  struct Reset {
    Form* f;
    ~Reset() { f->modal_ = false; }
  } reset{this};
  Driver().RunModal(name_, [this] { return loaded_ && visible_; });
}

void Form::Hide() {
  DispatchScope scope;
  if (!visible_) return;
  // This also turns false the condition that a modal Show passes to RunModal.
  visible_ = false;
  SyncVisible(false);
  TranscriptLine("hide " + name_);
  Forms().Deactivated(this);
}

void Form::SetFocus() {
  if (!loaded_ || !visible_ || !enabled_) Raise(vbErrInvalidProcedureCall, name_);
  Forms().Activated(this);
}

void Form::CloseBox() {
  if (!controlBox_) throw DriverStop(name_ + " has no close box");
  // The mode lets a QueryUnload handler tell the close box from other reasons for unloading.
  vb::Unload(*this, vbFormControlMenu);
}

// Returns false when QueryUnload or Unload cancels, with the form still loaded. It returns true if
// the form is already unloaded or is unloading further up the stack, so a handler that unloads its
// own form does not recurse.
bool Unload(Form& f, int mode) {
  DispatchScope scope;
  if (!f.loaded_ || f.unloading_) return true;
  f.unloading_ = true;
  // This runs after Release has given up the form. It may still touch f because scope, declared
  // earlier, is destroyed later and keeps the form in the Graveyard until then.
  struct Reset {
    Form& f;
    ~Reset() { f.unloading_ = false; }
  } reset{f};
  int cancel = 0;
  f.QueryUnload(cancel, mode);
  if (cancel) return false;
  f.Unload(cancel);
  if (cancel) return false;
  if (f.visible_) {
    f.visible_ = false;
    TranscriptLine("hide " + f.name_);
  }
  Forms().Deactivated(&f);
  // From here on nothing can cancel; the controls are told while their windows are still open.
  for (Control* c : f.controls_) c->FormUnloading();
  f.CloseWindows();
  f.loaded_ = false;
  f.active_ = nullptr;
  Forms().Release(&f);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Focus

namespace {
// The target of the focus move whose LostFocus is running (moves nest when a LostFocus handler
// sets the focus itself).
Control* gArriving = nullptr;
}  // namespace

// Moves the focus and returns whether target really has it at the end. Validate runs first and can
// refuse, but it is skipped when the focus goes to nothing or to a control that does not cause
// validation.
bool Form::MoveFocus(Control* target) {
  if (target == active_) return true;
  DispatchScope scope;
  Control* old = active_;
  // A control whose GotFocus has not come yet never had the focus: when a LostFocus handler
  // takes the focus back, that control sees neither Validate nor LostFocus.
  const bool oldHadFocus = old && old != gArriving;
  if (oldHadFocus && target && target->CausesValidation()) {
    bool cancel = false;
    old->Validate(cancel);
    if (cancel || !loaded_) return false;
  }
  // Set before LostFocus, so that a handler moving the focus again starts from the new control.
  active_ = target;
  if (oldHadFocus) {
    struct Arrival {
      Control* outer;
      ~Arrival() { gArriving = outer; }
    } arrival{gArriving};
    // Example: the focus goes from A to B, and A's LostFocus moves it back to A. The inner call
    // finds old equal to gArriving, raises nothing on B and gives A its GotFocus; the outer call
    // then sees active_ is not B and returns false.
    gArriving = target;
    old->LostFocus();
  }
  // A LostFocus that kept the focus (or sent it elsewhere) means the move did not happen: the
  // caller must not act as if the target had it.
  if (active_ != target) return false;
  if (target) target->GotFocus();
  return true;
}

namespace {

// Within a group of option buttons only the chosen one is a tab stop.
bool SkippedOption(const Control* c, const std::vector<Control*>& order) {
  auto* o = dynamic_cast<const OptionButton*>(c);
  // The chosen option is never skipped. The others are skipped only if a chosen one in the same
  // container is shown and enabled; otherwise Tab could not reach the group at all.
  if (!o || o->Value()) return false;
  for (const Control* other : order)
    if (auto* p = dynamic_cast<const OptionButton*>(other);
        p && p != o && p->Value() && p->Container() == o->Container() && p->IsShown() && p->IsEnabled())
      return true;
  return false;
}

}  // namespace

// Walks the tab order from a control, wrapping round at the ends, and returns nullptr when no
// other control qualifies. With tabStopsOnly false, controls that are not tab stops qualify too.
Control* Form::NextInTabOrder(const Control* from, bool backwards, bool tabStopsOnly) const {
  const auto& order = TabOrder();
  if (order.empty()) return nullptr;
  long n = static_cast<long>(order.size());
  long start = -1;
  for (long i = 0; i < n; ++i)
    if (order[i] == from) start = i;
  // Without a starting control, the first step forwards lands on index 0 and the first step
  // backwards on the last index.
  if (start < 0) start = backwards ? 0 : -1;
  for (long step = 1; step <= n; ++step) {
    // Adding n keeps the index from going negative: one step back from 0 among 4 controls gives
    // (-1 % 4 + 4) % 4 = 3.
    long i = ((start + (backwards ? -step : step)) % n + n) % n;
    Control* c = order[i];
    if (c == from) break;
    if (!c->CanFocus() || !c->IsShown() || !c->IsEnabled()) continue;
    if (tabStopsOnly && (!c->TabStop() || SkippedOption(c, order))) continue;
    return c;
  }
  return nullptr;
}

void Form::FocusFirst() {
  for (Control* c : TabOrder())
    if (c->CanFocus() && c->TabStop() && c->IsShown() && c->IsEnabled() && !SkippedOption(c, tabOrder_)) {
      MoveFocus(c);
      return;
    }
}

void Form::FocusNext(bool backwards) {
  if (Control* c = NextInTabOrder(active_, backwards, true)) MoveFocus(c);
}

// ---------------------------------------------------------------------------------------------
// Keyboard

bool Form::AccessKey(char letter) {
  // This is a copy, so a handler that changes the tab order does not disturb the loop.
  auto order = TabOrder();
  for (Control* c : order)
    if (c->IsShown() && c->IsEnabled() && c->HandleAccessKey(letter)) return true;
  return false;
}

// A shortcut's letter names the key, not the character: "^S" is Ctrl+S, not Ctrl+Shift+S.
static std::vector<KeyStroke> ShortcutKeys(const std::string& shortcut) {
  std::string keys = shortcut;
  bool braced = false;
  for (char& c : keys) {
    if (c == '{') braced = true;
    if (c == '}') braced = false;
    // "^S" becomes "^s", since CharKey would add Shift for a capital. Key names inside braces stay
    // as written.
    if (!braced) c = LowerChar(c);
  }
  return ParseKeys(keys);
}

// Clicks the first available menu whose shortcut is exactly this one keystroke, modifiers
// included. A match that is not available is passed over and the search goes on.
bool Form::MenuShortcut(const KeyStroke& key) {
  std::vector<Menu*> menus;
  for (Control* c : controls_)
    if (auto* m = dynamic_cast<Menu*>(c); m && !m->Shortcut().empty()) menus.push_back(m);
  for (Menu* m : menus) {
    auto keys = ShortcutKeys(m->Shortcut());
    if (keys.size() == 1 && keys[0].KeyCode == key.KeyCode && keys[0].Shift == key.Shift && m->Available()) {
      m->Click();
      return true;
    }
  }
  return false;
}

// Offers one keystroke in turn to access keys, menu shortcuts, Tab movement and the default or
// cancel button; the first that takes it ends the handling. What is left goes through KeyDown,
// KeyPress and KeyUp, the form before the control.
void Form::DeliverKey(const KeyStroke& key) {
  DispatchScope scope;
  HoldKeys held(key);
  // Fixed for the whole keystroke: if KeyDown moves the focus, KeyPress and KeyUp still go to the
  // control that had it at the start.
  Control* c = active_;
  const int modifiers = key.Shift & (vbCtrlMask | vbAltMask);

  // Alt with a letter or digit counts only without Ctrl. If no control answers to it, the key
  // carries on below.
  if ((key.Shift & vbAltMask) && !(key.Shift & vbCtrlMask) && std::isalnum(key.KeyCode) && key.KeyCode < 128 &&
      AccessKey(static_cast<char>(key.KeyCode)))
    return;
  if ((modifiers || (key.KeyCode >= vbKeyF1 && key.KeyCode < vbKeyF1 + 16) || key.KeyCode == vbKeyDelete ||
       key.KeyCode == vbKeyInsert) &&
      MenuShortcut(key))
    return;
  // A control that accepts tabs keeps a plain Tab, but Shift+Tab still leaves it. Tab with Ctrl or
  // Alt is treated as an ordinary key.
  if (key.KeyCode == vbKeyTab && !modifiers && !(c && c->AcceptsTab() && !(key.Shift & vbShiftMask))) {
    FocusNext(key.Shift & vbShiftMask);
    return;
  }
  // Enter presses the button that has the focus, else the Default button; Esc the Cancel
  // button. The control with the focus sees neither key then.
  if (key.KeyCode == vbKeyReturn && !modifiers) {
    CommandButton* b = dynamic_cast<CommandButton*>(c);
    if (!b) b = DefaultButton();
    if (b && b->IsShown() && b->IsEnabled()) {
      b->Click();
      return;
    }
  }
  if (key.KeyCode == vbKeyEscape && !modifiers) {
    if (CommandButton* b = CancelButton(); b && b->IsShown() && b->IsEnabled()) {
      b->Click();
      return;
    }
  }

  // The form sees keys ahead of the control when KeyPreview is on, and also when no control has
  // the focus.
  const bool formSees = keyPreview_ || !c;
  int code = key.KeyCode;
  if (formSees) KeyDown(code, key.Shift);
  if (!loaded_) return;
  // A handler that sets the code to 0 stops the key there: after the form's KeyDown the control
  // sees none, and after the control's own its KeyAction is skipped. A changed code is what gets
  // passed on.
  if (c && code) {
    c->KeyDown(code, key.Shift);
    if (code && loaded_) c->KeyAction(KeyStroke{code, key.Shift, key.Ascii});
  }
  if (!loaded_) return;
  if (key.Ascii) {
    // Starts from the keystroke's own character, so clearing the code in KeyDown does not suppress
    // KeyPress. Setting ascii to 0 here keeps the character from being typed.
    int ascii = key.Ascii;
    if (formSees) KeyPress(ascii);
    if (ascii && c && loaded_) {
      c->KeyPress(ascii);
      if (ascii && loaded_) c->CharAction(ascii);
    }
  }
  if (!loaded_) return;
  int up = key.KeyCode;
  if (formSees) KeyUp(up, key.Shift);
  if (up && c && loaded_) c->KeyUp(up, key.Shift);
}

// ---------------------------------------------------------------------------------------------
// The Forms collection

FormsCollection& Forms() {
  static FormsCollection forms;
  return forms;
}

// At exit the forms go without events.
FormsCollection::~FormsCollection() {
  Window::ProcessEnding();
  // With loaded_ false, the form destructors run by owned_.clear() do not call Release on a
  // collection that is itself being destroyed.
  for (Form* f : loaded_) f->loaded_ = false;
  loaded_.clear();
  zOrder_.clear();
  active_ = nullptr;
  owned_.clear();
}

Form& FormsCollection::Item(int index) const {
  if (index < 0 || index >= Count()) Raise(vbErrSubscriptOutOfRange, "Forms");
  return *loaded_[index];
}

Form* FormsCollection::Find(std::string_view name) const {
  // Searches from the newest, so among several forms of one name the last loaded is found.
  for (auto it = loaded_.rbegin(); it != loaded_.rend(); ++it)
    if (IEquals((*it)->Name(), name)) return *it;
  return nullptr;
}

Form* FormsCollection::DefaultInstance(std::type_index type) const {
  auto it = defaults_.find(type);
  return it == defaults_.end() ? nullptr : it->second;
}

// Takes ownership and loads the form. It is entered in the lists, and as the default instance if
// asked, before Load runs, so its Load handler can already find it there.
Form& FormsCollection::Adopt(std::unique_ptr<Form> form, const std::type_index* defaultOf) {
  DispatchScope scope;
  Form& f = *form;
  owned_.push_back(std::move(form));
  loaded_.push_back(&f);
  if (defaultOf) defaults_[*defaultOf] = &f;
  // Must come before OpenWindow, which does nothing for a form that is not loaded.
  f.loaded_ = true;
  f.OpenWindow();
  for (Control* c : f.controls_) c->FormLoaded();
  f.Load();
  return f;
}

void FormsCollection::RegisterClass(std::string name, std::function<Form&()> factory) {
  classes_[std::move(name)] = std::move(factory);
}

// Returns the form already loaded under that name, or else runs the registered factory; an unknown
// name gives nullptr.
Form* FormsCollection::LoadByName(std::string_view name) {
  if (Form* f = Find(name)) return f;
  auto it = classes_.find(std::string(name));
  if (it == classes_.end()) return nullptr;
  return &it->second();
}

void FormsCollection::Activated(Form* form) {
  zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), form), zOrder_.end());
  // The back of zOrder_ is the topmost form. A form that is already active is only moved there and
  // gets no second Activate.
  zOrder_.push_back(form);
  if (active_ == form) return;
  Form* old = active_;
  active_ = form;
  if (old && old->Loaded()) old->Deactivate();
  // The old form's Deactivate handler may have activated another form; this one then gets no
  // Activate.
  if (active_ == form) form->Activate();
}

// A form that hides or unloads hands the activation to the form shown before it.
void FormsCollection::Deactivated(Form* form) {
  zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), form), zOrder_.end());
  if (active_ != form) return;
  // Cleared before the next form is activated, so the form that is leaving gets no Deactivate
  // event.
  active_ = nullptr;
  for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it)
    if ((*it)->Loaded() && (*it)->Visible()) {
      // Activated reorders zOrder_ and so invalidates the iterator, which is why the loop ends
      // here.
      Activated(*it);
      return;
    }
}

// Removes each pointer the collection and other forms' owner_ hold to this form, then gives up the
// object if owned_ has it.
void FormsCollection::Release(Form* form) {
  loaded_.erase(std::remove(loaded_.begin(), loaded_.end(), form), loaded_.end());
  zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), form), zOrder_.end());
  if (active_ == form) active_ = nullptr;
  for (auto it = defaults_.begin(); it != defaults_.end();)
    it = it->second == form ? defaults_.erase(it) : std::next(it);
  for (auto& other : loaded_)
    if (other->owner_ == form) other->owner_ = nullptr;
  for (auto it = owned_.begin(); it != owned_.end(); ++it)
    if (it->get() == form) {
      auto dead = std::move(*it);
      owned_.erase(it);
      form->loaded_ = false;
      // While a handler may still be running inside the form, it is only set aside; the outermost
      // DispatchScope destroys it.
      if (gDispatchDepth > 0)
        Graveyard().push_back(std::move(dead));
      else
        dead.reset();
      return;
    }
}

// ---------------------------------------------------------------------------------------------
// SendKeys

namespace {

// A key that can be named in braces; ascii is 0 for one that types no character.
struct NamedKey {
  const char* name;
  int code;
  int ascii;
};

constexpr NamedKey kNamedKeys[] = {
    {"BACKSPACE", vbKeyBack, 8}, {"BS", vbKeyBack, 8},       {"BKSP", vbKeyBack, 8},   {"BREAK", 3, 0},
    {"CAPSLOCK", 20, 0},         {"DELETE", vbKeyDelete, 0}, {"DEL", vbKeyDelete, 0},  {"DOWN", vbKeyDown, 0},
    {"END", vbKeyEnd, 0},        {"ENTER", vbKeyReturn, 13}, {"ESC", vbKeyEscape, 27}, {"HELP", 47, 0},
    {"HOME", vbKeyHome, 0},      {"INSERT", vbKeyInsert, 0}, {"INS", vbKeyInsert, 0},  {"LEFT", vbKeyLeft, 0},
    {"NUMLOCK", 144, 0},         {"PGDN", vbKeyPageDown, 0}, {"PGUP", vbKeyPageUp, 0}, {"PRTSC", 44, 0},
    {"RIGHT", vbKeyRight, 0},    {"SCROLLLOCK", 145, 0},     {"TAB", vbKeyTab, 9},     {"UP", vbKeyUp, 0},
    {"ADD", 107, '+'},           {"SUBTRACT", 109, '-'},     {"MULTIPLY", 106, '*'},   {"DIVIDE", 111, '/'},
};

// The US keyboard: the key that types a character, and whether Shift is needed for it.
KeyStroke CharKey(unsigned char ch) {
  // The three tables run in parallel, so an entry must be added to all of them at the same
  // position. "%" is at index 5 of kShifted, which gives the key '5' with Shift.
  static const char* const kPlain = "`1234567890-=[]\\;',./";
  static const char* const kShifted = "~!@#$%^&*()_+{}|:\"<>?";
  static const int kCodes[] = {192, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0',
                               189, 187, 219, 221, 220, 186, 222, 188, 190, 191};
  KeyStroke k;
  k.Ascii = ch;
  if (std::isalpha(ch) && ch < 128) {
    k.KeyCode = std::toupper(ch);
    if (std::isupper(ch)) k.Shift = vbShiftMask;
  } else if (ch == ' ') {
    k.KeyCode = vbKeySpace;
  } else if (ch < 128) {
    for (int i = 0; kPlain[i]; ++i) {
      if (kPlain[i] == ch) k.KeyCode = kCodes[i];
      if (kShifted[i] == ch) {
        k.KeyCode = kCodes[i];
        k.Shift = vbShiftMask;
      }
    }
  }
  return k;
}

// A recursive parser in which the methods share the position pos_ and append to out_. Sequence
// reads items up to a closing parenthesis, Item handles prefixes and groups, Braced the named
// keys, and Emit settles the final character. It is meant for a single Parse, and the text must
// outlive it, as only a view is kept.
class KeysParser {
 public:
  explicit KeysParser(std::string_view text) : text_(text) {}

  std::vector<KeyStroke> Parse() {
    Sequence(0, false);
    if (pos_ != text_.size()) Fail("a \")\" closes no group");
    return out_;
  }

  // What was wrong with the keys when Parse raised its error 5.
  const std::string& Why() const { return why_; }

 private:
  [[noreturn]] void Fail(std::string why) {
    // Stored before the error is raised, so KeysFault can read it after catching.
    why_ = std::move(why);
    Raise(vbErrInvalidProcedureCall, "SendKeys");
  }

  void Sequence(int shift, bool inGroup) {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == ')') {
        if (!inGroup) Fail("a \")\" closes no group");
        // The parenthesis is left unread; the Item that opened the group steps over it.
        return;
      }
      Item(shift);
    }
    if (inGroup) Fail("a \"(\" group is not closed");
  }

  // Prefixes hold for the next key or group only and add to those of the enclosing group: in
  // "+(a^b)c", a has Shift, b has Shift and Ctrl, and c has neither.
  void Item(int shift) {
    int mods = 0;
    while (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '^' || text_[pos_] == '%')) {
      mods |= text_[pos_] == '+' ? vbShiftMask : text_[pos_] == '^' ? vbCtrlMask : vbAltMask;
      ++pos_;
    }
    if (pos_ >= text_.size()) Fail("+, ^ or % at the end holds down no key");
    int all = shift | mods;
    char c = text_[pos_];
    if (c == '(') {
      ++pos_;
      Sequence(all, true);
      ++pos_;  // ')'
    } else if (c == '{') {
      Braced(all);
    } else if (c == '~') {
      ++pos_;
      Emit(KeyStroke{vbKeyReturn, 0, 13}, all);
    } else if (c == '}' || c == ')') {
      Fail(std::string("a \"") + c + "\" stands alone (type it as {" + c + "})");
    } else {
      const size_t length = CharLengthAt(text_, pos_);
      Emit(KeyOfChar(text_.substr(pos_, length)), all);
      pos_ += length;
    }
  }

  // A double-byte character is one keystroke that types it whole; its second byte, whatever
  // ASCII it is ("~", "{", "(" ...), is never a key of its own.
  static KeyStroke KeyOfChar(std::string_view character) {
    if (character.size() == 1) return CharKey(static_cast<unsigned char>(character[0]));
    return KeyStroke{0, 0, KeyAsciiOf(character)};
  }

  void Braced(int shift) {
    // The brace's first character is never its close: "{}}" names the brace itself.
    const size_t first = pos_ + 1;
    // For "{}}" the search starts at index 2, past the first character, so inner is "}".
    size_t close = first < text_.size() ? first + CharLengthAt(text_, first) : text_.size();
    while (close < text_.size() && text_[close] != '}') close += CharLengthAt(text_, close);
    if (close >= text_.size()) Fail("a \"{\" is not closed");
    std::string_view inner = text_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    int count = 1;
    size_t space = inner.find(' ');
    // "{LEFT 3}" splits into LEFT and 3. A space in first place is the key itself, so "{ }" is one
    // space.
    if (space != std::string_view::npos && space > 0) {
      try {
        count = ParseIndex(inner.substr(space + 1));
      } catch (const VbError&) {
        Fail("{" + std::string(inner) + "}: a key's count is a whole number");
      }
      inner = inner.substr(0, space);
    }
    KeyStroke k;
    // A single character stands for itself, which is how "{+}" or "{~}" types a character that
    // otherwise has a meaning.
    if (CharLengthAt(inner, 0) == inner.size()) {
      k = KeyOfChar(inner);
    } else {
      bool found = false;
      for (const auto& n : kNamedKeys)
        if (IEquals(inner, n.name)) {
          k = KeyStroke{n.code, 0, n.ascii};
          found = true;
        }
      // "{F5}" gives vbKeyF1 + 4. A number outside 1 to 16, or text that is no number, ends in the
      // error that lists the names.
      if (!found && inner.size() >= 2 && (inner[0] == 'F' || inner[0] == 'f')) {
        try {
          int f = ParseIndex(inner.substr(1));
          if (f >= 1 && f <= 16) {
            k = KeyStroke{vbKeyF1 + f - 1, 0, 0};
            found = true;
          }
        } catch (const VbError&) {
        }
      }
      if (!found) {
        std::vector<std::string> names;
        for (const auto& n : kNamedKeys) names.push_back(std::string("{") + n.name + "}");
        Fail("there is no key {" + std::string(inner) + "}; the named keys are " + Join(names, ", ") +
             " and {F1} to {F16}");
      }
    }
    for (int i = 0; i < count; ++i) Emit(k, shift);
  }

  // Adds the modifiers and works out the character they leave. Alt leaves none; Ctrl turns a
  // letter into its control code, so Ctrl+C gives 'C' - 'A' + 1 = 3, keeps Backspace's character
  // and clears that of most other keys. Shift makes a lower-case letter a capital.
  void Emit(KeyStroke k, int shift) {
    k.Shift |= shift;
    if (k.Shift & vbAltMask) {
      k.Ascii = 0;
    } else if (k.Shift & vbCtrlMask) {
      if (k.KeyCode >= 'A' && k.KeyCode <= 'Z')
        k.Ascii = k.KeyCode - 'A' + 1;
      else if (k.KeyCode == vbKeyReturn)
        k.Ascii = 10;
      else if (k.KeyCode != vbKeyBack)
        k.Ascii = 0;
    } else if ((k.Shift & vbShiftMask) && k.Ascii >= 'a' && k.Ascii <= 'z') {
      k.Ascii = k.Ascii - 'a' + 'A';
    }
    out_.push_back(k);
  }

  std::string_view text_;
  size_t pos_ = 0;
  std::vector<KeyStroke> out_;
  std::string why_;
};

}  // namespace

std::vector<KeyStroke> ParseKeys(std::string_view keys) { return KeysParser(keys).Parse(); }

// Returns what is wrong with a key string, or an empty string if it parses; no key is sent.
std::string KeysFault(std::string_view keys) {
  KeysParser parser(keys);
  try {
    parser.Parse();
  } catch (const VbError&) {
    return parser.Why();
  }
  return {};
}

// Returns the previous target, so that a caller can put it back later.
KeyTarget SetKeysFallback(KeyTarget target) { return std::exchange(gKeysFallback, std::move(target)); }

// Keystrokes are handled at once: "wait" makes no difference on a single thread.
void SendKeys(std::string_view keys, bool wait) {
  // The whole string is parsed before the first key is sent, so a malformed one raises its error
  // with nothing delivered.
  for (const KeyStroke& k : ParseKeys(keys)) {
    // Looked up anew for each keystroke, because the one before may have opened, closed or
    // switched forms.
    Form* f = Forms().ActiveForm();
    if (f && f->Visible() && f->Enabled())
      f->DeliverKey(k);
    else if (gKeysFallback)
      gKeysFallback(k);
  }
}

}  // namespace vb
