// Reads a designer block into a VBForm, keeping every line's bytes for the way back.
#include <unordered_map>
#include <utility>

#include "vbide/designer/CompanionText.h"
#include "vbide/designer/DesignerSyntax.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/text/SourceLines.h"
#include "vbrt/text/Text.h"

namespace vbide {

class DesignerReader {
 public:
  DesignerReader(std::string text, DesignerKind kind, std::string_view shownName, DesignerCompanion companion)
      : text_(std::move(text)), kind_(kind), shownName_(shownName), companion_(std::move(companion)) {}

  std::shared_ptr<VBForm> Read();

 private:
  struct Line {
    std::string_view body;  // without its line end
    std::string_view full;  // with it
    int number;
  };

  [[noreturn]] void Fail(int line, const std::string& what) const;
  void Split();
  void ReadControl(VBControl& control);
  void ReadProperty(VBControl& control, const Line& line);
  void ReadPropertyBlock(VBControl& control, const Line& first);
  VBControlRef ReadBegin(VBControl* container, const Line& line);
  void Learn(const Line& line, int depth, std::size_t nameLength);
  std::string ReadKeptText(const Line& line, std::string_view valueText, ControlProperty& property);

  std::string text_;
  DesignerKind kind_;
  std::string shownName_;  // the file's, as a message shows it
  DesignerCompanion companion_;
  std::vector<Line> lines_;
  std::size_t pos_ = 0;
  std::shared_ptr<VBForm> form_;
  // The Begin blocks open at the line being read, the designer's own counted: the reader recurses
  // once per level, so its own count is what bounds it.
  int depth_ = 0;
  // The bytes of every text read from the companion so far.
  std::size_t keptBytes_ = 0;
  bool learned_ = false;
  // Each control name read so far (vb::NameKey): whether that control is an element of an array.
  std::unordered_map<std::string, bool> names_;
};

void DesignerReader::Fail(int line, const std::string& what) const {
  std::string where = shownName_.empty() ? std::string("designer") : shownName_;
  vb::Raise(vb::vbErrInvalidProcedureCall, "VBForm", where + ", line " + std::to_string(line) + ": " + vb::ShownText(what));
}

// The block's lines under the rule every reader of a module file follows (its first line end
// decides whether a lone CR ends a line).
void DesignerReader::Split() {
  std::string_view all(text_);
  int number = 1;
  for (const vb::SourceLine& l : vb::SplitSourceLines(all)) {
    const std::size_t start = static_cast<std::size_t>(l.text.data() - all.data());
    lines_.push_back({l.text, all.substr(start, l.text.size() + vb::EndText(l.end).size()), number++});
  }
}

// The line ends and the column layout of the file: new and changed lines are written the same way.
void DesignerReader::Learn(const Line& line, int depth, std::size_t nameLength) {
  if (learned_) return;
  learned_ = true;
  std::size_t lead = line.body.find_first_not_of(' ');
  if (lead != std::string_view::npos && lead > 0 && lead % static_cast<std::size_t>(depth) == 0)
    form_->indentUnit_ = static_cast<int>(lead / static_cast<std::size_t>(depth));
  std::size_t eq = line.body.find('=');
  if (lead != std::string_view::npos && eq > lead + nameLength) form_->nameWidth_ = static_cast<int>(eq - lead);
  std::size_t after = line.body.find_first_not_of(' ', eq + 1);
  if (after != std::string_view::npos) form_->gap_ = static_cast<int>(after - eq - 1);
}

VBControlRef DesignerReader::ReadBegin(VBControl* container, const Line& line) {
  std::string_view rest = vb::TrimBlanksTabs(line.body).substr(5);
  rest = vb::TrimBlanksTabs(rest);
  std::size_t space = rest.find(' ');
  std::string_view classText = rest.substr(0, space);
  std::string_view name = space == std::string_view::npos ? std::string_view() : vb::TrimBlanksTabs(rest.substr(space));
  std::size_t dot = classText.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == classText.size() || name.empty() ||
      name.find(' ') != std::string_view::npos)
    Fail(line.number, "a Begin line needs a library.class and a name: '" + std::string(line.body) + "'");
  if (depth_ == kDeepestNesting)
    Fail(line.number, "controls nested deeper than " + std::to_string(kDeepestNesting) + " levels");
  auto control = VBControlRef(new VBControl(*form_, container, std::string(classText.substr(0, dot)),
                                            std::string(classText.substr(dot + 1)), std::string(name)));
  control->beginRaw_ = std::string(line.full);
  ++depth_;
  ReadControl(*control);
  --depth_;
  // VB loads two controls of one name only as elements of a control array, each with its Index
  // (menus and other controls alike); any other pair it refuses, and so does this reader.
  if (container) {
    const bool element = control->Index() != -1;
    const auto [seen, first] = names_.emplace(vb::NameKey(control->name_), element);
    if (!first && !(seen->second && element))
      Fail(line.number, "two controls are named '" + control->name_ +
                            "', and not both as elements of a control array (with an Index)");
  }
  return control;
}

