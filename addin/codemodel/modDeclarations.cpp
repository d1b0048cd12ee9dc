#include "codemodel/modDeclarations.h"

#include <algorithm>
#include <unordered_set>

#include "codemodel/ActiveProject.h"
#include "codemodel/Declarations.h"
#include "vbide/VBE.h"
#include "vbrt/NameText.h"
#include "vbrt/Clock.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/Strings.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modDeclarations";

// The IDE's active project, reached through the module.
std::string ActiveProjectOf(const vbide::CodeModule& cm) {
  auto* component = cm.Parent();
  auto* project = component ? component->Project() : nullptr;
  return ActiveProjectName(project ? project->VBE() : nullptr);
}

// A record's name fields: the prefix is what stands before the name's first capital letter, the
// name the rest; a name without a capital is all name.
struct RecordName {
  std::string prefix, name;
};
RecordName Split(const std::string& full) {
  const std::size_t capital = vb::FirstCapital(full);
  if (capital == std::string::npos) return {"", full};
  return {full.substr(0, capital), full.substr(capital)};
}


}  // namespace

std::shared_ptr<colDeclarations> Get_Module_Declarations(vbide::CodeModule& cm) {
  return vb::Guard(kModule, "Get_Module_Declarations", std::shared_ptr<colDeclarations>(), [&] {
    auto result = std::make_shared<colDeclarations>();
    const std::string project = ActiveProjectOf(cm);
    for (const Declared& d : ReadDeclarations(cm, 1, cm.CountOfDeclarationLines(), true)) {
      if (d.kind != DeclKind::Variable) continue;
      const RecordName n = Split(d.name);
      result->Add(n.name, n.name, n.prefix, n.prefix, TypeAsWritten(d), "Module", project, "", vb::Mid(n.prefix, 2),
                  std::to_string(result->Count() + 1));
    }
    return result;
  });
}

const std::unordered_set<std::string>& ResizedOutside::Names() {
  if (!names_) {
    names_ = ProjectPublicVariables(cm_);
    for (const Declared& m : ReadDeclarations(cm_, 1, cm_.CountOfDeclarationLines(), true))
      if (m.kind == DeclKind::Variable) names_->insert(vb::NameKey(m.name));
  }
  return *names_;
}

std::shared_ptr<colDeclarations> Get_Procedure_Declarations(std::string_view projectName, vbide::CodeModule& cm,
                                                            long firstLine, long endLine, ResizedOutside* outside) {
  return vb::Guard(kModule, "Get_Procedure_Declarations", std::shared_ptr<colDeclarations>(), [&] {
    vb::DoEvents();
    auto result = std::make_shared<colDeclarations>();
    const std::vector<Declared> read = ReadDeclarations(cm, firstLine, std::max(endLine - 1, firstLine), false);
    // A ReDim of an array declared by the procedure, by the module, by a standard module as public
    // or by an earlier ReDim only resizes it. The module's and the project's names are read once a
    // ReDim is met.
    std::unordered_set<std::string> declared;
    for (const Declared& d : read)
      if (d.kind != DeclKind::ReDim) declared.insert(vb::NameKey(d.name));
    std::optional<ResizedOutside> own;
    if (!outside) outside = &own.emplace(cm);
    for (const Declared& d : read) {
      if (d.kind == DeclKind::ReDim) {
        const std::string key = vb::NameKey(d.name);
        if (outside->Names().count(key) || !declared.insert(key).second) continue;
      }
      if (d.kind != DeclKind::Variable && d.kind != DeclKind::Static && d.kind != DeclKind::ReDim) continue;
      const RecordName n = Split(d.name);
      const std::string type = TypeAsWritten(d);
      // A type of a library (ADODB.Recordset) names its library and class; any other its class.
      std::string library(projectName), className = type;
      if (const std::size_t dot = d.type.find('.'); dot != std::string::npos) {
        library = d.type.substr(0, dot);
        className = d.type.substr(dot + 1);
      }
      // The name the naming tools would give: a lone counter i is Count; a name without a prefix
      // starts with a capital.
      std::string updated = n.name, kept = n.name, prefix = n.prefix;
      if (n.prefix.empty() && n.name == "i" && (type == "Integer" || type == "Long")) {
        updated = "Count";
        kept.clear();
        prefix = "i";
      } else if (n.prefix.empty()) {
        updated = vb::UCase(vb::Left(n.name, 1)) + vb::Mid(n.name, 2);
      }
      result->Add(kept, updated, prefix, "", type, "Procedure", library, className, "");
    }
    return result;
  });
}

}  // namespace qv
