// The IDE's event sources for components, projects and builds. Each event is a small multicast
// source: Connect a handler, keep the token, Disconnect with it. Handlers run in the order they
// were connected; a handler may disconnect itself (or another) while the event is being raised.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vbide {

class VBComponent;
class VBProject;

using EventToken = std::uint64_t;

template <class... Args>
class EventSource {
 public:
  using Handler = std::function<void(Args...)>;

  EventToken Connect(Handler handler) {
    EventToken token = ++lastToken_;
    handlers_.push_back({token, std::make_shared<Handler>(std::move(handler))});
    return token;
  }

  void Disconnect(EventToken token) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if (it->first == token) {
        handlers_.erase(it);
        return;
      }
  }

  std::size_t Count() const { return handlers_.size(); }

  void Raise(Args... args) const {
    auto snapshot = handlers_;
    for (const auto& [token, handler] : snapshot) {
      if (!Connected(token)) continue;
      (*handler)(args...);
    }
  }

 private:
  bool Connected(EventToken token) const {
    for (const auto& h : handlers_)
      if (h.first == token) return true;
    return false;
  }

  EventToken lastToken_ = 0;
  std::vector<std::pair<EventToken, std::shared_ptr<Handler>>> handlers_;
};

using ComponentRef = std::shared_ptr<VBComponent>;
using ProjectRef = std::shared_ptr<VBProject>;

class VBComponentsEvents {
 public:
  EventSource<const ComponentRef&> ItemAdded;
  EventSource<const ComponentRef&> ItemRemoved;
  EventSource<const ComponentRef&, const std::string&> ItemRenamed;  // component, old name
  EventSource<const ComponentRef&> ItemSelected;
  EventSource<const ComponentRef&> ItemActivated;
  EventSource<const ComponentRef&> ItemReloaded;
};

class VBProjectsEvents {
 public:
  EventSource<const ProjectRef&> ItemAdded;
  EventSource<const ProjectRef&> ItemRemoved;
  EventSource<const ProjectRef&, const std::string&> ItemRenamed;  // project, old name
  EventSource<const ProjectRef&> ItemActivated;
};

class VBBuildEvents {
 public:
  EventSource<> EnterRunMode;
  EventSource<> EnterDesignMode;
  EventSource<> EnterBreakMode;
};

// VBE.Events. VBComponentsEvents(nullptr) hears every project; VBComponentsEvents(project) only
// that project's components. The model raises through RaiseComponent, which reaches both.
class Events {
 public:
  vbide::VBComponentsEvents& VBComponentsEvents(const VBProject* project) {
    auto& slot = components_[project];
    if (!slot) slot = std::make_unique<vbide::VBComponentsEvents>();
    return *slot;
  }
  vbide::VBProjectsEvents& VBProjectsEvents() { return projects_; }
  vbide::VBBuildEvents& VBBuildEvents() { return build_; }

  template <class Member, class... Args>
  void RaiseComponent(const VBProject* project, Member member, const Args&... args) {
    if (project) {
      auto it = components_.find(project);
      if (it != components_.end()) (it->second.get()->*member).Raise(args...);
    }
    auto all = components_.find(nullptr);
    if (all != components_.end()) (all->second.get()->*member).Raise(args...);
  }

  // A closed project's sources go with it.
  void Forget(const VBProject* project) { components_.erase(project); }

 private:
  std::map<const VBProject*, std::unique_ptr<vbide::VBComponentsEvents>> components_;
  vbide::VBProjectsEvents projects_;
  vbide::VBBuildEvents build_;
};

}  // namespace vbide
