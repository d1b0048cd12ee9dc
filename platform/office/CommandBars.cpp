/*
 * Builds the IDE's bars and menus in memory and lets callers add to, look up, change and delete
 * from that tree. A collection owns its bars, a bar owns its controls, and a popup owns a further
 * bar; the links back up are weak, so no ownership cycle forms. CreateIdeBars fills the tree at
 * the start, and Add then checks its arguments, counts down a shared failure switch, and only
 * after that links in the new object. Delete unlinks an object and marks it and what lies under
 * it, so a reference still held raises E_FAIL through CheckAlive.
 */
#include "office/CommandBars.h"

#include <algorithm>
#include <cctype>

#include "vbrt/errors/VbError.h"
#include "vbrt/text/Text.h"

namespace office {

namespace detail {

// What every bar and control of one IDE shares: the collection (for Index and Delete) and the
// test switch that makes Add calls fail.
struct BarsState {
  // Not owned. It turns null when the collection is destroyed, after which Index gives 0 and
  // Delete only marks the bar.
  CommandBars* bars = nullptr;
  // Adds still to be refused; at zero they go through.
  int failAdds = 0;
};

}  // namespace detail

namespace {

// The object name serves both as the error's source and inside its text, as in "Method 'Delete' of
// object 'CommandBar' failed".
[[noreturn]] void MethodFailed(const char* member, const char* object) {
  vb::Raise(E_FAIL_NUMBER, object, std::string("Method '") + member + "' of object '" + object + "' failed");
}

[[noreturn]] void InvalidArgument(const char* object, const std::string& what) {
  vb::Raise(vb::vbErrInvalidProcedureCall, object, what);
}

// Both Add methods call this after their argument checks and before they create anything, so a
// refused argument uses up no failure and a failed Add leaves the lists as they were. With
// failAdds at 2, two valid Adds raise and the third succeeds.
void CountAdd(detail::BarsState& state, const char* object) {
  if (state.failAdds > 0) {
    --state.failAdds;
    MethodFailed("Add", object);
  }
}

// The IDE's own bars, in index order. Popup bars of the menu bar come after the context menus, so
// the context menus keep the indexes the add-in addresses them by, and a name lookup finds a
// toolbar before a menu of the same name.
struct BuiltInBar {
  const char* name;
  int type;
  int position;
  bool visible;
};

// A row's place here is the bar's index: "Code Window" is the fifteenth row, so Item(15) returns
// it. A row inserted or removed shifts the indexes after it. The menu bar has to stay first, since
// CreateIdeBars and ActiveMenuBar take the front of the list.
constexpr BuiltInBar kIdeBars[] = {
    {"Menu Bar", msoBarTypeMenuBar, msoBarTop, true},
    {"Standard", msoBarTypeNormal, msoBarTop, true},
    {"Edit", msoBarTypeNormal, msoBarTop, false},
    {"Debug", msoBarTypeNormal, msoBarTop, false},
    {"Form Editor", msoBarTypeNormal, msoBarTop, false},
    {"Toolbox", msoBarTypeNormal, msoBarLeft, false},
    {"Context Menu 7", msoBarTypePopup, msoBarPopup, false},
    {"Context Menu 8", msoBarTypePopup, msoBarPopup, false},
    {"Context Menu 9", msoBarTypePopup, msoBarPopup, false},
    {"Context Menu 10", msoBarTypePopup, msoBarPopup, false},
    {"Context Menu 11", msoBarTypePopup, msoBarPopup, false},
    {"Context Menu 12", msoBarTypePopup, msoBarPopup, false},
    {"Context Menu 13", msoBarTypePopup, msoBarPopup, false},
    {"Context Menu 14", msoBarTypePopup, msoBarPopup, false},
    {"Code Window", msoBarTypePopup, msoBarPopup, false},
    {"Context Menu 16", msoBarTypePopup, msoBarPopup, false},
    {"Context Menu 17", msoBarTypePopup, msoBarPopup, false},
    {"Immediate Window", msoBarTypePopup, msoBarPopup, false},
    {"Context Menu 19", msoBarTypePopup, msoBarPopup, false},
    {"Context Menu 20", msoBarTypePopup, msoBarPopup, false},
    {"Form Designer", msoBarTypePopup, msoBarPopup, false},
    {"Context Menu 22", msoBarTypePopup, msoBarPopup, false},
    {"Context Menu 23", msoBarTypePopup, msoBarPopup, false},
    {"Context Menu 24", msoBarTypePopup, msoBarPopup, false},
    {"Context Menu 25", msoBarTypePopup, msoBarPopup, false},
    {"Context Menu 26", msoBarTypePopup, msoBarPopup, false},
    {"Context Menu 27", msoBarTypePopup, msoBarPopup, false},
    {"Context Menu 28", msoBarTypePopup, msoBarPopup, false},
    {"Context Menu 29", msoBarTypePopup, msoBarPopup, false},
    {"Project Window Project", msoBarTypePopup, msoBarPopup, false},
    {"Project Window Form", msoBarTypePopup, msoBarPopup, false},
    {"Project Window Module", msoBarTypePopup, msoBarPopup, false},
};

// The menu bar's popups: caption, and the built-in items they already hold (add-ins append after).
struct BuiltInMenu {
  const char* caption;
  std::vector<const char*> items;
};

// The order sets both ids and indexes. The 32 bars above come first, so the File menu's bar gets
// index 33 and the Add-Ins menu's, eleventh here, gets 43.
const BuiltInMenu kIdeMenus[] = {
    {"&File", {}},   {"&Edit", {}},    {"&View", {}},  {"&Project", {}},
    {"F&ormat", {}}, {"&Debug", {}},   {"&Run", {}},   {"&Query", {}},
    {"D&iagram", {}}, {"&Tools", {}},  {"&Add-Ins", {"&Add-In Manager..."}},
    {"&Window", {}}, {"&Help", {}},
};

// Built-in controls carry ids of their own; any number above the custom id serves.
constexpr long kFirstBuiltInId = 30000;

}  // namespace

std::string StripAccessKey(std::string_view caption) {
  std::string out;
  out.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // A pair is used up together, so "Save && &Close" becomes "Save & Close". Running the result
      // through again would drop the remaining "&" as well, so strip a caption once only.
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      // A single mark is dropped, one at the very end of the caption included.
      continue;
    }
    out += caption[i];
  }
  return out;
}