void DesignerReader::ReadControl(VBControl& control) {
  int beginLine = pos_ > 0 ? lines_[pos_ - 1].number : 1;
  while (pos_ < lines_.size()) {
    const Line line = lines_[pos_++];
    std::string_view t = vb::TrimBlanksTabs(line.body);
    using Item = VBControl::LayoutItem;
    if (t == "End") {
      control.endRaw_ = std::string(line.full);
      return;
    }
    if (t.empty()) {
      control.layout_.push_back({Item::Type::Raw, nullptr, std::string(line.full), nullptr});
    } else if (vb::IStartsWith(t, "Begin ")) {
      control.layout_.push_back({Item::Type::Child, nullptr, {}, ReadBegin(&control, line)});
    } else if (vb::IStartsWith(t, "BeginProperty ")) {
      ReadPropertyBlock(control, line);
    } else {
      ReadProperty(control, line);
    }
  }
  Fail(beginLine, "'" + control.name_ + "' has no End");
}

void DesignerReader::ReadProperty(VBControl& control, const Line& line) {
  std::size_t eq = line.body.find('=');
  std::string_view name = eq == std::string_view::npos ? std::string_view() : vb::TrimBlanksTabs(line.body.substr(0, eq));
  if (name.empty() || name.find(' ') != std::string_view::npos)
    Fail(line.number, "not a property line: '" + std::string(line.body) + "'");
  Learn(line, depth_, name.size());
  using Item = VBControl::LayoutItem;
  syntax::FileValue value = syntax::ParseFileValue(line.body.substr(eq + 1));
  ControlProperty* p = control.properties_.Find(name);
  if (p && (p->inFile_ || p->kind_ == PropKind::Name || p->kind_ == PropKind::Font)) {
    // A line the designer cannot take as the property (a second one, a Name line) stays as it is.
    control.layout_.push_back({Item::Type::Raw, nullptr, std::string(line.full), nullptr});
    return;
  }
  // A line pointing at the companion with "$" holds a text, whatever the control.
  companion::Reference reference;
  const bool kept = value.kind == PropKind::CompanionRecord && companion::ParseReference(value.text, reference);
  if (!p) p = &control.AddProperty(std::string(name), kept && reference.dollar ? PropKind::String : value.kind, nullptr);

  // The file's text, read as the property's own type where it is one.
  bool numeric = value.kind == PropKind::Long || value.kind == PropKind::Boolean || value.kind == PropKind::Enum ||
                 value.kind == PropKind::Color || value.kind == PropKind::Single;
  bool whole = numeric && value.kind != PropKind::Single;
  switch (p->kind_) {
    case PropKind::Boolean:
      if (whole) p->value_ = PropertyValue(value.value.Number() != 0);
      else p->kind_ = value.kind;
      break;
    case PropKind::Integer:
    case PropKind::Long:
    case PropKind::Color:
    case PropKind::Enum:
      if (whole) p->value_ = PropertyValue(static_cast<long>(value.value.Number()));
      else p->kind_ = value.kind;
      break;
    case PropKind::Single:
      if (numeric) p->value_ = PropertyValue(value.value.Number());
      else p->kind_ = value.kind;
      break;
    case PropKind::String:
      p->value_ = value.kind == PropKind::String ? value.value
                  : kept ? PropertyValue(ReadKeptText(line, value.text, *p))
                         : PropertyValue(std::string());
      break;
    case PropKind::CompanionRecord:
    case PropKind::Raw:
    case PropKind::Indexed:  // the file's line points into the binary file; it is kept as read
      break;
    default:
      p->kind_ = value.kind;
      p->value_ = value.value;
      break;
  }
  if (p->kind_ != (p->def_ ? p->def_->kind : p->kind_)) {
    p->def_ = nullptr;
    p->value_ = value.value;
  }
  p->valueText_ = value.text;
  p->raw_ = std::string(line.full);
  p->inFile_ = true;
  control.layout_.push_back({Item::Type::Property, p, {}, nullptr});
}

// Each line's text is read and kept on its own, so lines pointing at one record again and again
// would cost a copy each: the texts a designer keeps are bounded in total, as they are in any
// designer VB writes.
std::string DesignerReader::ReadKeptText(const Line& line, std::string_view valueText, ControlProperty& property) {
  std::string text = form_->ReadKeptText(valueText, property);
  keptBytes_ += text.size();
  if (keptBytes_ > kMostKeptText)
    Fail(line.number, "the texts its lines point at come to more than " + std::to_string(kMostKeptText >> 20) +
                          " MB at " + std::string(valueText) + "; no designer VB writes keeps that much");
  return text;
}

