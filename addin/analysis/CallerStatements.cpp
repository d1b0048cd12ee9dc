#include "analysis/CallerStatements.h"

#include "analysis/modVBIDEFunctionsCallers.h"

#include <set>
#include "codemodel/modVBIDEFunctions.h"
#include "vbide/VBComponent.h"
#include "vbide/VBProject.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/Strings.h"
#include "vbrt/Text.h"

namespace qv {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The statement's first word, upper case.
std::string FirstWord(std::string_view statement) {
  std::size_t i = 0;
  while (i < statement.size() && IsBlank(statement[i])) ++i;
  std::size_t end = i;
  while (end < statement.size() && vb::IsNameChar(statement[end])) ++end;
  return vb::UCase(statement.substr(i, end - i));
}

// A statement that declares rather than runs: a variable, a constant, a procedure's title with
// its parameters, an external procedure, an event, a type or an enumeration.
bool IsDeclaration(std::string_view statement) {
  const std::string word = FirstWord(statement);
  for (std::string_view w : {"DIM", "STATIC", "CONST", "PRIVATE", "PUBLIC", "GLOBAL", "FRIEND", "DECLARE", "EVENT",
                             "TYPE", "ENUM", "SUB", "FUNCTION", "PROPERTY"})
    if (word == w) return true;
  return false;
}

// The class of a control on the component's designer, as its ProgID names it ("VB.TextBox",
// "Project1.ctxWinsock"); nullopt when the component has no designer or no such control.
std::optional<std::string> ControlType(vbide::VBComponent& component, std::string_view name) {
  switch (component.Type()) {
    case vbide::vbext_ct_VBForm:
    case vbide::vbext_ct_VBMDIForm:
    case vbide::vbext_ct_UserControl:
    case vbide::vbext_ct_PropPage:
      break;
    default:
      return std::nullopt;
  }
  std::shared_ptr<vbide::VBForm> designer;
  vb::Try([&] { designer = component.Designer(); });
  if (!designer) return std::nullopt;
  for (const vbide::VBControlRef& control : designer->VBControls())
    if (vb::IEquals(control->Name(), name)) return control->ProgID();
  return std::nullopt;
}

}  // namespace

const CodeReading& CallerStatements::Reading() {
  if (!reading_ || readAt_ != cm_.Revision()) {
    reading_.emplace(cm_);
    readAt_ = cm_.Revision();
  }
  return *reading_;
}

const ModuleDeclarations& CallerStatements::Declarations() {
  if (!declarations_ || declaredAt_ != cm_.Revision()) {
    declarations_.emplace(cm_, Reading());
    declaredAt_ = cm_.Revision();
  }
  return *declarations_;
}

std::optional<std::string> CallerStatements::PublicType(std::string_view name) {
  const vbide::VBComponent* own = cm_.Parent();
  if (!own || !own->Project()) return std::nullopt;
  if (CallerIndex* index = CurrentCallerIndex()) return index->PublicType(*own->Project(), name);
  if (!project_) project_ = std::make_unique<ProjectDeclarations>(*own->Project());
  const Declared* d = project_->FindPublic(name).declared;
  if (!d) return std::nullopt;
  return d->type;
}

vbide::VBComponent* CallerStatements::Component(std::string_view name) {
  const vbide::VBComponent* own = cm_.Parent();
  if (!own || !own->Project()) return nullptr;
  for (const auto& c : own->Project()->VBComponents())
    if (vb::IEquals(c->Name(), name)) return c.get();
  return nullptr;
}

const ModuleDeclarations* CallerStatements::DeclarationsOf(std::string_view component) {
  const vbide::VBComponent* own = cm_.Parent();
  if (!own || !own->Project()) return nullptr;
  if (CallerIndex* index = CurrentCallerIndex()) {
    vbide::VBComponent* other = Component(component);
    auto cm = other ? other->CodeModule() : nullptr;
    return cm ? &index->Statements(*cm).Declarations() : nullptr;
  }
  if (!project_) project_ = std::make_unique<ProjectDeclarations>(*own->Project());
  return project_->Of(component);
}

const CallerStatements::Statement& CallerStatements::StatementAt(long line) {
  const long first = Reading().StatementStart(line);
  if (statement_.first == first && statementAt_ == cm_.Revision()) return statement_;
  statementAt_ = cm_.Revision();
  statement_.first = first;
  statement_.text.clear();
  statement_.starts.clear();
  const long count = cm_.CountOfLines();
  for (long l = first;; ++l) {
    statement_.starts.push_back(statement_.text.size());
    const std::string& text = cm_.Line(l);
    if (l >= count || !Is_Continued_Line(text)) {
      statement_.text += text;
      break;
    }
    std::string cut = vb::RTrim(text);
    cut.back() = ' ';
    statement_.text += cut;
  }
  statement_.read = ReadCodeLine(statement_.text);
  return statement_;
}

bool CallerStatements::IsNoUse(const Statement& statement, std::size_t at, long line) {
  const CodeLine& read = statement.read;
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
  if (line > cm_.CountOfDeclarationLines()) return false;
  for (const Declared& d : Declarations().Module())
    if ((d.kind == DeclKind::TypeMember || d.kind == DeclKind::EnumMember) && d.line == line) return true;
  return false;
}

bool CallerStatements::ProcedureDeclares(long line, std::string_view name) {
  const ProcedureDeclarations* procedure = Declarations().ProcedureAt(line);
  return procedure && procedure->Find(name);
}

bool CallerStatements::ModuleDeclares(std::string_view name) { return Declarations().FindModule(name) != nullptr; }

const MemberBinding& CallerStatements::Binding(bool useModuleNames) {
  if (binding_ && bindingModuleNames_ == useModuleNames && boundAt_ == cm_.Revision()) return *binding_;
  bindingModuleNames_ = useModuleNames;
  boundAt_ = cm_.Revision();
  const vbide::VBComponent* own = cm_.Parent();
  auto components = std::make_shared<std::optional<std::set<std::string, vb::ILess>>>();
  binding_ = std::make_unique<MemberBinding>(
      cm_, own ? own->Name() : cm_.Name(),
      [this, useModuleNames](long line, std::string_view name) -> std::optional<std::string> {
        if (const ProcedureDeclarations* p = Declarations().ProcedureAt(line))
          if (const Declared* d = p->Find(name)) return d->type;
        if (useModuleNames)
          if (const Declared* d = Declarations().FindModule(name)) return d->type;
        // The controls of a form are its own objects, typed by their class.
        if (cm_.Parent())
          if (std::optional<std::string> control = ControlType(*cm_.Parent(), name)) return control;
        return PublicType(name);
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
        // A Type of the module, or a class or form of the project with its public members.
        if (const Declared* d = Declarations().FindMember(type, member)) return d->type;
        if (const ModuleDeclarations* other = DeclarationsOf(type))
          if (const Declared* d = other->FindModule(member); d && d->isPublic) return d->type;
        if (vbide::VBComponent* component = Component(type)) return ControlType(*component, member);
        return std::nullopt;
      });
  return *binding_;
}

}  // namespace qv
