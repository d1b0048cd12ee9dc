// What the statement around a hit of the caller scan is: code or comment, a declaration or a use,
// and what the names in it bind to (the module's declarations, its With blocks, the project's
// public names). A declaration of a name is no call of it, and a name a procedure or module
// declares refers there to its own.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "codemodel/CodeReader.h"
#include "codemodel/Declarations.h"
#include "codemodel/MemberBinding.h"
#include "vbide/CodeModule.h"

namespace qv {

// What the modules of a project show the others, read once and again only for a module that
// changed: their public module-level names and the members of their Types, with declared types.
// Whether a module changed is looked at once a module scan (NewScan).
class ProjectNames {
 public:
  void NewScan() { ++scans_; }
  // A public variable or function of the project's standard modules.
  std::optional<std::string> PublicType(const vbide::VBProject& project, std::string_view name);
  // A public member of a module named `type` (a class's variable or property), else a member of a
  // Type of that name.
  std::optional<std::string> MemberType(const vbide::VBProject& project, std::string_view type,
                                        std::string_view member);

 private:
  struct ModuleNames {
    std::uint64_t Revision = 0;
    std::unordered_map<std::string, std::string> Public;   // vb::NameKey(name) -> type
    std::unordered_map<std::string, std::string> Members;  // vb::NameKey("Type.Member") -> type
  };
  struct Project {
    std::uint64_t Revisions = 0;
    std::uint64_t CheckedAt = 0;
    std::unordered_map<std::string, std::string> Public;
    std::unordered_map<std::string, std::string> Members;
    std::unordered_map<std::string, const vbide::CodeModule*> Modules;  // vb::NameKey(component name)
  };
  const ModuleNames& Names(const vbide::CodeModule& cm);
  Project& Read(const vbide::VBProject& project);
  std::unordered_map<const vbide::CodeModule*, ModuleNames> modules_;
  std::unordered_map<const vbide::VBProject*, Project> projects_;
  std::uint64_t scans_ = 1;
};

// The facts of one module the scan asks about, read once per module scan.
class CallerStatements {
 public:
  explicit CallerStatements(vbide::CodeModule& cm) : cm_(cm) {}

  // The logical line a physical line belongs to, read once however many of its lines hold hits:
  // the continuation marks are blanks, so positions stay where they were.
  struct Statement {
    long first = 0;
    std::string text;
    std::vector<std::size_t> starts;  // where each physical line starts in the text
    CodeLine read;
  };
  const Statement& StatementAt(long line);
  // The position `at` of that logical line (whose physical line is `line`) is no use of a name: it
  // stands in a comment, a string, a label, a declaration (Dim, Static, Const, a module variable,
  // a procedure's title with its parameters, Declare, Event) or a Type or Enum member.
  bool IsNoUse(const Statement& statement, std::size_t at, long line);
  // The procedure holding the line declares the name (a parameter, local or constant).
  bool ProcedureDeclares(long line, std::string_view name);
  // The module declares the name itself: a procedure, variable or constant of its own, or a
  // control on its designer.
  bool ModuleDeclares(std::string_view name);
  // Whether the name, written at the line, is one of the project's: declared by the procedure or
  // the module, a control, a module of the project, a public name of its standard modules, or the
  // project itself. Any other name in front of a period names a library ("VBA", "Strings") or an
  // object VB gives the module ("UserControl"), never the module itself.
  bool ProjectGives(long line, std::string_view name);
  // A public name of the project's own standard modules.
  bool ProjectDeclares(std::string_view name);
  // What members of the module's code belong to; useModuleNames: the module's own variables take
  // part in finding an object's type.
  const MemberBinding& Binding(bool useModuleNames);
  // What the module declares, read again only after it changed.
  const ModuleDeclarations& Declarations();
  // The object as written ("ucsStrip", "ucsStrip(1)", "Me.ucsStrip", "frmMain.ucsStrip") is a control
  // on a designer: the object a container wraps in its extender.
  bool IsControl(std::string_view object);

 private:
  void Read(long first, Statement& statement);
  // Where the module declares a name: at module level (a variable, constant, procedure ...), and
  // the procedures (name, kind) that declare it for themselves.
  struct NameDeclarations {
    bool Read = false;
    std::uint64_t Revision = 0;
    std::string Name;
    bool Module = false;
    std::set<std::pair<std::string, int>> Procedures;  // (vb::NameKey(name), kind)
  };
  const NameDeclarations& DeclarationsOf(std::string_view name);
  ProjectNames& Names();
  vbide::VBComponent* Component(std::string_view name);
  // The class of a control on the component's designer, as its ProgID names it ("VB.TextBox"),
  // but one of the project's own user controls by its class's name ("ctxWinsock" for
  // "Project1.ctxWinsock"), as the project's names know it; nullopt when the component has no
  // designer or no such control. Each component's controls are read once, from its designer block.
  std::optional<std::string> ControlType(vbide::VBComponent& component, std::string_view name);

  vbide::CodeModule& cm_;
  NameDeclarations named_;
  // The module's declarations, read when a hit needs more than the lines holding the name.
  std::optional<ModuleDeclarations> declarations_;
  std::uint64_t declaredAt_ = 0;
  ProjectNames names_;  // without a run to hold them
  // The statements of the lines hits were found on, kept while the module stays as it is: a run
  // that looks up many names finds the same lines again and again. Each is known by its first
  // line and by every hit line in it.
  std::deque<Statement> statements_;
  std::unordered_map<long, const Statement*> statementOf_;
  std::uint64_t statementsAt_ = 0;
  // One binding with the module's own variables and one without, each kept while the module
  // stays as it is: a run asks for both, the one for the module's own procedures and the other
  // for every other module's.
  std::unique_ptr<MemberBinding> binding_[2];
  std::uint64_t boundAt_[2] = {0, 0};
  // The controls of each component asked about: vb::NameKey(name) -> class.
  std::unordered_map<const vbide::VBComponent*, std::unordered_map<std::string, std::string>> controls_;
};

}  // namespace qv
