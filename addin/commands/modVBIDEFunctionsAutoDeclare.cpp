// Auto Declare: the declaration of the prefixed variable name at the cursor, written where the
// name's scope wants it.
#include <algorithm>
#include <vector>

#include "codemodel/Declarations.h"
#include "codemodel/WritePlaces.h"
#include "codemodel/modDeclarations.h"
#include "codemodel/ProcedureHeader.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsLineKinds.h"
#include "codemodel/modVBIDEFunctionsLineText.h"
#include "codemodel/modVBIDEFunctionsPrefixes.h"
#include "commands/modVBIDEFunctionsRecoder.h"
#include "core/AutoDocErrorRoute.h"
#include "core/modSettings.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Column.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modVBIDEFunctions";

bool IsIdentifierChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether the module's designer (a form's, a user control's) has a control of the name.
bool HasControl(vbide::VBComponent& component, std::string_view name) {
  std::shared_ptr<vbide::VBForm> designer;
  vb::Try([&] { designer = component.Designer(); });
  if (!designer) return false;
  for (const vbide::VBControlRef& control : designer->VBControls())
    if (vb::IEquals(control->Name(), name)) return true;
  return false;
}

// Inserts the lines as one block at the line.
void InsertBlock(vbide::CodeModule& cm, long line, const std::vector<std::string>& lines) {
  cm.InsertLines(line, vb::Join(lines, "\r\n"));
}

// The local declaration: appended to a short Dim line above the cursor, else a new Dim line under
// the procedure's Dim lines, else a new Dim line framed by empty lines under the title. Every
// scan stays inside the procedure [first, last]; where no place lies inside it, nothing is written.
void DeclareLocal(vbide::CodeModule& cm, const CodeReading& read, long cursor, long first, long last, long limit,
                  const std::string& word, const std::string& type) {
  const std::string declaration = word + " AS " + type;
  // A Dim line inside a branch of an #If block the cursor is not in is missing from the other
  // builds: the name is never declared there.
  const Place use = read.PlaceOf(cursor);
  auto seenByUse = [&](long line) {
    const Place at = read.PlaceOf(line);
    return at.block == 0 || at == use;
  };
  // A Dim below the statement using the name leaves the use undeclared.
  const long useStart = read.StatementStart(cursor);
  bool dimSeen = false;
  long l = cursor;
  for (;;) {
    const std::string_view text = cm.Line(l);
    if (IsDimStatement(text) && seenByUse(l)) {
      dimSeen = true;
      // A Dim statement continued onto the next line has no end here to join.
      if (vb::Len(vb::Trim(text)) < limit && !IsContinued(text)) {
        // The declaration joins the Dim statement itself, ahead of a comment or a further
        // statement on its line.
        const std::size_t end = StatementEnd(text);
        cm.ReplaceLine(l, std::string(text.substr(0, end)) + ", " + declaration + std::string(text.substr(end)));
        return;
      }
    }
    if (--l < first) return;
    if (IsAnyProcedureTitle(cm.Line(l))) break;
  }
  const ProcedureLines* proc = read.ProcedureAt(l);
  if (proc && !proc->otherTitles.empty()) l = read.BodyAfter(*proc);
  if (dimSeen) {
    bool inDims = false;
    for (long i = l + 2; i < last && i <= useStart && !At_Procedure_End(cm, i); ++i) {
      if (!seenByUse(i)) continue;
      if (vb::Left(vb::Trim(cm.Line(i)), 3) == "Dim") inDims = true;
      else if (inDims && vb::IsBlankText(cm.Line(i))) {
        cm.InsertLines(i, "Dim " + declaration);
        return;
      }
    }
    return;
  }
  // Below the title block (its continuation lines, a comment continued behind it, both titles of
  // an #If pair), then past any lines ending in ")" or going on with " _", never past the use.
  long p = l;
  if (proc && proc->title == l) p = read.BodyAfter(*proc);
  else
    while (p < last && IsContinued(cm.Line(p))) ++p;
  ++p;
  std::string current = vb::Trim(cm.Line(p));
  while (p < last && p < useStart && !current.empty() && (current.back() == ')' || IsContinued(current)))
    current = vb::Trim(cm.Line(++p));
  if (p > last) return;
  // Never inside a statement, nor between a Select Case and its first Case.
  while (p > l && !IsStatementPlace(read, cm, p)) --p;
  if (p <= l) return;
  if (vb::IsBlankText(cm.Line(p))) InsertBlock(cm, p, {"", "Dim " + declaration});
  else InsertBlock(cm, p, {"", "Dim " + declaration, ""});
}

}  // namespace

