// modVBIDEFunctions' own: the IDE objects the code-window commands reach, the read-only message,
// a module's text, a statement over its continuation lines and the code indent. The rest of the
// module is in the modVBIDEFunctions*.cpp and ProcedureHeaderInModule.cpp beside it.
#include "codemodel/modVBIDEFunctions.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "codemodel/CodeReader.h"
#include "codemodel/Declarations.h"
#include "codemodel/EditKeepingText.h"
#include "codemodel/ProcedureHeader.h"
#include "codemodel/VbLimits.h"
#include "codemodel/modCodeMaintainanceSplitting.h"
#include "codemodel/modGeneralCode.h"
#include "core/AutoDocErrorRoute.h"
#include "core/modGeneralEnvironment.h"
#include "core/modSettings.h"
#include "registry/Settings.h"
#include "vbide/Statements.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/edge/App.h"
#include "vbrt/edge/Environment.h"
#include "vbrt/files/Paths.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/Dates.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"
#include "codemodel/modVBIDEFunctionsShared.h"

namespace qv {

using namespace vbidefunctions;

vbide::VBE* gobjVBInstance = nullptr;
std::string gstrTabs;
// Stays null until SetCallersLookup stores a lookup; each later call replaces the one before.
CallersLookup vbidefunctions::gCallersLookup = nullptr;

std::string ReadOnlyMessage(std::string_view moduleName) {
  return "Either the file " + std::string(moduleName) + " is readonly or it's checked in within Source Code control.";
}

std::string ModuleText(const vbide::CodeModule& cm) { return cm.Lines(1, cm.CountOfLines()); }

std::shared_ptr<vbide::VBForm> SelectedDesigner(vbide::VBE* vbe) {
  // A null IDE becomes a null component here, so the one test below covers both a missing IDE and
  // an empty selection.
  const std::shared_ptr<vbide::VBComponent> component = vbe ? vbe->SelectedVBComponent() : nullptr;
  return component ? component->Designer() : nullptr;
}

void SetCallersLookup(CallersLookup lookup) { gCallersLookup = lookup; }

std::string StatementAt(const vbide::CodeModule& cm, long& line) {
  std::string text = vb::RTrim(cm.Lines(line, 1));
  // The bound keeps a continuation mark on the module's last line from reading past the end; that
  // mark then stays in the returned text.
  long last = cm.CountOfLines();
  while (IsContinued(text) && line < last) {
    // Only the mark goes. The blank before it stays as the separator, and the next line loses its
    // indentation: "x = 1 + _" followed by "    2" gives "x = 1 + 2".
    text.resize(text.size() - 1);
    text += vb::Trim(cm.Lines(++line, 1));
    // Trimmed again so that a further mark is the last character when the loop tests for it and
    // cuts it.
    text = vb::RTrim(text);
  }
  return text;
}

void Set_Tabs() {
  vb::Guard(kModule, "Set_Tabs", [&] {
    // Emptied before the option is read, so a failing read leaves no indent rather than the
    // previous one.
    gstrTabs.clear();
    gstrTabs = ReadCodeIndent().Text();
  });
}

}  // namespace qv
