/*
 * Holds what controls have in common: registration with their form, placement in containers,
 * focus, default answers to user actions, and properties as text. Much of it rests on two links,
 * to the owning form and to the container, which are followed upwards to decide whether a control
 * is shown, enabled or parented to a window. Focus and tab order belong to the form, and the
 * control asks it to change them. The second half is text helpers that parse and format values,
 * names and messages for the controls and for automation.
 */
#include "forms/Control.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "forms/Form.h"
#include "forms/NoItem.h"
#include "forms/Internal.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/StringLiteral.h"
#include "vbrt/text/Text.h"

namespace vb {

// Every character counts as equally wide, so the longest line decides: "ab", a line break and
// "abcd" measure 4 times kCharWidthTwips.
long MeasureTextWidth(std::string_view text) {
  long widest = 0, current = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      widest = std::max(widest, current);
      current = 0;
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      ++current;
    }
  }
  // The last line has no break after it, so it is compared here.
  return std::max(widest, current) * kCharWidthTwips;
}

// Empty text is still one line high, and a break at the very end adds a line.
long MeasureTextHeight(std::string_view text) {
  long lines = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      ++lines;
      // A CR and LF pair is one break; without the skip it would count as two lines.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return lines * kLineHeightTwips;
}

// ---------------------------------------------------------------------------------------------

Control::Control(Form* form, std::string name, Placement placement)
    : form_(form), name_(std::move(name)), placement_(placement) {
  // The form is told of the control here and again in the destructor, so it must not be null and
  // must outlive the control. The derived part does not exist yet at this point, so virtual calls
  // would reach the base versions.
  form_->AddControl(this);
}

Control::~Control() { form_->RemoveControl(this); }

void Control::OpenWindow() {
  // Repeated calls do nothing once the window exists, and a call before the form is loaded has no
  // effect.
  if (HasWindow() || !Windowed() || !form_->Loaded()) return;
  long parent = 0;
  // The parent is the nearest container with a handle; containers whose handle is 0 are passed
  // over, and the form comes last. If that has none either, no window is opened.
  for (Control* c = placement_.Container; c && !parent; c = c->Container()) parent = c->hWnd();
  if (!parent) parent = form_->hWnd();
  if (parent) Open("Thunder" + Kind(), WindowText(), parent, visible_, enabled_);
}

// A negative index means the control is not part of an array: "txtName", against "optScope(1)".
std::string Control::FullName() const {
  return index_ < 0 ? name_ : name_ + "(" + std::to_string(index_) + ")";
}

void Control::Container(Placement placement) {
  // A control may not end up inside itself, directly or through other containers. The loops that
  // climb the container chain, such as the one in IsEnabled, would not end on a cycle. The check
  // precedes the assignment, so a refused placement changes nothing.
  for (Control* c = placement.Container; c; c = c->Container())
    if (c == this) Raise(vbErrInvalidPropertyValue, FullName());
  placement_ = placement;
}

