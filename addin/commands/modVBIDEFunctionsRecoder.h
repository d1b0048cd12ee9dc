// modVBIDEFunctions, the code window's share: the procedure recoder's dispatcher and its command
// table, the editing routines it runs on the active code pane (comment blocks, selection case,
// Auto With, sorting, line numbers, Reverse String, Move Declarations), and Auto Declare.
//
// Every editing routine answers the IDE's refusal of a read-only module (error 40198) with the
// shared read-only message and reports any other error through the error window.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "vbide/VBE.h"

namespace qv {

// ---- the dispatcher ----------------------------------------------------------------------------

// Runs the recoder command named by its command key. With line -1 the line, the selection, the
// procedure and the module come from the active code pane (the module is handed back through
// cm); otherwise the caller's line, procedure and module are used. Nothing happens without an
// active code pane. A read-only refusal (40198) that reaches here is raised again with the
// read-only message; any other error is reported. Both name the procedure
// "Get_Name_Of_Current_Procedure" in the error's source, as error reports always have.
void RunRecoderCommand(std::string_view key, long line, std::string procedure,
                       std::shared_ptr<vbide::CodeModule>& cm);

// The command key of a recoder command's tool key; empty for any other key. Each command's row
// (tool key, command key, whether it needs a selection over several lines, and its routine) is the
// dispatcher's, in modVBIDEFunctionsRecoder.cpp.
std::string_view RecoderCommandKey(std::string_view toolKey);

// The command keys of the standard error handlers, which the Auto Coder passes as well.
inline constexpr std::string_view ShowErrorCommandKey = "CPRShErHaCo76";
inline constexpr std::string_view RaiseErrorCommandKey = "CPRRaErHaC77";
inline constexpr std::string_view NextErrorCommandKey = "CPRNeErHanC78";
inline constexpr std::string_view BlankErrorCommandKey = "CPRBlaErrHaCo79";

// What the recoder runs of the subsystems built on top of it beside the host's error-handler
// writers (ConnectServices): the handler test of the popup's error items, the indenter and the
// popup's custom error handlers. Each fills its entry when it loads; an entry nobody filled leaves
// its command doing nothing.
struct RecoderEntries {
  std::function<bool(vbide::CodeModule& cm, long line)> Handler_Exists;
  std::function<long(vbide::CodeModule& cm, long startLine, long endLine)> Indent_Procedure;
  // The click of the popup's custom error handler item number (1 to 12), with the clicked item's caption.
  std::function<void(int number, const std::string& caption)> CustomErrorClick;
};
RecoderEntries& Recoder();

// ---- comment blocks and selection case ---------------------------------------------------------

void Write_3Line_Comment_Block(vbide::CodeModule& cm, long line);
void Write_5Line_Comment_Block(vbide::CodeModule& cm, long line);
void Write_Comment_Block(vbide::CodePane& pane);
void Write_Uncomment_Block(vbide::CodePane& pane);
// caseType "UCASE", "LCASE" or "PROPER" (without regard to case); any other leaves the text.
void MakeSelectionCase(vbide::CodePane& pane, std::string_view caseType);
// The number of blanks at the start of the text.
long White_Space(std::string_view text);
// Cuts a selection out of lines joined by CR LF: the position is the length (+ 2 for each line
// break) of the lines before lineIndex plus column; toEnd gives the text from the position on,
// otherwise the text from start up to the position.
std::string ExtractStringFromMultiLineString(std::string_view text, long lineIndex, long column, bool toEnd,
                                             long start);

// ---- line commands -----------------------------------------------------------------------------

void Auto_With(vbide::CodeModule& cm, long firstLine, long lastLine);
void SortCodeModLines(vbide::CodeModule& cm, long startLine, long endLine);
void AddLineNumbersToSelectedCode(vbide::CodeModule& cm, long startLine, long endLine);
void RemoveLineNumbersFromSelectedCode(vbide::CodeModule& cm, long startLine, long endLine);
void ReverseString(vbide::CodePane& pane);
void MoveDims_Proc(vbide::CodeModule& cm, long line);

// ---- Auto Declare ------------------------------------------------------------------------------

// Declares the variable at the cursor of gobjVBInstance's active code pane.
void Auto_Declare_Variable();
std::string GetAlphaNumericCharactersFromPosition(std::string_view text, vb::Column position);
bool IsAlphaNumericUnderscore(std::string_view character, bool documentor);

// ---- shared by the routines --------------------------------------------------------------------

// A line that holds a Dim statement: its trimmed text begins with "Dim " (an assignment to
// Dimension is none).
bool IsDimStatement(std::string_view line);
// Where the statement a line begins ends: at the first statement separator (":") or comment
// outside quoted text, trailing blanks left out; the line's length when neither follows.
std::size_t StatementEnd(std::string_view line);
// Whether a statement separator outside quoted text follows the line's first statement.
bool HoldsFurtherStatement(std::string_view line);
// The title line of a procedure, Property and Friend forms included.
bool IsAnyProcedureTitle(std::string_view line);

}  // namespace qv
