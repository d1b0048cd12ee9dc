// The selection hooks of the form designers: the list of selected controls and the designer
// entries that follow it (Selected Controls, Swap Controls, Copy and Paste Control Code).
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsControls.h"
#include "commands/IdeEventHooks.h"
#include "core/ToolIdentity.h"
#include "core/ToolKeys.h"
#include "core/modSettings.h"
#include "host/Connect.h"
#include "host/ConnectServices.h"
#include "host/frmTimerForm.h"
#include "vbide/VBE.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/ObjectRef.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "Connect";
// E_POINTER: the IDE handed a control that is already gone.
constexpr long kInvalidPointer = -2147467261;

std::string PropertyText(vbide::VBControl& control, std::string_view name) {
  return control.Properties(name).Value().ToText();
}

void DeleteEntry(office::CommandBarControlRef& entry) {
  if (entry) Connect::DeleteCommandBarControl(entry);
  entry = nullptr;
}

void AddToSelection(Connect& connect, const vbide::VBControlRef& control) {
  auto& list = connect.mobjSelectedControls;
  const std::string name = PropertyText(*control, "Name"), index = PropertyText(*control, "Index");
  for (std::size_t i = 1; i < list.size(); ++i)
    if (list[i] && PropertyText(*list[i], "Name") == name && PropertyText(*list[i], "Index") == index) return;
  list.push_back(control);
  const std::size_t count = list.size() - 1;
  auto& services = Services();

  if (PlacementOn(SelectedControlsKey, SuffixFormDesigner)) {
    if (!connect.mobjSelectedControlsCommandBar && count >= 2) {
      if (services.AddDesignerSelectionEntry)
        connect.mobjSelectedControlsCommandBar =
            services.AddDesignerSelectionEntry(connect, DesignerCommand::SelectedControls, {});
    } else if (count <= 1) {
      DeleteEntry(connect.mobjSelectedControlsCommandBar);
    }
  }
  // Swap Controls is offered for exactly two selected controls. A deselection deletes the entry
  // but keeps holding it, so the held one is replaced, not taken as still shown.
  if (PlacementOn(SwapControlsKey, SuffixFormDesigner)) {
    if (count == 2 && services.AddDesignerSelectionEntry) {
      DeleteEntry(connect.mobjSwapControlsCommandBar);
      connect.mobjSwapControlsCommandBar = services.AddDesignerSelectionEntry(connect, DesignerCommand::SwapControls, {});
    } else if (count > 2) {
      DeleteEntry(connect.mobjSwapControlsCommandBar);
    }
  }
  // Event code is the control's own event procedures only, as Copy Control Code takes them.
  auto hasEventCode = [&] {
    auto& module = vb::Obj(vb::Obj(vb::Obj(gobjVBInstance).SelectedVBComponent()).CodeModule());
    return Control_Has_Event_Code(module, name, ControlEventNames(control->ProgID()));
  };
  if (PlacementOn(CopyControlCodeKey, SuffixFormDesigner)) {
    DeleteEntry(connect.mobjCopyControlCode);
    if (hasEventCode() && count == 1 && services.AddDesignerSelectionEntry)
      connect.mobjCopyControlCode = services.AddDesignerSelectionEntry(connect, DesignerCommand::CopyControlCode, name);
  }
  if (PlacementOn(CopyControlCodeKey, SuffixFormDesigner)) {
    DeleteEntry(connect.mobjPasteControlCode);
    auto& timer = vb::FormInstance<frmTimerForm>();
    if (!hasEventCode() && timer.CodeForClassAvailable(control->ClassName()) && count == 1 &&
        services.AddDesignerSelectionEntry)
      connect.mobjPasteControlCode = services.AddDesignerSelectionEntry(
          connect, DesignerCommand::PasteControlCode, timer.GetCopyControlNameOfClass(control->ClassName()));
  }
}

}  // namespace

void evtSelectedControlsHook_ItemAdded(Connect& connect, const vbide::VBControlRef& control) {
  try {
    AddToSelection(connect, control);
  } catch (const vb::DriverStop&) {
    throw;
  } catch (...) {
    vb::VbError error = vb::CurrentError(std::current_exception());
    if (error.Number == kInvalidPointer) {
      DeleteEntry(connect.mobjSelectedControlsCommandBar);
      return;
    }
    vb::ReportError(error, kModule, "evtSelectedControlsHook_ItemAdded");
  }
}

// Whichever control left, the list starts again with the next selection.
void evtSelectedControlsHook_ItemRemoved(Connect& connect) {
  connect.mobjSelectedControls.assign(1, nullptr);
  if (connect.mobjSwapControlsCommandBar) Connect::DeleteCommandBarControl(connect.mobjSwapControlsCommandBar);
}

}  // namespace qv
