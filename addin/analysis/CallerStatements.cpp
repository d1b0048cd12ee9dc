/*
 * Answers the caller scan's questions about a place in one module: which logical statement it is
 * in, whether a name there is a use, and what that name refers to. CallerStatements joins
 * continued lines, reads declarations and designer controls, and hands lookups to MemberBinding as
 * callbacks. What it derives from the module's code is tagged with the module's revision and read
 * again once that differs. ProjectNames supplies the names of the other modules and checks a
 * project for changes once per scan, so NewScan has to be called before a later scan can notice
 * edits.
 */
#include "analysis/CallerStatements.h"

#include <set>

#include "analysis/DesignerControls.h"
#include "analysis/modVBIDEFunctionsCallers.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsLineKinds.h"
#include "vbide/VBComponent.h"
#include "vbide/VBProject.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

// A statement that declares rather than runs: a variable, a constant, a procedure's title with
// its parameters, an external procedure, an event, a type or an enumeration.
bool IsDeclaration(std::string_view statement) {
  // The first word is enough: "Private Sub Load()" is caught by PRIVATE. ReDim is absent from the
  // list, so a name in a ReDim statement still counts as a use.
  const std::string word = vb::FirstWordUpper(statement);
  for (std::string_view w : {"DIM", "STATIC", "CONST", "PRIVATE", "PUBLIC", "GLOBAL", "FRIEND", "DECLARE", "EVENT",
                             "TYPE", "ENUM", "SUB", "FUNCTION", "PROPERTY"})
    if (word == w) return true;
  return false;
}

}  // namespace

std::optional<std::string> CallerStatements::ControlType(vbide::VBComponent& component, std::string_view name) {
  // A component without controls leaves an empty map behind, so it is not read a second time.
  // These maps are not tied to a revision and last as long as this object.
  auto [found, fresh] = controls_.try_emplace(&component);
  std::unordered_map<std::string, std::string>& controls = found->second;
  if (fresh) {
    const vbide::VBProject* project = component.Project();
    for (DesignerControl& control : DesignerControls(component)) {
      std::string type = std::move(control.ProgID);
      const std::size_t dot = type.find('.');
      // Only the project's own prefix is dropped: in Project1, "Project1.ctxWinsock" has its dot
      // at 8 and loses nine characters, while "VB.TextBox" stays whole.
      if (dot != std::string::npos && project && vb::IEquals(std::string_view(type).substr(0, dot), project->Name()))
        type.erase(0, dot + 1);
      // The elements of a control array share one name; the first keeps the entry.
      controls.try_emplace(vb::NameKey(control.Name), std::move(type));
    }
  }
  const auto control = controls.find(vb::NameKey(name));
  if (control == controls.end()) return std::nullopt;
  return control->second;
}

const ModuleDeclarations& CallerStatements::Declarations() {
  // The optional is tested as well as the revision, because declaredAt_ starts at 0, which alone
  // could not tell an unread module from one at revision 0. A reread replaces the object, so a
  // reference from an earlier call must not be kept across an edit.
  if (!declarations_ || declaredAt_ != cm_.Revision()) {
    declarations_.emplace(cm_);
    declaredAt_ = cm_.Revision();
  }
  return *declarations_;
}

ProjectNames& CallerStatements::Names() {
  // During a run the index's names are used, so that the modules looked up in it share one reading
  // of the project.
  if (CallerIndex* index = CurrentCallerIndex()) return index->Names();
  return names_;
}

vbide::VBComponent* CallerStatements::Component(std::string_view name) {
  const vbide::VBComponent* own = cm_.Parent();
  if (!own || !own->Project()) return nullptr;
  for (const auto& c : own->Project()->VBComponents())
    if (vb::IEquals(c->Name(), name)) return c.get();
  return nullptr;
}

