// A small multicast event source, as the IDE's event objects behave for an add-in: any number of
// sinks, each bound until it disconnects. Sinks may connect or disconnect while an event is being
// raised; a sink disconnected during a raise is not called afterwards.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vbide {

template <class... Args>
class DesignerEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::size_t;

  Token Connect(Handler handler) {
    auto slot = std::make_shared<Slot>(Slot{++lastToken_, std::move(handler), true});
    slots_.push_back(slot);
    return slot->token;
  }

  void Disconnect(Token token) {
    for (auto it = slots_.begin(); it != slots_.end(); ++it) {
      if ((*it)->token == token) {
        (*it)->live = false;
        slots_.erase(it);
        return;
      }
    }
  }

  std::size_t Count() const { return slots_.size(); }

  void Raise(Args... args) const {
    auto snapshot = slots_;
    for (const auto& slot : snapshot)
      if (slot->live) slot->handler(args...);
  }

 private:
  struct Slot {
    Token token;
    Handler handler;
    bool live;
  };
  std::vector<std::shared_ptr<Slot>> slots_;
  Token lastToken_ = 0;
};

}  // namespace vbide
