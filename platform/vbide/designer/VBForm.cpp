#include "vbide/designer/VBForm.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

#include "vbide/designer/CompanionText.h"
#include "vbide/designer/DesignerSyntax.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/text/SourceLines.h"
#include "vbrt/text/StringLiteral.h"
#include "vbrt/text/Text.h"

namespace vbide {
namespace {

// The class id of the standard font, which an ActiveX control's Font block names.
constexpr std::string_view kStdFontClass = "{0BE35203-8F91-11CE-9DE3-00AA004BB851}";

void Walk(const VBControl& control, std::vector<VBControlRef>& out) {
  for (const auto& child : control.ContainedVBControls()) {
    out.push_back(child);
    Walk(*child, out);
  }
}

// The places of a form's tab order that no write of a run has disturbed yet. Nothing has passed
// the control at such a place either, so it keeps its place and the controls in front of it until
// a write moves it or takes another control across it; the place is then gone for good. Every
// other control lies between two kept places (or outside the first or the last), the same two as
// its own first place: a write that takes it, or another control, across a kept place removes
// every kept place it crosses. Gone places are skipped through links that point past them, so
// finding the next kept place costs next to nothing however many are gone.
class KeptPlaces {
 public:
  explicit KeptPlaces(std::size_t count) : count_(count), up_(count + 1), down_(count + 1) {
    for (std::size_t i = 0; i <= count; ++i) up_[i] = down_[i] = i;
  }
  bool Kept(std::size_t place) { return Up(place) == place; }
  // The first kept place at or after `place`; count() when none.
  std::size_t Up(std::size_t place) { return Root(up_, place); }
  // The last kept place before `place`, plus one; 0 when none.
  std::size_t DownBefore(std::size_t place) { return Root(down_, place); }
  void Remove(std::size_t place) {
    up_[place] = place + 1;
    down_[place + 1] = place;
  }
  void RemoveFromTo(std::size_t first, std::size_t last) {
    for (std::size_t p = Up(first); p <= last && p < count_; p = Up(p + 1)) Remove(p);
  }

