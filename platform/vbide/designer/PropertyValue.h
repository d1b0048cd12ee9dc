// The value of a designer property as the IDE hands it to an add-in (a Variant of Boolean, whole
// number, Single, String or an object), and the standard font object behind a Font property.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vbide {

// The standard font object. A font taken from a control's Font property is live: changing it
// changes the control, as it does in the IDE. A font made by the caller is a plain value.
class StdFont {
 public:
  StdFont() = default;
  StdFont(const StdFont& other);
  StdFont& operator=(const StdFont& other);

  const std::string& Name() const { return name_; }
  void SetName(std::string name);
  double Size() const { return size_; }
  void SetSize(double size);
  bool Bold() const { return weight_ >= 550; }
  void SetBold(bool bold);
  bool Italic() const { return italic_; }
  void SetItalic(bool italic);
  bool Underline() const { return underline_; }
  void SetUnderline(bool underline);
  bool Strikethrough() const { return strikethrough_; }
  void SetStrikethrough(bool strikethrough);
  long Charset() const { return charset_; }
  void SetCharset(long charset);
  long Weight() const { return weight_; }
  void SetWeight(long weight);

  bool SameAs(const StdFont& other) const;

 private:
  friend class ControlProperty;
  void Changing();
  void Changed();

  // The font a new control gets: the system font of a VB6 form.
  std::string name_ = "MS Sans Serif";
  double size_ = 8.25;
  long charset_ = 0;
  long weight_ = 400;
  bool underline_ = false;
  bool italic_ = false;
  bool strikethrough_ = false;
  // Set while the font belongs to a control's property: checks the designer may change, then
  // records the change.
  std::function<void()> beforeChange_;
  std::function<void()> afterChange_;
};

using StdFontRef = std::shared_ptr<StdFont>;

class PropertyValue {
 public:
  enum class Type { Empty, Boolean, Long, Single, String, Object };

  PropertyValue() = default;
  PropertyValue(bool value) : type_(Type::Boolean), number_(value ? -1 : 0) {}
  PropertyValue(int value) : type_(Type::Long), number_(value) {}
  PropertyValue(long value) : type_(Type::Long), number_(static_cast<double>(value)) {}
  PropertyValue(double value) : type_(Type::Single), number_(value) {}
  PropertyValue(std::string value) : type_(Type::String), text_(std::move(value)) {}
  PropertyValue(std::string_view value) : type_(Type::String), text_(value) {}
  PropertyValue(const char* value) : type_(Type::String), text_(value) {}
  PropertyValue(StdFontRef font) : type_(Type::Object), font_(std::move(font)) {}

  Type GetType() const { return type_; }
  bool IsNumeric() const { return type_ == Type::Boolean || type_ == Type::Long || type_ == Type::Single; }
  // The number behind a Boolean (-1/0), a whole number or a Single.
  double Number() const { return number_; }
  bool AsBoolean() const { return number_ != 0; }
  long AsLong() const { return static_cast<long>(number_); }
  const std::string& AsString() const { return text_; }
  const StdFontRef& AsObject() const { return font_; }

  // CStr of the value: Booleans "True"/"False", numbers in decimal, a font its name (the font
  // object's default member).
  std::string ToText() const;

  bool operator==(const PropertyValue& other) const;

 private:
  Type type_ = Type::Empty;
  double number_ = 0;
  std::string text_;
  StdFontRef font_;
};

// A number as VB's Str$ writes a Single, without the leading blank: "12", "9.75", "-0.5".
std::string FormatSingle(double value);

}  // namespace vbide
