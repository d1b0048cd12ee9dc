/*
 * Implements the font object and the variant that carries property values. Each font setter
 * brackets its write with the same two hooks, so a font bound to a control's property can refuse
 * an edit beforehand and report it afterwards, while an unbound font just changes. Value equality
 * builds on the font comparison, and text conversion on the Single formatter.
 */
#include "vbide/designer/PropertyValue.h"

#include <cmath>
#include <cstdio>

namespace vbide {

// The hooks are not copied, so editing a copy of a control's font does not reach that control.
StdFont::StdFont(const StdFont& other)
    : name_(other.name_),
      size_(other.size_),
      charset_(other.charset_),
      weight_(other.weight_),
      underline_(other.underline_),
      italic_(other.italic_),
      strikethrough_(other.strikethrough_) {}

// The target keeps its own hooks, so assigning to a bound font records a change on its control.
StdFont& StdFont::operator=(const StdFont& other) {
  if (this == &other) return *this;
  Changing();
  name_ = other.name_;
  size_ = other.size_;
  charset_ = other.charset_;
  weight_ = other.weight_;
  underline_ = other.underline_;
  italic_ = other.italic_;
  strikethrough_ = other.strikethrough_;
  Changed();
  return *this;
}

// Must run before a field is written: a bound font's hook raises when the designer is not
// writable, and the font then keeps its old state.
void StdFont::Changing() {
  if (beforeChange_) beforeChange_();
}
void StdFont::Changed() {
  if (afterChange_) afterChange_();
}

void StdFont::SetName(std::string name) {
  Changing();
  name_ = std::move(name);
  Changed();
}
void StdFont::SetSize(double size) {
  Changing();
  size_ = size;
  Changed();
}
// Bold is the weight seen from outside: VB keeps the weight and reads 700 and up as bold.
void StdFont::SetBold(bool bold) {
  Changing();
  // A finer weight is lost: 600 already reads as bold, yet SetBold(true) makes it 700.
  weight_ = bold ? 700 : 400;
  Changed();
}
void StdFont::SetItalic(bool italic) {
  Changing();
  italic_ = italic;
  Changed();
}
void StdFont::SetUnderline(bool underline) {
  Changing();
  underline_ = underline;
  Changed();
}
void StdFont::SetStrikethrough(bool strikethrough) {
  Changing();
  strikethrough_ = strikethrough;
  Changed();
}
void StdFont::SetCharset(long charset) {
  Changing();
  charset_ = charset;
  Changed();
}
void StdFont::SetWeight(long weight) {
  Changing();
  weight_ = weight;
  Changed();
}

bool StdFont::SameAs(const StdFont& other) const {
  return name_ == other.name_ && size_ == other.size_ && charset_ == other.charset_ &&
         weight_ == other.weight_ && underline_ == other.underline_ && italic_ == other.italic_ &&
         strikethrough_ == other.strikethrough_;
}

std::string FormatSingle(double value) {
  // A Single holds about seven significant digits; VB prints no more than that.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.7g", value);
  std::string text = buffer;
  // %g gives 1e-05 for 0.00001; the fixed form 0.0000100 is then trimmed to 0.00001.
  if (text.find('e') != std::string::npos) {
    std::snprintf(buffer, sizeof buffer, "%.7f", value);
    text = buffer;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  // A tiny negative such as -0.00000001 arrives here as -0 after the trimming.
  if (text == "-0") text = "0";
  return text;
}

std::string PropertyValue::ToText() const {
  switch (type_) {
    case Type::Empty:
      return {};
    case Type::Boolean:
      return number_ != 0 ? "True" : "False";
    case Type::Long:
      return std::to_string(static_cast<long long>(number_));
    case Type::Single:
      return FormatSingle(number_);
    case Type::String:
      return text_;
    case Type::Object:
      return font_ ? font_->Name() : std::string();
  }
  return {};
}

// Types must match first, so a Long 1 and a Single 1 differ.
bool PropertyValue::operator==(const PropertyValue& other) const {
  if (type_ != other.type_) return false;
  switch (type_) {
    case Type::Empty:
      return true;
    case Type::String:
      return text_ == other.text_;
    case Type::Object:
      // The pointer test also makes two empty references equal; an empty and a set one differ.
      return font_ == other.font_ || (font_ && other.font_ && font_->SameAs(*other.font_));
    default:
      return number_ == other.number_;
  }
}

}  // namespace vbide