 private:
  static std::size_t Root(std::vector<std::size_t>& links, std::size_t i) {
    std::size_t root = i;
    while (links[root] != root) root = links[root];
    while (links[i] != root) i = std::exchange(links[i], root);
    return root;
  }
  std::size_t count_;
  std::vector<std::size_t> up_;    // up_[i]: i when place i is kept, else a link toward the next
  std::vector<std::size_t> down_;  // down_[i + 1]: the same toward the one before place i; [0] is none
};

}  // namespace

// ---- VBControls -------------------------------------------------------------------------------

long VBControls::Count() const { return static_cast<long>(form_.All().size()); }

VBControlRef VBControls::Item(long index) const {
  const auto& all = form_.All();
  if (index < 1 || index > static_cast<long>(all.size())) vb::Raise(vb::vbErrSubscriptOutOfRange, "VBControls");
  return all[static_cast<std::size_t>(index - 1)];
}

VBControlRef VBControls::Item(std::string_view name) const {
  for (const auto& control : form_.All())
    if (vb::IEquals(control->Name(), name)) return control;
  vb::Raise(vb::vbErrSubscriptOutOfRange, "VBControls", "No control named '" + std::string(name) + "'");
}

VBControlRef VBControls::Add(std::string_view progID, const VBControlRef& container) {
  return form_.AddControl(progID, container);
}

std::vector<VBControlRef>::const_iterator VBControls::begin() const { return form_.All().begin(); }
std::vector<VBControlRef>::const_iterator VBControls::end() const { return form_.All().end(); }

// ---- SelectedVBControls -----------------------------------------------------------------------

long SelectedVBControls::Count() const { return static_cast<long>(form_.selected_.size()); }

VBControlRef SelectedVBControls::Item(long index) const {
  if (index < 0 || index >= Count()) vb::Raise(vb::vbErrSubscriptOutOfRange, "SelectedVBControls");
  return form_.selected_[static_cast<std::size_t>(index)];
}

void SelectedVBControls::Add(const VBControlRef& control) {
  if (!control || control->Parent() != &form_)
    vb::Raise(vb::vbErrInvalidProcedureCall, "SelectedVBControls", "The control is not on this designer");
  form_.Select(*control, true);
}

void SelectedVBControls::Remove(const VBControlRef& control) {
  if (!control || control->Parent() != &form_)
    vb::Raise(vb::vbErrInvalidProcedureCall, "SelectedVBControls", "The control is not on this designer");
  form_.Select(*control, false);
}

void SelectedVBControls::Clear() {
  while (!form_.selected_.empty()) form_.Select(*form_.selected_.front(), false);
}

std::vector<VBControlRef>::const_iterator SelectedVBControls::begin() const { return form_.selected_.begin(); }
std::vector<VBControlRef>::const_iterator SelectedVBControls::end() const { return form_.selected_.end(); }

// ---- VBForm -----------------------------------------------------------------------------------

VBForm::VBForm(DesignerKind kind) : kind_(kind) {}

VBForm::~VBForm() {
  // Controls a caller still holds outlive their designer as disconnected objects.
  if (!root_) return;
  for (const auto& control : All()) control->form_ = nullptr;
  root_->form_ = nullptr;
}

const std::string& VBForm::Name() const { return root_->name_; }

void VBForm::SetName(std::string_view name) {
  CheckWritable();
  if (name == root_->name_) return;
  for (const auto& control : All())
    if (vb::IEquals(control->name_, name))
      vb::Raise(vb::vbErrInvalidPropertyValue, "VBForm.Name", "A control named '" + std::string(name) + "' exists");
  Renamed(root_->name_, name);
  root_->name_ = std::string(name);
  root_->beginRaw_.clear();
  Touch();
}

ControlProperties& VBForm::Properties() { return root_->properties_; }
ControlProperty& VBForm::Properties(std::string_view name) { return root_->properties_.Item(name); }

std::vector<VBControlRef> VBForm::ContainedVBControls() const { return root_->ContainedVBControls(); }

const std::vector<VBControlRef>& VBForm::All() const {
  if (!allValid_) {
    all_.clear();
    Walk(*root_, all_);
    allValid_ = true;
  }
  return all_;
}

void VBForm::CheckWritable() const {
  if (readOnly_)
    vb::Raise(vb::vbErrReadOnlyComponent, "VBForm", "The component '" + Name() + "' is read-only");
}

std::string VBForm::PadName(std::string_view name) const {
  // ActiveX controls write "Object.Width" with the part after the prefix padded.
  std::string prefix;
  if (vb::IStartsWith(name, "Object.")) {
    prefix = std::string(name.substr(0, 7));
    name.remove_prefix(7);
  }
  std::string padded = prefix + std::string(name);
  if (static_cast<int>(name.size()) < nameWidth_) padded.append(static_cast<std::size_t>(nameWidth_) - name.size(), ' ');
  return padded;
}

std::string VBForm::PropertyLine(int depth, std::string_view name, std::string_view value) const {
  return Indent(depth) + PadName(name) + "=" + std::string(static_cast<std::size_t>(gap_), ' ') + std::string(value) + eol_;
}

std::string VBForm::Text() const {
  if (!dirty_) return original_;
  std::string out = preamble_;
  for (const auto& line : addedObjectLines_) out += line + eol_;
  WriteControl(*root_, out);
  out += trailer_;
  return out;
}

void VBForm::MarkSaved() {
  original_ = Text();
  dirty_ = false;
}

// ---- texts kept in the companion ----------------------------------------------------------------

companion::SourceRef VBForm::CompanionFile(const std::string& fileName) {
  // VB reads a form's texts from the companion beside it; a line naming any other file is
  // unreadable, whatever that file holds.
  if (!companion_.open || !companion::IsBeside(fileName)) return nullptr;
  const std::string key = vb::UCase(fileName);
  auto it = companionFiles_.find(key);
  if (it == companionFiles_.end()) {
    // A file that cannot be read is asked for again: a text added later must not take it for
    // missing and write a new one over it.
    companion::SourceRef file;
    try {
      file = companion_.open(fileName);
    } catch (const vb::VbError&) {
      return nullptr;
    }
    it = companionFiles_.emplace(key, std::move(file)).first;
  }
  return it->second;
}

std::string VBForm::ReadKeptText(std::string_view valueText, ControlProperty& property) {
  companion::Reference reference;
  if (!companion::ParseReference(valueText, reference)) return {};
  // A line is read as a text only where its record is judged as one: a plain line of a property
  // whose record is no text layout (a form's LinkTopic) points at data of its own, which a new
  // text must not complete into a value nobody set.
  const companion::RecordKind kind = companion::KindOf(property.owner_->library_, property.name_, reference);
  if (kind != companion::RecordKind::LongText && kind != companion::RecordKind::ShortText) return {};
  property.keptPlain_ = !reference.dollar;
  property.keptRead_ = true;
  property.keptLayout_ = reference.dollar ? companion::Layout::Long : companion::Layout::Short;
  std::string text;
  const companion::SourceRef file = CompanionFile(reference.file);
  // A companion that is missing, too short or not beside the form leaves the text empty, and its
  // line as it was.
  if (!file || !companion::ReadText(*file, reference, text, property.keptLayout_)) return {};
  return text;
}

namespace {

// The lines of a designer block that point into the companion, however they reach it.
std::vector<companion::Pointer> PointersInto(std::string_view block, const std::string& fileName) {
  std::vector<companion::Pointer> pointers = companion::PointersOf(block);
  std::erase_if(pointers, [&](const companion::Pointer& p) { return !companion::NamesFile(p.reference.file, fileName); });
  return pointers;
}

}  // namespace

void VBForm::BeginAdding(const companion::SourceRef& file, const std::string& property) {
  const std::size_t size = file ? file->Size() : 0;
  std::size_t start = size;
  std::vector<BrokenRecord> broken;
  const auto into = [&](std::string_view block) { return PointersInto(block, companion_.fileName); };
  std::vector<companion::Pointer> pointers = into(original_);
  // The records other designers beside this one point at (a form sharing this one's file, a copy
  // of it under another name) are judged as this one's own, whether or not this one names the
  // file: a new text must neither complete one of theirs nor go where one of their lines points.
  // `of`: the other designer whose line each pointer is; nullptr for this one's own.
  std::vector<const companion::OtherDesigner*> of(pointers.size(), nullptr);
  std::optional<std::vector<companion::OtherDesigner>> others;
  if (companion_.elsewhere) others = companion_.elsewhere(companion_.fileName);
  if (others)
    for (const companion::OtherDesigner& other : *others)
      for (companion::Pointer& p : into(other.block)) {
        pointers.push_back(std::move(p));
        of.push_back(&other);
      }
  // A file no line beside it names was never read for a form: the texts go to a new file in its
  // place, as VB writes one, and nothing of what is there is kept or written through. Where a
  // designer beside it cannot be read, nobody knows whether it names the file, and it is kept.
  const bool named = !pointers.empty() || (file && companion_.elsewhere && !others);
  std::set<std::size_t> starts;
  for (const companion::Pointer& p : pointers) starts.insert(p.reference.offset);
  ownEnds_.clear();
  const auto whose = [&](std::size_t i) {
    return "line " + std::to_string(pointers[i].number) + " of " + (of[i] ? of[i]->name : std::string("the designer"));
  };
  const auto refuse = [&](std::size_t i, const std::string& before, const std::string& after) {
    vb::Raise(vb::vbErrInvalidPropertyValue, "VBControl." + property,
              "Invalid property value: " + companion_.fileName + " " + before + " the record " +
                  companion::ReferenceText(pointers[i].reference) + " points at (" + whose(i) + ")" + after);
  };
  for (std::size_t i = 0; i < pointers.size(); ++i) {
    const companion::Pointer& p = pointers[i];
    const companion::RecordKind kind = p.Kind();
    const std::string kindName = companion::KindName(kind);
    const std::optional<std::size_t> end = file ? companion::RecordEnd(*file, p.reference, kind) : std::nullopt;
    if (!end && p.reference.offset < size) {
      // A record the file holds only in part is never completed: whatever a new text put after
      // it would be read as part of it.
      if (companion::RunsIntoTheEnd(*file, p.reference, kind))
        refuse(i, "holds only part of",
               ": read as its kind (" + kindName +
                   "), it runs past the file's end, and a new text after it would change it");
      // One out of its layout within the file reads the same whatever follows the file's end.
      // Another designer's (a stale copy beside the form, its offsets from an older file) is no
      // bar; this one's own is a fault of the form, told rather than written past.
      if (of[i]) continue;
      refuse(i, "holds",
             " in no layout of its kind (" + kindName +
                 "): the designer does not read right beside the file, and no text is added to it");
    }
    // A record whose end only its control knows may run on to the next record or the file's end
    // (a line pointing at or past the file's end counts as the end: a text added there would
    // follow this record). Where its first four bytes, read as its length, end it there, or where
    // only texts a save replaced follow up to there, it ends by its length; at the file's end it
    // must, or a text added after it could be read as part of it.
    if (end == std::string::npos) {
      const auto next = starts.upper_bound(p.reference.offset);
      const std::size_t until = next == starts.end() ? size : std::min(*next, size);
      const std::optional<std::size_t> own = companion::OwnLengthEnd(*file, p.reference.offset, until);
      if (own && (*own == until || companion::DeadTexts(*file, *own, until))) {
        // Only a length that ends it exactly is its end for the pack: bytes after a shorter one
        // may read as dead texts and still be its data, which no pack may blank or fill.
        if (*own == until) ownEnds_[p.reference.offset] = *own;
      } else if (until == size) {
        const std::optional<std::uint32_t> claimed = companion::LengthAt(*file, p.reference.offset);
        const std::string why =
            !claimed ? "it holds only " + std::to_string(size - p.reference.offset) +
                           " bytes of it, too few to tell its length"
                     : "its first four bytes, read as its length (" + std::to_string(*claimed) +
                           "), do not end it at the file's end (" + std::to_string(size - p.reference.offset - 4) +
                           " bytes follow them)";
        refuse(i, "ends with", ", in a layout only its control reads: " + why + "; a new text after it could change it");
      }
    }
    if (end) continue;
    // A line pointing far past the file's end (a damaged offset) would have the file padded out
    // to it: refused, as a file VB could not have written.
    if (p.reference.offset > size && p.reference.offset - size > companion::kLongestText)
      vb::Raise(vb::vbErrInvalidPropertyValue, "VBControl." + property,
                "Invalid property value: " + whose(i) + " (" + std::string(p.line) +
                    ") points " + std::to_string(p.reference.offset - size) + " bytes past the end of " +
                    companion_.fileName + "; a new text there would have to fill the gap");
    start = std::max(start, p.reference.offset + companion::kLongestLength);
    broken.push_back({p.reference, kind, whose(i)});
  }
  const std::size_t base = named ? size : 0;
  if (!named) start = 0;
  companionBegun_ = true;
  companionBase_ = base;
  companionBroken_ = std::move(broken);
  // Filled with 0xFF, a length read there runs past any file VB writes: those lines stay
  // unreadable, as they were.
  companionAdded_.assign(start - base, '\xFF');
}

std::string VBForm::KeepText(const ControlProperty& property, const std::string& text) {
  // VB's limit for a text in its line; one read from the companion goes back there.
  constexpr std::size_t kLongestInline = 255;
  if (!property.keptRead_ && text.size() <= kLongestInline && text.find_first_of("\r\n") == std::string::npos)
    return {};
  if (companion_.fileName.empty() || !companion_.open)
    vb::Raise(vb::vbErrInvalidPropertyValue, "VBControl." + property.name_,
              "Invalid property value: the text needs the designer's binary file");
  if (text.size() > companion::kLongestText)
    vb::Raise(vb::vbErrInvalidPropertyValue, "VBControl." + property.name_,
              "Invalid property value: a text of " + std::to_string(text.size()) + " characters is more than " +
                  companion_.fileName + " holds for " + property.name_);
  // Opened here unless it was, so that a file that cannot be read refuses the change.
  const std::string key = vb::UCase(companion_.fileName);
  auto file = companionFiles_.find(key);
  if (file == companionFiles_.end()) file = companionFiles_.emplace(key, companion_.open(companion_.fileName)).first;
  const bool first = !companionBegun_;
  if (first) BeginAdding(file->second, property.name_);
  const companion::Reference reference{companion_.fileName, companionBase_ + companionAdded_.size(), !property.keptPlain_};
  const std::size_t before = companionAdded_.size();
  companionAdded_ += companion::Record(text, property.keptLayout_);
  // A record the file holds only in part would be read whole, and wrong, once the file grows
  // past its length: the change is refused rather than alter a text or picture nobody set.
  if (!companionBroken_.empty()) {
    const companion::SourceRef after = companion::Appended(file->second, companionAdded_);
    for (const BrokenRecord& broken : companionBroken_) {
      if (!companion::HoldsWhole(*after, broken.reference, broken.kind)) continue;
      // Named from a copy: a first text's refusal forgets the records it judged.
      const std::string named = companion::ReferenceText(broken.reference) + " points at (" + broken.line + ")";
      companionAdded_.resize(before);
      if (first) {
        companionBegun_ = false;
        companionAdded_.clear();
        companionBroken_.clear();
      }
      vb::Raise(vb::vbErrInvalidPropertyValue, "VBControl." + property.name_,
                "Invalid property value: " + companion_.fileName + " holds only part of the record " + named +
                    "; a new text there would change it");
    }
  }
  return companion::ReferenceText(reference);
}

std::optional<std::string> VBForm::CompanionAdded() const {
  if (companionAdded_.empty()) return std::nullopt;
  return companionAdded_;
}

std::optional<companion::Packed> VBForm::PackCompanion(const companion::SourceRef& file,
                                                       const std::vector<companion::OtherDesigner>& elsewhere) const {
  if (!file || companionAdded_.empty() || !companionBroken_.empty() || file->Size() != companionBase_) return std::nullopt;
  const std::size_t base = companionBase_;
  const companion::SourceRef all = companion::Appended(file, companionAdded_);
  const auto own = [&](std::string_view block) { return PointersInto(block, companion_.fileName); };
  const std::string now = Text();
  const std::vector<companion::Pointer> was = own(original_), is = own(now);
  // Another designer's records are live and stay in place, as this block's as last read do.
  const std::vector<companion::Pointer> others = [&] {
    std::vector<companion::Pointer> out;
    for (const companion::OtherDesigner& other : elsewhere)
      std::ranges::move(own(other.block), std::back_inserter(out));
    return out;
  }();
  std::set<std::size_t> starts;
  for (const auto* pointers : {&was, &is, &others})
    for (const companion::Pointer& p : *pointers) starts.insert(p.reference.offset);
  // The records in place (pointed at before or now), and the added ones each block points at.
  std::map<std::size_t, std::size_t> fixed, added;
  std::size_t live = 0;
  for (const auto* pointers : {&was, &is, &others})
    for (const companion::Pointer& p : *pointers) {
      const std::size_t at = p.reference.offset;
      std::optional<std::size_t> end = companion::RecordEnd(*all, p.reference, p.Kind());
      if (!end) return std::nullopt;
      if (*end == std::string::npos) {
        // Its own length where it was found to end it, else up to the next record.
        const auto next = starts.upper_bound(at);
        end = next == starts.end() ? base : std::min(*next, base);
        if (const auto own = ownEnds_.find(at); own != ownEnds_.end() && own->second <= *end) end = own->second;
      }
      if (at >= base) {
        if (pointers != &is || *end > base + companionAdded_.size()) return std::nullopt;
        added[at] = *end;
      } else {
        std::size_t& to = fixed[at];
        to = std::max(to, *end);
      }
      if (pointers != &was) live += *end - at;
    }
  if (base + companionAdded_.size() - std::min(live, base + companionAdded_.size()) <= live) return std::nullopt;
  // The room between the records in place, then the end.
  std::vector<std::pair<std::size_t, std::size_t>> room;
  std::size_t from = 0;
  for (const auto& [at, to] : fixed) {
    if (at > from) room.emplace_back(from, at);
    from = std::max(from, to);
  }
  companion::Packed packed;
  std::size_t size = from;
  std::vector<std::pair<std::size_t, std::size_t>> copies;  // from the added bytes, to the new file
  for (const auto& [at, to] : added) {
    const std::size_t length = to - at;
    auto fit = std::find_if(room.begin(), room.end(), [&](const auto& r) { return r.second - r.first >= length; });
    std::size_t place = size;
    if (fit != room.end()) {
      place = fit->first;
      fit->first += length;
    } else {
      size += length;
    }
    packed.moved[at] = place;
    copies.emplace_back(at, place);
  }
  // A file whose live records lie further apart than any VB writes grows at its end instead, so
  // that the save holds no more of it in memory than VB keeps texts in a designer.
  if (size >= base + companionAdded_.size() || size > kMostKeptText) return std::nullopt;
  // What the new records leave of the room is blanked: no part of a dead text is left to read as a record.
  packed.bytes = file->Read(0, std::min(size, base));
  packed.bytes.resize(size, '\0');
  for (const auto& [from, to] : room)
    if (from < size) std::fill(packed.bytes.begin() + static_cast<std::ptrdiff_t>(from),
                               packed.bytes.begin() + static_cast<std::ptrdiff_t>(std::min(to, size)), '\0');
  for (const auto& [at, place] : copies) {
    const std::size_t length = added[at] - at;
    packed.bytes.replace(place, length, companionAdded_, at - base, length);
  }
  return packed;
}

void VBForm::RepointKept(const std::function<void(companion::Reference&)>& change) {
  std::vector<VBControl*> controls{root_.get()};
  for (const auto& control : All()) controls.push_back(control.get());
  for (VBControl* control : controls)
    for (auto& property : control->properties_.items_) {
      companion::Reference reference;
      if (property->kept_.empty() || !companion::ParseReference(property->kept_, reference) ||
          !vb::IEquals(reference.file, companion_.fileName))
        continue;
      change(reference);
      property->kept_ = companion::ReferenceText(reference);
    }
}

void VBForm::CompanionSaved(const std::map<std::size_t, std::size_t>& moved) {
  if (!companionBegun_) return;
  if (!moved.empty())
    RepointKept([&](companion::Reference& reference) {
      if (const auto to = moved.find(reference.offset); reference.offset >= companionBase_ && to != moved.end())
        reference.offset = to->second;
    });
  // Read anew from the file as written, when a line asks.
  companionFiles_.erase(vb::UCase(companion_.fileName));
  companionAdded_.clear();
  companionBroken_.clear();
  companionBase_ = 0;
  companionBegun_ = false;
}

void VBForm::SetCompanionName(const std::string& fileName) {
  if (fileName == companion_.fileName) return;
  ownEnds_.clear();
  RepointKept([&](companion::Reference& reference) { reference.file = fileName; });
  companionFiles_.erase(vb::UCase(fileName));
  companion_.fileName = fileName;
}

void VBForm::WriteControl(const VBControl& control, std::string& out) const {
  int depth = control.Depth();
  if (!control.beginRaw_.empty())
    out += control.beginRaw_;
  else
    out += Indent(depth) + "Begin " + control.library_ + "." + control.className_ + " " + control.name_ + " " + eol_;
  for (const auto& item : control.layout_) {
    switch (item.type) {
      case VBControl::LayoutItem::Type::Raw:
        out += item.raw;
        break;
      case VBControl::LayoutItem::Type::Child:
        WriteControl(*item.child, out);
        break;
      case VBControl::LayoutItem::Type::Property: {
        const ControlProperty& p = *item.property;
        if (!p.changed_) {
          out += p.raw_;
        } else if (p.kind_ == PropKind::Font) {
          const StdFont& f = *p.font_;
          if (control.container_ && f.SameAs(control.DesignerFont())) break;
          // The block's first line as read, with its own end.
          std::size_t next = 0;
          vb::LineAt(p.raw_, 0, vb::EndOfText(eol_), next);
          auto header = p.raw_.substr(0, next);
          if (header.empty()) {
            header = Indent(depth + 1) + "BeginProperty " + p.name_ + " ";
            if (control.library_ != "VB") header += std::string(kStdFontClass) + " ";
            header += eol_;
          }
          out += header;
          auto flag = [](bool b) { return b ? "-1  'True" : "0   'False"; };
          out += PropertyLine(depth + 2, "Name", vb::QuotedLiteral(f.Name()));
          out += PropertyLine(depth + 2, "Size", FormatSingle(f.Size()));
          out += PropertyLine(depth + 2, "Charset", std::to_string(f.Charset()));
          out += PropertyLine(depth + 2, "Weight", std::to_string(f.Weight()));
          out += PropertyLine(depth + 2, "Underline", flag(f.Underline()));
          out += PropertyLine(depth + 2, "Italic", flag(f.Italic()));
          out += PropertyLine(depth + 2, "Strikethrough", flag(f.Strikethrough()));
          out += Indent(depth + 1) + "EndProperty" + eol_;
        } else {
          out += PropertyLine(depth + 1, p.name_, p.FormatValue());
        }
        break;
      }
    }
  }
  out += control.endRaw_.empty() ? Indent(depth) + "End" + eol_ : control.endRaw_;
}

bool VBForm::NameTaken(std::string_view name, const VBControl* except) const {
  if (vb::IEquals(root_->name_, name)) return true;
  for (const auto& control : All())
    if (control.get() != except && vb::IEquals(control->name_, name)) return true;
  return false;
}

// The IDE names a new control after its class with the lowest number not yet in use.
std::string VBForm::UniqueName(std::string_view stem) const {
  if (!names_) {
    names_.emplace();
    ++(*names_)[vb::NameKey(root_->name_)];
    for (const auto& control : All()) ++(*names_)[vb::NameKey(control->name_)];
  }
  long& from = freeFrom_[vb::NameKey(stem)];
  for (long n = std::max(from, 1L);; ++n) {
    std::string candidate = std::string(stem) + std::to_string(n);
    if (names_->count(vb::NameKey(candidate))) continue;
    from = n;
    return candidate;
  }
}

void VBForm::Renamed(std::string_view oldName, std::string_view newName) {
  if (!names_) return;
  const auto old = names_->find(vb::NameKey(oldName));
  if (old != names_->end() && --old->second <= 0) {
    names_->erase(old);
    freeFrom_.clear();
  }
  if (!newName.empty()) ++(*names_)[vb::NameKey(newName)];
}

// One tab order for the whole form, across containers: the control moves to its new place and
// the others close up behind it, keeping their order; a number past the end means the end.
void VBForm::SetTabIndex(VBControl& control, long tabIndex) {
  nextTabIndex_.reset();
  const auto tabIndexOf = [](const VBControl* c) { return c->TabIndexProperty()->value_.AsLong(); };
  std::size_t from = tabOrder_.size();
  if (tabOrderValid_) {
    const long current = tabIndexOf(&control);
    if (current >= 0 && static_cast<std::size_t>(current) < tabOrder_.size() &&
        tabOrder_[static_cast<std::size_t>(current)] == &control)
      from = static_cast<std::size_t>(current);
  }
  // Read afresh: the form's own numbers may repeat or leave gaps, and are all renumbered.
  const bool fresh = from == tabOrder_.size();
  if (fresh) {
    tabOrderValid_ = false;
    ReadTabOrder();
    from = static_cast<std::size_t>(std::find(tabOrder_.begin(), tabOrder_.end(), &control) - tabOrder_.begin());
    if (from == tabOrder_.size()) return;
  }
  const std::size_t to = static_cast<std::size_t>(std::min<long>(tabIndex, static_cast<long>(tabOrder_.size()) - 1));
  const auto at = [&](std::size_t i) { return tabOrder_.begin() + static_cast<std::ptrdiff_t>(i); };
  if (from < to)
    std::rotate(at(from), at(from + 1), at(to + 1));
  else
    std::rotate(at(to), at(from), at(from + 1));
  const std::size_t first = fresh ? 0 : std::min(from, to);
  const std::size_t last = fresh ? tabOrder_.size() - 1 : std::max(from, to);
  for (std::size_t i = first; i <= last; ++i)
    tabOrder_[i]->TabIndexProperty()->Assign(PropertyValue(static_cast<long>(i)));
  tabOrderValid_ = true;
}

void VBForm::ReadTabOrder() {
  if (tabOrderValid_) return;
  // Each number read once: a large form's controls are far apart in memory.
  std::vector<std::pair<long, VBControl*>> numbered;
  for (const auto& c : All())
    if (c->HasTabIndex()) numbered.emplace_back(c->TabIndexProperty()->value_.AsLong(), c.get());
  std::stable_sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  tabOrder_.clear();
  tabOrder_.reserve(numbered.size());
  for (const auto& [tabIndex, control] : numbered) tabOrder_.push_back(control);
}

// The order is a linked list with a finger: the controls before it are the ones the last write
// placed and everything in front of that write's number. A write takes its control out, walks the
// finger to its number and puts the control there, so a run of rising numbers walks the form
// once. The result is that of SetTabIndex called for each write in turn, down to which controls
// are changed: each one a write moved or took another control past, even where a later write put
// it back (the form is dirty and their lines are written anew), and each one the first write
// renumbered.
void VBForm::SetTabIndexes(const std::vector<std::pair<VBControl*, long>>& writes) {
  CheckWritable();
  for (const auto& [control, tabIndex] : writes)
    if (tabIndex < 0) vb::Raise(vb::vbErrInvalidPropertyValue, "TabIndex", "Invalid property value: out of range");
  ReadTabOrder();
  const std::size_t count = tabOrder_.size();
  KeptPlaces kept(count);  // the places are the order's slots as read; the first write renumbers
  std::vector<ControlProperty*> tabIndexes(count);
  for (std::size_t i = 0; i < count; ++i) {
    tabIndexes[i] = tabOrder_[i]->TabIndexProperty();
    if (tabIndexes[i]->value_.AsLong() != static_cast<long>(i)) kept.Remove(i);
  }
  std::unordered_map<const VBControl*, std::size_t> slot;
  slot.reserve(count);
  for (std::size_t i = 0; i < count; ++i) slot.emplace(tabOrder_[i], i);
  // Slots 0..count-1 are the controls, `head` the list's start: next_[head] is the first control.
  const std::size_t head = count;
  std::vector<std::size_t> next(count + 1), prev(count + 1);
  for (std::size_t i = 0; i <= count; ++i) {
    next[i] = i + 1 == count + 1 ? head : i + 1;
    prev[i] = i == 0 ? head : i - 1;
  }
  next[head] = count == 0 ? head : 0;
  prev[head] = count == 0 ? head : count - 1;
  std::vector<bool> beforeFinger(count + 1, false);
  std::size_t finger = head;  // the last control before the finger; head when none
  std::size_t placed = 0;     // how many controls lie before the finger
  bool moved = false;
  for (const auto& [control, tabIndex] : writes) {
    const auto found = slot.find(control);
    if (found == slot.end()) continue;  // no TabIndex, or not on this form
    const std::size_t c = found->second;
    moved = true;
    const std::size_t place = std::min(static_cast<std::size_t>(tabIndex), count - 1);
    if (kept.Kept(c)) {
      // Still at its own place: the controls between it and its new place are passed.
      if (place != c) {
        kept.Remove(c);
        if (c < place)
          kept.RemoveFromTo(c + 1, place);
        else
          kept.RemoveFromTo(place, c - 1);
      }
    } else {
      // Somewhere between the two kept places around its first place: those it crosses are passed.
      const std::size_t after = kept.Up(c), before = kept.DownBefore(c);
      if (after < count && place >= after)
        kept.RemoveFromTo(after, place);
      else if (before > 0 && place < before)
        kept.RemoveFromTo(place, before - 1);
    }
    if (beforeFinger[c]) {
      if (finger == c) finger = prev[c];
      --placed;
    }
    next[prev[c]] = next[c];
    prev[next[c]] = prev[c];
    const std::size_t to = static_cast<std::size_t>(tabIndex);
    while (placed > to) {
      beforeFinger[finger] = false;
      finger = prev[finger];
      --placed;
    }
    while (placed < to && next[finger] != head) {
      finger = next[finger];
      beforeFinger[finger] = true;
      ++placed;
    }
    next[c] = next[finger];
    prev[c] = finger;
    prev[next[finger]] = c;
    next[finger] = c;
    beforeFinger[c] = true;
    finger = c;
    ++placed;
  }
  if (!moved) return;
  nextTabIndex_.reset();
  std::vector<VBControl*> order;
  order.reserve(count);
  for (std::size_t i = next[head]; i != head; i = next[i]) {
    tabIndexes[i]->Assign(PropertyValue(static_cast<long>(order.size())));
    if (!kept.Kept(i)) tabIndexes[i]->Changed();
    order.push_back(tabOrder_[i]);
  }
  tabOrder_ = std::move(order);
  tabOrderValid_ = true;
}

VBControlRef VBForm::AddControl(std::string_view progID, const VBControlRef& container) {
  CheckWritable();
  std::string library, className;
  const ClassDef* cls = FindClassByProgID(progID);
  if (cls) {
    library = std::string(cls->library);
    className = std::string(cls->className);
  } else {
    // A control the designer has no row for can still be added when the form already has one.
    for (const auto& c : All())
      if (vb::IEquals(c->ProgID(), progID)) {
        library = c->library_;
        className = c->className_;
        break;
      }
    if (className.empty())
      vb::Raise(vb::vbErrInvalidProcedureCall, "VBControls.Add", "Invalid class string: '" + std::string(progID) + "'");
  }
  bool menu = className == "Menu";
  VBControl* parent = root_.get();
  if (container) {
    if (container->form_ != this)
      vb::Raise(vb::vbErrInvalidProcedureCall, "VBControls.Add", "The container is not on this designer");
    bool fits = menu ? container->IsMenu() : (!container->IsMenu() && container->class_ && container->class_->container);
    if (!fits)
      vb::Raise(vb::vbErrInvalidProcedureCall, "VBControls.Add",
                "'" + container->name_ + "' cannot hold a " + className);
    parent = container.get();
  }

  std::string name = UniqueName(cls ? cls->nameStem : std::string_view(className));
  auto control = VBControlRef(new VBControl(*this, parent, library, className, name));
  VBControl& c = *control;

  // What the IDE writes for a control just drawn.
  std::vector<std::pair<std::string, std::string>> given;
  if (ControlProperty* caption = c.properties_.Find("Caption"); caption && caption->kind_ == PropKind::String)
    given.emplace_back("Caption", vb::QuotedLiteral(name));
  if (ControlProperty* text = c.properties_.Find("Text"); text && text->kind_ == PropKind::String)
    given.emplace_back("Text", vb::QuotedLiteral(name));
  if (c.properties_.Find("Left")) {
    given.emplace_back("Left", "0");
    given.emplace_back("Top", "0");
  }
  if (c.HasTabIndex()) {
    if (!nextTabIndex_) {
      long next = 0;
      for (const auto& other : All())
        if (other->HasTabIndex()) next = std::max(next, other->TabIndexProperty()->value_.AsLong() + 1);
      nextTabIndex_ = next;
    }
    given.emplace_back("TabIndex", std::to_string(*nextTabIndex_));
  }
  if (cls)
    for (const auto& p : cls->drawn) given.emplace_back(std::string(p.name), std::string(p.text));
  auto ordered = given;
  if (library == "VB") {
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return vb::ICompare(a.first, b.first) < 0; });
  } else {
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
      bool ea = IsExtenderProperty(a.first), eb = IsExtenderProperty(b.first);
      if (ea != eb) return ea;
      return ea && vb::ICompare(a.first, b.first) < 0;
    });
  }
  for (const auto& [propName, text] : ordered) {
    ControlProperty* p = c.properties_.Find(propName);
    syntax::FileValue value = syntax::ParseFileValue(text);
    if (!p) p = &c.AddProperty(propName, value.kind, nullptr);
    if (p->kind_ == PropKind::Single || p->kind_ == PropKind::Integer || p->kind_ == PropKind::Long ||
        p->kind_ == PropKind::Color || p->kind_ == PropKind::Enum)
      p->value_ = p->kind_ == PropKind::Single ? PropertyValue(value.value.Number())
                                               : PropertyValue(static_cast<long>(value.value.Number()));
    else if (p->kind_ == PropKind::Boolean)
      p->value_ = PropertyValue(value.value.Number() != 0);
    else
      p->value_ = value.value;
    p->valueText_ = value.text;
    p->inFile_ = true;
    p->changed_ = true;
    c.layout_.push_back({VBControl::LayoutItem::Type::Property, p, {}, nullptr});
  }

  // Menus follow the other controls of the form; a new control goes after its container's last
  // control that is not a menu.
  auto& layout = parent->layout_;
  auto at = layout.end();
  if (!menu) {
    const auto lastControl = std::find_if(layout.rbegin(), layout.rend(), [](const VBControl::LayoutItem& item) {
      return item.type == VBControl::LayoutItem::Type::Child && !item.child->IsMenu();
    });
    if (lastControl != layout.rend()) {
      at = lastControl.base();
    } else {
      at = std::find_if(layout.begin(), layout.end(), [](const VBControl::LayoutItem& item) {
        return item.type == VBControl::LayoutItem::Type::Child;
      });
    }
  }
  // In the list of all controls the new one follows the subtree of the child before it, or its
  // container: where that is the list's end, it is added there rather than the list read again.
  const VBControl* before = parent;
  bool sibling = false;
  for (auto it = at; it != layout.begin();)
    if ((--it)->type == VBControl::LayoutItem::Type::Child) {
      before = it->child.get();
      sibling = true;
      break;
    }
  while (sibling) {
    const auto& items = before->layout_;
    const auto child = std::find_if(items.rbegin(), items.rend(), [](const VBControl::LayoutItem& item) {
      return item.type == VBControl::LayoutItem::Type::Child;
    });
    if (child == items.rend()) break;
    before = child->child.get();
  }
  const bool appended =
      allValid_ && (all_.empty() ? before == root_.get() : before == all_.back().get());
  layout.insert(at, {VBControl::LayoutItem::Type::Child, nullptr, {}, control});

  if (library != "VB") {
    const LibraryDef* lib = FindLibrary(library);
    bool listed = !lib;
    if (lib) {
      std::string guid = vb::UCase(lib->guid);
      listed = vb::UCase(preamble_).find(guid) != std::string::npos;
      for (const auto& line : addedObjectLines_) listed = listed || line == lib->objectLine;
    }
    if (!listed) addedObjectLines_.emplace_back(lib->objectLine);
  }

  StructureChanged();
  if (appended) {
    all_.push_back(control);
    allValid_ = true;
  }
  if (names_) ++(*names_)[vb::NameKey(name)];
  if (c.HasTabIndex()) nextTabIndex_ = *nextTabIndex_ + 1;
  Touch();
  controlsEvents_.ItemAdded.Raise(control);
  return control;
}

