// The IDE's event sources for components, projects, builds, designer controls and command-bar
// controls. Each event is a small multicast source: Connect a handler, keep the token, Disconnect
// with it. Handlers run in the order they were connected; a handler may disconnect itself (or
// another) while the event is being raised.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "office/CommandBarEvents.h"
#include "vbide/designer/VBForm.h"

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
// VBControlsEvents and SelectedVBControlsEvents take a project and a designer, either of them
// nullptr for "any": each designer's own events are forwarded to every source whose filters
// match it, designers opened after the binding included.
class Events {
 public:
  // The control's Click source; the same source for the same control, so binding again replaces
  // the earlier handler. Nothing (or a deleted control) raises error 5.
  std::shared_ptr<office::CommandBarEvents> CommandBarEvents(const office::CommandBarControlRef& control) {
    return office::CommandBarEventsFor(control);
  }

  vbide::VBControlsEvents& VBControlsEvents(const VBProject* project, const VBForm* designer) {
    auto& slot = controls_[{project, designer}];
    if (!slot) slot = std::make_unique<vbide::VBControlsEvents>();
    return *slot;
  }
  vbide::SelectedVBControlsEvents& SelectedVBControlsEvents(const VBProject* project, const VBForm* designer) {
    auto& slot = selected_[{project, designer}];
    if (!slot) slot = std::make_unique<vbide::SelectedVBControlsEvents>();
    return *slot;
  }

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

  template <class Member, class... Args>
  void RaiseControls(const VBProject* project, const VBForm* designer, Member member, const Args&... args) {
    RaiseFiltered(controls_, project, designer, member, args...);
  }
  template <class Member, class... Args>
  void RaiseSelected(const VBProject* project, const VBForm* designer, Member member, const Args&... args) {
    RaiseFiltered(selected_, project, designer, member, args...);
  }

  // A closed project's sources go with it, and so do those of a designer that was dropped.
  void Forget(const VBProject* project) {
    components_.erase(project);
    std::erase_if(controls_, [&](const auto& e) { return e.first.first == project && project; });
    std::erase_if(selected_, [&](const auto& e) { return e.first.first == project && project; });
  }
  void ForgetDesigner(const VBForm* designer) {
    std::erase_if(controls_, [&](const auto& e) { return e.first.second == designer && designer; });
    std::erase_if(selected_, [&](const auto& e) { return e.first.second == designer && designer; });
  }

 private:
  using Filter = std::pair<const VBProject*, const VBForm*>;

  // The most particular sources first, then the ones for any designer, any project, anything.
  template <class Map, class Member, class... Args>
  static void RaiseFiltered(const Map& map, const VBProject* project, const VBForm* designer, Member member,
                            const Args&... args) {
    const Filter filters[] = {{project, designer}, {nullptr, designer}, {project, nullptr}, {nullptr, nullptr}};
    for (std::size_t i = 0; i < 4; ++i) {
      bool repeated = false;
      for (std::size_t j = 0; j < i; ++j) repeated = repeated || filters[j] == filters[i];
      if (repeated) continue;
      auto it = map.find(filters[i]);
      // The sink may be unbound (and its source erased) by a handler of an earlier one.
      if (it != map.end()) (it->second.get()->*member).Raise(args...);
    }
  }

  std::map<const VBProject*, std::unique_ptr<vbide::VBComponentsEvents>> components_;
  std::map<Filter, std::unique_ptr<vbide::VBControlsEvents>> controls_;
  std::map<Filter, std::unique_ptr<vbide::SelectedVBControlsEvents>> selected_;
  vbide::VBProjectsEvents projects_;
  vbide::VBBuildEvents build_;
};

}  // namespace vbide
