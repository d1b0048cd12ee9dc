// modVBIDEFunctions: what the code-window tools share when they read and write VB source through
// the IDE's code modules: the connected IDE, the code indent, the read-only message, a module's
// text, a guarded write to a module and a statement over its continuation lines. The rest of the
// module has a header for each of its files beside it: modVBIDEFunctionsLineKinds.h (the line
// recognisers), ...Declaration.h (a procedure's declaration), ...LineText.h (comments and line
// text), ...Prefixes.h (variable prefixes), ...ObjectModel.h (object-model queries),
// ...Properties.h (property and module-variable facts), ...Controls.h (controls and event
// procedures), and ProcedureHeader.h for the procedure header.
//
// Procedures with a trailing `documentor` flag are the ones the Auto Documentor calls; when it is
// set the failure belongs on the Auto Documentor's error route.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vbide/VBE.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"

namespace qv {

// The IDE the add-in is connected to: set at connection, cleared at disconnection. The launchers
// hand it to their windows, the code-window commands and the window helpers reach the IDE through
// it, and the prefix lookup reads the class modules of the open projects through it.
extern vbide::VBE* gobjVBInstance;
// Indentation for generated code lines: empty or a run of tabs (Set_Tabs).
extern std::string gstrTabs;

// The message shown when the IDE refuses to change a module (error 40198).
std::string ReadOnlyMessage(std::string_view moduleName);

// Every line of the module, CR LF between them, as the error windows show a module's code (""
// without a module).
std::string ModuleText(const vbide::CodeModule& cm);
inline std::string ModuleText(const vbide::CodeModule* cm) { return cm ? ModuleText(*cm) : std::string(); }

// The designer of the component selected in the Project Explorer; nullptr where no IDE is given,
// nothing is selected or what is has no designer.
std::shared_ptr<vbide::VBForm> SelectedDesigner(vbide::VBE* vbe);

// Runs a change to a module as one edit of it, which lands whole or not at all: when the IDE
// refuses a change because the module is read-only (error 40198) the person gets the shared
// read-only message; any other error (error 7 at the module's size limit among them) goes to the
// error window as module.procedure. Either way the module is left as it was before the body ran.
// No module (cm null) is error 91, reported the same way.
template <class Body>
void GuardWrite(std::string_view module, vbide::CodeModule* cm, std::string_view procedure, Body&& body) {
  vb::Guard(module, procedure, [&] {
    if (!cm) vb::Raise(vb::vbErrObjectNotSet);
    vb::ErrNumber refused = 0;
    {
      vbide::CodeModule::Edit edit(*cm);
      refused = vb::IgnoreErrors({vb::vbErrReadOnlyComponent}, body);
      if (!refused) edit.Commit();
    }
    if (refused) vb::MsgBox(ReadOnlyMessage(cm->Name()), vb::vbExclamation);
  });
}

// The statement that begins on physical line `line`: each " _" continuation joined to the next line
// with one blank, trailing blanks dropped; `line` moves to the statement's last physical line.
std::string StatementAt(const vbide::CodeModule& cm, long& line);

// Sets gstrTabs from the code indent of General Options (ReadCodeIndent).
void Set_Tabs();

}  // namespace qv