void VBForm::DeleteControl(VBControl& control) {
  VBControlRef self = control.shared_from_this();
  std::vector<VBControlRef> gone{self};
  Walk(control, gone);
  for (const auto& c : gone)
    if (c->selected_) Select(*c, false);
  for (const auto& c : gone) controlsEvents_.ItemRemoved.Raise(c);
  for (const auto& c : gone) Renamed(c->name_, {});
  nextTabIndex_.reset();

  // The IDE closes the gaps the deleted controls leave in the tab order.
  std::vector<long> freed;
  for (const auto& c : gone)
    if (c->HasTabIndex()) freed.push_back(c->TabIndexProperty()->value_.AsLong());
  auto& layout = control.container_->layout_;
  layout.erase(std::remove_if(layout.begin(), layout.end(),
                              [&control](const VBControl::LayoutItem& item) { return item.child.get() == &control; }),
               layout.end());
  StructureChanged();
  for (const auto& c : All()) {
    if (!c->HasTabIndex()) continue;
    ControlProperty* p = c->TabIndexProperty();
    long v = p->value_.AsLong();
    long below = static_cast<long>(std::count_if(freed.begin(), freed.end(), [v](long f) { return f < v; }));
    if (below) p->Assign(PropertyValue(v - below));
  }
  for (const auto& c : gone) c->form_ = nullptr;
  control.container_ = nullptr;
  Touch();
}

void VBForm::Select(VBControl& control, bool selected) {
  if (control.selected_ == selected) return;
  control.selected_ = selected;
  VBControlRef ref = control.shared_from_this();
  if (selected) {
    selected_.push_back(ref);
    selectionEvents_.ItemAdded.Raise(ref);
  } else {
    selected_.erase(std::find(selected_.begin(), selected_.end(), ref));
    selectionEvents_.ItemRemoved.Raise(ref);
  }
}

}  // namespace vbide
