/*
 * Decides what a component shows to projects other than its own, and whether one project depends
 * on another. The first answer comes from the module's attribute text and its project's type, the
 * second from the project's references and Object values. The caller search combines them: it
 * enters a foreign project only when the exposure is not None and the reference exists. Nothing is
 * cached, so each call reads the current state.
 */
#include "analysis/CallerReach.h"

#include <string>
#include <string_view>

#include "core/modGeneral.h"
#include "vbrt/files/Paths.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

// A module attribute's value ("Attribute VB_Exposed = True" gives "True"); empty when the module
// has no such line.
std::string AttributeValue(const vbide::VBComponent& component, std::string_view name) {
  const std::string& text = component.AttributeText();
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line = std::string_view(text).substr(at, end - at);
    at = end + 1;
    // Lines are cut at LF alone, so CRLF text leaves a CR that would otherwise remain in the value
    // and make "True" fail its comparison.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = vb::TrimBlanksTabs(line);
    if (!vb::IStartsWith(line, "Attribute ")) continue;
    // Ten is the length of "Attribute " with its blank: "VB_Exposed = True" remains, with the
    // equals sign at 11.
    line = vb::TrimBlanksTabs(line.substr(10));
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || !vb::IEquals(vb::TrimBlanksTabs(line.substr(0, eq)), name)) continue;
    return std::string(vb::TrimBlanksTabs(line.substr(eq + 1)));
  }
  return {};
}

bool IsTrue(const vbide::VBComponent& component, std::string_view attribute) {
  const std::string value = AttributeValue(component, attribute);
  return vb::IEquals(value, "True") || value == "-1";
}

// The path names the project's file, or the file its build writes (the library compiled from it,
// referenced from wherever it was registered).
bool NamesProject(std::string_view path, const vbide::VBProject& other) {
  // An empty path would match an empty build name below.
  if (path.empty()) return false;
  if (!other.HostFile().empty() && vb::IEquals(path, vb::PathText(other.HostFile().lexically_normal()))) return true;
  const std::string build = other.BuildFileName();
  // The folder plays no part in the second comparison, since the library may be registered
  // elsewhere than where the build writes it.
  return vb::IEquals(path, build) || vb::IEquals(GetFileNameOnly(path), GetFileNameOnly(build));
}

}  // namespace

Exposure ExposureOf(const vbide::VBComponent& component) {
  const vbide::VBProject* project = component.Project();
  if (!project || !IsTrue(component, "VB_Exposed")) return Exposure::None;
  switch (component.Type()) {
    case vbide::vbext_ct_ClassModule:
      if (project->Type() == vbide::vbext_pt_StandardExe) return Exposure::None;
      return IsTrue(component, "VB_GlobalNameSpace") ? Exposure::Global : Exposure::Object;
    case vbide::vbext_ct_UserControl:
      return project->Type() == vbide::vbext_pt_ActiveXControl ? Exposure::Object : Exposure::None;
    default:
      return Exposure::None;
  }
}

bool References(const vbide::VBProject& project, const vbide::VBProject& other) {
  if (&project == &other) return true;
  for (const vbide::Reference& reference : project.References())
    if (!reference.BuiltIn() && NamesProject(reference.FullPath(), other)) return true;
  // The control libraries: "*\A..\Grid\Grid.vbp" for a project of the group, else
  // "{GUID}#1.0#0; Grid.ocx".
  for (const std::string& value : project.Values("Object")) {
    // An entry with this prefix is decided by its path alone, resolved from the referencing
    // project's folder. Both sides are normalized so that ".." steps do not hide a match.
    if (vb::IStartsWith(value, "*\\A")) {
      if (!other.HostFile().empty() &&
          vb::HostPath(std::string_view(value).substr(3), project.Folder()).lexically_normal() ==
              other.HostFile().lexically_normal())
        return true;
      continue;
    }
    const std::size_t semi = value.find(';');
    if (semi == std::string::npos) continue;
    std::string_view file = vb::TrimBlanksTabs(std::string_view(value).substr(semi + 1));
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (file.size() >= 2 && file.front() == '"' && file.back() == '"') file = file.substr(1, file.size() - 2);
    if (!file.empty() && vb::IEquals(file, GetFileNameOnly(other.BuildFileName()))) return true;
  }
  return false;
}

}  // namespace qv
