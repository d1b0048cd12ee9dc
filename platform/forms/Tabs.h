// The tabbed dialog (SSTab) and the tab strip (TabStrip): Tab is the current page (0-based),
// Tabs the number of pages. Controls placed on a page (tabOptions.Page(2)) are shown and
// reachable only while their page is current.
#pragma once

#include <string>
#include <vector>

#include "forms/Control.h"

namespace vb {

class TabControl : public Control {
 public:
  TabControl(Form* form, std::string name, Placement placement = {});

  int Tab() const { return tab_; }
  // Raises Click(PreviousTab) on every setting, also of the current page, so a form's
  // page routine runs when code brings a page to the front; outside 0..Tabs-1 is error 380.
  void Tab(int v);
  int Tabs() const { return static_cast<int>(captions_.size()); }
  void Tabs(int count);
  const std::string& TabCaption(int index) const;
  void TabCaption(int index, std::string caption);
  // Where a control is placed to sit on a page: {this, page}.
  Placement Page(int page) { return Placement(this, page); }

  Event<int> Click;  // (PreviousTab)

  int CurrentPage() const override { return tab_; }
  bool HandleAccessKey(char letter) override;
  // A person picks a page by caption (without its "&") or number.
  void UserPick(const std::string& key) override;
  void UserSetValue(const std::string& value) override { UserPick(value); }
  std::optional<std::string> Property(std::string_view name) const override;
  std::string Describe() const override;

 private:
  void CheckIndex(int index) const;
  std::vector<std::string> captions_;
  int tab_ = 0;
};

class SSTab : public TabControl {
 public:
  using TabControl::TabControl;
  std::string Kind() const override { return "SSTab"; }
};

class TabStrip : public TabControl {
 public:
  using TabControl::TabControl;
  std::string Kind() const override { return "TabStrip"; }
};

}  // namespace vb
