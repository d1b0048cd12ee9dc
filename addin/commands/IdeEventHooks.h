// The handlers Connect's IDE event sinks run: the Control Coder's and the Control Defaulter's hooks
// on controls added, removed and renamed on a form designer, the selection list of the designer
// commands, the names and headers of new components, and the new-project defaults. Each takes
// the connection whose state it reads; the binding routines connect them to the IDE's events.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "codemodel/modVBIDEFunctionsControls.h"
#include "vbide/Events.h"
#include "vbide/designer/VBControl.h"

namespace vbide {
class CodeModule;
class VBE;
class VBProject;
}

namespace qv {

class Connect;

// ---- Control Coder ----
void evtControlCoderHook_ItemAdded(Connect& connect, vbide::VBControl& control);
void evtControlCoderHook_ItemRemoved(Connect& connect, vbide::VBControl& control);
void evtControlCoderHook_ItemRenamed(Connect& connect, vbide::VBControl& control, const std::string& oldName);
// Rewrites, in every module with code of the project, the references to the control oldName of
// the form formName under its new name: its event procedures and every use in the form's own
// module, and formName.oldName anywhere; never inside a string literal, and never another
// procedure that merely starts with oldName and "_". Returns the number of lines rewritten.
// Raises what the IDE raises (a read-only module's 40198).
long RenameControlInCode(vbide::VBProject& project, std::string_view formName, std::string_view oldName,
                         std::string_view newName, const ControlEventNames& events);
// What the names of one line bind to, by their 0-based column: the object of the With block a
// bare ".name" belongs to ("" outside every block), and whether a plain name there is another
// declaration's (a Type or Enum member, a procedure's own parameter or local), and whether an
// object written before a period is declared there as the form (f As frmMain). Without them a
// bare ".name" is no reference and every plain name in the form's module is the control.
struct ControlNameContext {
  std::function<std::string(std::size_t column)> WithObject;
  std::function<bool(std::size_t column)> OtherDeclaration;
  std::function<bool(std::string_view object)> DeclaredAsTheForm;
};
// The line with every such reference renamed; the line itself when nothing is to change.
// inOwnModule: the line lies in the form's own module.
std::string RenameControlInLine(std::string_view line, bool inOwnModule, std::string_view formName,
                                std::string_view oldName, std::string_view newName, const ControlEventNames& events,
                                const ControlNameContext& context = {});

// ---- Control Defaulter ----
void evtControlHook_ItemAdded(Connect& connect, vbide::VBControl& control);

// ---- selection of the form designer ----
void evtSelectedControlsHook_ItemAdded(Connect& connect, const vbide::VBControlRef& control);
void evtSelectedControlsHook_ItemRemoved(Connect& connect);

// ---- components and projects ----
void evtComponentsHook_ItemAdded(Connect& connect, vbide::VBComponent& component);
void evtComponentsHook_ItemSelected(Connect& connect);
void evtProjectsHook_ItemAdded(Connect& connect);
void ApplyNewProjectDefaults(vbide::VBE& vbe);

// ---- binding (at connection) ----
void BindControlCoderHook(Connect& connect, vbide::VBE& vbe);
void BindControlDefaulterHooks(Connect& connect, vbide::VBE& vbe);
// Sets the host services above; runs when the library loads.
void InstallIdeHooks();

}  // namespace qv