// ---- CommandBarControls ----

long CommandBarControls::Count() const {
  // The list is a member of its bar and reaches it by reference, so whoever keeps a
  // CommandBarControls& must also keep the bar, or the popup that owns it. Errors for a deleted
  // bar name CommandBar as their object.
  bar_.CheckAlive("Count");
  return static_cast<long>(items_.size());
}

CommandBarControlRef CommandBarControls::Item(long index) const {
  bar_.CheckAlive("Item");
  if (index < 1 || index > static_cast<long>(items_.size()))
    InvalidArgument("CommandBarControls", "There is no control number " + std::to_string(index) + " on " + bar_.name_);
  return items_[index - 1];
}

CommandBarControlRef CommandBarControls::Item(std::string_view caption) const {
  bar_.CheckAlive("Item");
  // Both sides are stripped, so "Close" finds "&Close". An ampersand that shows has to be passed
  // doubled, as it is set in the caption. The first match in bar order wins.
  std::string wanted = StripAccessKey(caption);
  for (const auto& c : items_)
    if (vb::IEquals(StripAccessKey(c->caption_), wanted)) return c;
  InvalidArgument("CommandBarControls", "There is no control \"" + std::string(caption) + "\" on " + bar_.name_);
}

CommandBarControlRef CommandBarControls::Add(int type, long id, const std::string& parameter, long before,
                                             bool temporary) {
  bar_.CheckAlive("Add");
  if (type != msoControlButton && type != msoControlPopup)
    InvalidArgument("CommandBarControls", "Control type " + std::to_string(type) + " cannot be added");
  if (id < msoCustomControlId) InvalidArgument("CommandBarControls", "Invalid control id " + std::to_string(id));
  // Count + 1 is allowed and means the end, as 0 does: with three controls, 4 is accepted and 5 is
  // refused.
  if (before < 0 || before > static_cast<long>(items_.size()) + 1)
    InvalidArgument("CommandBarControls", "Invalid position " + std::to_string(before));
  CountAdd(*bar_.state_, "CommandBarControls");

  CommandBarControlRef control;
  // The constructors are private and open to this class as a friend, which std::make_shared could
  // not use; hence the plain new.
  if (type == msoControlPopup)
    control.reset(new CommandBarPopup(bar_.state_, id, false, temporary));
  else
    control.reset(new CommandBarButton(bar_.state_, type, id, false, temporary));
  control->parameter_ = parameter;
  // The bar owns the control, so the control refers back weakly; a strong reference would keep
  // both alive for good.
  control->parent_ = bar_.weak_from_this();
  // This link can't be made in the popup's constructor, because no shared_ptr owns the popup until
  // the reset above. ParentPopup, the upward walk in Click and the refusal in CommandBar::Delete
  // depend on it.
  if (auto* popup = dynamic_cast<CommandBarPopup*>(control.get())) popup->bar_->parentPopup_ = control;
  // Position 1 gives begin() and so goes in front; position Count + 1 gives end().
  auto at = before == 0 ? items_.end() : items_.begin() + (before - 1);
  items_.insert(at, control);
  return control;
}

