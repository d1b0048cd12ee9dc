// modVBIDEFunctions: reading and writing VB source through the IDE's code modules. The line
// recognisers (titles, ends, comments, line numbers), facts about a procedure's declaration, the
// procedure header (writing, detecting, reading back), variable prefixes, small object-model
// queries, property and module-variable facts for the Auto Documentor, and the control and
// event-procedure helpers. Their code is in a file for each of these beside it
// (modVBIDEFunctions*.cpp, and ProcedureHeaderInModule.cpp for the header).
//
// Procedures with a trailing `documentor` flag are the ones the Auto Documentor calls; when it is
// set the failure belongs on the Auto Documentor's error route.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vbide/VBE.h"
#include "vbide/designer/VBControl.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/MsgBox.h"

namespace qv {

class CodeReading;

// The IDE root object the code-window commands set before they run (and through which the
// window helpers reach the IDE's windows).
extern vbide::VBE* VBE_Instance;
// The IDE root object kept by the connection for the launchers; the prefix lookup reads the class
// modules of the open projects through it.
extern vbide::VBE* gobjVBInstance;
// Indentation for generated code lines: empty or a run of tabs (Set_Tabs).
extern std::string gstrTabs;

// The message shown when the IDE refuses to change a module (error 40198).
std::string ReadOnlyMessage(std::string_view moduleName);

// Every line of the module, CR LF between them, as the error windows show a module's code (""
// without a module).
std::string ModuleText(const vbide::CodeModule& cm);
inline std::string ModuleText(const vbide::CodeModule* cm) { return cm ? ModuleText(*cm) : std::string(); }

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
// The declaration that starts on the line, its continuation lines joined, without what follows it
// on its line: a comment, or the End of a one-line procedure ("Public Sub Reset(): End Sub").
std::string JoinedDeclaration(const vbide::CodeModule& cm, long line);
// Position (0-based) of the parenthesis that closes the one at `open` (literals passed over); npos
// when it is not closed.
std::size_t ClosingParen(std::string_view text, std::size_t open);
// A parameter or declaration list split at the commas between its items (not those inside
// parentheses or literals).
std::vector<std::string> TopLevelItems(std::string_view text);

// ---- line recognisers ------------------------------------------------------------------------

bool Is_Procedure_Title(std::string_view line);
bool Is_Property_Title(std::string_view line);
bool Are_We_On_Procedure_Header(std::string_view line, bool documentor);
bool Are_We_At_End_Of_Procedure(std::string_view line);
bool Is_Blank_Line(std::string_view line);
bool Is_Comment_Line(std::string_view line);
bool Starts_With_LineNumber(std::string_view line);
long Find_Width_Of_LineNumber(std::string_view line);
// A line that begins, behind any blanks, with a label: a name or a number followed by ":" (not
// ":="), whatever follows it. A number in front of such a line would make the label vanish.
bool Starts_With_Label(std::string_view line);
// A physical line whose code goes on over the next line: it ends in " _" (or is "_" alone).
bool Is_Continued_Line(std::string_view line);
// The procedure that holds the line, as the IDE's range gives it: its title line and its last
// code line (the End line, whatever follows it on that line). False outside any procedure.
bool Procedure_Extent(const vbide::CodeModule& cm, long line, long& title, long& end);
// The procedure whose title starts on that line ends on its title's last line too ("Public Sub
// Reset(): End Sub"): no handler or other line can go into it without rewriting the line.
bool Is_One_Line_Procedure(const vbide::CodeModule& cm, long titleLine);
// The same from a reading of the module made once for many lines (current while the module is).
bool Procedure_Extent(const CodeReading& read, const vbide::CodeModule& cm, long line, long& title, long& end);

bool At_Procedure_End(vbide::CodeModule& cm, long line);
long Find_Last_LineNumber(vbide::CodeModule& cm, long startLine);
long Procedure_Definition_End_Line(vbide::CodeModule& cm, long startLine);
void Get_Procedure_Start_End_Lines(vbide::CodeModule& cm, long& startLine, long& endLine);

// The kind of a line as the line splitter dispatches it ("Procedure Line", "If Logical Line" ...).
std::string DetectLineType(std::string_view line);

// ---- the declaration line --------------------------------------------------------------------

std::string Find_Procedure_Name(vbide::CodeModule& cm, long line);
// The name Find_Procedure_Name gives a Static procedure, without the Static word in front of it;
// any other name unchanged.
std::string WithoutStaticWord(std::string_view name);
// The procedure's own name, as a header's Name field holds it: Find_Procedure_Name's without the
// Friend and Static words in front of it.
std::string ProcedureOwnName(vbide::CodeModule& cm, long title);
std::string Find_Procedure_Type(vbide::CodeModule& cm, long line, bool documentor);
std::string Find_Procedure_Return_Type(vbide::CodeModule& cm, long line, bool documentor);
std::string Format_Procedure_Title(std::string_view declaration);
void Set_Tabs();
std::vector<std::string> Find_Classes_Collections(vbide::VBE& vbe);

// ---- procedure header ------------------------------------------------------------------------

// Writes the header above the line, after ClearHeaderPlace has made room for it; with keepAbove the
// caller has taken the old header out itself, and whatever stands above its place (a comment of the
// user's, the blank lines) stays as it was.
void Create_Header(vbide::CodeModule& cm, std::string_view name, std::string_view parameters,
                   std::string_view returns, long line, std::string_view description, std::string_view author,
                   std::string_view calledFrom, std::string_view dateText, bool keepAbove = false);
void CreatePropertyHeader(vbide::CodeModule& cm, long titleLine, std::string_view propertyName,
                          std::string_view description);
std::string Find_Parameter_String(vbide::CodeModule& cm, long titleLine);
// The callers of the procedure as the Called From field's text. When the lookup was cancelled or
// failed, `kept` instead: a rebuilt header passes its field's text, so that it is not lost.
std::string Get_Called_From_List(vbide::CodeModule& cm, long titleLine, std::string_view kept = {});

// List My Callers lives in a later subsystem; it registers here how the callers of the procedure
// at the code pane's cursor are found (the report window's GetCallers text), or nothing when the
// lookup was cancelled or failed.
using CallersLookup = std::optional<std::string> (*)(vbide::CodeModule& cm);
void SetCallersLookup(CallersLookup lookup);

void Add_Procedure_Header(vbide::CodeModule& cm, std::string_view procedureName, long line, bool& noCallers);
bool Header_Exists(vbide::CodeModule& cm, long titleLine);
bool Header_Exists_Within_Procedure(vbide::CodeModule& cm, long titleLine);
std::string Remove_Char(std::string_view text, std::string_view character);
std::string Get_Field_From_Procedure_Header(vbide::CodeModule& cm, long line, std::string_view field);
std::string GetCurrentParameters(vbide::CodeModule& cm, long titleLine);
std::string GetParameterComment(std::string_view item);
// A new Parameters text with the user's notes of the current one carried over to the parameters
// that keep their names (Optional, ParamArray and continuation prefixes aside).
std::string CarryParameterComments(const std::string& parameters, const std::string& current);
// Removes the header above the procedure titled at titleLine, one written with the indent option
// too, while it holds only comments and blank lines; a comment between it and the title stays.
// Returns the line where the header stood (the title's line when there was none to remove).
long RemoveHeaderAboveTitle(vbide::CodeModule& cm, long titleLine);
// The first of the comment and blank lines directly above a title: with the title, all that a
// header's writer rewrites above it.
long HeaderSpaceStart(const vbide::CodeModule& cm, long titleLine);
// Makes room for a new header above the line: every header of the layout among the comment and
// blank lines directly above it goes (a header written with other fields switched on too), and so
// do the blank lines right above it (a blank first line of the module aside); any other comment of
// the user's stays where it is. Returns the line's number afterwards.
long ClearHeaderPlace(vbide::CodeModule& cm, long line);
std::string GetIndividualPropertyDescription(vbide::CodeModule& cm, std::string_view fullName,
                                             std::string_view bareName);

// ---- comment and line-text helpers -----------------------------------------------------------

std::string RemoveAnyCommentsAfterCode(std::string_view line);
std::string RemoveComments(std::string_view line, bool documentor);
std::string GetLineAccountingForContinuations(vbide::CodeModule& cm, std::string_view block, long& lineIndex,
                                              std::string_view name, bool documentor);
std::string GetNumberedCodeLineNumber(std::string_view line);
std::string Remove_LineNumber_From_Line(std::string_view line);
bool CheckForTypeDeclarationChars(std::string_view character);
bool Is_Dim_Line(std::string_view line);
long Count_Occurrences(std::string_view text, std::string_view separator);
long CountCodeLines(std::string_view text);

// ---- variable naming prefixes ----------------------------------------------------------------

std::string Get_Type_From_Prefix(std::string_view prefix, std::string_view rest);
std::string Get_Prefix_From_Type(std::string_view typeName);
std::string GetCurrentTypes();
std::string GetPossiblePrefix(std::string_view variableName);
long FirstCapitalLetter(std::string_view text);
std::string ExtractElementFromVariable(std::string_view variableName, std::string_view element);

// ---- object-model helpers --------------------------------------------------------------------

bool IsProjectNew(vbide::VBE& vbe);
std::string Get_Word_At_Cursor(vbide::VBE& vbe);
std::string Get_Selected_Code_Text(vbide::VBE& vbe);
bool ProcedureExists(std::string_view name, vbide::CodeModule& cm);
bool PropertyExists(std::string_view name, vbide::CodeModule& cm);
// Whether the module has a procedure or property of that name, in any letter case and in any
// form (Sub, Function, Property; Private, Public, Friend, Static or no scope word): VB would not
// compile a second one.
bool HasProcedureNamed(const vbide::CodeModule& module, std::string_view name);
// Whether any member of the module (procedure, property, variable, constant, event) has the name,
// in any letter case: VB refuses a second definition of a name the module already has.
bool MemberExists(std::string_view name, vbide::CodeModule& cm);
vbide::vbext_ProcKind Get_Procedure_Of_Line(vbide::CodeModule& cm, long line);
void Save_VBComponent(vbide::VBComponent& component);
bool IsCodePaneOpen(std::string_view caption);
bool CloseIDEWindow(std::string_view caption);
std::string Get_Component_Type_Name(long componentType);

// Fills the boxes with the class modules of the open projects (the active project's first).
// Combo: anything with AddItem(text).
template <class Combo>
bool LoadTheClasses(vbide::VBE& vbe, Combo& first, Combo* second = nullptr, Combo* third = nullptr,
                    Combo* fourth = nullptr) {
  for (const std::string& name : Find_Classes_Collections(vbe)) {
    first.AddItem(name);
    for (Combo* box : {second, third, fourth})
      if (box) box->AddItem(name);
  }
  return true;
}

// ---- property and module-variable facts ------------------------------------------------------

std::string FindPropertiesType(vbide::CodeModule& cm, long line, bool documentor);
std::string GetPropertyDeclarations(vbide::CodeModule& cm, std::string_view propertyName, bool documentor);
std::string GetPropertiesScope(vbide::CodeModule& cm, std::string_view propertyName, bool documentor);
bool DoesPropertyUseErrorHandler(vbide::CodeModule& cm, std::string_view propertyName, bool documentor);
std::string GetPropertiesDescription(vbide::CodeModule& cm, std::string_view propertyName, bool documentor);
std::string GetModuleVariableType(vbide::CodeModule& cm, const vbide::Member& member, bool documentor);

// ---- controls and event procedures -----------------------------------------------------------

// The distinct ProgIds of the controls of the form in the designer (the selected component), in the
// order they first appear, menus left out; one empty element when there is none.
std::vector<std::string> GetFormControlTypes(vbide::VBE& vbe);
std::vector<std::string> GetControlEvents(std::string_view controlType, bool& found);
// The names of the module's members named with the control's name and "_", in any letter case, in
// member order; one empty element when there is none.
std::vector<std::string> GetEventProcedureNamesForControl(vbide::CodeModule& cm, std::string_view controlName);
// The events a control's type raises, by the type's events list: a procedure is the control's own
// when it is named after the control, "_" and one of them, in any letter case. A type without a
// list (a control of another library) counts every name after the "_" that has no "_" itself.
class ControlEventNames {
 public:
  explicit ControlEventNames(std::string_view progID);
  bool IsEventProcedure(std::string_view procedure, std::string_view controlName) const;
  // The module's procedures that are the control's own event procedures, in the module's order.
  std::vector<std::string> ProceduresIn(const vbide::CodeModule& module, std::string_view controlName) const;

