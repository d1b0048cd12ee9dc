// CodeModule: the code lines of a component as the IDE's code window shows them. The designer
// block, the class header and every Attribute line are hidden here; the component keeps them and
// writes them back in place.
//
// The IDE's line rules this model follows (the add-in's algorithms depend on each):
//  - Lines are 1-based. A procedure's range starts on the line after the previous procedure's
//    end (or after the declarations section), so it holds the comment and blank lines above its
//    title; the last procedure's range runs to the end of the module. ProcBodyLine is the title's
//    first line; ProcOfLine gives "" inside the declarations section.
//  - The declarations section runs from line 1 to the last line of the last declaration statement
//    before the first procedure; comments and blanks after it belong to the first procedure. A
//    module without procedures counts up to its last declaration statement.
//  - Property Get/Let/Set of one name are separate procedures (the kind picks one) and one member.
//  - " _" at a line's end joins it to the next line for these rules.
//  - A procedure ends at the statement "End Sub" (Function, Property), wherever it stands on its
//    line: one whose title line also holds its End ("Public Sub Reset(): End Sub") is that one
//    line long (with the comments above it).
//  - Conditional compilation, as the compiler reads it: a title written again in another branch
//    of the #If block that holds the open procedure's title (#If VBA7 Then / Sub Hook(ByVal h As
//    LongPtr) / #Else / Sub Hook(ByVal h As Long) / #End If / body / End Sub) is the same
//    procedure, with one end; ProcBodyLine is its first title. A procedure defined in full twice
//    (each copy with its End, in the two branches of an #If block) is two ranges of one name: the
//    name answers for the first copy (ProcStartLine, ProcCountLines, Members), ProcOfLine names
//    each copy's lines, and a tool that walks a module's procedures walks its lines, not its
//    names. Before the first procedure an #If block that holds a declaration belongs to the
//    declarations (to its #End If); one that opens around the first title belongs to that
//    procedure. #Const is a declaration.
//  - Lines inside a Type or Enum block belong to the declarations, whatever their members are
//    named; a title is Sub/Function/Property in its place, a name, then its parameter list.
//  - Reading or writing before line 1 raises error 5. Lines() may start one past the last line
//    and then returns "" (the tools read line CountOfLines + 1 at the end of a walk); a count that
//    runs past the end is cut there; a start further out raises error 9. InsertLines at or after
//    CountOfLines + 1 appends. ReplaceLine, DeleteLines and ProcOfLine past the last line raise
//    error 9, changing nothing.
//  - An unknown procedure name (or a kind it does not have) raises error 35, as the IDE does.
//  - Changes to a component whose file is read-only raise error 40198 and change nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "vbide/GapVector.h"
#include "vbide/LineStore.h"
#include "vbide/Statements.h"

namespace vbide {

class VBComponent;
class CodePane;

enum vbext_ProcKind : int { vbext_pk_Proc = 0, vbext_pk_Let = 1, vbext_pk_Set = 2, vbext_pk_Get = 3 };
enum vbext_MemberType : int {
  vbext_mt_Method = 1,
  vbext_mt_Property = 2,
  vbext_mt_Variable = 3,
  vbext_mt_Event = 4,
  vbext_mt_Const = 5,
};
enum vbext_Scope : int { vbext_Private = 1, vbext_Public = 2, vbext_Friend = 3 };

class Member {
 public:
  const std::string& Name() const { return name_; }
  vbext_MemberType Type() const { return type_; }
  vbext_Scope Scope() const { return scope_; }
  bool Static() const { return static_; }
  long CodeLocation() const { return codeLocation_; }

 private:
  friend class CodeModule;
  std::string name_;
  vbext_MemberType type_ = vbext_mt_Method;
  vbext_Scope scope_ = vbext_Public;
  bool static_ = false;
  long codeLocation_ = 0;
};

// CodeModule.Members: a snapshot in module order.
class Members {
 public:
  long Count() const { return static_cast<long>(items_.size()); }
  const Member& Item(long index) const;             // 1-based; error 9 outside
  const Member& Item(std::string_view name) const;  // without case; error 9 when absent
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  friend class CodeModule;
  std::vector<Member> items_;
};

class CodeModule : public std::enable_shared_from_this<CodeModule> {
 public:
  explicit CodeModule(VBComponent* parent);

  std::string Name() const;
  VBComponent* Parent() const { return parent_; }
  std::shared_ptr<vbide::CodePane> CodePane();

