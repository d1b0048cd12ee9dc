/*
 * Keeps a tabbed control's pages as a list of captions and the index of the current one, which
 * stays inside the list because there is always at least one page. Code, access keys and a
 * person's pick all change page through Tab(int), which raises Click; the last two need TakeFocus
 * to succeed first.
 */
#include "forms/Tabs.h"

#include "forms/Form.h"
#include "forms/KeyedItems.h"
#include "forms/NoItem.h"
#include "vbrt/text/Text.h"

namespace vb {

namespace {

std::string WithoutAmpersands(std::string_view caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    // The character after an ampersand is kept as it is, and a trailing ampersand stays: "Save &&
    // E&xit" gives "Save & Exit".
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

}  // namespace

TabControl::TabControl(Form* form, std::string name, Placement placement)
    : Control(form, std::move(name), placement), captions_{"Tab 0"} {}

void TabControl::CheckIndex(int index) const {
  if (index < 0 || index >= Tabs()) Raise(vbErrInvalidPropertyValue, FullName());
}

void TabControl::Tab(int v) {
  CheckIndex(v);
  int previous = tab_;
  // Set before Click is raised, so a handler reading Tab() already sees the new page.
  tab_ = v;
  Click(previous);
}

void TabControl::Tabs(int count) {
  if (count < 1) Raise(vbErrInvalidPropertyValue, FullName());
  while (Tabs() < count) captions_.push_back("Tab " + std::to_string(Tabs()));
  captions_.resize(static_cast<size_t>(count));
  // Losing the current page selects the last one left without raising Click: with page 4 current,
  // Tabs(3) leaves page 2.
  if (tab_ >= count) tab_ = count - 1;
}

const std::string& TabControl::TabCaption(int index) const {
  CheckIndex(index);
  return captions_[index];
}

void TabControl::TabCaption(int index, std::string caption) {
  CheckIndex(index);
  captions_[index] = std::move(caption);
}

bool TabControl::HandleAccessKey(char letter) {
  for (int i = 0; i < Tabs(); ++i)
    if (letter && AccessKeyOf(captions_[i]) == letter) {
      DispatchScope scope;
      if (TakeFocus()) Tab(i);
      // The first page with the letter uses up the key even when focus is refused.
      return true;
    }
  return false;
}

void TabControl::UserPick(const std::string& key) {
  int page = -1;
  for (int i = 0; i < Tabs(); ++i)
    if (IEquals(WithoutAmpersands(captions_[i]), key) || IEquals(captions_[i], key)) page = i;
  // Captions win over numbers: a page captioned "2" is picked before page 2. Among equal captions
  // the last is taken.
  if (page < 0 && AllDigits(key)) page = DigitsIndex(key);
  if (page < 0 || page >= Tabs()) {
    std::vector<std::string> tabs;
    for (const std::string& caption : captions_) tabs.push_back(WithoutAmpersands(caption));
    Refuse(NoneNamed("tab", key, tabs, "it has none") +
           (tabs.empty() ? std::string() : ", or their numbers 0 to " + std::to_string(Tabs() - 1)));
  }
  RequireReachable();
  DispatchScope scope;
  if (TakeFocus()) Tab(page);
}

std::optional<std::string> TabControl::Property(std::string_view name) const {
  if (IEquals(name, "Tab")) return std::to_string(tab_);
  if (IEquals(name, "Tabs")) return std::to_string(Tabs());
  if (IEquals(name, "Caption")) return captions_[tab_];
  std::string arg, rest;
  if (MatchIndexed(name, "TabCaption", arg, rest)) return TabCaption(ParseIndex(arg));
  return Control::Property(name);
}

std::string TabControl::Describe() const {
  return "tab " + std::to_string(tab_) + " " + Quote(captions_[tab_]) + " of " + std::to_string(Tabs());
}

}  // namespace vb
