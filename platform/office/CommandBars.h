// The IDE's command bars as the add-in sees them: CommandBars, CommandBar, CommandBarControls and
// the controls (buttons and popups). Ported code reads as it does against the Office library:
//   auto bar = vbe.CommandBars()->Item("Add-Ins");
//   auto ctl = bar->Controls().Add(office::msoControlButton);
//   ctl->Caption("&Procedure Builder");
//   ctl->PasteFace();
// Indexes are 1-based. Errors are VbErrors with the numbers VB shows for the Office library's
// failures: 5 for an argument the collection refuses (an unknown bar or control, a duplicate bar
// name), 438 for a member the control's kind lacks, E_FAIL for a method the object cannot carry out
// (a deleted control or bar, a built-in bar's Delete, a PasteFace with no picture to paste).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vbrt/errors/VbError.h"
#include "vbrt/runtime/Clipboard.h"

namespace office {

// E_FAIL (0x80004005) as VB's Err.Number shows it.
inline constexpr vb::ErrNumber E_FAIL_NUMBER = -2147467259;

enum MsoControlType : int {
  msoControlButton = 1,
  msoControlPopup = 10,
};

enum MsoBarPosition : int {
  msoBarLeft = 0,
  msoBarTop = 1,
  msoBarRight = 2,
  msoBarBottom = 3,
  msoBarFloating = 4,
  msoBarPopup = 5,
  msoBarMenuBar = 6,
};

enum MsoBarRow : long { msoBarRowFirst = 0, msoBarRowLast = -1 };

enum MsoBarType : int { msoBarTypeNormal = 0, msoBarTypeMenuBar = 1, msoBarTypePopup = 2 };

enum MsoButtonStyle : int {
  msoButtonAutomatic = 0,
  msoButtonIcon = 1,
  msoButtonCaption = 2,
  msoButtonIconAndCaption = 3,
};

// The Id of a control the add-in makes itself (Office's "custom" id).
inline constexpr long msoCustomControlId = 1;

class CommandBar;
class CommandBarControl;
class CommandBarEvents;
using CommandBarRef = std::shared_ptr<CommandBar>;
using CommandBarControlRef = std::shared_ptr<CommandBarControl>;

CommandBarControlRef FindControl(const CommandBar& bar, std::string_view text);
CommandBarControlRef FindControlPath(const CommandBar& bar, const std::vector<std::string>& texts);
bool Click(CommandBarControl& control);
std::shared_ptr<CommandBarEvents> CommandBarEventsFor(const CommandBarControlRef& control);

namespace detail {
struct BarsState;
}

// The controls of one bar, in the order they show.
class CommandBarControls {
 public:
  long Count() const;
  // By 1-based position; error 5 when out of range.
  CommandBarControlRef Item(long index) const;
  // By caption, as Office finds it: letter case and the access-key "&" are ignored. Error 5 when
  // no control has that caption.
  CommandBarControlRef Item(std::string_view caption) const;
  // Adds a button (msoControlButton) or a popup (msoControlPopup). `before` is the 1-based position
  // to insert at, 0 for "omitted" (at the end). Other control types, a before outside 1..Count+1
  // and an id below 1 raise error 5.
  CommandBarControlRef Add(int type = msoControlButton, long id = msoCustomControlId, const std::string& parameter = {},
                           long before = 0, bool temporary = false);

  std::vector<CommandBarControlRef>::const_iterator begin() const { return items_.begin(); }
  std::vector<CommandBarControlRef>::const_iterator end() const { return items_.end(); }

 private:
  friend class CommandBar;
  friend class CommandBarControl;
  friend class CommandBars;
  friend CommandBarControlRef FindControl(const CommandBar& bar, std::string_view text);
  explicit CommandBarControls(CommandBar& bar) : bar_(bar) {}

  CommandBar& bar_;
  std::vector<CommandBarControlRef> items_;
};

class CommandBar : public std::enable_shared_from_this<CommandBar> {
 public:
  CommandBar(const CommandBar&) = delete;
  CommandBar& operator=(const CommandBar&) = delete;

  std::string Name() const;
  // Position in the CommandBars collection; 0 for the bar of a popup the add-in made, which is not
  // a member of the collection.
  long Index() const;
  int Type() const;
  bool BuiltIn() const;
  CommandBarControls& Controls();

