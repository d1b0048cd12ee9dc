#include "commands/ControlDefaultsStore.h"
#include "commands/IdeEventHooks.h"
#include "commands/IdeCommands.h"
#include "core/modSettings.h"
#include "host/Connect.h"
#include "vbide/VBE.h"
#include "vbrt/edge/App.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/ObjectRef.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

enum class PassResult { NoEntry, Applied, Declined };

// "Arial - 10": the face before the separator, the size after it; a text without the separator
// leaves the font as it was.
void ApplyFont(vbide::VBControl& control, const std::string& value) {
  const auto separator = value.find(" - ");
  if (separator == std::string::npos) return;
  auto& property = control.Properties("Font");
  auto font = property.Object();
  vb::Obj(font).SetName(vb::Trim(value.substr(0, separator)));
  font->SetSize(vb::CDbl(vb::Trim(value.substr(separator + 3))));
  property.SetObject(font);
}

// One pass over the defaults of a project entry ("Any Project" for the general pass). The
// question is asked at most once a call; every value the control refuses is passed over.
PassResult ApplyDefaults(vbide::VBControl& control, const std::string& projectPart, const std::string& progID,
                         bool& proceed, bool& arrayMember) {
  if (!ControlDefaultsHasType(projectPart, progID)) return PassResult::NoEntry;
  if (!proceed) {
    if (ReadControlDefaultsConfirm(projectPart, progID) &&
        vb::MsgBox("Do you want the defaults for '" + projectPart + "' applied to this " + control.ClassName() + "?",
                   vb::vbYesNo + vb::vbExclamation) == vb::vbNo)
      return PassResult::Declined;
    proceed = true;
  }
  const ControlDefaults defaults = ReadControlDefaults(projectPart, progID);
  const bool indexStored = IsIndexInProperties(defaults);
  for (auto [property, value] : defaults) {
    vb::Try([&] {
      if (vb::UCase(property) == "NAME") {
        if (control.Index() != -1 && !indexStored)
          arrayMember = true;
        else
          value += std::to_string(GetControlCount(vb::Obj(control.Parent()), value) + 1);
      }
      if (property == "Font" && !arrayMember) {
        ApplyFont(control, value);
      } else if (property == "Name") {
        if (!arrayMember) control.SetName(value);
      } else {
        control.Properties(property).SetValue(vbide::PropertyValue(value));
      }
    });
  }
  return PassResult::Applied;
}

}  // namespace

void evtControlHook_ItemAdded(Connect&, vbide::VBControl& control) {
  std::string project, progID;
  vb::Try([&] { project = vb::Obj(ComponentOf(control).Project()).Name(); });
  vb::Try([&] { progID = control.ProgID(); });
  bool proceed = false, arrayMember = false;
  PassResult result = PassResult::NoEntry;
  if (!project.empty())
    vb::Try([&] { result = ApplyDefaults(control, project, progID, proceed, arrayMember); });
  if (result == PassResult::NoEntry)
    vb::Try([&] { result = ApplyDefaults(control, std::string(AnyProject), progID, proceed, arrayMember); });
  // Declining leaves everything as it was, the pointer too.
  if (result != PassResult::Declined) vb::Screen().MousePointer = vb::vbDefault;
}

void BindControlDefaulterHooks(Connect& connect, vbide::VBE& vbe) {
  auto& controls = vbe.Events().VBControlsEvents(nullptr, nullptr);
  connect.evtControlHook.Release();
  connect.evtControlHook.Connect(controls.ItemAdded,
                                 [&connect](const vbide::VBControlRef& control) { evtControlHook_ItemAdded(connect, *control); });
  // A new control takes its stored name before its event code is written, or the code would
  // name a control that no longer exists: the Control Coder's sink goes behind ours, whichever
  // of the two was bound first.
  if (connect.evtControlCoderHook.Bound()) BindControlCoderHook(connect, vbe);
  auto& components = vbe.Events().VBComponentsEvents(nullptr);
  connect.evtComponentsHook.Release();
  connect.evtComponentsHook.Connect(components.ItemAdded, [&connect](const vbide::ComponentRef& component) {
    evtComponentsHook_ItemAdded(connect, *component);
  });
  connect.evtComponentsHook.Connect(components.ItemSelected,
                                    [&connect](const vbide::ComponentRef&) { evtComponentsHook_ItemSelected(connect); });
}

}  // namespace qv
