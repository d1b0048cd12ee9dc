// modAutoDocumentor: the module parser the Auto Documentor, Auto Enums and the statistics windows
// are built on. It reads a code module through the IDE object model, line by line with plain
// prefix and substring tests (case-sensitive unless noted), and describes what it finds as the
// code-model records. Nothing is cached: each call builds a fresh tree that its caller owns.
//
// Every operation here except GetProjectType and GetScopeName reports its own failures in the
// Auto Documentor's error window, whoever called it, and returns its empty result (no collection,
// an empty text, 0).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "codemodel/colEnums.h"
#include "codemodel/colEvents.h"
#include "codemodel/colParameters.h"
#include "codemodel/colUDTs.h"
#include "vbide/CodeModule.h"
#include "vbide/VBComponent.h"
#include "vbide/VBProject.h"

namespace vb {
class ListView;
}

namespace qv {

// ---- Declarations section: enumerations, types, events, constants --------------------------

// The Enum blocks of the declarations section, each with its members.
std::shared_ptr<colEnums> GetEnums(const vbide::CodeModule& module);
// Member rules of an Enum block, on one line (trimmed here).
std::string GetEnumName(std::string_view line);
std::string GetEnumValue(std::string_view line);

// The Type blocks of the declarations section, each with its members.
std::shared_ptr<colUDTs> GetUDTs(const vbide::CodeModule& module);
std::string GetUDTName(std::string_view line);
std::string GetUDTType(std::string_view line);

// The module's events in the IDE's member order.
std::shared_ptr<colEvents> GetEvents(const vbide::CodeModule& module);

// A constant's scope ("Public", "Private" or "") and value text, read from its declaration at the
// member's code location lngLine (0: the first line where its name occurs as a whole word).
std::string GetConstantsScope(const vbide::CodeModule& module, const vbide::Member& member, long lngLine);
std::string GetConstantsValue(const vbide::CodeModule& module, const vbide::Member& member, long lngLine);

// ---- Procedure headers and parameter lists read back ----------------------------------------

// A header field of the procedure strName whose title is on lngStartLine (0: empty).
std::string GetProceduresAuthor(const vbide::CodeModule& module, std::string_view strName, long lngStartLine);
std::string GetProceduresDate(const vbide::CodeModule& module, std::string_view strName, long lngStartLine);
std::string GetProceduresDescription(const vbide::CodeModule& module, std::string_view strName, long lngStartLine);
std::string GetProceduresNote(const vbide::CodeModule& module, std::string_view strName, long lngStartLine);
std::string GetProceduresCalledFrom(const vbide::CodeModule& module, std::string_view strName, long lngStartLine);
std::string GetProceduresHistory(const vbide::CodeModule& module, std::string_view strName, long lngStartLine);

// The line of the property's Get, else its Let, else its Set; 0 when there is none.
long GetPropertyRealStartLine(const vbide::CodeModule& module, std::string_view strName);

// The Sub or Function strName with the comment lines above it, its HTML tags made visible.
std::string GetProceduresCodeFromCodeModule(const vbide::CodeModule& module, std::string_view strName);
// The same text as the code holds it: the IDE's lines from the procedure's start line for its line
// count ("" and reported when there is no such Sub or Function).
std::string GetProcedureText(const vbide::CodeModule& module, std::string_view strName);

// The parameters of the procedure whose text (lines joined with CR LF, as the code holds it) is
// given.
std::shared_ptr<colParameters> GetProcedureParameters(std::string_view strProcedureCode);

// The parameters of the event declared at lngLineNo; lngLineNo is left on the declaration's last
// line.
std::shared_ptr<colParameters> GetEventProcedureParameters(const vbide::CodeModule& module,
                                                           std::string_view strMemberName, long& lngLineNo);

// "Standard Exe", "ActiveX Exe", "ActiveX Dll", "ActiveX Control"; "" for any other code.
std::string GetProjectType(long lngType);
// "Private", "Public", "Friend"; "" for any other code.
std::string GetScopeName(long lngScope);

// ---- Project and module statistics ----------------------------------------------------------

// The counters the statistics operations add to, in the order their reports list them.
struct StatsCounters {
  long lngFormCount = 0;  // forms and MDI forms
  long lngStandModuleCount = 0;
  long lngClassModuleCount = 0;
  long lngUserControlCount = 0;
  long lngPropPageCount = 0;
  long lngProcCount = 0;  // members of the kind procedure
  long lngConstsCount = 0;
  long lngEventsCount = 0;
  long lngPropsCount = 0;  // members of the kind property, as the IDE lists them
  long lngModuleVariableCount = 0;
  long lngDeclarationLines = 0;  // as the IDE counts the declarations section
  long lngCodeLines = 0;         // every line after the declarations section
  long lngBlankLines = 0;        // in the whole module
  long lngCommentLines = 0;      // lines whose trimmed text begins with an apostrophe
};

// Adds one component's counts to the counters (never resets them). Always true.
bool GetModuleStats(const vbide::VBComponent& component, StatsCounters& counters);

// Counts every component of the project that holds code. With blnTotalsOnly the counters end as
// the project's totals and the list view is not touched (it may be null); otherwise each
// component becomes a row (name; kind name, code, blank, declaration and comment lines,
// procedures, properties, module variables, constants, events), the rows are sorted by kind name
// and a "Totals" row follows, and the nine line and member counters end at 0. The list view needs
// eleven columns.
void GetProjectStats(const vbide::VBProject& project, bool blnTotalsOnly, StatsCounters& counters,
                     vb::ListView* lvwStats);

}  // namespace qv