  long CountOfLines() const { return static_cast<long>(lines_.size()); }
  long CountOfDeclarationLines() const;
  std::string Lines(long startLine, long count) const;
  // Direct access to one line without the join (the same rules as Lines(line, 1)). The view lasts
  // until the module's edit ends: while an Edit is open (below), across every change it holds
  // (a view of a line that is replaced or deleted still reads its old text); without one, until
  // the next change of the module (ReplaceLine, InsertLines, DeleteLines, AddFromString,
  // CreateEventProc, SetProcAttributes, a reload), each its own edit, or the module's end. A caller
  // that keeps a line past that copies it.
  std::string_view Line(long line) const;
  // Line(index + 1) unchecked, for a reader that walks lines it knows are there (0 to
  // CountOfLines() - 1): the same view, lasting as long.
  std::string_view LineAt(std::size_t index) const { return lines_[index]; }

  void InsertLines(long line, std::string_view text);
  void DeleteLines(long startLine, long count = 1);
  void ReplaceLine(long line, std::string_view text);
  // Text as a file holds it (a final line break ends the last line): before the first procedure,
  // or at the end of a module that has none.
  void AddFromString(std::string_view text);
  void AddFromFile(const std::string& path);

  std::string ProcOfLine(long line, vbext_ProcKind& kind) const;
  // The lines of the procedure range that holds the line, by lines (each copy of a procedure
  // defined twice its own range): from the line after the previous range to its End (the last to
  // the module's end). False in the declarations section or outside the module. A tool that looks
  // at a line's surroundings reads these lines, not the whole module.
  bool ProcRangeOfLine(long line, long& start, long& end) const;
  long ProcStartLine(std::string_view name, vbext_ProcKind kind) const;
  long ProcBodyLine(std::string_view name, vbext_ProcKind kind) const;
  long ProcCountLines(std::string_view name, vbext_ProcKind kind) const;

  // Searches from (startLine, startColumn) to (endLine, endColumn), 1-based, end column exclusive;
  // endLine <= 0 means the last line, endColumn <= 0 the end of the line. On a hit the four
  // positions move to it (end column = the column after the match). No wrap.
  bool Find(std::string_view target, long& startLine, long& startColumn, long& endLine, long& endColumn,
            bool wholeWord = false, bool matchCase = false, bool patternSearch = false) const;

  vbide::Members Members() const;

  // The attribute lines of one procedure that the code window hides ("Attribute
  // Item.VB_UserMemId = 0" and the like), each placed by its distance in lines from the
  // procedure's title, the title counted as one line however many lines it goes on over (so the
  // attributes stay right below a title that is joined or split). DeleteLines drops the attributes of the lines it removes, as the IDE
  // drops those of a procedure that is cut out; a tool that moves procedures reads them first and
  // sets them on the procedure's new lines. (The IDE hands the same attributes out one by one as
  // properties of a Member: Description, StandardMethod, Hidden and the rest. The stand-in hands
  // out the lines themselves, so that every attribute a file may hold comes back in its own
  // words.) SetProcAttributes replaces what the procedure had; it changes no code line. An
  // attribute line kept after a line that goes on (" _") is written after the statement's end.
  struct ProcAttribute {
    long offset = 0;  // lines after the title (0: right below it; below 0: above the title)
    std::string text;
    char end = 0;  // the line break it ends with; 0: the module's own
    bool operator==(const ProcAttribute&) const = default;
  };
  std::vector<ProcAttribute> ProcAttributes(std::string_view name, vbext_ProcKind kind) const;
  void SetProcAttributes(std::string_view name, vbext_ProcKind kind, const std::vector<ProcAttribute>& attributes);

  // A change of several steps that lands whole or not at all, as a command's pass over a module
  // must: while one is open every change of the module is noted, and one that ends without
  // Commit (an error went through it) takes its changes back, leaving the lines, their line ends
  // and the attribute lines as they were when it opened (and the component unchanged, if it was).
  // Edits nest: an inner one taken back takes back its own changes only; an inner Commit leaves
  // them to the outer one. While any is open the module keeps all the text it held, so views last
  // (see Line); it reclaims what the changes left unused when the outermost one ends. Taking back
  // needs no room of its own, so a change refused at the cap (error 7) is taken back whole too.
  class Edit {
   public:
    explicit Edit(CodeModule& module);
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;
    ~Edit();
    void Commit();

   private:
    CodeModule& module_;
    std::size_t mark_;
    bool wasChanged_;
    bool open_ = true;
  };

  // The bytes the module's text takes in memory, with what edits left unused and not reclaimed.
  std::size_t HeldSize() const { return lines_.HeldSize(); }

  // Goes up by one with every change of the lines (an edit or a reload), so that what a reader
  // derived from them can tell whether it is still current.
  std::uint64_t Revision() const { return revision_; }

  // Adds an empty event procedure for object_event unless it exists; returns its body line (the
  // empty line inside it).
  long CreateEventProc(std::string_view eventName, std::string_view objectName);

 private:
  friend class VBComponent;

  using Proc = code::ProcRange;
  struct Hidden {
    long after;  // 0-based index of the code line it follows; -1 before the first
    std::string text;
    char end;
  };