void CallerStatements::Read(long first, Statement& statement) {
  statement.first = first;
  statement.text.clear();
  statement.starts.clear();
  const long count = cm_.CountOfLines();
  for (long l = first;; ++l) {
    statement.starts.push_back(statement.text.size());
    const std::string_view text = cm_.Line(l);
    // The last line ends the statement even if it carries a continuation mark; there is nothing
    // after it to join.
    if (l >= count || !Is_Continued_Line(text)) {
      statement.text += text;
      break;
    }
    // Blanks after the mark are dropped and the mark itself becomes a blank. "Foo a, _" followed
    // by "  b" gives starts 0 and 8, so b, at 2 in its own line, is at 10 in the text.
    std::string cut = vb::RTrim(text);
    cut.back() = ' ';
    statement.text += cut;
  }
  statement.read = ReadCodeLine(statement.text);
}

const CallerStatements::Statement& CallerStatements::StatementAt(long line) {
  // The map points into the deque, so both must be emptied together.
  if (statementsAt_ != cm_.Revision()) {
    statements_.clear();
    statementOf_.clear();
    statementsAt_ = cm_.Revision();
  }
  if (const auto found = statementOf_.find(line); found != statementOf_.end()) return *found->second;
  long first = line;
  while (first > 1 && Is_Continued_Line(cm_.Line(first - 1))) --first;
  const Statement*& kept = statementOf_[first];
  if (!kept) {
    Read(first, statements_.emplace_back());
    kept = &statements_.back();
  }
  const Statement* statement = kept;
  statementOf_.emplace(line, statement);
  return *statement;
}

bool CallerStatements::IsNoUse(const Statement& statement, std::size_t at, long line) {
  const CodeLine& read = statement.read;
  // Comments and strings are ruled out first, since the statement ranges are then only asked about
  // positions in code.
  if (at >= read.comment) return true;
  for (const auto& [start, end] : read.literals)
    if (at >= start && at < end) return true;
  bool code = false;
  for (const auto& [start, end] : read.statements)
    if (at >= start && at < end) {
      if (IsDeclaration(std::string_view(statement.text).substr(start, end - start))) return true;
      code = true;
      break;
    }
  // Outside every statement: the line's label.
  if (!code) return true;
  // Type and Enum members have no keyword of their own for IsDeclaration to see, so they are
  // recognized by their line. They occur only in the declaration section, which spares later lines
  // the lookup.
  if (line > cm_.CountOfDeclarationLines()) return false;
  for (const Declared& d : Declarations().Module())
    if ((d.kind == DeclKind::TypeMember || d.kind == DeclKind::EnumMember) && d.line == line) return true;
  return false;
}

const CallerStatements::NameDeclarations& CallerStatements::DeclarationsOf(std::string_view name) {
  // Only the last name asked for is kept. Asking for another overwrites named_, and with it
  // whatever an earlier returned reference shows.
  if (named_.Read && named_.Revision == cm_.Revision() && vb::IEquals(named_.Name, name)) return named_;
  named_ = NameDeclarations{};
  named_.Read = true;
  named_.Revision = cm_.Revision();
  named_.Name = name;
  // A declaration of the name is written on a line holding it: those lines are all that is read.
  const long declarationLines = cm_.CountOfDeclarationLines();
  Statement statement;
  long readTo = 0;
  const auto read = [&](long line) {
    if (line <= readTo) return;
    long first = line;
    while (first > 1 && Is_Continued_Line(cm_.Line(first - 1))) --first;
    Read(first, statement);
    readTo = first + static_cast<long>(statement.starts.size()) - 1;
    const bool moduleLevel = first <= declarationLines;
    for (const auto& [start, end] : statement.read.statements) {
      for (const Declared& d : ReadDeclaredNames(std::string_view(statement.text).substr(start, end - start), moduleLevel)) {
        // ReDim can resize an array declared elsewhere, so it does not by itself make the name the
        // procedure's own.
        if (!vb::IEquals(d.name, name) || d.kind == DeclKind::ReDim) continue;
        // A procedure's title lies below the declaration section, yet its name belongs to the
        // module; its parameters go on to be recorded for the procedure.
        if (moduleLevel || d.kind == DeclKind::Procedure) {
          named_.Module = true;
          continue;
        }
        vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
        const std::string procedure = cm_.ProcOfLine(first, kind);
        // The kind is part of the key because a Property Get and Property Let share a name but not
        // their locals.
        named_.Procedures.emplace(vb::NameKey(procedure), static_cast<int>(kind));
      }
    }
  };
  if (CallerIndex* index = CurrentCallerIndex())
    for (const long line : index->Lines(cm_, name)) read(line);
  else
    for (const long line : LinesHolding(cm_, name)) read(line);
  // A control of a form is one of the form's own names.
  if (!named_.Module && cm_.Parent() && ControlType(*cm_.Parent(), name)) named_.Module = true;
  return named_;
}

