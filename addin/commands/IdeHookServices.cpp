#include "commands/IdeEventHooks.h"
#include "commands/modMouseWheel.h"
#include "codemodel/modVBIDEFunctions.h"
#include "core/ToolIdentity.h"
#include "host/Connect.h"
#include "host/ConnectServices.h"
#include "vbrt/runtime/ObjectRef.h"

namespace qv {

// The hooks' share of the host's services: the Control Coder's and the Control Defaulter's hooks
// bound by their tools' connection, the project and selection hooks, the new-project defaults,
// the wheel.
void InstallIdeHooks() {
  auto& services = Services();
  services.BindToolHooks = [](Connect& connect, DesignerCommand tool) {
    if (tool == DesignerCommand::ControlCoder) BindControlCoderHook(connect, vb::Obj(connect.VBInstance));
    if (tool == DesignerCommand::ControlDefaulter) BindControlDefaulterHooks(connect, vb::Obj(connect.VBInstance));
  };
  services.SetUpMouseWheel = [](vbide::VBE&) { GetMouseWheelLines(); };
  services.Hook_Mouse_Wheel = [] { Hook_Mouse_Wheel(); };
  services.Unhook_Mouse_Wheel = [] { Unhook_Mouse_Wheel(); };
  services.ApplyNewProjectDefaults = [] { ApplyNewProjectDefaults(vb::Obj(gobjVBInstance)); };
  services.evtProjectsHook_ItemAdded = [](Connect& connect, const std::shared_ptr<vbide::VBProject>&) {
    evtProjectsHook_ItemAdded(connect);
  };
  services.evtSelectedControlsHook_ItemAdded = [](Connect& connect, const vbide::VBControlRef& control) {
    evtSelectedControlsHook_ItemAdded(connect, control);
  };
  services.evtSelectedControlsHook_ItemRemoved = [](Connect& connect, const vbide::VBControlRef&) {
    evtSelectedControlsHook_ItemRemoved(connect);
  };
}

namespace {
const bool kHooksInstalled = (InstallIdeHooks(), true);
}  // namespace

}  // namespace qv
