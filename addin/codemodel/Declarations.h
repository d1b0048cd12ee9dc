// Declarations: the add-in's one reading of the names VB code declares, and of what a plain name
// binds to. Built on the statement reader (CodeReader.h): literals, comments, ":"-separated
// statements, continued lines and #If branches are read as the compiler reads them.
//
//   ReadDeclaredNames(statement, moduleLevel)  the names one statement declares (Dim a, b(1 To 2, 1 To 3)
//                                     As Long; Const; a procedure title's parameters ...), with the
//                                     offset of each name in the statement
//   ReadDeclarations(cm, from, to, moduleLevel)  the same for the statements of a range of lines
//   ModuleDeclarations decls(cm);     one module, read once (read again after changing it)
//     decls.Module()                  module-level names: variables, constants, Declare, Event,
//                                     procedures, Type and Enum names; their members are apart
//                                     (kind TypeMember / EnumMember, `parent` names the block)
//     decls.Procedures()              per procedure: parameters, Dim, Static, Const, a ReDim that
//                                     declares; decls.ProcedureAt(line) the one holding a line
//     decls.Find(name, line)          the procedure's own names, then the module's
//     decls.FindMember(type, name)    a member of the module's Type or Enum
//   ProjectDeclarations project(vbp); every module of a project
//     project.Bind(module, name, line)  the procedure's own names, then its module's, then the
//                                     project's public names (public module-level names of standard
//                                     modules, public procedures of standard modules, the members
//                                     of public Enums); class and form members need a qualifier.
//                                     Binding.declared is null when nothing in the project declares
//                                     the name (a built-in, a referenced library's name) or when it
//                                     names a module of the project (scope Component).
//
//   ForEachName(cm, from, to, each)  every name written in the code of lines [from, to] (not in
//                                     literals, comments, labels or directives), with its place and
//                                     whether a "." or "!" stands right before it (a member, with
//                                     the name of its object when one is written: modA.Go)
//
// Names are without their type character ("s$" is s, typeChar '$', type "String") and compared
// without case. Lines are 1-based; a name's column is its 0-based offset in its own physical line
// (a continued statement's names keep the line they are written on).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "codemodel/CodeReader.h"
#include "vbide/VBComponent.h"

namespace vbide {
class VBProject;
}

