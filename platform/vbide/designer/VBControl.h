// A control on a form designer (the IDE's VBControl) with its Properties collection.
//
// Every property keeps the text its file line holds; a property that was never changed is written
// back byte for byte, comment and all. A changed one is written in the IDE's own format.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vbide/designer/CompanionText.h"
#include "vbide/designer/ControlClasses.h"
#include "vbide/designer/PropertyValue.h"

namespace vbide {

class VBForm;
class VBControl;
using VBControlRef = std::shared_ptr<VBControl>;

// One item of a control's Properties collection (the IDE's Property object).
class ControlProperty {
 public:
  ControlProperty(const ControlProperty&) = delete;
  ControlProperty& operator=(const ControlProperty&) = delete;
  ~ControlProperty();

  const std::string& Name() const { return name_; }

  // The value as the IDE gives it; a property the file leaves out has its class default.
  PropertyValue Value() const;
  // Converts the value to the property's type as the IDE does; a value it cannot take raises
  // "Invalid property value" (380).
  void SetValue(const PropertyValue& value);

  // The font object of a Font property, live: changing it changes the control. Other properties
  // have no object (424).
  StdFontRef Object() const;
  void SetObject(const StdFontRef& font);

 private:
  friend class VBControl;
  friend class VBForm;
  friend class DesignerReader;
  friend class ControlProperties;
  ControlProperty(VBControl& owner, std::string name, PropKind kind, const PropertyDef* def);

  void Assign(PropertyValue value);  // takes an already converted value and records the change
  void Touch();                      // marks the property changed and the designer dirty
  void Changed();                    // Touch, and a line placed for it where the file has none
  std::string FormatValue() const;   // the value part of the line in the IDE's format
  void BindFont();
  void AdoptFont(StdFontRef font);

  VBControl* owner_;
  std::string name_;
  PropKind kind_;
  const PropertyDef* def_;
  PropertyValue value_;
  std::string valueText_;  // the value as the file wrote it, without its comment
  std::string raw_;        // the file's lines for this property, line ends included
  bool inFile_ = false;    // the file has (or will have) a line for it
  bool changed_ = false;   // its line must be written anew
  // A text in the companion: whether its line pointed there without "$" (a multi-line text box's
  // Text, which VB always keeps there), the layout of its record, and where a changed text was put.
  bool keptPlain_ = false;
  bool keptRead_ = false;  // its line pointed into the companion
  companion::Layout keptLayout_ = companion::Layout::Long;
  std::string kept_;
  StdFontRef font_;
};

// The control's Properties collection, in alphabetical order.
class ControlProperties {
 public:
  long Count() const {
    Complete();
    return static_cast<long>(items_.size());
  }
  ControlProperty& Item(long index) const;             // 1-based; 9 outside
  ControlProperty& Item(std::string_view name) const;  // 438 when the control has no such property
  ControlProperty* Find(std::string_view name) const;  // nullptr when it has none

  class iterator {
   public:
    explicit iterator(std::vector<std::unique_ptr<ControlProperty>>::const_iterator it) : it_(it) {}
    ControlProperty& operator*() const { return **it_; }
    iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator!=(const iterator& other) const { return it_ != other.it_; }
    bool operator==(const iterator& other) const { return it_ == other.it_; }

   private:
    std::vector<std::unique_ptr<ControlProperty>>::const_iterator it_;
  };
  iterator begin() const {
    Complete();
    return iterator(items_.begin());
  }
  iterator end() const {
    Complete();
    return iterator(items_.end());
  }

 private:
  friend class VBControl;
  friend class VBForm;
  explicit ControlProperties(VBControl& owner) : owner_(owner) {}
  ControlProperty& Add(std::unique_ptr<ControlProperty> property) const;
  // A property the file leaves out is made from its class row when first asked for: most of a
  // class's properties are never read, and a large form has thousands of controls.
  void Complete() const;

  VBControl& owner_;
  mutable std::vector<std::unique_ptr<ControlProperty>> items_;
  mutable bool complete_ = false;
};

class VBControl : public std::enable_shared_from_this<VBControl> {
 public:
  VBControl(const VBControl&) = delete;
  VBControl& operator=(const VBControl&) = delete;

  const std::string& Name() const { return name_; }
  // Renames the control (a name the form already uses, or no valid VB name, raises 380); the
  // designer raises ItemRenamed after the rename.
  void SetName(std::string_view name);

  const std::string& ClassName() const { return className_; }
  // "VB.TextBox", "MSComctlLib.ListViewCtrl"; a class the designer does not know keeps the
  // library and class of its Begin line.
  std::string ProgID() const;
  bool IsMenu() const { return className_ == "Menu"; }
  long Index() const;  // -1 outside a control array

  // The control this one sits on (a frame, a picture box, the menu above a menu item). A control
  // placed directly on the form has none and raises the IDE's error (91).
  VBControlRef Container() const;
  std::vector<VBControlRef> ContainedVBControls() const;

  ControlProperties& Properties() { return properties_; }
  ControlProperty& Properties(std::string_view name) { return properties_.Item(name); }

  bool InSelection() const;
  void SetInSelection(bool selected);

  // Removes the control, and what it holds, from the designer (ItemRemoved is raised while each
  // is still there).
  void Delete();

  // The designer the control is on; nullptr once it was deleted.
  VBForm* Parent() const { return form_; }

  // Whether setting TabIndex to the number would be taken: the control has one, and the number
  // is within its type's range and not negative. Whether the designer may change is not asked.
  bool TakesTabIndex(long tabIndex) const;

 private:
  friend class VBForm;
  friend class ControlProperty;
  friend class ControlProperties;
  friend class DesignerReader;
  VBControl(VBForm& form, VBControl* container, std::string library, std::string className, std::string name);

  struct LayoutItem {
    enum class Type { Property, Raw, Child } type;
    ControlProperty* property = nullptr;
    std::string raw;
    VBControlRef child;
  };

  ControlProperty& AddProperty(std::string name, PropKind kind, const PropertyDef* def);
  void PlaceProperty(ControlProperty& property);  // gives a property not in the file its line
  void SetIndex(long index);
  void CheckWritable() const;
  bool HasTabIndex() const;
  // The TabIndex property, found once: the tab order reads it for every control of a large form,
  // whose properties lie far apart in memory. Properties are never removed, so it stays valid.
  ControlProperty* TabIndexProperty() const;
  StdFont DesignerFont() const;  // the font of a control without a Font block of its own
  int Depth() const;

  VBForm* form_;
  VBControl* container_;  // nullptr for the designer's own root
  std::string library_;
  std::string className_;
  std::string name_;
  const ClassDef* class_;
  std::string beginRaw_;  // the Begin line as read; empty once the name changed
  std::string endRaw_;
  std::vector<LayoutItem> layout_;
  ControlProperties properties_{*this};
  mutable ControlProperty* tabIndex_ = nullptr;  // TabIndexProperty, once found
  bool selected_ = false;
};

}  // namespace vbide
