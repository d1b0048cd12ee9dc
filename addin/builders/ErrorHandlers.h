// modVBIDEFunctions, the error-handler share: the four standard handlers (Show, Raise, Next,
// Blank) written into an existing procedure, the user's own handler templates written into a
// procedure at the cursor or into a freshly created event procedure, the test for an existing
// handler and the module-name constant that handlers in standard modules refer to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vbide/VBE.h"

namespace qv {

// ---- standard handlers -------------------------------------------------------------------------

// Each finds the procedure that holds `line` (scanning up to its title), and when its name is
// `procedureName` gives it the handler. A read-only module gets the shared read-only message;
// any other failure goes to the error window.
void Add_Show_Error_Code(vbide::CodeModule& cm, std::string_view procedureName, long line);
void Add_Raise_Error_Code(vbide::CodeModule& cm, std::string_view procedureName, long line);
void Add_Next_Error_Code(vbide::CodeModule& cm, std::string_view procedureName, long line);
void Add_Blank_Error_Code(vbide::CodeModule& cm, std::string_view procedureName, long line);

// The editing itself, between the title's last line and the end line; failures go to the caller.
void Create_Show_Error_Handler(vbide::CodeModule& cm, long definitionEndLine, long endLine,
                               std::string_view procedureName, std::string_view kind);
void Create_Raise_Error_Handler(vbide::CodeModule& cm, long definitionEndLine, long endLine,
                                std::string_view procedureName, std::string_view kind);
void Create_Next_Error_Handler(vbide::CodeModule& cm, long definitionEndLine, long endLine,
                               std::string_view procedureName, std::string_view kind);
void Create_Blank_Error_Handler(vbide::CodeModule& cm, long definitionEndLine, long endLine,
                                std::string_view procedureName, std::string_view kind);

// True when one of the 18 lines below `line` is an On Error GoTo statement before the procedure
// ends.
bool Handler_Exists(vbide::CodeModule& cm, long line);

// Adds "Private Const VB_MODULE_NAME = ".<module>" '* Used in Error Handling" at the
// declarations' end (DeclarationsEnd) unless they hold it; the line it was added on, 0 when it
// was not (every line from there on moved down one). Where no place takes it, raises error 5 to
// the caller, having written nothing: Check_VB_Module_Name_Place alone, for a writer that must
// know before it writes anything else.
long Ensure_VB_Module_Name_Is_Defined(vbide::CodeModule& cm);
void Check_VB_Module_Name_Place(const vbide::CodeModule& cm);

// Where a handler's lines go in the procedure titled on the line: the On Error line below each of
// `afters` (the title block's last line; one for each branch's title when the procedure is titled in
// each branch of an #If block with code of its own under each), the closing lines above the End
// line `end` (0 when it has none). No `afters` where no handler fits (see HandlerPlaceOf). `title`
// is the procedure's first title; `branches` tells that it has titles in several branches.
struct HandlerPlaces {
  long title = 0;
  std::vector<long> afters;
  long end = 0;
  bool branches = false;
  explicit operator bool() const { return !afters.empty(); }
};
HandlerPlaces HandlerPlacesOf(const vbide::CodeModule& cm, long title);

// The procedure's kind word: "Sub", "Function" or "Property", behind its scope and Static/Friend.
std::string ProcedureKindWord(std::string_view titleLine);

// ---- custom handlers ---------------------------------------------------------------------------

// The template named by a menu caption gives the procedure at the pane's cursor its handler.
// False only when no template of that name is stored.
bool CreateCustomErrorHandler(vbide::VBComponent& component, vbide::CodePane& pane, vbide::CodeModule& cm,
                              std::string_view handlerName);
void Create_Custom_Error(vbide::CodeModule& cm, vbide::VBComponent& component, std::string_view procedureName,
                         const vbide::Member& member, long startLine, long afterEndLine, std::string_view kind,
                         std::string_view handlerName, std::string_view userName);
// For an event procedure just written: its title on firstLine - 1, its end on lastLine + 1.
void Create_Custom_Error_For_Control_Coder(vbide::CodeModule& cm, vbide::VBComponent& component,
                                           std::string_view eventName, std::string_view controlName,
                                           long firstLine, long lastLine, std::string_view kind,
                                           std::string_view handlerName, std::string_view userName);

// The stored template's text, or NotFound.
std::string CustomErrorTemplate(std::string_view handlerName);
// The message when a template is missing.
std::string CustomErrorNotFoundMessage(std::string_view handlerName);

// Gives the host's, the recoder's and the code window's entries their writers; runs when the
// library loads.
void InstallErrorHandlerEntries();

}  // namespace qv
