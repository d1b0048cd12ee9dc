// An IDE event sink as a WithEvents field of Connect holds one: the handlers it connected to the
// IDE's event objects and how to take each off again. Binding anew releases the earlier binding
// first, as setting the field again does, so each event arrives once; the sink releases itself
// when it goes, so no handler of the add-in outlives it.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace qv {

class IdeSink {
 public:
  IdeSink() = default;
  IdeSink(const IdeSink&) = delete;
  IdeSink& operator=(const IdeSink&) = delete;
  ~IdeSink() { Release(); }

  // Connects the handler to one event of the bound object.
  template <class Event, class Handler>
  void Connect(Event& event, Handler handler) {
    auto token = event.Connect(std::move(handler));
    releases_.push_back([&event, token] { event.Disconnect(token); });
  }
  // For an event object that may go before the sink does: the release is the caller's.
  void OnRelease(std::function<void()> release) { releases_.push_back(std::move(release)); }

  void Release() {
    auto releases = std::move(releases_);
    releases_.clear();
    for (auto& release : releases) release();
  }
  bool Bound() const { return !releases_.empty(); }

 private:
  std::vector<std::function<void()>> releases_;
};

}  // namespace qv