 private:
  std::vector<std::string> events_;
  bool known_ = false;
};
// Whether the module holds an event procedure of the control's own (no error handler: a failure
// passes to the caller). txt_Name_Change or a txt_Helper of the user's is no event code of txt.
bool Control_Has_Event_Code(const vbide::CodeModule& cm, std::string_view controlName, const ControlEventNames& events);
// The code with the control's name oldName, as a whole name in any letter case, under newName, and
// so each name of a procedure of the control (oldName, "_" and the rest) that isProcedure accepts;
// never inside a longer name: lblTxtLen and txtName stay the names they are when txt is renamed.
std::string ReplaceControlName(std::string_view code, std::string_view oldName, std::string_view newName,
                               const std::function<bool(std::string_view)>& isProcedure);
std::string GetProcedureCode(vbide::VBE& vbe, std::string_view procedureName);
void CreateEventProcedure(vbide::VBE& vbe, std::string_view procedureName, std::string_view procedureText,
                          std::string& report);
// "TopMenu" for a menu on the form's menu bar, "SubMenu" for a menu item under another menu, ""
// for any other control.
std::string Get_Control_Class_Name(const vbide::VBControl& control);
bool DoesFormHaveMenu(std::string_view formText);
std::string GetControlName(std::string_view controlName);
long GetControlIndex(std::string_view controlName);
std::string GetControlNameFromControlEventName(std::string_view eventName);

// Controls: the designer's control collection (anything iterable of control references with
// ClassName()); a null collection counts 0.
template <class Controls>
long GetRealControlCount(const Controls* controls) {
  long count = 0;
  if (!controls) return 0;
  for (const auto& control : *controls)
    if (control->ClassName() != "Menu") ++count;
  return count;
}

}  // namespace qv
