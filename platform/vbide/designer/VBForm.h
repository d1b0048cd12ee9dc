// The form designer of a form, MDI form, user control, property page or user document (the IDE's
// VBForm), built from the component file's designer block: the bytes from "VERSION 5.00" up to,
// not including, the first "Attribute VB_Name" line.
//
// Wiring into a component takes three calls: ParseDesigner(header bytes) when the file is read,
// IsDirty() to know whether the header changed, Text() for the bytes to write (the original bytes
// exactly while nothing changed).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vbide/designer/DesignerEvent.h"
#include "vbide/designer/VBControl.h"

namespace vbide {

enum class DesignerKind { Form, MDIForm, UserControl, PropertyPage, UserDocument };

// The designer's binary companion (.frx, .ctx ...), where VB keeps the texts its lines cannot
// hold: the file name a new line pointing there gives, and how to open a file a line names
// beside the designer (nothing when it is missing; an error when it cannot be read). A designer
// without one keeps every text in its line and refuses one that does not fit there (380).
struct DesignerCompanion {
  std::string fileName;
  std::function<companion::SourceRef(const std::string& fileName)> open;
  // The other designers beside this one whose lines point into the named file;
  // nothing when one of them cannot be read. Unset: no other designer shares it.
  std::function<std::optional<std::vector<companion::OtherDesigner>>(const std::string& fileName)> elsewhere = {};
};

// VBControlsEvents of one designer: ItemAdded after the control exists with its properties,
// ItemRemoved while it is still on the designer, ItemRenamed after the rename (with the old name
// and old index).
struct VBControlsEvents {
  DesignerEvent<const VBControlRef&> ItemAdded;
  DesignerEvent<const VBControlRef&> ItemRemoved;
  DesignerEvent<const VBControlRef&, const std::string&, long> ItemRenamed;
};

// SelectedVBControlsEvents of one designer: a control joined or left the selection.
struct SelectedVBControlsEvents {
  DesignerEvent<const VBControlRef&> ItemAdded;
  DesignerEvent<const VBControlRef&> ItemRemoved;
};

// All controls of the designer, menus included, 1-based, in the file's order (a container before
// the controls it holds).
class VBControls {
 public:
  explicit VBControls(VBForm& form) : form_(form) {}
  long Count() const;
  VBControlRef Item(long index) const;             // 9 outside 1..Count
  VBControlRef Item(std::string_view name) const;  // the first control of that name; 9 when none
  // Adds a control the way the IDE does when one is drawn: named after its class (Text1, Text2 ...),
  // with the class's default properties and the next free TabIndex, on the form or in the
  // given container. Raises ItemAdded.
  VBControlRef Add(std::string_view progID, const VBControlRef& container = nullptr);

  std::vector<VBControlRef>::const_iterator begin() const;
  std::vector<VBControlRef>::const_iterator end() const;

 private:
  VBForm& form_;
};

// The controls selected on the designer, 0-based, in the order they joined the selection.
class SelectedVBControls {
 public:
  explicit SelectedVBControls(VBForm& form) : form_(form) {}
  long Count() const;
  VBControlRef Item(long index) const;  // 9 outside 0..Count-1
  void Add(const VBControlRef& control);
  void Remove(const VBControlRef& control);
  void Clear();

  std::vector<VBControlRef>::const_iterator begin() const;
  std::vector<VBControlRef>::const_iterator end() const;

 private:
  VBForm& form_;
};

class VBForm {
 public:
  VBForm(const VBForm&) = delete;
  VBForm& operator=(const VBForm&) = delete;
  ~VBForm();

  DesignerKind Kind() const { return kind_; }
  // The name on the designer's Begin line; the component's name, which the lead keeps in step.
  const std::string& Name() const;
  void SetName(std::string_view name);

  // The designer's own properties (Caption, ClientWidth, Font ...).
  ControlProperties& Properties();
  ControlProperty& Properties(std::string_view name);

  vbide::VBControls& VBControls() { return controls_; }
  vbide::SelectedVBControls& SelectedVBControls() { return selection_; }
  std::vector<VBControlRef> ContainedVBControls() const;  // the controls placed on the form itself