bool CallerStatements::ProcedureDeclares(long line, std::string_view name) {
  const NameDeclarations& declared = DeclarationsOf(name);
  if (declared.Procedures.empty()) return false;
  vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
  const std::string procedure = cm_.ProcOfLine(line, kind);
  return declared.Procedures.count({vb::NameKey(procedure), static_cast<int>(kind)}) > 0;
}

bool CallerStatements::ModuleDeclares(std::string_view name) { return DeclarationsOf(name).Module; }

bool CallerStatements::ProjectGives(long line, std::string_view name) {
  if (vb::IEquals(name, "Me") || ProcedureDeclares(line, name) || ModuleDeclares(name) || Component(name)) return true;
  const vbide::VBComponent* own = cm_.Parent();
  if (!own || !own->Project()) return false;
  return vb::IEquals(own->Project()->Name(), name) || ProjectDeclares(name);
}

bool CallerStatements::ProjectDeclares(std::string_view name) {
  const vbide::VBComponent* own = cm_.Parent();
  return own && own->Project() && Names().PublicType(*own->Project(), name).has_value();
}

bool CallerStatements::IsControl(std::string_view object) {
  // "frmMain.ucsStrip(1)" becomes "frmMain.ucsStrip"; the dot at 7 then splits it into the owner
  // frmMain and the control ucsStrip.
  if (!object.empty() && object.back() == ')') object = object.substr(0, object.find('('));  // an element
  const std::size_t dot = object.find_last_of(".!");
  const std::string_view owner = dot == std::string_view::npos ? std::string_view() : object.substr(0, dot);
  vbide::VBComponent* component = owner.empty() || vb::IEquals(owner, "Me") ? cm_.Parent() : Component(owner);
  return component && ControlType(*component, dot == std::string_view::npos ? object : object.substr(dot + 1));
}

const MemberBinding& CallerStatements::Binding(bool useModuleNames) {
  std::unique_ptr<MemberBinding>& binding = binding_[useModuleNames ? 1 : 0];
  std::uint64_t& boundAt = boundAt_[useModuleNames ? 1 : 0];
  if (binding && boundAt == cm_.Revision()) return *binding;
  boundAt = cm_.Revision();
  const vbide::VBComponent* own = cm_.Parent();
  // Filled at the first question about a component name. The shared pointer lets copies of the
  // callback use one set, and a new binding starts with an empty one.
  auto components = std::make_shared<std::optional<std::set<std::string, vb::ILess>>>();
  binding = std::make_unique<MemberBinding>(
      cm_, own ? own->Name() : cm_.Name(),
      [this, useModuleNames](long line, std::string_view name) -> std::optional<std::string> {
        // The nearest scope wins: procedure, module, controls, then the project's public names. An
        // empty string means the name is known but has no type to offer, which ends the search;
        // nullopt means it was not found.
        if (const ProcedureDeclarations* p = Declarations().ProcedureAt(line))
          if (const Declared* d = p->Find(name)) return d->type;
        // Without module declarations the module's variables are not typed; its own functions are.
        if (const Declared* d = Declarations().FindModule(name))
          return useModuleNames || d->kind != DeclKind::Variable ? d->type : std::string();
        // The controls of a form are its own objects, typed by their class.
        if (cm_.Parent())
          if (std::optional<std::string> control = ControlType(*cm_.Parent(), name)) return control;
        const vbide::VBComponent* component = cm_.Parent();
        if (!component || !component->Project()) return std::nullopt;
        return Names().PublicType(*component->Project(), name);
      },
      [components, own](std::string_view name) {
        if (!*components) {
          components->emplace();
          if (own && own->Project())
            for (const auto& c : own->Project()->VBComponents()) (*components)->insert(c->Name());
        }
        return (*components)->count(name) > 0;
      },
      [this](std::string_view type, std::string_view member) -> std::optional<std::string> {
        // A Type of the module; a class, form or Type of the project; a control of a form.
        if (const Declared* d = Declarations().FindMember(type, member)) return d->type;
        const vbide::VBComponent* own = cm_.Parent();
        if (!own || !own->Project()) return std::nullopt;
        // Public members and Type members are tried before the designer, so a control is
        // considered only when neither has the name.
        if (std::optional<std::string> found = Names().MemberType(*own->Project(), type, member)) return found;
        if (vbide::VBComponent* component = Component(type)) return ControlType(*component, member);
        return std::nullopt;
      });
  return *binding;
}

