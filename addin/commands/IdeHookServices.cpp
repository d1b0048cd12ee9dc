#include "commands/IdeEventHooks.h"
#include "commands/modMouseWheel.h"
#include "codemodel/modVBIDEFunctions.h"
#include "host/Connect.h"
#include "host/ConnectServices.h"
#include "vbrt/ObjectRef.h"

namespace qv {

// The hooks' share of the host's services: the Control Coder's and the Control Defaulter's sinks
// bound at connection, the project and selection hooks, the new-project defaults, the wheel.
void InstallIdeHooks() {
  auto& services = Services();
  services.OnConnection_For_ControlCoder = [](Connect& connect, vbide::VBE& vbe, int, bool&) {
    BindControlCoderHook(connect, vbe);
  };
  services.OnConnection_For_ControlDefaulter = [](Connect& connect, vbide::VBE& vbe, int, bool) {
    BindControlDefaulterHooks(connect, vbe);
  };
  services.SetUpMouseWheel = [](vbide::VBE& vbe) {
    mobjWheelVBE = &vbe;
    GetMouseWheelLines();
  };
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