  vbide::VBControlsEvents& VBControlsEvents() { return controlsEvents_; }
  vbide::SelectedVBControlsEvents& SelectedVBControlsEvents() { return selectionEvents_; }

  bool IsDirty() const { return dirty_; }
  // The designer block to write: the bytes read while nothing changed.
  std::string Text() const;
  // After a save: what Text() gave is now the file's, and the designer is clean.
  void MarkSaved();
  // The bytes to write after the companion's first CompanionBase() bytes (the file as read)
  // before Text(), when a change put texts there: the new records after the file's end and past
  // every offset the lines name, so that no text a line points at moves or changes. Nothing when
  // none was added. CompanionSaved takes them as the file's.
  std::optional<std::string> CompanionAdded() const;
  std::size_t CompanionBase() const { return companionBase_; }
  // The companion as a save writes it once the dead records in it (texts replaced since) outgrow
  // the live ones: every record the block as last read or saved points at stays at its offset
  // with its bytes, so that that block still reads right beside the new file should the save stop
  // before the block is written; the texts added go into the room dead records leave, and the
  // file ends where its last live record does. `moved`: each added record's offset as
  // CompanionAdded placed it, and where it goes. Nothing when appending keeps the file smaller, or
  // when a line points at a record the file does not hold whole (its extent unknown). `file`: the
  // companion as read (CompanionBase() bytes). `elsewhere`: the other designers that point into
  // the file; their records stay in place too.
  std::optional<companion::Packed> PackCompanion(const companion::SourceRef& file,
                                                 const std::vector<companion::OtherDesigner>& elsewhere = {}) const;
  // After the companion was written: what was added is the file's, at the offsets `moved` gives
  // (the lines pointing there name them from now on).
  void CompanionSaved(const std::map<std::size_t, std::size_t>& moved = {});
  // The companion a first save writes under another name than the one the designer began with
  // (the component renamed, or its name taken on disk): the texts added name that file.
  void SetCompanionName(const std::string& fileName);

  // Gives each control its TabIndex in turn, as writing them one after another does: each
  // control moves to its place in the one tab order across containers and the others close up
  // behind it. The whole order is computed first and each control takes its final number once,
  // so a run whose numbers rise (a tool writing a whole order) costs one pass over the form
  // however far the controls move. A control without a TabIndex is passed over; a negative
  // number refuses the whole run (380) before anything changes.
  void SetTabIndexes(const std::vector<std::pair<VBControl*, long>>& writes);

  // A component whose file is read-only refuses every change with 40198, as the IDE does.
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool ReadOnly() const { return readOnly_; }

 private:
  friend class VBControl;
  friend class ControlProperty;
  friend class vbide::VBControls;
  friend class vbide::SelectedVBControls;
  friend class DesignerReader;

  explicit VBForm(DesignerKind kind);

  const std::vector<VBControlRef>& All() const;  // VBControls in order, rebuilt after a change
  void StructureChanged() {
    allValid_ = false;
    tabOrderValid_ = false;
  }
  void Touch() { dirty_ = true; }
  void CheckWritable() const;
  std::string Indent(int depth) const { return std::string(static_cast<std::size_t>(depth * indentUnit_), ' '); }
  std::string PadName(std::string_view name) const;
  std::string PropertyLine(int depth, std::string_view name, std::string_view value) const;

  void SetTabIndex(VBControl& control, long tabIndex);
  // tabOrder_ as the form's numbers give it, when it is not kept already.
  void ReadTabOrder();
  VBControlRef AddControl(std::string_view progID, const VBControlRef& container);
  void DeleteControl(VBControl& control);
  void Select(VBControl& control, bool selected);
  std::string UniqueName(std::string_view stem) const;
  // Keeps the name index in step when a control or the designer takes another name.
  void Renamed(std::string_view oldName, std::string_view newName);
  bool NameTaken(std::string_view name, const VBControl* except) const;

  void WriteControl(const VBControl& control, std::string& out) const;