// ---- CommandBar ----

CommandBar::CommandBar(std::shared_ptr<detail::BarsState> state, std::string name, int type, int position,
                       bool builtIn, bool temporary)
    : state_(std::move(state)),
      name_(std::move(name)),
      type_(type),
      position_(position),
      builtIn_(builtIn),
      temporary_(temporary) {}

void CommandBar::CheckAlive(const char* member) const {
  if (deleted_) MethodFailed(member, "CommandBar");
}

std::string CommandBar::Name() const {
  CheckAlive("Name");
  return name_;
}

// Counted afresh on each call, so the number drops when a bar earlier in the collection is
// deleted. The bars of the built-in menus are members too and have an index.
long CommandBar::Index() const {
  CheckAlive("Index");
  if (!state_->bars) return 0;
  long i = 1;
  for (const auto& b : *state_->bars) {
    if (b.get() == this) return i;
    ++i;
  }
  return 0;
}

int CommandBar::Type() const {
  CheckAlive("Type");
  return type_;
}

bool CommandBar::BuiltIn() const {
  CheckAlive("BuiltIn");
  return builtIn_;
}

CommandBarControls& CommandBar::Controls() {
  CheckAlive("Controls");
  return controls_;
}

int CommandBar::Position() const {
  CheckAlive("Position");
  return position_;
}

void CommandBar::Position(int position) {
  CheckAlive("Position");
  // The type is tested before the range, so a menu bar or popup bar raises E_FAIL even for a
  // position that would be valid on a toolbar.
  if (type_ != msoBarTypeNormal) MethodFailed("Position", "CommandBar");
  if (position < msoBarLeft || position > msoBarFloating)
    InvalidArgument("CommandBar", "Invalid bar position " + std::to_string(position));
  position_ = position;
}

long CommandBar::RowIndex() const {
  CheckAlive("RowIndex");
  return rowIndex_;
}

// The value is stored as given: msoBarRowLast reads back as -1, not as the number of a row.
void CommandBar::RowIndex(long rowIndex) {
  CheckAlive("RowIndex");
  rowIndex_ = rowIndex;
}

long CommandBar::Left() const {
  CheckAlive("Left");
  return left_;
}

void CommandBar::Left(long left) {
  CheckAlive("Left");
  left_ = left;
}

long CommandBar::Top() const {
  CheckAlive("Top");
  return top_;
}

void CommandBar::Top(long top) {
  CheckAlive("Top");
  top_ = top;
}

// The bar's own flag only. Whether a person can reach the bar's controls also depends on the
// levels above, which Click checks.
bool CommandBar::Visible() const {
  CheckAlive("Visible");
  return visible_;
}

