// The one dispatcher from a tool key to what the tool's row says it runs (ToolDispatch.h).
#include "host/ToolDispatch.h"

#include "core/ToolIdentity.h"
#include "core/modGeneralWindows.h"
#include "host/ConnectServices.h"
#include "vbide/VBE.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/ObjectRef.h"

namespace qv {

using vb::Obj;

// The row's Action picks the branch, and the tool's key travels on to the launcher and recoder
// services, so one service can serve several tools. Each return below leaves only the lambda given
// to vb::Try.
void RunTool(std::string_view toolKey, vbide::VBE* vbe) {
  // Whatever fails is passed over: a launcher reports its own errors.
  vb::Try([&] {
    const ToolRow* tool = FindTool(toolKey);
    if (!tool) return;
    auto& services = Services();
    switch (tool->Action) {
      case ToolAction::Launcher:
        // A service slot that is not set makes its tool do nothing; the same test stands before
        // each call made through services below.
        if (services.RunLauncher) services.RunLauncher(tool->Key);
        return;
      case ToolAction::Recoder:
        if (services.RecoderCommand) services.RecoderCommand(vbe, tool->Key);
        return;
      case ToolAction::AutoDeclare:
        if (services.AutoDeclare) services.AutoDeclare(vbe);
        return;
      case ToolAction::AddModuleHeader:
        if (services.AddModuleHeader) services.AddModuleHeader(Obj(vbe).SelectedVBComponent().get());
        return;
      case ToolAction::ProjectBackup:
        if (services.DoZip) services.DoZip();
        return;
      case ToolAction::HotKeySetup:
        if (services.ShowFormForHotKeySetup) services.ShowFormForHotKeySetup();
        return;
      case ToolAction::CustomErrorHandlers:
        ShowCustomErrorHandlers();
        return;
      case ToolAction::CloseInactiveWindows:
        if (services.CloseInactiveWindows) services.CloseInactiveWindows();
        return;
      case ToolAction::ClearImmediateWindow:
        if (services.ClearImmediateWindow) services.ClearImmediateWindow();
        return;
      // The switch has no default: an action added to ToolAction without a case here falls out of
      // the switch, and its tool silently runs nothing.
      case ToolAction::None:
        return;
    }
  });
}

}  // namespace qv