const ProjectNames::ModuleNames& ProjectNames::Names(const vbide::CodeModule& cm) {
  ModuleNames& names = modules_[&cm];
  // The revision is stored plus one, so that 0 marks a module not yet read, even when its own
  // revision is 0.
  if (names.Revision == cm.Revision() + 1) return names;
  names = ModuleNames{};
  names.Revision = cm.Revision() + 1;
  const ModuleDeclarations declarations(cm);
  for (const Declared& d : declarations.Module()) {
    if (d.kind == DeclKind::TypeMember) names.Members.try_emplace(vb::NameKey(d.parent + "." + d.name), d.type);
    else if (d.isPublic) names.Public.try_emplace(vb::NameKey(d.name), d.type);
  }
  return names;
}

ProjectNames::Project& ProjectNames::Read(const vbide::VBProject& project) {
  Project& read = projects_[&project];
  // One check per scan is enough; within a scan the stored names are returned without looking at
  // the modules.
  if (read.CheckedAt == scans_) return read;
  read.CheckedAt = scans_;
  // Starting at 1 keeps a project without modules distinct from an unread entry, whose Revisions
  // is 0. Modules at revisions 0 and 3 give 1 + 1 + 4 = 6; the extra one for each lets a newly
  // added module at revision 0 change the sum too.
  std::uint64_t revisions = 1;
  for (const auto& component : project.VBComponents())
    if (auto cm = component->CodeModule()) revisions += cm->Revision() + 1;
  if (read.Revisions == revisions) return read;
  // The entry is rebuilt whole, so names that were deleted disappear. Unchanged modules cost
  // little, as Names returns what it has for them.
  read = Project{revisions, scans_, {}, {}, {}};
  for (const auto& component : project.VBComponents()) {
    auto cm = component->CodeModule();
    if (!cm) continue;
    read.Modules.try_emplace(vb::NameKey(component->Name()), cm.get());
    const ModuleNames& names = Names(*cm);
    // Insert keeps the first entry for a key, so when two modules have a Type and member of the
    // same names, the earlier module decides.
    for (const auto& member : names.Members) read.Members.insert(member);
    // Outside standard modules a public name needs its object.
    if (component->Type() == vbide::vbext_ct_StdModule)
      for (const auto& name : names.Public) read.Public.insert(name);
  }
  return read;
}

std::optional<std::string> ProjectNames::PublicType(const vbide::VBProject& project, std::string_view name) {
  const Project& read = Read(project);
  const auto found = read.Public.find(vb::NameKey(name));
  if (found == read.Public.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> ProjectNames::MemberType(const vbide::VBProject& project, std::string_view type,
                                                    std::string_view member) {
  const Project& read = Read(project);
  // A module of that name settles the answer: if it lacks the member, no Type of the same name is
  // tried. Names compares the module's revision itself, so this branch sees an edit at once, while
  // Type members wait for the next scan.
  if (const auto module = read.Modules.find(vb::NameKey(type)); module != read.Modules.end()) {
    const ModuleNames& names = Names(*module->second);
    const auto found = names.Public.find(vb::NameKey(member));
    if (found == names.Public.end()) return std::nullopt;
    return found->second;
  }
  const auto found = read.Members.find(vb::NameKey(std::string(type) + "." + std::string(member)));
  if (found == read.Members.end()) return std::nullopt;
  return found->second;
}

}  // namespace qv
