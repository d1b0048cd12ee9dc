// frmProcedureBuilder: the procedure generator behind Apply, which appends the described procedure
// with its header comment, declaration, body skeleton and error handler to the selected module.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "builders/ErrorHandlers.h"
#include "builders/frmProcedureBuilder.h"
#include "codemodel/ProcedureHeader.h"
#include "codemodel/StandardElements.h"
#include "codemodel/VbLimits.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsDeclaration.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "core/modRegistry.h"
#include "core/modSettings.h"
#include "vbrt/Conversions.h"
#include "vbrt/Dates.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/MsgBox.h"
#include "vbrt/Strings.h"
#include "vbrt/Text.h"

namespace qv {

namespace {

// The indent that separates the lines inside the With block of the SHOW handler from the block
// itself.
constexpr char kTab = '\t';
constexpr char kQuote = '"';
// Joins the continuation lines of a header field, so that one field value carries several comment
// lines in a single string.
constexpr std::string_view kCr = "\r";

// Spells a flag the way VB prints it, for the value list in the error report.
std::string Bool(bool value) { return value ? "True" : "False"; }

// The declaration as Format_Procedure_Title would break it, except that a long declaration without
// a comma, which has no place to break, stays on one line.
std::string DeclarationLines(const std::string& declaration) {
  const long open = vb::InStr(declaration, "(");
  // Len minus the position of the parenthesis is the number of characters after it. With 74 or
  // more of them and no comma the text is returned as it is; a shorter declaration goes to
  // Format_Procedure_Title even without a comma.
  if (vb::Len(declaration) - open >= 74 && vb::InStr(declaration, ",") == 0) return declaration;
  return Format_Procedure_Title(declaration);
}

}  // namespace

// Fits the Parameters field into the header with at most one break, at its last comma. The comma
// is dropped and the rest goes on a second line that repeats the indent, the apostrophe and the
// comment character, because without the apostrophe VB would read that line as code.
std::string frmProcedureBuilder::Format_Header_Parameter_String(std::string_view parameters, long ruleLength,
                                                                long indentWidth, std::string_view commentCharacter,
                                                                std::string_view headerTabs) {
  return vb::Guard(Name(), "Format_Header_Parameter_String", std::string(), [&] {
    std::string s(parameters);
    // With a ruleLength of 80 the limit is 80 + 1 - 19 = 62: a text of 61 characters stays whole,
    // one of 62 goes on to the break.
    if (vb::Len(s) < ruleLength + 1 - 19) return s;
    const long comma = vb::InStrRev(s, ",");
    // Without a comma there is no place to break; the field keeps the whole text on one line.
    if (comma == 0) return s;
    return vb::Left(s, comma - 1) + std::string(kCr) + std::string(headerTabs) + "'" + std::string(commentCharacter) +
           vb::Space(indentWidth) + ": " + vb::Trim(vb::Mid(s, comma + 1));
  });
}

// Searches upwards from the module's end, where Create_Procedure has just written, for a closing
// line of the given kind, and returns the line two above it. The result depends on the number of
// empty lines WriteBody puts there. 0 means that no such line was found.
long frmProcedureBuilder::FindLineForCursor(vbide::CodeModule& cm, std::string_view kind, std::string_view handlerKind) {
  return vb::Guard(Name(), "FindLineForCursor", 0L, [&] {
    // The kind arrives as "Sub " or "Function " with a trailing blank, and WriteBody writes its
    // Exit and End lines with that blank too, so both sides of the comparison are trimmed.
    const std::string word = vb::Trim(kind);
    // With a handler the code to be typed belongs above the Exit line, not between the label and
    // the End line; for "next" or an empty kind there is no Exit line, so the End line is the
    // mark.
    const std::string target =
        (vb::LCase(handlerKind) == "next" || handlerKind.empty()) ? "End " + word : "Exit " + word;
    for (long line = cm.CountOfLines(); line >= 1; --line)
      if (vb::Trim(cm.Lines(line, 1)) == target) return line - 2;
    return 0L;
  });
}

// The working values of one Create_Procedure, named as its error report lists them.
struct frmProcedureBuilder::ProcedureWork {
  std::string strText, strType, strDateFormat, strParas, strReturns, strParaName[3], strComment, strComment_Character,
      strCode_Tabs, strHeader_Tabs, strHandler, strDesc;
  long lngPos = 0, lngBack = 0, lngHeader_Tabs = 0, lngComment_Length = 0, lngCode_Tabs = 0, lngCount = 0, lngLine = 0,
       lngNumber = 0, lngStart = 0;
  bool blnFound = false, blnPresent = false, blnIndent_Header = false, blnDisplay_Header = false, blnIndent_Code = false,
       blnBlank_Line_After_Header = false, blnDisplay_Name = false, blnDisplay_Description = false,
       blnDisplay_Parameters = false, blnDisplay_Returns = false, blnDisplay_CalledFrom = false,
       blnDisplay_Author = false, blnDisplay_Date = false, blnDisplay_Blank_Lines_In_Header = false,
       blnDisplay_Note = false, blnDisplay_History = false;