void CommandBar::Visible(bool visible) {
  CheckAlive("Visible");
  visible_ = visible;
}

bool CommandBar::Enabled() const {
  CheckAlive("Enabled");
  return enabled_;
}

void CommandBar::Enabled(bool enabled) {
  CheckAlive("Enabled");
  enabled_ = enabled;
}

// Remove drops the collection's reference before MarkDeleted runs on this bar, so the caller has
// to hold one of its own throughout the call.
void CommandBar::Delete() {
  CheckAlive("Delete");
  // A popup's bar goes with its popup; the IDE's own bars stay.
  if (builtIn_ || !parentPopup_.expired()) MethodFailed("Delete", "CommandBar");
  if (state_->bars) state_->bars->Remove(*this);
  MarkDeleted();
}

// Goes down the tree: a popup among the controls marks its own bar, which marks that bar's
// controls in turn. The controls are marked before the list is cleared, as clearing may destroy
// those that nobody else holds.
void CommandBar::MarkDeleted() {
  deleted_ = true;
  for (auto& c : controls_.items_) c->MarkDeleted();
  controls_.items_.clear();
}

// ---- CommandBarControl ----

CommandBarControl::CommandBarControl(std::shared_ptr<detail::BarsState> state, int type, long id, bool builtIn,
                                     bool temporary)
    : state_(std::move(state)), type_(type), id_(id), builtIn_(builtIn), temporary_(temporary) {}

void CommandBarControl::CheckAlive(const char* member) const {
  if (deleted_) MethodFailed(member, "CommandBarControl");
}

void CommandBarControl::NotSupported() const { vb::Raise(vb::vbErrMethodNotSupported, "CommandBarControl"); }

int CommandBarControl::Type() const {
  CheckAlive("Type");
  return type_;
}

long CommandBarControl::Id() const {
  CheckAlive("Id");
  return id_;
}

bool CommandBarControl::BuiltIn() const {
  CheckAlive("BuiltIn");
  return builtIn_;
}

// Returned as it was set, access-key marks included; the lookups strip them from a copy.
std::string CommandBarControl::Caption() const {
  CheckAlive("Caption");
  return caption_;
}

void CommandBarControl::Caption(std::string caption) {
  CheckAlive("Caption");
  caption_ = std::move(caption);
}

std::string CommandBarControl::TooltipText() const {
  CheckAlive("TooltipText");
  return tooltip_;
}

void CommandBarControl::TooltipText(std::string text) {
  CheckAlive("TooltipText");
  tooltip_ = std::move(text);
}

bool CommandBarControl::BeginGroup() const {
  CheckAlive("BeginGroup");
  return beginGroup_;
}

void CommandBarControl::BeginGroup(bool beginGroup) {
  CheckAlive("BeginGroup");
  beginGroup_ = beginGroup;
}

bool CommandBarControl::Enabled() const {
  CheckAlive("Enabled");
  return enabled_;
}

void CommandBarControl::Enabled(bool enabled) {
  CheckAlive("Enabled");
  enabled_ = enabled;
}

bool CommandBarControl::Visible() const {
  CheckAlive("Visible");
  return visible_;
}

void CommandBarControl::Visible(bool visible) {
  CheckAlive("Visible");
  visible_ = visible;
}

std::string CommandBarControl::Tag() const {
  CheckAlive("Tag");
  return tag_;
}

void CommandBarControl::Tag(std::string tag) {
  CheckAlive("Tag");
  tag_ = std::move(tag);
}

std::string CommandBarControl::OnAction() const {
  CheckAlive("OnAction");
  return onAction_;
}

void CommandBarControl::OnAction(std::string action) {
  CheckAlive("OnAction");
  onAction_ = std::move(action);
}

std::string CommandBarControl::Parameter() const {
  CheckAlive("Parameter");
  return parameter_;
}

void CommandBarControl::Parameter(std::string parameter) {
  CheckAlive("Parameter");
  parameter_ = std::move(parameter);
}