namespace qv {

enum class DeclKind {
  Parameter,
  Variable,   // Dim, Private, Public, Global (module level too)
  Static,     // a Static local
  Constant,
  ReDim,      // a local ReDim of a name declared nowhere else: it declares the array
  Declare,    // Declare Sub / Function
  Event,
  Procedure,  // Sub, Function, Property Get / Let / Set
  Type,
  TypeMember,
  Enum,
  EnumMember,
  Implements,  // the interface a class implements (its procedures IThing_Go are the interface's)
};

struct Declared {
  std::string name;    // as written, without the type character
  char typeChar = 0;   // '%', '&', '!', '#', '@', '$', '^' or 0
  std::string type;    // the declared type as written after As ("String", "clsT", "ADODB.Recordset"),
                       // or the type the type character stands for; "" when none is written. An
                       // Enum member's is its Enum; a Function's or Property Get's its result's.
  DeclKind kind = DeclKind::Variable;
  long line = 0;
  std::size_t column = 0;
  bool isPublic = false;  // module level: Public, Global, Friend or no scope word where VB makes
                          // that public (procedures, Declare, Event, Type, Enum)
  bool isArray = false;   // written with "()" or bounds
  bool isNew = false;     // As New
  bool withEvents = false;
  bool optional = false;
  bool paramArray = false;
  bool byVal = false;
  std::string parent;     // a member's Type or Enum; a procedure's own names: the procedure's name
  vbide::vbext_ProcKind procKind = vbide::vbext_pk_Proc;  // a Procedure's kind
};

// The type as reports and documents write it: as written after As, New included ("New
// Collection"); the type character's; "Variant" when none is written.
std::string TypeAsWritten(const Declared& d);

// Whether a declared type names `name` (a module, class, form or Enum of `project`): written alone or
// behind its project's name ("Project1.clsJob"), in any letter case.
bool TypeNames(std::string_view type, std::string_view name, std::string_view project);

// The names one statement declares, their lines left 0 and their columns offsets in the
// statement: Dim / Private / Public / Global / Static / Const / ReDim (declared kind ReDim; whether
// it declares is the caller's question), Declare, Event, a procedure title (the procedure, then
// its parameters), Type and Enum openers (the block's name). `moduleLevel` makes Private / Public
// / Dim read as module variables with their scope. Anything else declares nothing.
std::vector<Declared> ReadDeclaredNames(std::string_view statement, bool moduleLevel);

// Every name the statements of lines [from, to] declare, placed on their lines: at module level
// Type and Enum members too (kind TypeMember / EnumMember); a ReDim as written (kind ReDim:
// whether it declares is the caller's question).
std::vector<Declared> ReadDeclarations(const vbide::CodeModule& cm, long from, long to, bool moduleLevel);

// The public variables of the standard modules of the module's project, by name without case: VB
// binds a ReDim of one of them, in any module, to that array (it resizes it and declares nothing),
// as ProjectDeclarations::Bind does. Reads only the declarations sections.
std::unordered_set<std::string> ProjectPublicVariables(const vbide::CodeModule& cm);

struct NameUse {
  std::string_view name;
  long line = 0;
  std::size_t column = 0;
  bool member = false;  // written right after "." or "!" (blanks between allowed): x.name, .name
  std::string_view object;  // a member's object when it is a plain name: "x" of x.name, "" of .name
  bool namedArgument = false;  // followed by ":=" (blanks between allowed): the callee's parameter
  // Written right after "As" (or "As New") in a statement that declares (Dim, Static, Const, ReDim,
  // a scope word, a title, Declare, Event): the type of what it declares, never a value.
  bool declaredType = false;
};
void ForEachName(const vbide::CodeModule& cm, long from, long to, const std::function<void(const NameUse&)>& each);

struct ProcedureDeclarations {
  ProcedureLines lines;
  Title title;                  // the first title as read
  std::vector<Declared> names;  // in line order; parameters of every title of it (#If branches)
  // The first of `names` (in line order) of the name; nullptr when none.
  const Declared* Find(std::string_view name) const;
  // Reads `byName` again: after `names` changed.
  void IndexNames();
  std::vector<std::uint32_t> byName;  // positions in `names` by name without case, equal names in line order
};

class ModuleDeclarations {
 public:
  explicit ModuleDeclarations(const vbide::CodeModule& cm);
  ModuleDeclarations(const vbide::CodeModule& cm, const CodeReading& reading);

  const std::vector<Declared>& Module() const { return module_; }
  const std::vector<ProcedureDeclarations>& Procedures() const { return procs_; }
  // The procedure whose range holds the line; nullptr in the declarations.
  const ProcedureDeclarations* ProcedureAt(long line) const;
  // A module-level name (Type members left out: they need their variable; Implements names a
  // class, not a name of this module); nullptr when none.
  const Declared* FindModule(std::string_view name) const;
  // The procedure's own name at `line`, then the module's.
  const Declared* Find(std::string_view name, long line) const;
  // A member of a Type or Enum this module declares; nullptr when none.
  const Declared* FindMember(std::string_view parent, std::string_view name) const;

 private:
  void Read(const vbide::CodeModule& cm, const CodeReading& reading);
  std::vector<Declared> module_;
  std::vector<ProcedureDeclarations> procs_;
  std::unordered_map<std::string, std::size_t> moduleIndex_;  // name (vb::NameKey) -> first in module_
};

struct Binding {
  // Component: the name of one of the project's modules (declared is null), which code uses as
  // an object (frmMain.Show) or a type (New clsItems).
  enum class Scope { None, Procedure, Module, Project, Component };
  Scope scope = Scope::None;
  const Declared* declared = nullptr;
  const vbide::VBComponent* component = nullptr;  // the module holding the declaration
};

class ProjectDeclarations {
 public:
  explicit ProjectDeclarations(const vbide::VBProject& project);

  // Nullptr for a module the project does not have (or one without code).
  const ModuleDeclarations* Of(std::string_view module) const;
  const vbide::VBComponent* Component(std::string_view module) const;
  // A public name of the project (see above); the first declared when two modules declare it.
  Binding FindPublic(std::string_view name) const;
  Binding Bind(std::string_view module, std::string_view name, long line) const;

  struct Entry {
    const vbide::VBComponent* component;
    std::unique_ptr<ModuleDeclarations> decls;
  };
  // Every module with code, in the project's order.
  const std::vector<Entry>& Modules() const { return modules_; }

 private:
  std::vector<Entry> modules_;
  std::unordered_map<std::string, std::size_t> moduleIndex_;
  std::unordered_map<std::string, Binding> public_;
};

}  // namespace qv