void DesignerReader::ReadPropertyBlock(VBControl& control, const Line& first) {
  std::size_t start = pos_ - 1;
  int nesting = 1;
  bool nested = false;
  while (nesting > 0) {
    if (pos_ >= lines_.size()) Fail(first.number, "BeginProperty without EndProperty");
    std::string_view t = vb::TrimBlanksTabs(lines_[pos_++].body);
    if (vb::IStartsWith(t, "BeginProperty ")) {
      ++nesting;
      nested = true;
    } else if (t == "EndProperty") {
      --nesting;
    }
  }
  std::string raw;
  for (std::size_t i = start; i < pos_; ++i) raw += lines_[i].full;

  using Item = VBControl::LayoutItem;
  std::string_view rest = vb::TrimBlanksTabs(vb::TrimBlanksTabs(first.body).substr(14));
  std::string_view name = rest.substr(0, rest.find(' '));
  ControlProperty* p = control.properties_.Find(name);
  if (nested || !vb::IEquals(name, "Font") || (p && p->inFile_)) {
    // Objects other than fonts (column headers, panels, images) are kept as the file has them.
    control.layout_.push_back({Item::Type::Raw, nullptr, std::move(raw), nullptr});
    return;
  }
  if (!p) p = &control.AddProperty(std::string(name), PropKind::Font, nullptr);
  if (p->kind_ != PropKind::Font) {
    control.layout_.push_back({Item::Type::Raw, nullptr, std::move(raw), nullptr});
    return;
  }
  auto font = std::make_shared<StdFont>();
  for (std::size_t i = start + 1; i + 1 < pos_; ++i) {
    std::string_view body = lines_[i].body;
    std::size_t eq = body.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = vb::TrimBlanksTabs(body.substr(0, eq));
    syntax::FileValue v = syntax::ParseFileValue(body.substr(eq + 1));
    double n = v.value.Number();
    if (vb::IEquals(key, "Name")) font->SetName(v.value.AsString());
    else if (vb::IEquals(key, "Size")) font->SetSize(n);
    else if (vb::IEquals(key, "Charset")) font->SetCharset(static_cast<long>(n));
    else if (vb::IEquals(key, "Weight")) font->SetWeight(static_cast<long>(n));
    else if (vb::IEquals(key, "Underline")) font->SetUnderline(n != 0);
    else if (vb::IEquals(key, "Italic")) font->SetItalic(n != 0);
    else if (vb::IEquals(key, "Strikethrough")) font->SetStrikethrough(n != 0);
  }
  p->AdoptFont(std::move(font));
  p->raw_ = std::move(raw);
  p->inFile_ = true;
  control.layout_.push_back({Item::Type::Property, p, {}, nullptr});
}

std::shared_ptr<VBForm> DesignerReader::Read() {
  Split();
  form_ = std::shared_ptr<VBForm>(new VBForm(kind_));
  form_->companion_ = std::move(companion_);
  if (lines_.empty() || !vb::IStartsWith(vb::TrimBlanksTabs(lines_[0].body), "VERSION"))
    Fail(1, "a designer starts with its VERSION line");
  const char convention = vb::LineEndsOf(text_);
  form_->eol_ = convention == vb::EndNone ? "\r\n" : vb::EndText(convention);

  while (pos_ < lines_.size() && !vb::IStartsWith(vb::TrimBlanksTabs(lines_[pos_].body), "Begin "))
    form_->preamble_ += lines_[pos_++].full;
  if (pos_ >= lines_.size()) Fail(lines_.back().number, "the designer has no Begin line");

  static constexpr std::string_view kRootClass[] = {"Form", "MDIForm", "UserControl", "PropertyPage",
                                                    "UserDocument"};
  const Line begin = lines_[pos_++];
  form_->root_ = ReadBegin(nullptr, begin);
  const VBControl& root = *form_->root_;
  if (root.library_ != "VB" || root.className_ != kRootClass[static_cast<int>(kind_)])
    Fail(begin.number, "expected a VB." + std::string(kRootClass[static_cast<int>(kind_)]) + " designer, found " +
                           root.library_ + "." + root.className_);
  for (; pos_ < lines_.size(); ++pos_) form_->trailer_ += lines_[pos_].full;
  form_->original_ = std::move(text_);
  return form_;
}

std::shared_ptr<VBForm> ParseDesigner(std::string text, DesignerKind kind, std::string_view shownName,
                                      DesignerCompanion companion) {
  return DesignerReader(std::move(text), kind, shownName, std::move(companion)).Read();
}

}  // namespace vbide