void Auto_Declare_Variable() {
  std::shared_ptr<vbide::CodeModule> cm;
  auto refused = vb::Try([&] {
    const long limit = ReadRuleLength();
    if (!gobjVBInstance) vb::Raise(vb::vbErrObjectNotSet);
    auto pane = gobjVBInstance->ActiveCodePane();
    if (!pane) vb::Raise(vb::vbErrObjectNotSet);
    cm = pane->CodeModule();
    if (!cm) vb::Raise(vb::vbErrObjectNotSet);
    long line = 0, endLine = 0;
    vb::Column column, endColumn;
    pane->GetSelection(line, column, endLine, endColumn);
    std::string text = cm->Lines(line, 1) + " ";
    if (Are_We_On_Procedure_Header(text, false)) return;
    // Nothing inside a procedure's declaration, its continuation lines included.
    for (long above = line - 1; above >= 1; --above) {
      const std::string_view previous = cm->Line(above);
      if (vb::IsBlankText(previous) || !IsContinued(previous)) break;
      if (Are_We_On_Procedure_Header(previous, false)) return;
    }
    // Only the comment goes: the cursor's column counts on the line as it stands, indentation too.
    text = RemoveComments(text, false);
    if (vb::IsBlankText(text)) return;
    if (column > 1) column = column - 1;
    if (column >= vb::EndColumn(text)) return;
    const std::string word = vb::Trim(GetAlphaNumericCharactersFromPosition(text, column));
    const long capital = FirstCapitalLetter(word);
    if (capital == 0) return;
    const bool moduleLevel = word[0] == 'm';
    const std::string type = moduleLevel ? Get_Type_From_Prefix(vb::Mid(word, 2, capital - 2), "")
                                         : Get_Type_From_Prefix(vb::Left(word, capital - 1), vb::Mid(word, capital));
    if (vb::Trim(type).empty()) return;
    // Declared already where the cursor is: by the procedure, its module or the project, the name
    // of one of the project's modules, or a control on the module's form.
    const ProjectDeclarations declarations(*cm->Parent()->Project());
    if (declarations.Bind(cm->Parent()->Name(), word, line).scope != Binding::Scope::None) return;
    if (HasControl(*cm->Parent(), word)) return;
    if (moduleLevel) {
      cm->InsertLines(DeclarationsEnd(*cm), "Private " + word + " AS " + type);
      return;
    }
    const CodeReading read(*cm);
    long first = 1, last = cm->CountOfDeclarationLines();
    // In the declarations section the scan may extend a short Dim line there, and stops at its top.
    if (const ProcedureLines* proc = read.ProcedureAt(line)) {
      first = proc->start;
      last = std::min(proc->last + 1, cm->CountOfLines());
    }
    DeclareLocal(*cm, read, line, first, last, limit, word, type);
  });
  // Only a refusal of a read-only module is told; anything else ends the command quietly.
  if (refused && refused->Number == vb::vbErrReadOnlyComponent)
    vb::MsgBox(ReadOnlyMessage(cm ? cm->Name() : std::string()), vb::vbExclamation);
}

std::string GetAlphaNumericCharactersFromPosition(std::string_view text, vb::Column position) {
  return vb::Guard(kModule, "GetAlphaNumericCharactersFromPosition", std::string(), [&] {
    // The word is a whole name, the code page's letters in it: strGröße, never strGr. The run of
    // name characters read is the one around the boundary behind the position's character.
    const std::size_t at = vb::ByteOfColumn(text, position + 1);
    const std::size_t from = vb::NameStart(text, at);
    return std::string(text.substr(from, vb::NameEnd(text, at) - from));
  });
}

bool IsAlphaNumericUnderscore(std::string_view character, bool documentor) {
  auto data = [&] { return AutoDocErrorData{std::string(character), std::string(character), "0", ""}; };
  return GuardRouted(kModule, "IsAlphaNumericUnderscore", documentor, false, data, [&] {
    if (character.empty()) vb::Raise(vb::vbErrInvalidProcedureCall);
    return IsIdentifierChar(character[0]);
  });
}

}  // namespace qv