  // The file a line names, opened once; nullptr when it is missing, cannot be read or is not
  // beside the designer.
  companion::SourceRef CompanionFile(const std::string& fileName);
  // Where the first text added goes: past the file's end and every record a line of this
  // designer or another beside it names that the file does not hold whole, each judged by its
  // own layout; a record a new text could change (one running into the file's end) or a line
  // pointing more than companion::kLongestText past the end refuses it, naming the designer file
  // and the line. `property`: the one being set, named by a refusal.
  void BeginAdding(const companion::SourceRef& file, const std::string& property);
  // The text a reference line points at; empty when the companion does not hold it.
  std::string ReadKeptText(std::string_view valueText, ControlProperty& property);
  // Where a changed text goes: "" for its line, else the reference to a record added for it.
  std::string KeepText(const ControlProperty& property, const std::string& text);
  // Each changed text's reference into the companion, as `change` makes it.
  void RepointKept(const std::function<void(companion::Reference&)>& change);

  DesignerKind kind_;
  std::string original_;   // the bytes read, or written at the last save
  std::string preamble_;   // VERSION and Object= lines, as read
  std::vector<std::string> addedObjectLines_;
  std::string trailer_;    // anything after the root's End
  VBControlRef root_;      // the designer itself: its Begin line, properties and controls
  bool dirty_ = false;
  bool readOnly_ = false;
  std::string eol_ = "\r\n";
  int indentUnit_ = 3;
  int nameWidth_ = 16;
  int gap_ = 3;
  DesignerCompanion companion_;
  std::map<std::string, companion::SourceRef> companionFiles_;  // by upper-case name; nullptr: missing
  bool companionBegun_ = false;                                  // a text was added since the last save
  std::size_t companionBase_ = 0;                                // the file's size as read
  std::string companionAdded_;                                   // filler and records after it
  struct BrokenRecord {
    companion::Reference reference;
    companion::RecordKind kind;
    std::string line;  // whose line points there: "line 12 of the designer", "line 3 of Form2.frm"
  };
  std::vector<BrokenRecord> companionBroken_;                    // lines whose record it does not hold whole
  // Where records of a layout only their control knows end, by offset, where the first text added
  // found their own length to end them exactly (at the next record or the file's end): the texts
  // added after one are not taken for its bytes.
  std::map<std::size_t, std::size_t> ownEnds_;

  vbide::VBControls controls_{*this};
  vbide::SelectedVBControls selection_{*this};
  std::vector<VBControlRef> selected_;
  vbide::VBControlsEvents controlsEvents_;
  vbide::SelectedVBControlsEvents selectionEvents_;
  mutable std::vector<VBControlRef> all_;
  mutable bool allValid_ = false;
  // The names of the designer and its controls (vb::NameKey), each with how many carry it (the
  // elements of a control array share one), made when a control is first added and kept in step
  // after, so that naming each of many new controls does not read all the others.
  mutable std::optional<std::unordered_map<std::string, long>> names_;
  // For each stem (vb::NameKey), the number below which every name of it is taken: forgotten when
  // a name is given up.
  mutable std::unordered_map<std::string, long> freeFrom_;
  // The TabIndex a control added now gets (one past the highest), kept from one Add to the next
  // and read afresh after any other change of the tab order.
  std::optional<long> nextTabIndex_;
  // The controls with a TabIndex in tab order (control i has TabIndex i), kept from one TabIndex
  // write to the next while no control is added, removed or moved, so that a tool setting a whole
  // form's order renumbers only the controls each write passes over.
  std::vector<VBControl*> tabOrder_;
  bool tabOrderValid_ = false;
};

// Reads a designer block. A block that is not one (no VERSION line, a Begin without its End, a
// line that is no property, controls nested deeper than kDeepestNesting levels, lines whose
// texts in the companion come to more than kMostKeptText) raises error 5 naming the file (by
// `shownName`, its name as a message shows it: ShownPath) and the line.
// Real forms nest frames in frames a dozen levels deep, and keep a few multi-line texts of 32K.
constexpr int kDeepestNesting = 1000;
constexpr std::size_t kMostKeptText = 16 * companion::kLongestText;
std::shared_ptr<VBForm> ParseDesigner(std::string text, DesignerKind kind, std::string_view shownName = {},
                                      DesignerCompanion companion = {});

}  // namespace vbide