  void CheckWritable() const;
  void Changed();
  // What a change while an Edit is open took away, so that it can be put back.
  struct Replaced {
    std::size_t at;
    detail::LineStore::Piece was;
  };
  struct Inserted {
    std::size_t at, count;
    char lastEnd;  // the module's last line end before (0: no lines)
  };
  struct Erased {
    std::size_t at;
    std::vector<detail::LineStore::Piece> pieces;
    std::vector<char> ends;
    char endBefore;  // the end of the line above (0: none)
    std::vector<std::pair<std::size_t, Hidden>> hidden;  // by their places in hidden_
  };
  struct AttributesWere {
    std::vector<Hidden> hidden;
  };
  using Undo = std::variant<Replaced, Inserted, Erased, AttributesWere>;
  bool Noting() const { return edits_ > 0; }
  void TakeBack(std::size_t mark);
  void BuildMap() const;
  bool SameStructure(std::size_t at, std::string_view text, std::size_t& first) const;
  std::size_t StatementStart(std::size_t at) const;
  std::size_t FindProc(std::string_view name, vbext_ProcKind kind) const;
  // The procedure whose range holds the line (1 to CountOfLines), npos in the declarations.
  std::size_t ProcIndexOfLine(long line) const;
  // The map kept across an edit of lines at..at+count-1 (0-based) into `lines`: the procedure
  // whose range holds the edit (npos when the edit reaches outside one procedure's range or into
  // the declarations: the map is then built afresh), and whether every title, end, continuation
  // and declaration stays as it was. MoveMap moves that procedure's end and, lazily, all later
  // procedures (one add to the pending shifts, whatever the order of the edits); an edit that is not plain leaves the procedure to be read again (ReadDirty) when
  // the map is next asked, and only that procedure.
  struct MapEdit {
    std::size_t proc;
    bool plain;
  };
  MapEdit MapKeeps(std::size_t at, std::size_t count, const std::vector<std::string_view>& lines) const;
  void MoveMap(std::size_t proc, long line, long by);
  void KeepMap(MapEdit edit, long line, long by);
  void ReadDirty() const;
  // The 0-based range of procedure k's lines, its title's first and last line.
  struct ProcLines {
    long first, last, titleFirst, titleLast;
  };
  ProcLines LinesOf(std::size_t k) const;
  // How far procedure k lies below what procs_ holds.
  long Off(std::size_t proc) const;
  void SettleMap() const;
  void InsertKeepingMap(std::size_t index, const std::vector<std::string_view>& newLines);
  void InsertAt(std::size_t index, const std::vector<std::string_view>& newLines);
  void EraseRange(std::size_t index, std::size_t count);
  // The lines are pieces of text (see LineStore::Load).
  void Load(vb::ByteBuffer text, std::vector<detail::LineStore::Piece> lines, std::vector<char> ends,
            std::vector<Hidden> hidden, char defaultEnd);
  // Says that the lines Load just took, each followed by its end and the hidden lines in their
  // places, are the bytes of the store's first buffer from `from` to its end: until the module
  // changes, AppendText hands those bytes on whole instead of joining them line by line.
  void MarkAsRead(std::size_t from);
  void AppendText(detail::TextBuilder& out) const;

  VBComponent* parent_;
  detail::LineStore lines_;
  detail::GapVector<char> ends_;
  std::vector<Hidden> hidden_;
  char defaultEnd_ = 'C';
  std::uint64_t revision_ = 0;
  int edits_ = 0;  // Edits open
  // What MarkAsRead said, and the revision it said it at: a change of a hidden line moves the
  // revision alone, a change of the lines or their ends the store's count too (AsLoaded).
  struct AsRead {
    bool marked = false;
    std::uint64_t revision = 0;
    std::size_t from = 0;
  } asRead_;
  std::vector<Undo> undo_;

  mutable bool mapValid_ = false;
  mutable long declLines_ = 0;
  mutable std::vector<Proc> procs_;
  mutable std::unordered_map<std::string, std::size_t> procIndex_;  // NameKey(name) + kind digit
  // The moves not yet applied to procs_: an edit that moves every procedure below it adds its
  // count here (a Fenwick tree over the procedure numbers, 1-based; empty when none is pending),
  // so that a pass editing procedure after procedure, in any order, costs a logarithm per edit
  // instead of a walk over every later procedure.
  mutable std::vector<long> shifts_;
  // The procedure whose lines changed shape since the map was read; its range is up to date.
  mutable std::size_t dirty_ = static_cast<std::size_t>(-1);
  // The statement start found for the line last replaced (0-based), while no other change came
  // in between: a pass down a long continued statement finds each line's start from the line
  // above instead of walking up the whole statement again.
  struct StatementPlace {
    std::uint64_t revision = ~std::uint64_t{0};
    std::size_t line = 0, first = 0;
  };
  StatementPlace statement_;
};

}  // namespace vbide