bool CommandBarControl::Temporary() const {
  CheckAlive("Temporary");
  return temporary_;
}

// Found by identity, not by caption, so controls with equal captions keep distinct positions. The
// result is 0 once the bar itself has been destroyed.
long CommandBarControl::Index() const {
  CheckAlive("Index");
  auto bar = parent_.lock();
  if (!bar) return 0;
  const auto& items = bar->controls_.items_;
  auto it = std::find_if(items.begin(), items.end(), [this](const auto& c) { return c.get() == this; });
  return it == items.end() ? 0 : static_cast<long>(it - items.begin()) + 1;
}

// Null when the bar no longer exists; Click reports that as a command on no bar.
std::shared_ptr<office::CommandBar> CommandBarControl::Parent() const {
  CheckAlive("Parent");
  return parent_.lock();
}

// The argument is ignored, and the control goes at once either way. The caller must hold its own
// reference, since the erase drops the bar's. The erase also invalidates iterators into the bar's
// controls, so a loop that deletes should not run directly over begin() and end().
void CommandBarControl::Delete(bool) {
  CheckAlive("Delete");
  if (auto bar = parent_.lock()) {
    auto& items = bar->controls_.items_;
    items.erase(std::remove_if(items.begin(), items.end(), [this](const auto& c) { return c.get() == this; }),
                items.end());
  }
  MarkDeleted();
}

// Only the flag changes here. A bound event source stays attached, but its RaiseClick returns
// false for a deleted control. CommandBarPopup extends this to its bar.
void CommandBarControl::MarkDeleted() { deleted_ = true; }

// These defaults answer for the kind that has no override: the first four for a popup,
// CommandBar() for a button. NotSupported never returns, so no value is needed.
int CommandBarControl::Style() const { NotSupported(); }
void CommandBarControl::Style(int) { NotSupported(); }
void CommandBarControl::PasteFace() { NotSupported(); }
vb::PictureRef CommandBarControl::Face() const { NotSupported(); }
std::shared_ptr<office::CommandBar> CommandBarControl::CommandBar() const { NotSupported(); }

// ---- CommandBarButton ----

int CommandBarButton::Style() const {
  CheckAlive("Style");
  return style_;
}

void CommandBarButton::Style(int style) {
  CheckAlive("Style");
  if (style < msoButtonAutomatic || style > msoButtonIconAndCaption)
    InvalidArgument("CommandBarButton", "Invalid button style " + std::to_string(style));
  style_ = style;
}

void CommandBarButton::PasteFace() {
  CheckAlive("PasteFace");
  // Fetched into a local first, so a clipboard without a picture raises and leaves the earlier
  // face in place.
  vb::PictureRef picture = vb::Clipboard().GetData(vb::vbCFBitmap);
  if (!picture) MethodFailed("PasteFace", "CommandBarButton");
  face_ = std::move(picture);
}

vb::PictureRef CommandBarButton::Face() const {
  CheckAlive("Face");
  return face_;
}

// ---- CommandBarPopup ----

CommandBarPopup::CommandBarPopup(std::shared_ptr<detail::BarsState> state, long id, bool builtIn, bool temporary)
    : CommandBarControl(state, msoControlPopup, id, builtIn, temporary),
      bar_(new office::CommandBar(state, {}, msoBarTypePopup, msoBarPopup, builtIn, temporary)) {}

std::shared_ptr<office::CommandBar> CommandBarPopup::CommandBar() const {
  CheckAlive("CommandBar");
  return bar_;
}

// The popup's own check covers the bar as well: MarkDeleted marks the two together, and the bar
// refuses a Delete of its own while its popup exists.
CommandBarControls& CommandBarPopup::Controls() const {
  CheckAlive("Controls");
  return bar_->controls_;
}

// Virtual, so a popup takes its bar and controls along both when it is deleted itself and when the
// bar that holds it is.
void CommandBarPopup::MarkDeleted() {
  CommandBarControl::MarkDeleted();
  bar_->MarkDeleted();
}

// ---- CommandBars ----

CommandBars::CommandBars() : state_(std::make_shared<detail::BarsState>()) { state_->bars = this; }