  // Lists the working values as name=value pairs for the report in Create_Procedure's catch block.
  // The list is written by hand, so a field added to the struct shows up in the report only when
  // it is added here as well.
  std::string Values() const {
    std::string values = "strText=" + strText + ", strType=" + strType;
    auto add = [&](std::string_view n, const std::string& v) { values += "," + std::string(n) + "=" + v; };
    add("lngPos", std::to_string(lngPos));
    add("strDateFormat", strDateFormat);
    add("blnFound", Bool(blnFound));
    add("strParas", strParas);
    add("blnPresent", Bool(blnPresent));
    add("strReturns", strReturns);
    add("lngBack", std::to_string(lngBack));
    add("strParaName1", strParaName[0]);
    add("strParaName2", strParaName[1]);
    add("strParaName3", strParaName[2]);
    add("blnIndent_Header", Bool(blnIndent_Header));
    add("lngHeader_Tabs", std::to_string(lngHeader_Tabs));
    add("strComment", strComment);
    add("strComment_Character", strComment_Character);
    add("lngComment_Length", std::to_string(lngComment_Length));
    add("blnDisplay_Header", Bool(blnDisplay_Header));
    add("blnIndent_Code", Bool(blnIndent_Code));
    add("lngCode_Tabs", std::to_string(lngCode_Tabs));
    add("strCode_Tabs", strCode_Tabs);
    add("strHeader_Tabs", strHeader_Tabs);
    add("lngCount", std::to_string(lngCount));
    add("blnBlank_Line_After_Header", Bool(blnBlank_Line_After_Header));
    add("blnDisplay_Name", Bool(blnDisplay_Name));
    add("blnDisplay_Description", Bool(blnDisplay_Description));
    add("blnDisplay_Parameters", Bool(blnDisplay_Parameters));
    add("blnDisplay_Returns", Bool(blnDisplay_Returns));
    add("blnDisplay_CalledFrom", Bool(blnDisplay_CalledFrom));
    add("blnDisplay_Author", Bool(blnDisplay_Author));
    add("blnDisplay_Date", Bool(blnDisplay_Date));
    add("blnDisplay_Blank_Lines_In_Header", Bool(blnDisplay_Blank_Lines_In_Header));
    add("blnDisplay_Note", Bool(blnDisplay_Note));
    add("blnDisplay_History", Bool(blnDisplay_History));
    add("strHandler", strHandler);
    add("lngLine", std::to_string(lngLine));
    add("lngNumber", std::to_string(lngNumber));
    add("strDesc", strDesc);
    add("lngStart", std::to_string(lngStart));
    return values;
  }
};

// Copies the stored header and indent settings into the working values. It has to run first:
// TakeNameAndDescription and DeclareProcedure measure and indent their text with strComment,
// strComment_Character and strHeader_Tabs. The settings are also returned whole, because
// HeaderLines needs them later.
HeaderSettings frmProcedureBuilder::ReadProcedureOptions(ProcedureWork& w) {
  const HeaderSettings header = ReadHeaderSettings();
  w.blnDisplay_Header = header.Display;
  w.blnBlank_Line_After_Header = header.LineAfter;
  const CodeIndentSettings code = ReadCodeIndent();
  w.blnIndent_Code = code.On;
  w.lngCode_Tabs = code.Tabs;
  w.blnIndent_Header = header.IndentOn;
  w.lngHeader_Tabs = header.IndentTabs;
  w.blnDisplay_Blank_Lines_In_Header = header.Spacers;
  w.strComment_Character = header.Comment;
  w.lngComment_Length = header.RuleLength;
  w.strDateFormat = header.DateFormat;
  // The pointers stand in the order of header.Fields, and the values array in Create_Procedure
  // follows the same order: name, description, parameters, returns, called from, author, date,
  // note, history. A new field needs its place in both.
  bool* const shown[HeaderFieldCount] = {&w.blnDisplay_Name,   &w.blnDisplay_Description, &w.blnDisplay_Parameters,
                                         &w.blnDisplay_Returns, &w.blnDisplay_CalledFrom, &w.blnDisplay_Author,
                                         &w.blnDisplay_Date,   &w.blnDisplay_Note,        &w.blnDisplay_History};
  for (int i = 0; i < HeaderFieldCount; ++i) *shown[i] = header.Fields[i];

  w.strCode_Tabs = code.Text();
  w.strHeader_Tabs = header.Indent();
  // The rule line is the comment character repeated over the width left after the indent and
  // apostrophe; max keeps a deep indent from asking for a negative count. Without a comment
  // character strComment stays empty and counts as length 0 in the checks that follow.
  if (!w.strComment_Character.empty())
    w.strComment =
        vb::StringOf(std::max(0L, LengthWithinLine(w.lngComment_Length, w.strHeader_Tabs + "'")), w.strComment_Character);
  return header;
}

// Tidies the two boxes in place and puts the description, cut into comment lines where needed,
// into strDesc. An empty name gives a message and false; Create_Procedure calls this before it
// opens its edit, so the module is untouched at that point.
bool frmProcedureBuilder::TakeNameAndDescription(ProcedureWork& w) {
  txtName.Text(vb::Trim(txtName.Text()));
  if (txtName.Text().empty()) {
    vb::MsgBox("Please type in a procedure name.", vb::vbExclamation);
    // Setting the focus can fail, for instance on a hidden window; the refusal must still be
    // returned.
    vb::Try([&] { txtName.SetFocus(); });
    return false;
  }
  txtName.Text(Cap(txtName.Text()));

  txtDesc.Text(vb::Trim(vb::UCase(vb::Left(txtDesc.Text(), 1)) + vb::Mid(txtDesc.Text(), 2)));
  const std::string description = txtDesc.Text();
  const std::string& c = w.strComment_Character;
  // The width of one piece of a long description. With a rule of 70 characters and a one-character
  // comment sign it is 70 - 1 - 19 = 50: a description of 70 characters stays on one line, one of
  // 71 is split into pieces of 50.
  const long pieceWidth = vb::Len(w.strComment) - vb::Len(c) - 19;
  if (vb::Len(description) > vb::Len(w.strComment)) {
    // A width VB's error 5 would refuse leaves the description as far as it was cut.
    vb::IgnoreErrors({vb::vbErrInvalidProcedureCall}, [&] {
      // Raised before the first assignment to strDesc, so with a width of 0 or less the field
      // stays empty and the procedure is still written.
      if (pieceWidth <= 0) vb::Raise(vb::vbErrInvalidProcedureCall);
      const std::vector<std::string> pieces = SplitLineToArray(description, pieceWidth);
      w.strDesc = pieces.front();
      for (std::size_t i = 1; i < pieces.size(); ++i)
        w.strDesc += std::string(kCr) + w.strHeader_Tabs + "'" + c + std::string(HeaderContinuation) + " " + pieces[i];
    });
  } else {
    w.strDesc = description;
  }
  return true;
}

// Builds the declaration in strText and the header's texts in strReturns and strParas, but inserts
// neither. The returned name, with underscores for spaces and spelled by SpelledAsInModule, is the
// one the header and the handler must use as well.
std::string frmProcedureBuilder::DeclareProcedure(ProcedureWork& w, vbide::CodeModule& cm, bool blnFunction,
                                                  bool blnPrivate, const std::string& strReturnType) {
  while (vb::InStr(txtName.Text(), " ") > 0) txtName.Text(vb::Replace(txtName.Text(), " ", "_", 1, 1));
  const std::string name = SpelledAsInModule(cm, txtName.Text());

  // The trailing blank separates the keyword from the name in strText; the Exit and End lines are
  // built from the same value.
  w.strType = blnFunction ? "Function " : "Sub ";
  w.strReturns = blnFunction ? strReturnType : "Nothing";

  // Every named row counts, in row order, in the declaration and in the header alike.
  std::vector<int> rows;
  for (int i = 0; i < 3; ++i) {
    ParameterRow row = Rows(i);
    w.strParaName[i] = row.name->Text();
    if (!vb::IsBlankText(w.strParaName[i])) {
      // TagVariable takes the name by reference and may change it, so the declaration and the
      // header below use strParaName, not the text box.
      TagVariable(w.strParaName[i], row.type->Text(), row.passing->Text());
      rows.push_back(i);
    }
    // Removes blanks from the first two characters and leaves the rest alone: " sName" becomes
    // "sName".
    w.strParaName[i] = vb::Replace(vb::Left(w.strParaName[i], 2), " ", "") + vb::Mid(w.strParaName[i], 3);
  }
  std::vector<std::string> fieldParts, declarationParts;
  for (int i : rows) {
    ParameterRow row = Rows(i);
    const std::string optional = row.optional->Value() == vb::vbChecked ? "Optional " : "";
    // An optional row named lngId, ByVal, of type Long gives "Optional lngId - Long" for the
    // header and "Optional ByVal lngId AS Long" for the declaration.
    fieldParts.push_back(optional + vb::Trim(w.strParaName[i]) + " - " + row.type->Text());
    declarationParts.push_back(optional + row.passing->Text() + " " + w.strParaName[i] + " AS " + row.type->Text());
  }
  w.blnPresent = w.blnFound = !rows.empty();
  w.strParas = rows.empty() ? "None" : vb::Join(fieldParts, ", ");
  w.strParas = Format_Header_Parameter_String(w.strParas, w.lngComment_Length, 15, w.strComment_Character,
                                              w.strHeader_Tabs);
  w.strText = std::string(blnPrivate ? "Private " : "Public ") + w.strType + name + "(" +
              vb::Join(declarationParts, ", ") + ")";
  if (blnFunction) w.strText += " AS " + cboReturns.Text();
  return name;
}

// Writes everything below the declaration: the On Error line, the empty lines for the person's
// code, the exit, the label with a built-in or stored handler, and the End line. The lines go in
// strictly from top to bottom, since insert puts each text below the one before.
void frmProcedureBuilder::WriteBody(ProcedureWork& w, const Insert& insert, vbide::CodeModule& cm, long componentType,
                                    const std::string& name, const std::string& strErrorHandler) {
  auto ensureConstant = [&] { Ensure_VB_Module_Name_Is_Defined(cm); };
  const std::string kind = vb::UCase(vb::Trim(strErrorHandler));
  // A stored handler's name is none of the fixed words, so it counts as handling and gets the On
  // Error line, the Exit line and the label too.
  const bool handling = !kind.empty() && kind != "NONE" && kind != "NEXT";
  if (handling) {
    insert("On Error Goto errHandler");
    // FindLineForCursor goes two lines up from the Exit line and so lands on the middle one of
    // these three.
    for (int i = 0; i < 3; ++i) insert("");
  } else if (kind == "NEXT") {
    insert("On Error Resume Next");
  }
  // Without the exit, a run that had no error would fall through into the handler.
  if (handling) insert("Exit " + w.strType);
  insert("");
  if (handling) insert("errHandler:");
  insert("");

  const std::string& code = w.strCode_Tabs;
  // Forms and classes can name themselves at run time through Me. A standard module has no Me, so
  // its handlers use a constant that ensureConstant provides first. Other component types get no
  // source line.
  const bool object = componentType == vbide::vbext_ct_VBForm || componentType == vbide::vbext_ct_VBMDIForm ||
                      componentType == vbide::vbext_ct_ClassModule;
  const bool standard = componentType == vbide::vbext_ct_StdModule;
  auto sourceLine = [&](const std::string& indent) {
    // For a procedure Total the module receives Err.Source = Err.Source & "."& TypeName(Me) &
    // ".Total", which adds the class and procedure to the source already there.
    if (object)
      insert(indent + "Err.Source = Err.Source & " + kQuote + "." + kQuote + "& TypeName(Me) & " + kQuote + "." +
             name + kQuote + " ");
    else if (standard) {
      ensureConstant();
      insert(indent + "Err.Source = Err.Source  & vb_module_name & " + kQuote + "." + name + kQuote);
    }
  };
  if (kind == "SHOW") {
    insert(code + "With frmVBError");
    sourceLine(code + kTab);
    insert(code + kTab + "Set .Error = Err");
    insert("");
    insert(code + kTab + ".Show vbModal");
    insert(code + kTab + "Set frmVBError = NOTHING");
    insert(code + "End With");
    insert("");
  } else if (kind == "RAISE") {
    // The source has to be extended before Err.Raise, which passes it on to the caller.
    sourceLine(code);
    insert("");
    insert(code + "Err.Raise Err.Number, Err.Source, Err.Description");
    insert("");
  } else if (kind == "BLANK") {
    insert("");
    insert("");
  }

  // The text chosen in cboErrors is looked up among the stored handlers; NotFound means there is
  // none and nothing more is inserted.
  w.strHandler = GetRegistryValue(reg::HKEY_CURRENT_USER, SettingsSubkeyPath(SubtreeCustomErrorHandlers),
                                  cboErrors.Text());
  if (w.strHandler != NotFound) {
    // One reading of the clock serves both date and time, so the two cannot fall on different
    // sides of midnight.
    const vb::VbDate now = vb::Now();
    w.strHandler = vb::Replace(w.strHandler, "<Procedure Name>", name);
    if (object) {
      w.strHandler = vb::Replace(w.strHandler, "<Module Name>", "TypeName (Me)");
    } else if (standard) {
      ensureConstant();
      w.strHandler = vb::Replace(w.strHandler, "<Module Name>", "VB_Module_Name");
    }
    const std::string project = VBInstance->ActiveVBProject() ? VBInstance->ActiveVBProject()->Name() : "";
    w.strHandler = vb::Replace(w.strHandler, "<Project Name>", project);
    w.strHandler = FillElement(w.strHandler, "<Username>", AuthorName);
    w.strHandler = FillElement(w.strHandler, "<Date>", vb::Format(now, w.strDateFormat));
    w.strHandler = vb::Replace(w.strHandler, "<Time>", vb::Format(now, "hh:mm"));
    insert(w.strHandler);
  }

  insert("End " + w.strType);
  if (!vb::IsBlankText(cm.Lines(cm.CountOfLines(), 1))) insert("");
}

// Runs the generator in order: settings and name first, then the edit of the module, the caret and
// the reset of the boxes. The edit is committed last, so an error in any step from its opening on
// takes the new lines out again.
void frmProcedureBuilder::Create_Procedure(bool blnFunction, bool& blnPrivate, std::string strReturnType,
                                           std::string strErrorHandler) {
  ProcedureWork w;
  std::shared_ptr<vbide::VBComponent> component;
  std::shared_ptr<vbide::CodeModule> cm;
  // One edit of the module: a failure part way takes out all this call wrote (the procedure's
  // lines, the module name's constant, the empty last line).
  std::optional<vbide::CodeModule::Edit> edit;
  // The position is counted from the module's end on every call. The line count grows with each
  // insertion, so the next text lands below the last one, and lines added higher up do not disturb
  // it.
  const Insert insert = [&](const std::string& text) { cm->InsertLines(cm->CountOfLines() - w.lngBack, text); };

  try {
    const HeaderSettings header = ReadProcedureOptions(w);
    if (!TakeNameAndDescription(w)) return;

    component = VBInstance ? VBInstance->SelectedVBComponent() : nullptr;
    if (!component || !component->CodeModule()) vb::Raise(vb::vbErrObjectNotSet);
    cm = component->CodeModule();
    const long componentType = component->Type();
    edit.emplace(*cm);
    // This line makes sure that the module has at least one line and ends in an empty one, which
    // the count of trailing empty lines below relies on.
    cm->InsertLines(cm->CountOfLines() + 1, "");

    // Has to come before the header, which shows the final name, the parameters and the return
    // type.
    const std::string name = DeclareProcedure(w, *cm, blnFunction, blnPrivate, strReturnType);

    // Exactly one empty line between the module's last code and the new text; a module of empty
    // lines only gets the procedure from line 2.
    w.lngBack = 0;
    while (cm->CountOfLines() - w.lngBack >= 1 && vb::IsBlankText(cm->Lines(cm->CountOfLines() - w.lngBack, 1)))
      ++w.lngBack;
    w.lngBack -= 2;

    if (w.blnDisplay_Header) {
      const std::string values[HeaderFieldCount] = {
          name, w.strDesc, w.strParas, w.strReturns, "", AuthorName,
          w.blnDisplay_Date ? vb::Format(vb::Date(), w.strDateFormat) : "", "", ""};
      for (const std::string& line : HeaderLines(header, w.strComment, values, {.SpacerAfterHistory = true}))
        insert(line);
    }

    insert(DeclarationLines(w.strText));
    insert("");
    WriteBody(w, insert, *cm, componentType, name, strErrorHandler);

    if (MoveCursorToProcedure) {
      w.lngLine = FindLineForCursor(*cm, w.strType, strErrorHandler);
      // Line 0 or below is no place for the caret: it stays where it is.
      if (w.lngLine >= 1) cm->CodePane()->SetSelection(w.lngLine, 1, w.lngLine, 1);
    }

    for (vb::TextBox* box : {&txtName, &txtDesc, &txtParaName1, &txtParaName2, &txtParaName3}) box->Text("");
    for (vb::ComboBox* box : {&cboPara1, &cboPara2, &cboPara3, &cboReturns}) box->Text("String");
    // Selecting the first entry fails on an empty list; Try then leaves "String" in the box and
    // goes on with the next one.
    for (vb::ComboBox* box : {&cboParaByVal1, &cboParaByVal2, &cboParaByVal3, &cboPara1, &cboPara2, &cboPara3, &cboReturns})
      vb::Try([&] { box->ListIndex(0); });
    vb::Try([&] { txtName.SetFocus(); });
    edit->Commit();
  } catch (const vb::DriverStop&) {
    // This stop is not treated as a failure: what has been written is kept and the exception
    // travels on. The clause must stand before the general one, which would roll the edit back.
    if (edit) edit->Commit();
    throw;
  } catch (...) {
    vb::VbError error = vb::CurrentError(std::current_exception());
    // Dropping the uncommitted edit restores the module before a message box appears. The
    // component is declared outside the try block so that its name is still at hand for the
    // read-only message.
    edit.reset();
    if (error.Number == vb::vbErrReadOnlyComponent) {
      vb::MsgBox(ReadOnlyMessage(component ? component->Name() : std::string()), vb::vbExclamation);
      return;
    }
    vb::ReportError(error, Name(), "Create_Procedure on line 0" + std::string(vb::vbCrLf) + w.Values());
  }
}

}  // namespace qv
