/*
 * Stores a user control's properties as text, with the caller's default standing in for absent
 * ones, and raises Resize when a move changes the size.
 */
#include "forms/UserControl.h"

#include "forms/Form.h"

namespace vb {

std::string PropertyBag::ReadProperty(std::string_view name, std::string_view defaultValue) const {
  auto it = values_.find(std::string(name));
  return it == values_.end() ? std::string(defaultValue) : it->second;
}

void PropertyBag::WriteProperty(std::string_view name, std::string_view value, std::string_view defaultValue) {
  // Erasing also drops a value stored earlier, so a later read gives the default.
  if (value == defaultValue)
    values_.erase(std::string(name));
  else
    values_[std::string(name)] = std::string(value);
}

UserControl::UserControl(Form* form, std::string name, Placement placement) : Control(form, std::move(name), placement) {
  ambient_.DisplayName = Control::Name();
}

void UserControl::PropertyChanged(std::string_view name) { changed_.emplace_back(name); }

void UserControl::Move(long left, long top, long width, long height) {
  // Compared before Control::Move takes the new size; a change of position alone raises no Resize.
  bool resized = width != Width() || height != Height();
  Control::Move(left, top, width, height);
  if (resized) Resize();
}

}  // namespace vb