// Bars and controls the add-in still holds outlive the collection; they then belong to none.
CommandBars::~CommandBars() { state_->bars = nullptr; }

std::shared_ptr<CommandBars> CommandBars::CreateIdeBars() {
  std::shared_ptr<CommandBars> bars(new CommandBars());
  for (const auto& b : kIdeBars) {
    // AddBar rather than Add, which makes bars that are not built in and would be subject to the
    // failure switch.
    auto bar = bars->AddBar(b.name, b.type, b.position, true, false);
    bar->visible_ = b.visible;
  }
  auto menuBar = bars->bars_.front();
  // Ids run on through menus and their items alike: File gets 30000, Add-Ins 30010, its one item
  // 30011 and Window 30012.
  long id = kFirstBuiltInId;
  for (const auto& m : kIdeMenus) {
    auto popup = std::shared_ptr<CommandBarPopup>(new CommandBarPopup(bars->state_, id++, true, false));
    popup->caption_ = m.caption;
    popup->parent_ = menuBar;
    // The name is the caption without its mark, "F&ormat" giving "Format", because the lookup by
    // name strips nothing.
    popup->bar_->name_ = StripAccessKey(m.caption);
    popup->bar_->parentPopup_ = popup;
    menuBar->controls_.items_.push_back(popup);
    // The menus' own bars are members of the collection, so the add-in finds "Add-Ins" and
    // "Window" by name, as the IDE lets it.
    bars->bars_.push_back(popup->bar_);
    for (const char* item : m.items) {
      CommandBarControlRef button(new CommandBarButton(bars->state_, msoControlButton, id++, true, false));
      button->caption_ = item;
      button->parent_ = popup->bar_;
      popup->bar_->controls_.items_.push_back(button);
    }
  }
  return bars;
}

// Makes no checks; a caller that needs a unique name or a valid position must test for them first.
CommandBarRef CommandBars::AddBar(std::string name, int type, int position, bool builtIn, bool temporary) {
  CommandBarRef bar(new CommandBar(state_, std::move(name), type, position, builtIn, temporary));
  bars_.push_back(bar);
  return bar;
}

long CommandBars::Count() const { return static_cast<long>(bars_.size()); }

CommandBarRef CommandBars::Item(long index) const {
  if (index < 1 || index > Count())
    InvalidArgument("CommandBars", "There is no command bar number " + std::to_string(index));
  return bars_[index - 1];
}

// The first match wins, so "Edit" gives the toolbar at index 3 and not the menu of that name
// further on. The name is compared as it stands: "&File" does not find "File".
CommandBarRef CommandBars::Item(std::string_view name) const {
  for (const auto& b : bars_)
    if (vb::IEquals(b->name_, name)) return b;
  InvalidArgument("CommandBars", "There is no command bar \"" + std::string(name) + "\"");
}

CommandBarRef CommandBars::Add(std::string name, int position, bool menuBar, bool temporary) {
  if (position < msoBarLeft || position > msoBarMenuBar)
    InvalidArgument("CommandBars", "Invalid bar position " + std::to_string(position));
  if (name.empty()) {
    // The counter only goes up, so the number of a deleted bar is not used again. Names already
    // taken are skipped: if a bar is called "Custom 1", the first unnamed one becomes "Custom 2".
    do name = "Custom " + std::to_string(++customCount_);
    while (Find(name));
  } else {
    // Compared by hand because Find reads digits as an index: with it, a new bar named "3" would
    // clash with the third bar. Menu names such as "Window" count as taken too.
    for (const auto& b : bars_)
      if (vb::IEquals(b->name_, name)) InvalidArgument("CommandBars", "A command bar \"" + name + "\" already exists");
  }
  CountAdd(*state_, "CommandBars");
  // The menuBar flag outranks the position: with msoBarFloating it gives a menu bar, which the
  // next line puts at msoBarMenuBar. Without the flag, msoBarPopup gives a context menu.
  int type = menuBar ? msoBarTypeMenuBar : (position == msoBarPopup ? msoBarTypePopup : msoBarTypeNormal);
  if (menuBar && position != msoBarPopup) position = msoBarMenuBar;
  // The new bar starts hidden, and Click refuses its controls until Visible(true), unless it is a
  // context menu.
  return AddBar(std::move(name), type, position, false, temporary);
}

