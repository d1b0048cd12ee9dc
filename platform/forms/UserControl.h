// The host side of user controls: a user control derives from UserControl, keeps its
// properties in a PropertyBag between sessions (ReadProperties/WriteProperties with defaults),
// tells the host of changes (PropertyChanged), reads its container's Ambient properties and gets
// Resize when its size changes.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Control.h"
#include "vbrt/text/Text.h"

namespace vb {

class PropertyBag {
 public:
  // The stored value, or the default when the bag has none.
  std::string ReadProperty(std::string_view name, std::string_view defaultValue = {}) const;
  // A value equal to its default is left out of the bag, as VB leaves it out of the form file.
  void WriteProperty(std::string_view name, std::string_view value, std::string_view defaultValue = {});
  const std::map<std::string, std::string, ILess>& Contents() const { return values_; }

 private:
  std::map<std::string, std::string, ILess> values_;
};

struct AmbientProperties {
  bool UserMode = true;  // false while the control sits in a designer
  std::string DisplayName;
  long BackColor = 0x8000000F;
  long ForeColor = 0x80000012;
  StdFont Font;
};

class UserControl : public Control {
 public:
  UserControl(Form* form, std::string name, Placement placement = {});

  AmbientProperties& Ambient() { return ambient_; }
  // Tells the host a property changed (it then writes the properties when the form is saved).
  void PropertyChanged(std::string_view name);
  const std::vector<std::string>& ChangedProperties() const { return changed_; }

  // The host's calls: a new instance, or one read from / written to a saved form.
  void HostInitProperties() { InitProperties(); }
  void HostReadProperties(PropertyBag& bag) { ReadProperties(bag); }
  void HostWriteProperties(PropertyBag& bag) { WriteProperties(bag); }

  void Move(long left, long top, long width, long height) override;

  Event<> InitProperties;
  Event<PropertyBag&> ReadProperties;
  Event<PropertyBag&> WriteProperties;
  Event<> Resize;

 protected:
  template <class U, class... EA, class... HA>
  void On(Event<EA...>& event, void (U::*handler)(HA...)) {
    Bind(event, static_cast<U*>(this), handler);
  }

 private:
  AmbientProperties ambient_;
  std::vector<std::string> changed_;
};

}  // namespace vb