  int Position() const;
  // msoBarLeft..msoBarFloating for a toolbar; a menu bar or a popup's bar cannot be moved (E_FAIL),
  // and a toolbar cannot become a menu bar or popup (error 5).
  void Position(int position);
  long RowIndex() const;
  void RowIndex(long rowIndex);
  long Left() const;
  void Left(long left);
  long Top() const;
  void Top(long top);
  bool Visible() const;
  void Visible(bool visible);
  bool Enabled() const;
  void Enabled(bool enabled);
  // Removes a bar the add-in added, with its controls; a built-in bar refuses (E_FAIL).
  void Delete();

  // Stand-in only: whether this reference names a bar that was deleted.
  bool IsDeleted() const { return deleted_; }
  // The popup control whose bar this is, or nullptr for a bar of the collection.
  CommandBarControlRef ParentPopup() const { return parentPopup_.lock(); }

 private:
  friend class CommandBars;
  friend class CommandBarControls;
  friend class CommandBarControl;
  friend class CommandBarPopup;
  friend CommandBarControlRef FindControl(const CommandBar& bar, std::string_view text);
  CommandBar(std::shared_ptr<detail::BarsState> state, std::string name, int type, int position, bool builtIn,
             bool temporary);
  void CheckAlive(const char* member) const;
  void MarkDeleted();

  std::shared_ptr<detail::BarsState> state_;
  std::string name_;
  int type_;
  int position_;
  bool builtIn_;
  bool temporary_;
  long rowIndex_ = 0;
  long left_ = 0;
  long top_ = 0;
  bool visible_ = false;
  bool enabled_ = true;
  bool deleted_ = false;
  std::weak_ptr<CommandBarControl> parentPopup_;
  CommandBarControls controls_{*this};
};

// One control. Members of the button and popup kinds are virtual here, as the add-in reaches them
// late-bound through a CommandBarControl; a kind that lacks one raises 438.
class CommandBarControl : public std::enable_shared_from_this<CommandBarControl> {
 public:
  virtual ~CommandBarControl() = default;
  CommandBarControl(const CommandBarControl&) = delete;
  CommandBarControl& operator=(const CommandBarControl&) = delete;

  int Type() const;
  long Id() const;
  bool BuiltIn() const;
  std::string Caption() const;
  void Caption(std::string caption);
  std::string TooltipText() const;
  void TooltipText(std::string text);
  std::string ToolTipText() const { return TooltipText(); }
  void ToolTipText(std::string text) { TooltipText(std::move(text)); }
  bool BeginGroup() const;
  void BeginGroup(bool beginGroup);
  bool Enabled() const;
  void Enabled(bool enabled);
  bool Visible() const;
  void Visible(bool visible);
  std::string Tag() const;
  void Tag(std::string tag);
  std::string OnAction() const;
  void OnAction(std::string action);
  std::string Parameter() const;
  void Parameter(std::string parameter);
  bool Temporary() const;
  // 1-based position in its bar.
  long Index() const;
  std::shared_ptr<office::CommandBar> Parent() const;
  // Removes the control from its bar; a popup takes its controls along. A second Delete, like any
  // other use of a deleted control, raises E_FAIL.
  void Delete(bool temporary = false);

  virtual int Style() const;
  virtual void Style(int style);
  // Takes the picture on the clipboard as the button's face; E_FAIL when the clipboard holds none.
  virtual void PasteFace();
  virtual vb::PictureRef Face() const;
  virtual std::shared_ptr<office::CommandBar> CommandBar() const;

  // Stand-in only: whether this reference names a control that was deleted.
  bool IsDeleted() const { return deleted_; }

 protected:
  CommandBarControl(std::shared_ptr<detail::BarsState> state, int type, long id, bool builtIn, bool temporary);
  void CheckAlive(const char* member) const;
  [[noreturn]] void NotSupported() const;
  virtual void MarkDeleted();

 private:
  friend class CommandBarControls;
  friend class CommandBar;
  friend class CommandBars;
  friend class CommandBarEvents;
  friend CommandBarControlRef FindControl(const office::CommandBar& bar, std::string_view text);
  friend std::shared_ptr<CommandBarEvents> CommandBarEventsFor(const CommandBarControlRef& control);
  friend bool Click(CommandBarControl& control);