void Control::Move(long left, long top, long width, long height) {
  // Tested before any field is set, so a refused move leaves the old position and size whole. Zero
  // sizes and negative positions are accepted.
  if (width < 0 || height < 0) Raise(vbErrInvalidPropertyValue, FullName());
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

// Needs the control's own Visible, the right page of its container, and the same of each container
// above. A control on page 1 is not shown while its container is on page 0; a negative page ties
// it to none. The form's visibility is not considered, so callers test that separately.
bool Control::IsShown() const {
  if (!visible_) return false;
  const Control* c = placement_.Container;
  if (!c) return true;
  if (placement_.Page >= 0 && c->CurrentPage() != placement_.Page) return false;
  return c->IsShown();
}

// One disabled container disables everything within it. Unlike IsShown, this includes the form.
bool Control::IsEnabled() const {
  for (const Control* c = this; c; c = c->Container())
    if (!c->enabled_) return false;
  return form_->Enabled();
}

int Control::TabIndex() const {
  // The stored index may be out of date until the form has synchronised its order.
  form_->SyncTabOrder();
  return tabIndex_;
}

void Control::TabIndex(int v) {
  if (v < 0) Raise(vbErrInvalidPropertyValue, FullName());
  // The form keeps the order, so the new position is handed to it instead of being written to
  // tabIndex_ here.
  form_->PlaceInTabOrder(this, v);
}

// A form can have an active control while another form is the active one, so both are compared.
bool Control::HasFocus() const { return form_->ActiveControl() == this && Forms().ActiveForm() == form_; }

void Control::ZOrder(int position) {
  // One order for every control: a new front is above all before it, a new back below all.
  static long front = 0, back = 0;
  // The counters are shared by all controls: successive fronts get 1, 2, 3 and successive backs
  // -1, -2. Any position other than 0 means the back.
  zIndex_ = position == 0 ? ++front : --back;
}

void Control::SetFocus() {
  // VB refuses the focus to a control the person could not reach either.
  if (!CanFocus() || !form_->Visible() || !form_->Enabled() || !IsShown() || !IsEnabled())
    Raise(vbErrInvalidProcedureCall, FullName());
  DispatchScope scope;
  if (Forms().ActiveForm() != form_) form_->SetFocus();
  // The result is ignored: a validation may keep the focus elsewhere without an error, and callers
  // that depend on the move must check HasFocus.
  form_->MoveFocus(this);
}

bool Control::TakeFocus() {
  // True means the action may go ahead. A control that takes no focus can still be acted on, and
  // the focus stays where it is.
  if (!CanFocus()) return true;
  if (Forms().ActiveForm() != form_) form_->SetFocus();
  // Besides a Validate, the LostFocus of the control left may keep the focus, or disable or hide
  // this one: the click or key that asked for the focus then does nothing, as in VB.
  return form_->MoveFocus(this) && IsShown() && IsEnabled();
}

void Control::RequireReachable() const {
  if (!form_->Loaded()) Refuse("its form is not loaded");
  // Needed beside the next test because IsShown stops at the outermost container. A disabled form,
  // in contrast, is caught by IsEnabled and reported as the control being disabled.
  if (!form_->Visible()) Refuse("its form is not showing");
  if (!IsShown()) Refuse("it is not visible");
  if (!IsEnabled()) Refuse("it is disabled");
}

void Control::Refuse(const std::string& what) const {
  throw DriverStop(form_->Name() + "." + FullName() + ": " + what);
}

// These are the answers for kinds that do not override the action; Refuse throws, so a script
// can't silently do nothing.
void Control::UserClick() { Refuse("a " + Kind() + " can't be clicked"); }
void Control::UserSetValue(const std::string&) { Refuse("a " + Kind() + " has no value to set"); }
void Control::UserTick(const std::string&) { Refuse("a " + Kind() + " has no check boxes"); }
void Control::UserPick(const std::string&) { Refuse("a " + Kind() + " has nothing to pick"); }
void Control::UserDblClick(const std::string&) { Refuse("a " + Kind() + " takes no double-click"); }

bool Control::HandleAccessKey(char letter) {
  // AccessKeyOf answers 0 for a caption without a key, so a letter of 0 would match all of those
  // if it were not excluded. The letter must come in upper case, as AccessKeyOf returns it.
  if (letter == 0 || AccessKeyOf(AccessCaption()) != letter) return false;
  AccessKeyAction();
  return true;
}

// A label's or frame's access key passes the focus to the next control in tab order.
void Control::AccessKeyAction() {
  // With no next control nothing moves, yet HandleAccessKey still reports the key as handled.
  if (Control* next = form_->NextInTabOrder(this, false, false)) next->TakeFocus();
}

// Derived controls can try their own names first and fall back to this, as CommonDialog does.
// Names with a condition, such as TabIndex outside the tab order, give nullopt as if unknown.
std::optional<std::string> Control::Property(std::string_view name) const {
  auto is = [&](std::string_view n) { return detail::Is(name, n); };
  if (is("Name")) return name_;
  if (is("Index")) return std::to_string(index_);
  if (is("TypeName") || is("Kind")) return Kind();
  if (is("Left")) return std::to_string(left_);
  if (is("Top")) return std::to_string(top_);
  if (is("Width")) return std::to_string(width_);
  if (is("Height")) return std::to_string(height_);
  if (is("Visible")) return BoolText(visible_);
  if (is("Enabled")) return BoolText(enabled_);
  if (is("TabIndex") && InTabOrder()) return std::to_string(TabIndex());
  if (is("TabStop") && CanFocus()) return BoolText(tabStop_);
  if (is("Tag")) return tag_;
  if (is("ToolTipText")) return toolTip_;
  if (is("hWnd") && Windowed()) return std::to_string(hWnd());
  if (is("Container")) return placement_.Container ? placement_.Container->FullName() : form_->Name();
  if (is("ForeColor")) return std::to_string(foreColor_);
  if (is("BackColor")) return std::to_string(backColor_);
  if (is("MousePointer")) return std::to_string(mousePointer_);
  if (is("CausesValidation")) return BoolText(causesValidation_);
  if (is("Font.Name") || is("FontName")) return font_.Name;
  if (is("Font.Size") || is("FontSize")) return NumText(font_.Size);
  if (is("Font.Bold") || is("FontBold")) return BoolText(font_.Bold);
  if (is("Font.Italic") || is("FontItalic")) return BoolText(font_.Italic);
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------

std::string ListOf(const std::vector<std::string>& names, bool quoted) {
  constexpr std::size_t kShown = 30;
  std::string out;
  for (std::size_t i = 0; i < names.size() && i < kShown; ++i)
    out += (i ? ", " : "") + (quoted ? Quote(names[i]) : names[i]);
  // With 31 names the first 30 are written, followed by ", ... (31 in all)".
  if (names.size() > kShown) out += ", ... (" + std::to_string(names.size()) + " in all)";
  return out;
}

std::string NoneNamed(std::string_view kind, std::string_view key, const std::vector<std::string>& names,
                      std::string_view whenNone) {
  const std::string out = "there is no " + std::string(kind) + " " + Quote(key) + "; ";
  if (names.empty()) return out + std::string(whenNone);
  // The plural is the kind with an "s", so kind must be a word that allows it: "there is no item
  // "x"; the items are "a", "b"".
  return out + "the " + std::string(kind) + "s are " + ListOf(names, true);
}

std::string NoItem(std::string_view key, const std::vector<std::string>& items) {
  return NoneNamed("item", key, items, "the list is empty");
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  // A host name the code page cannot spell comes marked for the console to print as it is.
  const bool marked = vb::ConsoleTerminal() == vb::Terminal::CodePageAsUtf8;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A marked name is copied whole, because escaping its marker characters would spoil it for the
    // console. The index moves on by length less one, since the loop adds the last step.
    if (const std::optional<std::size_t> length =
            marked && c == vb::kVerbatimStart ? vb::MarkedNameAt(text, i) : std::nullopt) {
      out += text.substr(i, *length);
      i += *length - 1;
      continue;
    }
    // Dropping the CR makes a CR and LF pair show as a single \n.
    if (c == '\r') continue;
    if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)  // typed into the control, shown as `ls -b` shows it
      out += vb::ShownText(std::string_view(&c, 1));
    else
      out += c;
  }
  return out + "\"";
}

