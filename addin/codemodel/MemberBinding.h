// Which object a member belongs to, as VB binds it. A member written with a bare period (".Text")
// belongs to the innermost With block around it: With blocks nest, end with their procedure, and
// each branch of an #If block starts from the blocks open at its #If. A member written after an
// object ("t.Go", "Form1!txt", "a(1).X") belongs to the object written right before its period or
// exclamation mark, whatever else the statement holds; that object's type is its declared type
// (a parameter, local, module variable or project public), a component's name naming itself, and
// Me the module's own component.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vbide/CodeModule.h"

namespace qv {

// The object written right before the period or exclamation mark at `dot` of a statement's text:
// a name, an element ("a(1)"), or a chain ending there ("Me.grid", "a.b(2)"); empty when the
// period opens the expression (a member of the With block's object).
std::string_view ObjectBeforeMember(std::string_view code, std::size_t dot);
// The logical line holds a member written with a bare period or exclamation mark (".X", "!Key")
// outside its literals and its comment: a member of the With block around it.
bool HoldsWithMember(std::string_view code);

// The With blocks of a module, read once: the object of the innermost block around any place. A
// block opened by a member ("With .Font") keeps what it writes and a link to the block around it,
// so a nest of any depth takes room in proportion to its text.
class WithBlocks {
 public:
  explicit WithBlocks(const vbide::CodeModule& cm);
  struct Block {
    std::string written;  // the object as its With statement writes it: "txt", ".Font", "New clsT"
    int outer = -1;       // the block around it; -1 for none
    long line = 0;        // the With statement's first line
    // The object is written from the outer block's: "With .Font" inside "With txt" is txt.Font.
    bool Extends() const { return outer >= 0 && !written.empty() && written[0] == '.'; }
  };
  // The innermost block holding (line, column); -1 outside every block. The With statement
  // itself lies in the block around it.
  int At(long line, long column) const;
  const Block& operator[](int block) const { return blocks_[static_cast<std::size_t>(block)]; }
  std::size_t Count() const { return blocks_.size(); }
  // The object of the innermost block holding (line, column), written out from the outer blocks'
  // objects ("txt.Font"); nullopt outside every block.
  std::optional<std::string> ObjectAt(long line, long column) const;

 private:
  struct Change {
    long line = 0;
    long column = 0;  // the block holds from this column of the line on
    int block = -1;
  };
  std::vector<Block> blocks_;
  std::vector<int> lineStart_;   // by line: the block holding the line's first column
  std::vector<Change> changes_;  // in module order: where a block opens or ends within a line
};

// The declared type of a plain name at a line of the module, as the name binds there (the
// procedure's own names, then the module's, then the project's public ones): nullopt when nothing
// declares it, "" when it is declared without a type.
using DeclaredTypeLookup = std::function<std::optional<std::string>(long line, std::string_view name)>;

// The declared type of a member of a type: a Type's member, a class's public variable or property;
// nullopt when the type declares no such member or is not known.
using MemberTypeLookup = std::function<std::optional<std::string>(std::string_view type, std::string_view member)>;

// What a member at a place of one module belongs to.
class MemberBinding {
 public:
  // component: the module's own component name (what Me is); components: whether a name is a
  // component of the project (a form or class named as itself).
  MemberBinding(const vbide::CodeModule& cm, std::string component, DeclaredTypeLookup declared,
                std::function<bool(std::string_view)> isComponent, MemberTypeLookup memberType = nullptr);

  struct Object {
    std::string written;   // the object as written before the member: "t", "a(1).b"; for a bare
                           // period what follows the With block's object (".Font" of .Font.Go, or "")
    std::string type;      // its type (a class, form, module or Type name); "" when unknown
    std::string headType;  // the type of the chain's first name ("m_uTree" of "m_uTree.Nodes(1)")
    bool throughWith = false;
  };
  // The object of the member whose name starts at `at` of the logical line `code`, which holds the
  // physical (line, column) of that name; nullopt when no period or exclamation mark precedes it.
  std::optional<Object> ObjectOf(std::string_view code, std::size_t at, long line, long column) const;
  // The type of an object written at a line ("t", "a(1)", "Me", "New clsT", "m_uTree.Nodes(1)");
  // "" when unknown: a name declared without a type or as Object or Variant, an unknown name, a
  // member its object's type does not declare. headType gets the type of the chain's first name.
  std::string TypeOf(std::string_view object, long line, std::string* headType = nullptr) const;
  const WithBlocks& With() const { return with_; }

 private:
  struct Typed {
    std::string type, headType;
  };
  // Follows the chain of `text` from `at`: at 0 its first name, else a member of `type`.
  std::string Follow(std::string_view text, std::size_t at, std::string type, long line,
                     std::string* headType) const;
  // A block's object's type, read once per block from the outer block's.
  const Typed& BlockType(int block) const;

  WithBlocks with_;
  mutable std::vector<std::optional<Typed>> blockTypes_;
  std::string component_;
  DeclaredTypeLookup declared_;
  std::function<bool(std::string_view)> isComponent_;
  MemberTypeLookup memberType_;
};

}  // namespace qv
