// Events: each control event is one Event member; a form binds its handler to it in one line
// (Form::On). VB allows one handler per event of a control, so an Event holds one.
// By-reference arguments (KeyAscii, Cancel) are declared as references: Event<int&>.
#pragma once

#include <functional>
#include <utility>

namespace vb {

// While any event handler runs, forms unloaded meanwhile stay in memory: code after
// "Unload Me" in a handler goes on running on the object, as it does in VB.
class DispatchScope {
 public:
  DispatchScope();
  ~DispatchScope();
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;
};

template <class... Args>
class Event {
 public:
  void Bind(std::function<void(Args...)> handler) { handler_ = std::move(handler); }
  bool Bound() const { return static_cast<bool>(handler_); }

  void operator()(Args... args) const {
    if (!handler_) return;
    DispatchScope scope;
    auto handler = handler_;  // the handler may rebind the event or unload its form
    handler(std::forward<Args>(args)...);
  }

 private:
  std::function<void(Args...)> handler_;
};

// Binds an event to a member function of an object (a form, a user control).
template <class O, class... EA, class... HA>
void Bind(Event<EA...>& event, O* self, void (O::*handler)(HA...)) {
  event.Bind([self, handler](EA... args) { (self->*handler)(std::forward<EA>(args)...); });
}

}  // namespace vb