char AccessKeyOf(std::string_view caption) {
  // Stopping one short of the end means a final "&" marks nothing.
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    // A doubled "&" is a literal one and both are skipped: "Save && E&xit" gives 'X'.
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return UpperChar(caption[i + 1]);
  }
  return 0;
}

std::string NumText(double value) {
  // Whole values below 1e15 print without a fraction or exponent. The rest get 15 significant
  // digits, which hides binary rounding: 0.1 + 0.2 shows as "0.3".
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return buf;
}

bool ParseBool(std::string_view text) {
  std::string t(vb::TrimBlanksTabs(text));
  if (IEquals(t, "True")) return true;
  if (IEquals(t, "False")) return false;
  // Any number but zero is true, so "-1" is; text that is neither a word nor a number raises a
  // type mismatch.
  return ParseNumber(t) != 0;
}

double ParseNumber(std::string_view text) {
  std::string t(vb::TrimBlanksTabs(text));
  // Empty text has to be refused here: strtod would return 0 with its end at the terminator, which
  // passes the check below.
  if (t.empty()) Raise(vbErrTypeMismatch);
  char* end = nullptr;
  double v = 0;
  if (t.size() > 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h'))
    v = static_cast<double>(std::strtoll(t.c_str() + 2, &end, 16));
  else
    v = std::strtod(t.c_str(), &end);
  // The whole text must have been used, so "12abc" raises. "&H" alone is too short for the hex
  // branch, and strtod stops at its "&".
  if (!end || *end != '\0') Raise(vbErrTypeMismatch);
  return v;
}

int ParseIndex(std::string_view text) {
  // Under the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives
  // 4.
  double v = std::nearbyint(ParseNumber(text));
  // Written as a negated range so that NaN fails it too; converting a value outside int would be
  // undefined.
  if (!(v >= -2147483648.0 && v <= 2147483647.0)) Raise(vbErrOverflow);
  return static_cast<int>(v);
}

// For prop "ListItems", the name "ListItems(2).Text" gives arg "2" and rest "Text". On false, arg
// and rest are left untouched.
bool MatchIndexed(std::string_view name, std::string_view prop, std::string& arg, std::string& rest) {
  if (name.size() <= prop.size() + 1 || !IStartsWith(name, prop) || name[prop.size()] != '(') return false;
  size_t close = name.find(')', prop.size());
  if (close == std::string_view::npos) return false;
  arg = UnquotedLiteral(vb::TrimBlanksTabs(name.substr(prop.size() + 1, close - prop.size() - 1)));
  rest = std::string(name.substr(close + 1));
  if (!rest.empty() && rest[0] == '.') rest.erase(0, 1);
  return true;
}

// Takes what lies between the first "(" and the last ")", so parentheses inside an argument stay
// in it.
bool SplitCall(std::string_view text, std::string& name, std::vector<std::string>& args) {
  size_t open = text.find('(');
  if (open == std::string_view::npos) return false;
  size_t close = text.rfind(')');
  if (close == std::string_view::npos || close < open) return false;
  name = vb::TrimBlanksTabs(text.substr(0, open));
  args.clear();
  std::string_view inner = text.substr(open + 1, close - open - 1);
  size_t start = 0;
  bool quoted = false;
  // Runs one step past the end to store the last argument, which also makes empty parentheses
  // yield one empty argument.
  for (size_t i = 0; i <= inner.size(); ++i) {
    // Commas between quotes do not split. A doubled quote flips the flag twice and so leaves it as
    // it was.
    if (i < inner.size() && inner[i] == '"') quoted = !quoted;
    if (i == inner.size() || (inner[i] == ',' && !quoted)) {
      args.push_back(UnquotedLiteral(vb::TrimBlanksTabs(inner.substr(start, i - start))));
      start = i + 1;
    }
  }
  return true;
}

}  // namespace vb