// The list is never empty here: the built-in menu bar goes in first and refuses Delete, and later
// bars are appended. A menu bar added afterwards therefore doesn't become the active one.
CommandBarRef CommandBars::ActiveMenuBar() const { return bars_.front(); }

// Replaces what is left of an earlier count; 0 switches the failures off.
void CommandBars::FailNextAdds(int calls) { state_->failAdds = calls; }

CommandBarRef CommandBars::Find(std::string_view nameOrIndex) const {
  // The empty text is kept out because all_of is true for it and std::stol would throw. The cast
  // is needed as std::isdigit is undefined for negative char values.
  if (!nameOrIndex.empty() &&
      std::all_of(nameOrIndex.begin(), nameOrIndex.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    // Nine digits fit a 32-bit long; anything longer becomes 0, which is no index, instead of
    // making std::stol throw. Text in digits is not tried as a name afterwards.
    long index = nameOrIndex.size() > 9 ? 0 : std::stol(std::string(nameOrIndex));
    return index >= 1 && index <= Count() ? bars_[index - 1] : nullptr;
  }
  for (const auto& b : bars_)
    if (vb::IEquals(b->name_, nameOrIndex)) return b;
  return nullptr;
}

// Only takes the bar out of the list; marking it deleted is left to CommandBar::Delete.
void CommandBars::Remove(const CommandBar& bar) {
  bars_.erase(std::remove_if(bars_.begin(), bars_.end(), [&](const auto& b) { return b.get() == &bar; }), bars_.end());
}

// ---- finding controls the way a person names them ----

namespace {

// A person may write the caption as it shows ("Save & Close") or as it is set ("Save && &Close").
bool ReadsAs(const std::string& caption, std::string_view text, const std::string& textStripped) {
  // Without this, an empty text or a lone "&" would match a control that has no caption.
  if (caption.empty()) return false;
  std::string shown = StripAccessKey(caption);
  // For the caption "Save && &Close", shown as "Save & Close", the text "Save & Close" matches as
  // written, though stripping would take its "&" away; "Save && Close" matches only once stripped.
  return vb::IEquals(shown, text) || vb::IEquals(shown, textStripped);
}

}  // namespace

// A deleted bar gives nullptr here, where Item would raise. Hidden and disabled controls are found
// as well; Click is what refuses them.
CommandBarControlRef FindControl(const CommandBar& bar, std::string_view text) {
  if (bar.IsDeleted()) return nullptr;
  std::string stripped = StripAccessKey(text);
  // Caption and tooltip are tried together for each control, so an earlier button's tooltip wins
  // over a later control's caption.
  for (const auto& c : bar.controls_.items_)
    if (ReadsAs(c->caption_, text, stripped) || (c->type_ == msoControlButton && ReadsAs(c->tooltip_, text, stripped)))
      return c;
  return nullptr;
}

// On the menu bar, "Add-Ins" then "Add-In Manager..." finds the popup, steps into its bar and
// returns the button there. An empty list gives nullptr.
CommandBarControlRef FindControlPath(const CommandBar& bar, const std::vector<std::string>& texts) {
  const CommandBar* level = &bar;
  CommandBarControlRef found;
  for (size_t i = 0; i < texts.size(); ++i) {
    found = FindControl(*level, texts[i]);
    if (!found) return nullptr;
    // The last text may name a popup, which is returned itself; only the levels before it have to
    // be popups.
    if (i + 1 < texts.size()) {
      auto* popup = dynamic_cast<CommandBarPopup*>(found.get());
      if (!popup) return nullptr;
      // A plain pointer is enough although found is overwritten next: the popup stays in its
      // parent's list, and it owns this bar.
      level = popup->bar_.get();
    }
  }
  return found;
}

}  // namespace office
