#include "vbide/designer/VBControl.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "vbide/designer/DesignerSyntax.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/text/StringLiteral.h"
#include "vbrt/text/Text.h"

namespace vbide {
namespace {

// A list property (List, ItemData) read or set without the index the IDE wants.
[[noreturn]] void NeedsIndex(std::string_view property) {
  vb::Raise(450, "VBControl." + std::string(property), "Wrong number of arguments or invalid property assignment");
}

[[noreturn]] void InvalidValue(std::string_view property, std::string_view why = {}) {
  std::string text = "Invalid property value";
  if (!why.empty()) text += ": " + std::string(why);
  vb::Raise(vb::vbErrInvalidPropertyValue, "VBControl." + std::string(property), text);
}

bool ToNumber(const PropertyValue& value, double& out) {
  switch (value.GetType()) {
    case PropertyValue::Type::Empty:
      out = 0;
      return true;
    case PropertyValue::Type::Boolean:
    case PropertyValue::Type::Long:
    case PropertyValue::Type::Single:
      out = value.Number();
      return true;
    case PropertyValue::Type::String:
      return syntax::ParseNumber(value.AsString(), out);
    case PropertyValue::Type::Object:
      return false;
  }
  return false;
}

// VB rounds a number to a whole one half to even (CInt(2.5) = 2).
long RoundWhole(std::string_view property, double n, double low, double high) {
  double r = std::nearbyint(n);
  if (!(r >= low && r <= high)) InvalidValue(property, "out of range");
  return static_cast<long>(r);
}

// The IDE's conversion of a value handed to a property of the given kind.
PropertyValue Convert(std::string_view name, PropKind kind, const PropertyDef* def, const PropertyValue& value) {
  double n = 0;
  switch (kind) {
    case PropKind::Boolean:
      if (value.GetType() == PropertyValue::Type::String) {
        auto text = vb::TrimBlanksTabs(value.AsString());
        if (vb::IEquals(text, "True")) return PropertyValue(true);
        if (vb::IEquals(text, "False")) return PropertyValue(false);
      }
      if (!ToNumber(value, n)) InvalidValue(name);
      return PropertyValue(n != 0);
    case PropKind::Integer:
      if (!ToNumber(value, n)) InvalidValue(name);
      return PropertyValue(RoundWhole(name, n, -32768, 32767));
    case PropKind::Long:
      if (!ToNumber(value, n)) InvalidValue(name);
      return PropertyValue(RoundWhole(name, n, -2147483648.0, 2147483647.0));
    case PropKind::Color: {
      if (!ToNumber(value, n)) InvalidValue(name);
      double r = std::nearbyint(n);
      if (r > 2147483647.0 && r <= 4294967295.0) r -= 4294967296.0;  // &HFFFFFFFF as a Long
      return PropertyValue(RoundWhole(name, r, -2147483648.0, 2147483647.0));
    }
    case PropKind::Enum: {
      if (!ToNumber(value, n)) InvalidValue(name);
      long v = RoundWhole(name, n, -2147483648.0, 2147483647.0);
      if (def && def->names &&
          std::none_of(def->names->begin(), def->names->end(), [v](const EnumName& e) { return e.value == v; }))
        InvalidValue(name, "no such setting");
      return PropertyValue(v);
    }
    case PropKind::Single:
      if (!ToNumber(value, n) || !std::isfinite(n)) InvalidValue(name);
      return PropertyValue(n);
    case PropKind::String:
    case PropKind::Name: {
      if (value.GetType() == PropertyValue::Type::Object) InvalidValue(name);
      // A text its line cannot hold (line breaks, a long one) goes to the companion: Assign.
      return PropertyValue(value.ToText());
    }
    case PropKind::Font:
      if (value.GetType() != PropertyValue::Type::Object || !value.AsObject()) InvalidValue(name);
      return value;
    case PropKind::CompanionRecord:
    case PropKind::Raw:
      break;
    case PropKind::Indexed:
      NeedsIndex(name);
  }
  InvalidValue(name, "not settable here");
}

bool IsVBName(std::string_view name) { return name.size() <= 40 && vb::IsName(name); }

// A form keeps only its client area in the file: ClientWidth/ClientHeight, and ClientLeft/ClientTop,
// which the IDE writes as the offsets of that area inside the window (borders, caption, menu bar).
// The outer Width and Height it shows are made from them: the side border twice across, the
// caption above and one border below. A file that leaves the offsets out counts them as 0.
bool IsOuterSize(const VBControl& owner, bool placed, std::string_view name) {
  if (placed || !(vb::IEquals(name, "Width") || vb::IEquals(name, "Height"))) return false;
  return owner.ClassName() == "Form" || owner.ClassName() == "MDIForm";
}

}  // namespace

// ---- ControlProperty -------------------------------------------------------------------------

ControlProperty::ControlProperty(VBControl& owner, std::string name, PropKind kind, const PropertyDef* def)
    : owner_(&owner), name_(std::move(name)), kind_(kind), def_(def) {
  if (def) {
    valueText_ = std::string(def->defaultText);
    double n = 0;
    switch (kind) {
      case PropKind::Boolean:
        syntax::ParseNumber(def->defaultText, n);
        value_ = PropertyValue(n != 0);
        break;
      case PropKind::Integer:
      case PropKind::Long:
      case PropKind::Color:
      case PropKind::Enum:
        syntax::ParseNumber(def->defaultText, n);
        value_ = PropertyValue(static_cast<long>(n));
        break;
      case PropKind::Single:
        syntax::ParseNumber(def->defaultText, n);
        value_ = PropertyValue(n);
        break;
      case PropKind::String:
        value_ = PropertyValue(std::string(def->defaultText));
        valueText_.clear();
        break;
      default:
        break;
    }
  }
  if (kind == PropKind::Font) {
    font_ = std::make_shared<StdFont>(owner.DesignerFont());
    BindFont();
  }
}

ControlProperty::~ControlProperty() {
  if (font_) {
    font_->beforeChange_ = nullptr;
    font_->afterChange_ = nullptr;
  }
}

void ControlProperty::BindFont() {
  font_->beforeChange_ = [this] { owner_->CheckWritable(); };
  font_->afterChange_ = [this] {
    Touch();
    if (!inFile_) owner_->PlaceProperty(*this);
  };
}

void ControlProperty::AdoptFont(StdFontRef font) {
  font_->beforeChange_ = nullptr;
  font_->afterChange_ = nullptr;
  font_ = std::move(font);
  BindFont();
}

PropertyValue ControlProperty::Value() const {
  if (IsOuterSize(*owner_, owner_->container_ != nullptr, name_)) {
    auto number = [this](std::string_view n) {
      ControlProperty* p = owner_->properties_.Find(n);
      return p ? p->value_.Number() : 0.0;
    };
    double border = number("ClientLeft");
    return vb::IEquals(name_, "Width") ? PropertyValue(number("ClientWidth") + 2 * border)
                                       : PropertyValue(number("ClientHeight") + number("ClientTop") + border);
  }
  switch (kind_) {
    case PropKind::Name:
      return PropertyValue(owner_->name_);
    case PropKind::Font:
      return PropertyValue(font_);
    case PropKind::CompanionRecord:
      return PropertyValue();
    case PropKind::Raw:
      return PropertyValue(valueText_);
    case PropKind::Indexed:
      NeedsIndex(name_);
    default:
      return value_;
  }
}

void ControlProperty::SetValue(const PropertyValue& value) {
  owner_->CheckWritable();
  PropertyValue converted = Convert(name_, kind_, def_, value);
  if (kind_ == PropKind::Name) {
    owner_->SetName(converted.AsString());
    return;
  }
  if (kind_ == PropKind::Font) {
    SetObject(converted.AsObject());
    return;
  }
  bool onDesigner = owner_->container_ != nullptr;
  if (IsOuterSize(*owner_, onDesigner, name_)) {
    bool width = vb::IEquals(name_, "Width");
    double frame = Value().Number() - owner_->properties_.Item(width ? "ClientWidth" : "ClientHeight").value_.Number();
    double inner = converted.Number() - frame;
    if (inner < 0) InvalidValue(name_, "out of range");
    // With a twip scale the IDE keeps the scale size equal to the client size.
    ControlProperty* mode = owner_->properties_.Find("ScaleMode");
    if (mode && mode->value_.AsLong() == 1)
      owner_->properties_.Item(width ? "ScaleWidth" : "ScaleHeight").Assign(PropertyValue(inner));
    owner_->properties_.Item(width ? "ClientWidth" : "ClientHeight").Assign(PropertyValue(inner));
    return;
  }
  if (onDesigner && vb::IEquals(name_, "Index")) {
    owner_->SetIndex(converted.AsLong());
    return;
  }
  if (onDesigner && vb::IEquals(name_, "TabIndex")) {
    if (converted.AsLong() < 0) InvalidValue(name_, "out of range");
    owner_->form_->SetTabIndex(*owner_, converted.AsLong());
    return;
  }
  bool width = vb::IEquals(name_, "Width");
  // The IDE refuses a control a negative size, as its Properties window does.
  if (onDesigner && (width || vb::IEquals(name_, "Height")) && converted.Number() < 0)
    InvalidValue(name_, "out of range");
  Assign(converted);
  // An ActiveX control keeps its size a second time, in HIMETRIC, and the IDE writes both.
  if (width || vb::IEquals(name_, "Height")) {
    ControlProperty* extent = owner_->properties_.Find(width ? "_ExtentX" : "_ExtentY");
    if (extent && extent->inFile_ && extent->value_.IsNumeric())
      extent->Assign(PropertyValue(static_cast<long>(std::lround(converted.Number() * 2540.0 / 1440.0))));
  }
}

void ControlProperty::Assign(PropertyValue value) {
  // The same value again changes nothing, and a default the file leaves out stays left out.
  if (value_ == value) return;
  // A text goes where VB keeps it: its line, or the companion when the line cannot hold it.
  std::string kept = kind_ == PropKind::String && owner_->form_ ? owner_->form_->KeepText(*this, value.AsString())
                                                                 : std::string();
  value_ = std::move(value);
  kept_ = std::move(kept);
  Changed();
}

void ControlProperty::Changed() {
  Touch();
  if (!inFile_) owner_->PlaceProperty(*this);
}

void ControlProperty::Touch() {
  changed_ = true;
  if (owner_->form_) owner_->form_->Touch();
}

StdFontRef ControlProperty::Object() const {
  if (kind_ != PropKind::Font) vb::Raise(vb::vbErrObjectRequired, "VBControl." + name_);
  return font_;
}

void ControlProperty::SetObject(const StdFontRef& font) {
  if (kind_ != PropKind::Font) vb::Raise(vb::vbErrObjectRequired, "VBControl." + name_);
  owner_->CheckWritable();
  if (!font) InvalidValue(name_);
  if (font.get() == font_.get() || font_->SameAs(*font)) return;
  *font_ = *font;  // the font's own hooks record the change
}

std::string ControlProperty::FormatValue() const {
  switch (kind_) {
    case PropKind::Boolean:
      return value_.AsBoolean() ? "-1  'True" : "0   'False";
    case PropKind::Enum: {
      std::string text = std::to_string(value_.AsLong());
      if (def_ && def_->names)
        for (const auto& e : *def_->names)
          if (e.value == value_.AsLong()) return text + "  '" + std::string(e.name);
      return text;
    }
    case PropKind::Integer:
    case PropKind::Long:
      return std::to_string(value_.AsLong());
    case PropKind::Color: {
      // The IDE's own controls write colours in hex; ActiveX controls write what they persist.
      bool hex = valueText_.empty() ? owner_->library_ == "VB" : valueText_[0] == '&';
      return hex ? syntax::Hex(value_.AsLong()) : std::to_string(value_.AsLong());
    }
    case PropKind::Single:
      return FormatSingle(value_.Number());
    case PropKind::String:
      return kept_.empty() ? vb::QuotedLiteral(value_.AsString()) : kept_;
    case PropKind::Name:
      return vb::QuotedLiteral(value_.AsString());
    default:
      return valueText_;
  }
}

// ---- ControlProperties ------------------------------------------------------------------------

ControlProperty& ControlProperties::Item(long index) const {
  if (index < 1 || index > Count()) vb::Raise(vb::vbErrSubscriptOutOfRange, "Properties");
  return *items_[static_cast<std::size_t>(index - 1)];
}

ControlProperty* ControlProperties::Find(std::string_view name) const {
  auto it = std::lower_bound(items_.begin(), items_.end(), name,
                             [](const auto& p, std::string_view n) { return vb::ICompare(p->Name(), n) < 0; });
  if (it != items_.end() && vb::IEquals((*it)->Name(), name)) return it->get();
  if (complete_ || !owner_.class_) return nullptr;
  const PropertyDef* def = FindProperty(*owner_.class_, name);
  // A designer is no element of a control array.
  if (!def || (!owner_.container_ && def->name == "Index")) return nullptr;
  return &Add(std::unique_ptr<ControlProperty>(new ControlProperty(owner_, std::string(def->name), def->kind, def)));
}

void ControlProperties::Complete() const {
  if (complete_) return;
  if (owner_.class_)
    for (const auto& def : owner_.class_->properties) Find(def.name);
  complete_ = true;
}

ControlProperty& ControlProperties::Item(std::string_view name) const {
  ControlProperty* p = Find(name);
  if (!p)
    vb::Raise(vb::vbErrMethodNotSupported, "Properties",
              "Object doesn't support this property or method: " + std::string(name));
  return *p;
}

ControlProperty& ControlProperties::Add(std::unique_ptr<ControlProperty> property) const {
  auto it = std::lower_bound(items_.begin(), items_.end(), property->Name(),
                             [](const auto& p, const std::string& n) { return vb::ICompare(p->Name(), n) < 0; });
  return **items_.insert(it, std::move(property));
}

// ---- VBControl --------------------------------------------------------------------------------

VBControl::VBControl(VBForm& form, VBControl* container, std::string library, std::string className,
                     std::string name)
    : form_(&form),
      container_(container),
      library_(std::move(library)),
      className_(std::move(className)),
      name_(std::move(name)),
      class_(FindClass(library_, className_)) {
  if (!class_) {
    AddProperty("Name", PropKind::Name, nullptr);
    AddProperty("Index", PropKind::Integer, nullptr).value_ = PropertyValue(-1L);
  }
}

ControlProperty& VBControl::AddProperty(std::string name, PropKind kind, const PropertyDef* def) {
  return properties_.Add(std::unique_ptr<ControlProperty>(new ControlProperty(*this, std::move(name), kind, def)));
}

std::string VBControl::ProgID() const {
  if (class_) return std::string(class_->progID);
  return library_ + "." + className_;
}

long VBControl::Index() const {
  ControlProperty* p = properties_.Find("Index");
  return p ? p->value_.AsLong() : -1;
}

int VBControl::Depth() const {
  int depth = 0;
  for (const VBControl* c = container_; c; c = c->container_) ++depth;
  return depth;
}

// A control whose file has no Font block has the designer's own font (the form's, the user
// control's, the property page's), and VB writes no block for a control whose font is that one.
// A control inside a frame or a picture box takes the designer's font too, not its container's.
// A designer without a font of its own (an MDI form) gives the system font.
StdFont VBControl::DesignerFont() const {
  if (!container_) return StdFont();
  const VBControl* root = container_;
  while (root->container_) root = root->container_;
  const ControlProperty* font = root->properties_.Find("Font");
  return font && font->kind_ == PropKind::Font ? StdFont(*font->font_) : StdFont();
}

bool VBControl::HasTabIndex() const { return container_ && TabIndexProperty(); }

ControlProperty* VBControl::TabIndexProperty() const {
  if (!tabIndex_) tabIndex_ = properties_.Find("TabIndex");
  return tabIndex_;
}

bool VBControl::TakesTabIndex(long tabIndex) const {
  const ControlProperty* p = TabIndexProperty();
  if (!p) return false;
  try {
    return Convert(p->name_, p->kind_, p->def_, PropertyValue(tabIndex)).AsLong() >= 0;
  } catch (const vb::VbError&) {
    return false;
  }
}

void VBControl::CheckWritable() const {
  // A deleted control is disconnected from its designer.
  if (!form_) vb::Raise(vb::vbErrObjectNotSet, "VBControl", "The control is no longer on its designer");
  form_->CheckWritable();
}

VBControlRef VBControl::Container() const {
  // A control on the form itself has no container control: the IDE raises an error rather than
  // hand back the form.
  if (!form_ || !container_ || !container_->container_)
    vb::Raise(vb::vbErrObjectNotSet, "VBControl.Container");
  return container_->shared_from_this();
}

std::vector<VBControlRef> VBControl::ContainedVBControls() const {
  std::vector<VBControlRef> children;
  for (const auto& item : layout_)
    if (item.type == LayoutItem::Type::Child) children.push_back(item.child);
  return children;
}

bool VBControl::InSelection() const { return selected_; }

void VBControl::SetInSelection(bool selected) {
  if (!form_) vb::Raise(vb::vbErrObjectNotSet, "VBControl.InSelection");
  form_->Select(*this, selected);
}

void VBControl::Delete() {
  CheckWritable();
  form_->DeleteControl(*this);
}

void VBControl::SetName(std::string_view name) {
  CheckWritable();
  if (!IsVBName(name)) InvalidValue("Name", "'" + std::string(name) + "' is not a valid name");
  if (!container_) {
    form_->SetName(name);
    return;
  }
  if (name == name_) return;
  if (form_->NameTaken(name, this)) {
    // Giving an element of a control array the name of another array joins that array, as long
    // as its index is free there; any other clash is refused.
    bool joins = Index() >= 0;
    for (const auto& other : form_->All()) {
      if (other.get() == this || !vb::IEquals(other->name_, name)) continue;
      if (other->Index() < 0 || other->Index() == Index()) joins = false;
    }
    if (!joins || vb::IEquals(form_->Name(), name))
      InvalidValue("Name", "a control named '" + std::string(name) + "' already exists");
  }
  std::string oldName = name_;
  form_->Renamed(oldName, name);
  name_ = std::string(name);
  beginRaw_.clear();
  form_->Touch();
  form_->controlsEvents_.ItemRenamed.Raise(shared_from_this(), oldName, Index());
}

void VBControl::SetIndex(long index) {
  if (index < -1 || index > 32767) InvalidValue("Index", "out of range");
  long oldIndex = Index();
  if (index == oldIndex) return;
  for (const auto& other : form_->All()) {
    if (other.get() == this || !vb::IEquals(other->name_, name_)) continue;
    // Every element of an array has an index, and no two share one.
    if (index == -1 || other->Index() == index)
      InvalidValue("Index", "'" + name_ + "(" + std::to_string(index) + ")' cannot be made");
  }
  ControlProperty& p = properties_.Item("Index");
  if (index == -1) {
    // Outside an array the IDE writes no Index line at all.
    p.value_ = PropertyValue(-1L);
    p.inFile_ = false;
    layout_.erase(std::remove_if(layout_.begin(), layout_.end(),
                                 [&p](const LayoutItem& item) { return item.property == &p; }),
                  layout_.end());
    form_->Touch();
  } else {
    p.Assign(PropertyValue(index));
  }
  form_->controlsEvents_.ItemRenamed.Raise(shared_from_this(), name_, oldIndex);
}

void VBControl::PlaceProperty(ControlProperty& property) {
  property.inFile_ = true;
  property.changed_ = true;
  // The IDE writes the properties of its own controls in alphabetical order; an ActiveX control
  // writes the extender's first, then its own as it persists them.
  bool ownControl = library_ == "VB";
  bool extender = IsExtenderProperty(property.name_);
  auto firstChild = std::find_if(layout_.begin(), layout_.end(),
                                 [](const LayoutItem& item) { return item.type == LayoutItem::Type::Child; });
  auto at = firstChild;
  if (ownControl || extender) {
    for (auto it = layout_.begin(); it != firstChild; ++it) {
      if (it->type != LayoutItem::Type::Property) continue;
      const std::string& other = it->property->name_;
      bool after = vb::ICompare(other, property.name_) > 0;
      if (after || (!ownControl && !IsExtenderProperty(other))) {
        at = it;
        break;
      }
    }
  }
  layout_.insert(at, LayoutItem{LayoutItem::Type::Property, &property, {}, nullptr});
}

}  // namespace vbide
