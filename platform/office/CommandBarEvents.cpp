#include "office/CommandBarEvents.h"

#include <utility>

#include "vbrt/edge/UserDriver.h"
#include "vbrt/errors/VbError.h"

namespace office {

void CommandBarEvents::Bind(ClickHandler handler) {
  if (!handler) vb::Raise(vb::vbErrInvalidProcedureCall, "CommandBarEvents", "No handler to bind");
  handler_ = std::move(handler);
}

bool CommandBarEvents::RaiseClick() {
  auto control = control_.lock();
  if (!control || control->IsDeleted() || !handler_) return false;
  // A handler may rebind or delete its own control; the call runs on a copy.
  ClickHandler handler = handler_;
  bool handled = false;
  bool cancelDefault = false;
  handler(*control, handled, cancelDefault);
  return true;
}

std::shared_ptr<CommandBarEvents> CommandBarEventsFor(const CommandBarControlRef& control) {
  if (!control || control->IsDeleted())
    vb::Raise(vb::vbErrInvalidProcedureCall, "CommandBarEvents", "No command-bar control to take events from");
  if (!control->events_) control->events_.reset(new CommandBarEvents(control));
  return control->events_;
}

namespace {

[[noreturn]] void CannotClick(const CommandBarControl& control, const char* why,
                              vb::ErrorFact fact = vb::ErrorFact::None) {
  std::string name = StripAccessKey(control.Caption());
  if (name.empty()) name = control.TooltipText();
  vb::VbError error(vb::vbErrInvalidProcedureCall, "CommandBarControl", "The command \"" + name + "\" " + why);
  error.Fact = fact;
  throw error;
}

}  // namespace

bool Click(CommandBarControl& control) {
  if (control.IsDeleted()) vb::Raise(vb::vbErrInvalidProcedureCall, "CommandBarControl", "The command was deleted");
  if (control.Type() == msoControlPopup) CannotClick(control, "is a menu, not a command");
  // A person reaches the control only through what shows: every popup above it, and the bar at
  // the top unless that is a context menu, which shows when its window is right-clicked.
  const CommandBarControl* level = &control;
  for (;;) {
    if (!level->Visible()) CannotClick(control, "is hidden", vb::ErrorFact::Hidden);
    if (!level->Enabled()) CannotClick(control, "is disabled");
    auto bar = level->Parent();
    if (!bar || bar->IsDeleted()) CannotClick(control, "is on no command bar");
    if (!bar->Enabled()) CannotClick(control, "is on a disabled command bar");
    auto popup = bar->ParentPopup();
    if (!popup) {
      if (bar->Type() != msoBarTypePopup && !bar->Visible()) CannotClick(control, "is on a hidden command bar");
      break;
    }
    level = popup.get();
  }
  vb::EndTurn();  // a person's click: anything may have changed since the last
  auto events = control.events_;
  return events && events->RaiseClick();
}

}  // namespace office
