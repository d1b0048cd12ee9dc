#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "commands/IdeEventHooks.h"
#include "commands/IdeCommands.h"
#include "core/ComponentPrefixes.h"
#include "core/OptionKeys.h"
#include "core/modGeneralEnvironment.h"
#include "core/modSettings.h"
#include "host/Connect.h"
#include "host/ConnectServices.h"
#include "vbide/VBE.h"
#include "vbrt/edge/App.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/ObjectRef.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

const ComponentPrefix* KindOf(long type) {
  for (const auto& kind : kComponentPrefixes)
    if (kind.Type == type) return &kind;
  return nullptr;
}

// The rename switch: on when the text's leading number is not 0.
bool RenameSwitchOn() { return setting::RenameComponents.Read(); }

// The module header of the component's kind, when module headers are on.
void AddHeader(vbide::VBComponent& component) {
  if (Services().AddModuleHeader) Services().AddModuleHeader(&component);
}

}  // namespace

void evtComponentsHook_ItemAdded(Connect& connect, vbide::VBComponent& component) {
  // The components the IDE loads while it starts are the project's own.
  if (!connect.Started()) return;
  bool hasFile = true;
  vb::Try([&] { hasFile = !vb::Trim(component.FileNames(1)).empty(); });
  if (hasFile) return;
  bool stop = false;
  vb::Try([&] {
    if (!RenameSwitchOn()) return;
    const ComponentPrefix* kind = KindOf(component.Type());
    if (!kind || component.Name().compare(0, kind->Stem.size(), kind->Stem) != 0) return;
    const std::string prefix = kind->Prefix.Read();
    // Only a module as the IDE made it: its "Option Explicit" and the empty line after it.
    if (vb::Obj(component.CodeModule()).CountOfLines() != 2) {
      stop = true;
      return;
    }
    vb::Try([&] { component.SetName(prefix + std::to_string(GetComponentCount(prefix) + 1)); });
  });
  if (stop) return;
  vb::Try([&] { AddHeader(component); });
}

void evtComponentsHook_ItemSelected(Connect& connect) {
  vb::Try([&] { connect.mobjSelectedControls.assign(1, nullptr); });
  for (auto* entry : {&connect.mobjCopyControlCode, &connect.mobjPasteControlCode, &connect.mobjSwapControlsCommandBar}) {
    if (!*entry) continue;
    Connect::DeleteCommandBarControl(*entry);
    *entry = nullptr;
  }
}

void ApplyNewProjectDefaults(vbide::VBE& vbe) {
  bool isNew = false;
  vb::Try([&] { isNew = IsProjectNew(vbe); });
  if (!isNew) return;
  std::shared_ptr<vbide::VBComponent> first;
  vb::Try([&] { first = vb::Obj(vbe.ActiveVBProject()).VBComponents().Item(1); });
  if (!first) return;
  vb::Try([&] {
    if (!RenameSwitchOn() || first->Name() != "Form1") return;
    vb::Try([&] { vb::Obj(first->Designer()).Properties("Caption").SetValue(vbide::PropertyValue(std::string())); });
    vb::Try([&] { first->SetName(setting::FormPrefix.Read() + "1"); });
  });
  vb::Try([&] { AddHeader(*first); });
}

// A new project gets the error window its generated error handlers show. The option and the
// project's newness are asked first: an opened project must not bring a "missing file" message.
void evtProjectsHook_ItemAdded(Connect& connect) {
  vb::Try([&] {
    if (!setting::AddVBErrorHandler.Read()) return;
    if (!IsProjectNew(vb::Obj(connect.VBInstance))) return;
    if (!CheckRequiredFiles("\\Show Form\\frmVBError.frm", "frmVBError.frm", "SHOWERROR")) return;
    vb::Obj(connect.VBInstance->ActiveVBProject()).VBComponents().AddFile(vb::App().Path() + "\\Show Form\\frmVBError.frm");
  });
}

}  // namespace qv
