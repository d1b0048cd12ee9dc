// CommandBarEvents: the event source through which a command-bar control's clicks reach the add-in.
// The IDE's Events.CommandBarEvents(control) forwards to CommandBarEventsFor; the add-in binds its
// handler to what it returns:
//   ProcedureBuilder_MenuHandler = office::CommandBarEventsFor(ctl);
//   ProcedureBuilder_MenuHandler->Bind([this](auto& c, bool& handled, bool& cancel) { ... });
// A person's click (or a script's `menu` line) goes through office::Click.
#pragma once

#include <functional>
#include <memory>

#include "office/CommandBars.h"

namespace office {

class CommandBarEvents {
 public:
  using ClickHandler = std::function<void(CommandBarControl& control, bool& handled, bool& cancelDefault)>;

  // One source per control: binding again replaces the earlier handler, as setting the add-in's
  // WithEvents field again does. An empty handler raises error 5.
  void Bind(ClickHandler handler);
  bool IsBound() const { return static_cast<bool>(handler_); }

  // Raises Click with the two flags as the IDE passes them (both False); returns whether a handler
  // received it. An error in the handler reaches the caller.
  bool RaiseClick();

 private:
  friend std::shared_ptr<CommandBarEvents> CommandBarEventsFor(const CommandBarControlRef& control);
  explicit CommandBarEvents(std::weak_ptr<CommandBarControl> control) : control_(std::move(control)) {}

  std::weak_ptr<CommandBarControl> control_;
  ClickHandler handler_;
};

// VBE.Events.CommandBarEvents(control): the control's event source. Nothing (nullptr) or a deleted
// control raises error 5, the error the add-in's connection skips for a tool it did not place.
std::shared_ptr<CommandBarEvents> CommandBarEventsFor(const CommandBarControlRef& control);

// A person clicks the control: raises the Click of its event source. The control, every popup
// above it and its toolbar must be showing and enabled (a context menu's bar counts as showing);
// otherwise, and for a popup, which opens rather than clicks, error 5 names the caption. Returns
// whether a bound handler received the click.
bool Click(CommandBarControl& control);

}  // namespace office
