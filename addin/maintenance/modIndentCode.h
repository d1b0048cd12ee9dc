// modIndentCode: the code indenter behind Format Procedure, the module run and the project run of
// Code Maintenance. Each line's nesting level comes from four keyword tables; the line is rebuilt
// from that level and the editor's tab width, with statement separators and trailing comments
// re-spaced, and written back through the code module.
#pragma once

#include <string>
#include <string_view>

#include "maintenance/ComponentGuard.h"
#include "vbide/VBProject.h"

namespace qv {

class frmProgress;

// The text handed back by a project pass that had to leave a file alone.
inline constexpr std::string_view kNotIndentedMessage =
    "The code of at least one file was not indented due to being either readonly or checked in within Source Code "
    "control.";

// Re-indents lines firstLine to lastLine (Format Procedure). Always True; errors are passed over.
bool Indent_Procedure(vbide::CodeModule& cm, long firstLine, long lastLine);
// Re-indents the whole module; the progress window's caption follows the procedure.
bool Indent_Module(vbide::CodeModule& cm, frmProgress* progress);
// Re-indents every code module of the project that may be changed; message receives the summary
// when a file was skipped. False after a reported error. The progress window is the one the
// caller prepared (nothing shows progress without one).
// files: the run's judgement of each component's files, when the caller keeps one.
bool CodeIndentProjectLevel(vbide::VBProject& project, std::string& message, bool showProgress,
                            frmProgress* progress = nullptr, ComponentFilesOfRun* files = nullptr);

// One pass over a line range; scope "Module" or "Project" chooses the progress caption.
void Indent_Code_Module(vbide::CodeModule& cm, long firstLine, long lastLine, frmProgress* progress,
                        std::string_view scope);

// Classifies one statement segment: levels its body opens (up), levels the segment itself moves
// out (down); header is set (never cleared) for a procedure, Type or Enum title.
// followed: a further statement stands after the segment on the same line (after a ":"), which
// makes an If whose segment ends with its Then a single-line If.
void CheckLine(std::string_view segment, long& up, long& down, bool& header, bool followed = false);
// "True" (indent as code), "Dim" (column 1: a declaration directly under a procedure title) or
// "False" (leave the line: a declaration at the very top of the module).
std::string IndentLineIfDeclaration(std::string_view text, long line, vbide::CodeModule& cm);
bool IsDimOrOnErrorLine(std::string_view text);
bool DoesCodeModuleHaveCode(const vbide::CodeModule& cm);
bool ComponentHasCodeModule(const vbide::VBComponent& component);
void Setup_Indent_Keywords();

}  // namespace qv