  std::shared_ptr<detail::BarsState> state_;
  int type_;
  long id_;
  bool builtIn_;
  bool temporary_;
  std::string caption_;
  std::string tooltip_;
  std::string tag_;
  std::string onAction_;
  std::string parameter_;
  bool beginGroup_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  bool deleted_ = false;
  std::weak_ptr<office::CommandBar> parent_;
  std::shared_ptr<CommandBarEvents> events_;
};

class CommandBarButton : public CommandBarControl {
 public:
  int Style() const override;
  void Style(int style) override;
  void PasteFace() override;
  vb::PictureRef Face() const override;

 private:
  friend class CommandBarControls;
  friend class CommandBars;
  CommandBarButton(std::shared_ptr<detail::BarsState> state, int type, long id, bool builtIn, bool temporary)
      : CommandBarControl(std::move(state), type, id, builtIn, temporary) {}

  int style_ = msoButtonAutomatic;
  vb::PictureRef face_;
};

class CommandBarPopup : public CommandBarControl {
 public:
  std::shared_ptr<office::CommandBar> CommandBar() const override;
  CommandBarControls& Controls() const;

 private:
  friend class CommandBarControls;
  friend class CommandBars;
  friend CommandBarControlRef FindControlPath(const office::CommandBar& bar, const std::vector<std::string>& texts);
  CommandBarPopup(std::shared_ptr<detail::BarsState> state, long id, bool builtIn, bool temporary);
  void MarkDeleted() override;

  std::shared_ptr<office::CommandBar> bar_;
};

class CommandBars {
 public:
  // The IDE's command bars as the add-in finds them at start-up: the menu bar (1) with its popups,
  // "Standard" (2), the code window's context menu (15), the Immediate window's (18), the form
  // designer's (21) and the Project Explorer's for a project, a form and a module (30, 31, 32).
  static std::shared_ptr<CommandBars> CreateIdeBars();
  ~CommandBars();
  CommandBars(const CommandBars&) = delete;
  CommandBars& operator=(const CommandBars&) = delete;

  long Count() const;
  // By 1-based index; error 5 when there is no such bar.
  CommandBarRef Item(long index) const;
  // By name, letter case ignored; error 5 when there is none.
  CommandBarRef Item(std::string_view name) const;
  // Adds a toolbar (or, with menuBar, a menu bar); an empty name becomes "Custom n". A name that a
  // bar already has raises error 5.
  CommandBarRef Add(std::string name = {}, int position = msoBarFloating, bool menuBar = false, bool temporary = false);
  CommandBarRef ActiveMenuBar() const;

  std::vector<CommandBarRef>::const_iterator begin() const { return bars_.begin(); }
  std::vector<CommandBarRef>::const_iterator end() const { return bars_.end(); }

  // Test switch: the next `calls` Add calls (of bars or of controls) fail with E_FAIL, as a busy
  // IDE sometimes refuses them.
  void FailNextAdds(int calls);

  // For a driver: a bar by the text a person would give, its index in digits or its name; nullptr
  // when there is none.
  CommandBarRef Find(std::string_view nameOrIndex) const;

 private:
  friend class CommandBar;
  CommandBars();
  CommandBarRef AddBar(std::string name, int type, int position, bool builtIn, bool temporary);
  void Remove(const CommandBar& bar);

  std::shared_ptr<detail::BarsState> state_;
  std::vector<CommandBarRef> bars_;
  int customCount_ = 0;
};

// A caption as a person reads it: each single "&" (the access key mark) dropped, "&&" kept as "&".
std::string StripAccessKey(std::string_view caption);

// For a driver: the control of the bar whose caption, or for a button its tooltip, reads as `text`:
// letter case ignored, and the text written as it shows ("Save & Close") or with the access-key
// marks left in or out ("Save && &Close", "Save && Close"); nullptr when none does.
CommandBarControlRef FindControl(const CommandBar& bar, std::string_view text);

// For a driver: walks down from the bar through popups, one text per level, as FindControl
// matches them; nullptr when a level has no such control or a level above the last is no popup.
CommandBarControlRef FindControlPath(const CommandBar& bar, const std::vector<std::string>& texts);

}  // namespace office
