// Align Left, Align Top, Expand Width and Expand Height: the designer's first selected control is
// moved to the configured indents and stretched across its container or the form. Every failing
// step is passed over silently and the next one runs.
#include <cstdint>
#include <optional>

#include "core/NumberOptions.h"
#include "core/OptionKeys.h"
#include "core/modSettings.h"
#include "designer/DesignerCommands.h"
#include "vbide/VBComponent.h"
#include "vbide/VBE.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/Conversions.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/ObjectRef.h"

namespace qv {

namespace {

using vb::Obj;

long LeftIndent() { return ReadNumberOption(setting::ControlIndentLeft.Key); }
long TopIndent() { return ReadNumberOption(setting::ControlIndentTop.Key); }

long LongProperty(vbide::VBControl& control, std::string_view name) {
  return vb::CLng(control.Properties(name).Value().ToText());
}

void SetLongProperty(vbide::VBControl& control, std::string_view name, long value) {
  control.Properties(name).SetValue(vbide::PropertyValue(value));
}

// The size of the control's container (a frame, a picture box) in the named dimension; nothing
// when the control sits directly on the form.
std::optional<long long> ContainerSize(vbide::VBControl& control, std::string_view dimension) {
  vbide::VBControlRef container;
  if (vb::Try([&] { container = control.Container(); }) || !container) return std::nullopt;
  return LongProperty(*container, dimension);
}

}  // namespace

void AlignControl(vbide::VBControl& control, std::string_view command, long formWidth, long formHeight) {
  const bool width = command == "Expand Width", height = command == "Expand Height";
  if (command == "Align Left" || width) vb::Try([&] { SetLongProperty(control, "Left", LeftIndent()); });
  if (command == "Align Top" || height) vb::Try([&] { SetLongProperty(control, "Top", TopIndent()); });
  if (!width && !height) return;
  vb::Try([&] {
    const long long indent = width ? LeftIndent() : TopIndent();
    const std::string_view dimension = width ? "Width" : "Height";
    long long size = 0;
    if (auto outer = ContainerSize(control, dimension))
      size = *outer - (width ? 2 * indent + 10 : 2 * indent - 100);
    else
      size = (width ? formWidth : formHeight) - (width ? 2 * indent + 140 : 2 * indent + 375);
    // A size that does not fit a Long leaves the control's size as it was.
    if (size >= INT32_MIN && size <= INT32_MAX) SetLongProperty(control, dimension, static_cast<long>(size));
  });
}

void AlignSelectedControl(Connect& connect, std::string_view command) {
  vb::Try([&] {
    auto component = Obj(connect.VBInstance).SelectedVBComponent();
    auto control = Obj(Obj(component).Designer()).SelectedVBControls().Item(0);
    long width = 0, height = 0;
    vb::Try([&] { width = vb::CLng(component->Properties("Width").Value); });
    vb::Try([&] { height = vb::CLng(component->Properties("Height").Value); });
    AlignControl(Obj(control), command, width, height);
  });
}

}  // namespace qv
