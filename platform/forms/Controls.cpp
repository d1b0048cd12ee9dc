#include "forms/Controls.h"

#include "forms/Form.h"
#include "forms/DisplayWatcher.h"
#include "forms/Internal.h"
#include "vbrt/CodePage.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/Text.h"

namespace vb {

using detail::Is;

namespace {

// Start of the line holding position pos, and its end (before its line break).
long LineStart(const std::string& t, long pos) {
  while (pos > 0 && t[pos - 1] != '\n' && t[pos - 1] != '\r') --pos;
  return pos;
}
long LineEnd(const std::string& t, long pos) {
  while (pos < static_cast<long>(t.size()) && t[pos] != '\r' && t[pos] != '\n') ++pos;
  return pos;
}
// The start of the next line (past "\r\n"), or -1 on the last line.
long NextLineStart(const std::string& t, long pos) {
  long e = LineEnd(t, pos);
  if (e >= static_cast<long>(t.size())) return -1;
  if (t[e] == '\r' && e + 1 < static_cast<long>(t.size()) && t[e + 1] == '\n') return e + 2;
  return e + 1;
}
long PrevLineStart(const std::string& t, long pos) {
  long s = LineStart(t, pos);
  if (s == 0) return -1;
  long p = s - 1;
  if (p > 0 && t[p] == '\n' && t[p - 1] == '\r') --p;
  return LineStart(t, p);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::optional<std::string> CaptionControl::Property(std::string_view name) const {
  if (Is(name, "Caption")) return caption_;
  return Control::Property(name);
}

void Label::UserClick() {
  RequireReachable();
  Click();
}

std::optional<std::string> Label::Property(std::string_view name) const {
  if (Is(name, "AutoSize")) return BoolText(autoSize_);
  if (Is(name, "WordWrap")) return BoolText(wordWrap_);
  if (Is(name, "Alignment")) return std::to_string(alignment_);
  return CaptionControl::Property(name);
}

std::string Label::Describe() const { return Quote(caption_); }

// ---------------------------------------------------------------------------------------------
// Editing

// Setting the text puts the caret at the start and raises Change only for a new text.
void EditControl::Text(std::string v) {
  if (v == text_) return;
  ReplaceRange(0, static_cast<long>(text_.size()), v);
  anchor_ = caret_ = 0;
  Change();
}

void EditControl::SelStart(long v) {
  if (v < 0) Raise(vbErrInvalidPropertyValue, FullName());
  anchor_ = caret_ = std::min(v, static_cast<long>(text_.size()));
}

void EditControl::SelLength(long v) {
  if (v < 0) Raise(vbErrInvalidPropertyValue, FullName());
  long s = SelStart();
  anchor_ = s;
  caret_ = std::min(s + v, static_cast<long>(text_.size()));
}

void EditControl::SelText(std::string_view v) {
  long s = SelStart(), l = SelLength();
  if (l == 0 && v.empty()) return;
  ReplaceRange(s, l, v);
  anchor_ = caret_ = s + static_cast<long>(v.size());
  Change();
}

void EditControl::ReplaceRange(long start, long length, std::string_view text) {
  text_.replace(static_cast<size_t>(start), static_cast<size_t>(length), text);
  TextChanged();
}

void EditControl::UserReplaceSelection(std::string_view text) {
  if (locked_) return;
  std::string t(text);
  // A one-line box takes a pasted text up to its first line break.
  if (!multiLine_) t = t.substr(0, t.find_first_of("\r\n"));
  if (maxLength_ > 0) {
    long room = maxLength_ - (static_cast<long>(text_.size()) - SelLength());
    if (room < static_cast<long>(t.size())) {
      const bool markOfTheLetterBefore = ExtendsCharacterAt(t, 0) && SelLength() == 0 && caret_ > 0;
      t.resize(CutWholeNotPast(t, static_cast<size_t>(std::max(0L, room))));
      // A mark that does not fit takes its letter out with it, as a cut of a pasted text does:
      // the box never holds the letter without the mark typed on it (Tiê for Tiề is another word).
      if (t.empty() && markOfTheLetterBefore) {
        std::size_t letter = CharStartOf(text_, static_cast<size_t>(caret_ - 1));
        while (letter > 0 && ExtendsCharacterAt(text_, letter)) letter = CharStartOf(text_, letter - 1);
        anchor_ = static_cast<long>(letter);
        SelText("");
        return;
      }
    }
  }
  if (t.empty() && SelLength() == 0) return;
  SelText(t);
}

// The caret steps over a line break and a double-byte character whole, never into one.
long EditControl::CharBefore(long at) const {
  return static_cast<long>(CaretBefore(text_, static_cast<size_t>(at)));
}

long EditControl::LetterBefore(long at) const {
  std::size_t p = CaretBefore(text_, static_cast<size_t>(at));
  while (p > 0 && ExtendsCharacterAt(text_, p)) p = CaretBefore(text_, p);
  return static_cast<long>(p);
}

long EditControl::LetterAfter(long at) const {
  std::size_t p = CaretAfter(text_, static_cast<size_t>(at));
  while (ExtendsCharacterAt(text_, p)) p = CaretAfter(text_, p);
  return static_cast<long>(p);
}

void EditControl::MoveCaret(long position, bool extend) {
  caret_ = std::clamp(position, 0L, static_cast<long>(text_.size()));
  if (!extend) anchor_ = caret_;
}

void EditControl::KeyAction(const KeyStroke& key) {
  const bool shift = key.Shift & vbShiftMask;
  const bool ctrl = key.Shift & vbCtrlMask;
  const long len = static_cast<long>(text_.size());
  const bool lines = multiLine_ && !ctrl;
  switch (key.KeyCode) {
    case vbKeyHome:
      MoveCaret(lines ? LineStart(text_, caret_) : 0, shift);
      break;
    case vbKeyEnd:
      MoveCaret(lines ? LineEnd(text_, caret_) : len, shift);
      break;
    case vbKeyLeft: {
      long p = caret_;
      if (!shift && SelLength() > 0)
        p = SelStart();
      else if (p > 0)
        p = LetterBefore(p);
      MoveCaret(p, shift);
      break;
    }
    case vbKeyRight: {
      long p = caret_;
      if (!shift && SelLength() > 0)
        p = SelStart() + SelLength();
      else if (p < len)
        p = LetterAfter(p);
      MoveCaret(p, shift);
      break;
    }
    case vbKeyUp:
    case vbKeyDown:
    case vbKeyPageUp:
    case vbKeyPageDown: {
      if (!multiLine_) break;
      bool down = key.KeyCode == vbKeyDown || key.KeyCode == vbKeyPageDown;
      long count = 1;
      if (key.KeyCode == vbKeyPageUp || key.KeyCode == vbKeyPageDown)
        count = std::max(1L, (Height() - 60) / kLineHeightTwips);
      long column = caret_ - LineStart(text_, caret_);
      long start = LineStart(text_, caret_);
      for (long i = 0; i < count; ++i) {
        long next = down ? NextLineStart(text_, start) : PrevLineStart(text_, start);
        if (next < 0) break;
        start = next;
      }
      MoveCaret(static_cast<long>(CutNotPast(text_, std::min(start + column, LineEnd(text_, start)))), shift);
      break;
    }
    case vbKeyDelete:
      if (shift) {
        CharAction(24);
      } else if (!locked_) {
        if (SelLength() == 0 && caret_ < len) {
          anchor_ = caret_;
          caret_ = LetterAfter(caret_);
        }
        if (SelLength() > 0) SelText("");
      }
      break;
    case vbKeyInsert:
      if (ctrl) CharAction(3);
      if (shift) CharAction(22);
      break;
    default:
      break;
  }
}

// What the edit control does with a typed character (Ctrl+C, Ctrl+V and Ctrl+X arrive as
// characters 3, 22 and 24, so a KeyPress handler can drop them).
void EditControl::CharAction(int ascii) {
  switch (ascii) {
    case 8:
      if (locked_) return;
      if (SelLength() == 0 && caret_ > 0) {
        anchor_ = caret_;
        caret_ = CharBefore(caret_);
      }
      if (SelLength() > 0) SelText("");
      return;
    case 3:
    case 24:
      if (SelLength() > 0) {
        // The clipboard may be held by another program; the box then does nothing.
        if (Try([&] { Clipboard().SetText(SelText()); })) return;
        if (ascii == 24 && !locked_) SelText("");
      }
      return;
    case 22: {
      std::string pasted;
      if (Try([&] { pasted = Clipboard().GetText(); })) return;
      UserReplaceSelection(pasted);
      return;
    }
    case 10:
    case 13:
      if (multiLine_) UserReplaceSelection("\r\n");
      return;
    default:
      if (TypesText(ascii))
        UserReplaceSelection(KeyAsciiText(ascii));
  }
}

void EditControl::UserSetValue(const std::string& value) {
  RequireReachable();
  if (!TakeFocus()) Refuse("the focus can't leave " + Parent().ActiveControl()->FullName());
  if (locked_) Refuse("it is locked");
  std::string v = value;
  // Cut as typing cuts: whole characters, each letter with its marks.
  if (maxLength_ > 0 && static_cast<long>(v.size()) > maxLength_) v.resize(CutWholeNotPast(v, static_cast<size_t>(maxLength_)));
  Text(v);
  anchor_ = caret_ = static_cast<long>(text_.size());
}

std::optional<std::string> EditControl::Property(std::string_view name) const {
  if (Is(name, "Text")) return text_;
  if (Is(name, "SelStart")) return std::to_string(SelStart());
  if (Is(name, "SelLength")) return std::to_string(SelLength());
  if (Is(name, "SelText")) return SelText();
  if (Is(name, "MaxLength")) return std::to_string(maxLength_);
  if (Is(name, "Locked")) return BoolText(locked_);
  if (Is(name, "MultiLine")) return BoolText(multiLine_);
  return Control::Property(name);
}

std::string EditControl::DescribeSelection() const {
  if (SelLength() == 0) return {};
  return " sel " + std::to_string(SelStart()) + "+" + std::to_string(SelLength());
}

// A password box does not let its text out through the clipboard.
void TextBox::CharAction(int ascii) {
  if (passwordChar_ && (ascii == 3 || ascii == 24)) return;
  EditControl::CharAction(ascii);
}

void TextBox::ScrollBars(int v) {
  if (v < vbSBNone || v > vbBoth) Raise(vbErrInvalidPropertyValue, FullName());
  scrollBars_ = v;
}

std::optional<std::string> TextBox::Property(std::string_view name) const {
  if (Is(name, "PasswordChar")) return passwordChar_ ? std::string(1, passwordChar_) : std::string();
  if (Is(name, "ScrollBars")) return std::to_string(scrollBars_);
  return EditControl::Property(name);
}

std::string TextBox::Describe() const {
  std::string shown = passwordChar_ ? std::string(text_.size(), passwordChar_) : text_;
  return Quote(shown) + DescribeSelection() + (locked_ ? " locked" : "");
}

// ---------------------------------------------------------------------------------------------
// Buttons

void CommandButton::Default(bool v) {
  if (v)
    for (Control* c : Parent().Controls())
      if (auto* b = dynamic_cast<CommandButton*>(c)) b->default_ = false;
  default_ = v;
}

void CommandButton::Cancel(bool v) {
  if (v)
    for (Control* c : Parent().Controls())
      if (auto* b = dynamic_cast<CommandButton*>(c)) b->cancel_ = false;
  cancel_ = v;
}

void CommandButton::Value(bool v) {
  if (v) Click();
}

// A click moves the focus to the button first; a Validate that keeps the focus away swallows
// the click, as in VB.
void CommandButton::UserClick() {
  RequireReachable();
  AccessKeyAction();
}

void CommandButton::AccessKeyAction() {
  DispatchScope scope;
  if (TakeFocus()) Click();
}

void CommandButton::CharAction(int ascii) {
  if (ascii == ' ') Click();
}

std::optional<std::string> CommandButton::Property(std::string_view name) const {
  if (Is(name, "Default")) return BoolText(default_);
  if (Is(name, "Cancel")) return BoolText(cancel_);
  if (Is(name, "Style")) return std::to_string(style_);
  if (Is(name, "Picture")) return picture_ ? picture_->Name : std::string();
  return CaptionControl::Property(name);
}

std::string CommandButton::Describe() const {
  return Quote(caption_) + (default_ ? " default" : "") + (cancel_ ? " cancel" : "");
}

void CheckBox::Value(int v) {
  if (v < vbUnchecked || v > vbGrayed) Raise(vbErrInvalidPropertyValue, FullName());
  if (v == value_) return;
  value_ = v;
  Click();
}

void CheckBox::UserClick() {
  RequireReachable();
  DispatchScope scope;
  if (TakeFocus()) Value(value_ == vbChecked ? vbUnchecked : vbChecked);
}

void CheckBox::UserSetValue(const std::string& value) {
  int v = 0;
  if (Is(value, "2") || Is(value, "grayed"))
    v = vbGrayed;
  else
    v = ParseBool(value) ? vbChecked : vbUnchecked;
  RequireReachable();
  DispatchScope scope;
  if (TakeFocus()) Value(v);
}

void CheckBox::CharAction(int ascii) {
  if (ascii == ' ') Value(value_ == vbChecked ? vbUnchecked : vbChecked);
}

std::optional<std::string> CheckBox::Property(std::string_view name) const {
  if (Is(name, "Value")) return std::to_string(value_);
  return CaptionControl::Property(name);
}

std::string CheckBox::Describe() const {
  static const char* const kBoxes[] = {"[ ] ", "[x] ", "[-] "};
  return kBoxes[value_] + Quote(caption_);
}

void OptionButton::Value(bool v) {
  if (!v) {
    value_ = false;
    return;
  }
  for (Control* c : Parent().Controls())
    if (auto* o = dynamic_cast<OptionButton*>(c); o && o != this && o->Container() == Container()) o->value_ = false;
  value_ = true;
  Click();
}

void OptionButton::UserClick() {
  RequireReachable();
  DispatchScope scope;
  if (TakeFocus()) Value(true);
}

void OptionButton::UserSetValue(const std::string& value) {
  if (!ParseBool(value)) Refuse("an option button is cleared by choosing another of its group");
  UserClick();
}

std::optional<std::string> OptionButton::Property(std::string_view name) const {
  if (Is(name, "Value")) return BoolText(value_);
  return CaptionControl::Property(name);
}

std::string OptionButton::Describe() const { return (value_ ? "(o) " : "( ) ") + Quote(caption_); }

// ---------------------------------------------------------------------------------------------

std::string Frame::Describe() const { return Quote(caption_); }

void PictureBox::UserClick() {
  RequireReachable();
  Click();
}

std::optional<std::string> PictureBox::Property(std::string_view name) const {
  if (Is(name, "Picture")) return picture_ ? picture_->Name : std::string();
  if (Is(name, "AutoRedraw")) return BoolText(autoRedraw_);
  if (Is(name, "ScaleWidth")) return std::to_string(ScaleWidth());
  if (Is(name, "ScaleHeight")) return std::to_string(ScaleHeight());
  return Control::Property(name);
}

void Image::UserClick() {
  RequireReachable();
  Click();
}

std::optional<std::string> Image::Property(std::string_view name) const {
  if (Is(name, "Picture")) return picture_ ? picture_->Name : std::string();
  if (Is(name, "Stretch")) return BoolText(stretch_);
  return Control::Property(name);
}

// ---------------------------------------------------------------------------------------------

TimerControl::~TimerControl() {
  if (id_) StopTimer(id_);
}

void TimerControl::Interval(long v) {
  if (v < 0 || v > 65535) Raise(vbErrInvalidPropertyValue, FullName());
  interval_ = v;
  Restart();
}

void TimerControl::Enabled(bool v) {
  Control::Enabled(v);
  Restart();
}

void TimerControl::Restart() {
  if (id_) StopTimer(id_);
  id_ = 0;
  if (Control::Enabled() && interval_ > 0 && Parent().Loaded()) id_ = StartTimer(interval_, [this] { Timer(); });
}

void TimerControl::FormLoaded() { Restart(); }

void TimerControl::FormUnloading() {
  if (id_) StopTimer(id_);
  id_ = 0;
}

std::optional<std::string> TimerControl::Property(std::string_view name) const {
  if (Is(name, "Interval")) return std::to_string(interval_);
  return Control::Property(name);
}

// ---------------------------------------------------------------------------------------------

bool Menu::Available() const {
  for (const Control* c = this; c; c = c->Container())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

void Menu::UserClick() {
  if (!Parent().Loaded() || !Parent().Visible()) Refuse("its form is not showing");
  if (IsSeparator()) Refuse("it is a separator");
  if (!Available()) Refuse("it is hidden or disabled");
  Click();
}

std::optional<std::string> Menu::Property(std::string_view name) const {
  if (Is(name, "Checked")) return BoolText(checked_);
  if (Is(name, "Shortcut")) return shortcut_;
  return CaptionControl::Property(name);
}

// ---------------------------------------------------------------------------------------------

void ProgressBar::Min(double v) {
  if (v >= max_) Raise(vbErrInvalidPropertyValue, FullName());
  min_ = v;
  value_ = std::max(value_, min_);
}

void ProgressBar::Max(double v) {
  if (v <= min_) Raise(vbErrInvalidPropertyValue, FullName());
  max_ = v;
  value_ = std::min(value_, max_);
  NoteDisplayed(*this);
}

void ProgressBar::Value(double v) {
  if (v < min_ || v > max_) Raise(vbErrInvalidPropertyValue, FullName());
  value_ = v;
  NoteDisplayed(*this);
}

void ProgressBar::UserSetValue(const std::string& value) { Value(ParseNumber(value)); }

std::optional<std::string> ProgressBar::Property(std::string_view name) const {
  if (Is(name, "Min")) return NumText(min_);
  if (Is(name, "Max")) return NumText(max_);
  if (Is(name, "Value")) return NumText(value_);
  return Control::Property(name);
}

std::string ProgressBar::Describe() const { return NumText(value_) + " of " + NumText(min_) + ".." + NumText(max_); }

StatusBar::StatusBar(Form* form, std::string name, Placement placement) : Control(form, std::move(name), placement) {}

Panel& StatusBar::PanelsCollection::Add(int index, std::string key, std::string text) {
  Panel& p = Insert(index, std::move(key), std::make_unique<Panel>());
  p.Text = std::move(text);
  return p;
}

std::optional<std::string> StatusBar::Property(std::string_view name) const {
  if (Is(name, "SimpleText")) return simpleText_;
  if (Is(name, "Style")) return std::to_string(style_);
  if (Is(name, "Panels.Count")) return std::to_string(panels_.Count());
  std::string arg, rest;
  if (MatchIndexed(name, "Panels", arg, rest)) {
    Panel* p = panels_.Find(arg);
    if (!p && !arg.empty() && std::isdigit(static_cast<unsigned char>(arg[0])))
      p = &panels_.Item(ParseIndex(arg));
    if (!p) return std::nullopt;
    if (rest.empty() || Is(rest, "Text")) return p->Text;
    if (Is(rest, "Key")) return p->Key();
    if (Is(rest, "Width")) return std::to_string(p->Width);
    return std::nullopt;
  }
  return Control::Property(name);
}

std::string StatusBar::Describe() const {
  if (style_ == 1) return Quote(simpleText_);
  std::string out;
  for (const auto& p : panels_) {
    if (!out.empty()) out += " | ";
    out += Quote(p->Text);
  }
  return out;
}

}  // namespace vb
