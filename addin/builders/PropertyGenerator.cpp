/*
 * Writes the VB source of one property into a code module, line by line, and takes it out again if
 * a step fails. Create_Property_Procedures first reads the options into a Layout, then derives the
 * property and variable names, then inserts the declaration and the Get, Let and Set procedures at
 * the end of the module's text. Each insertion goes through an Insertions object, which remembers
 * line and length for the undo. The naming and header functions can also be called on their own.
 */
#include "builders/PropertyGenerator.h"

#include <string>
#include <utility>
#include <vector>

#include "builders/ErrorHandlers.h"
#include "codemodel/ProcedureHeader.h"
#include "codemodel/VbLimits.h"
#include "codemodel/WritePlaces.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "codemodel/modVBIDEFunctionsPrefixes.h"
#include "core/modSettings.h"
#include "vbide/VBComponent.h"
#include "vbrt/NameText.h"
#include "vbrt/Conversions.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/MsgBox.h"
#include "vbrt/Strings.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modVBIDEFunctions";
constexpr char kQuote = '"';
const std::string kTab = "\t";
const std::string kCrLf = "\r\n";

// A run of `count` copies of a character; VB's String$ refuses a negative count.
std::string Run(long count, char c) {
  // Checked before the cast, which would turn -1 into an enormous size.
  if (count < 0) vb::Raise(vb::vbErrInvalidProcedureCall);
  return std::string(static_cast<std::size_t>(count), c);
}

// The header and indent options, all read and checked before anything is written.
struct Layout {
  bool Header = false;
  bool LineAfterHeader = false;
  std::string Code;        // the code indent
  std::string HeaderTabs;  // the header indent
  std::string Comment;     // the comment character
  // The rule line's text, worked out for the header indent, so HeaderTabs has to be set before it.
  std::string Rule;
};

Layout ReadLayout() {
  const HeaderSettings header = ReadHeaderSettings();
  Layout l;
  l.Header = header.Display;
  l.LineAfterHeader = header.LineAfter;
  const CodeIndentSettings code = ReadCodeIndent();
  l.Comment = header.Comment;
  // An empty comment character raises even when headers are switched off, so such a setting stops
  // the property before a line is written.
  if (l.Comment.empty()) vb::Raise(vb::vbErrInvalidProcedureCall);
  l.Code = code.On ? Run(code.Tabs, '\t') : "";
  l.HeaderTabs = header.IndentOn ? Run(header.IndentTabs, '\t') : "";
  l.Rule = header.Rule(l.HeaderTabs);
  return l;
}

// The comment header of a procedure: rule, name, description, rule, and the empty line after it
// when the options say so.
std::vector<std::string> HeaderLines(const Layout& l, std::string_view name, std::string_view description) {
  const std::string& h = l.HeaderTabs;
  std::vector<std::string> lines{h + "'" + l.Rule, h + "'" + l.Comment,
                                 h + "'" + l.Comment + std::string(HeaderFields[FieldName].Label) + std::string(name)};
  // A long description goes on on continuation lines rather than pass the length VB loads.
  for (std::string& line : HeaderFieldLines(h + "'" + l.Comment + std::string(HeaderFields[FieldDescription].Label) + std::string(description),
                                            h + "'" + l.Comment + std::string(HeaderContinuation)))
    lines.push_back(std::move(line));
  lines.insert(lines.end(), {h + "'" + l.Comment, h + "'" + l.Rule});
  if (l.LineAfterHeader) lines.emplace_back();
  return lines;
}

bool IsStandardModule(vbide::CodeModule& cm) {
  // A module without a parent counts as not standard.
  auto parent = cm.Parent();
  return parent && parent->Type() == vbide::vbext_ct_StdModule;
}

// The module's lines as this call inserts them, so that a failure can take them out again.
class Insertions {
 public:
  explicit Insertions(vbide::CodeModule& cm) : cm_(cm) {}

  void At(long line, const std::string& text) {
    // The length is measured rather than assumed to be one, since a text may hold line breaks: if
    // the module grows from 40 to 42 lines, the block is recorded as two lines.
    const long before = cm_.CountOfLines();
    cm_.InsertLines(line, text);
    done_.emplace_back(line, cm_.CountOfLines() - before);
  }
  // Records a single line that some other function has already inserted, so that Undo removes it
  // as well.
  void Added(long line) { done_.emplace_back(line, 1); }
  // Latest first, so each block is where it was put.
  void Undo() {
    for (auto it = done_.rbegin(); it != done_.rend(); ++it)
      if (it->second > 0) vb::Try([&] { cm_.DeleteLines(it->first, it->second); });
    done_.clear();
  }

 private:
  vbide::CodeModule& cm_;
  std::vector<std::pair<long, long>> done_;
};

}  // namespace

std::string Cap(std::string_view text) {
  return vb::Rethrow(kModule, "Cap", [&] {
    return vb::CapitalAfterUnderscores(vb::Trim(text));
  });
}

void TagVariable(std::string& name, std::string_view typeName, bool getWanted, bool setWanted) {
  vb::Rethrow(kModule, "TagVariable", [&] {
    const std::string t = vb::LCase(vb::Trim(typeName));
    static constexpr std::string_view kBasic[] = {"string", "integer", "long",     "date",            "double", "boolean",
                                                  "single", "byte",    "variant", "adodb.recordset", "object"};
    bool basic = false;
    for (std::string_view b : kBasic) basic = basic || t == b;
    // A type outside the list that is both read and set counts as an object, and a final small "s"
    // marks it as a collection: with type "Orders" the name "Items" becomes "colItems", with type
    // "Customer" the name "Buyer" becomes "objBuyer". Listed types, "object" among them, take the
    // table's prefix even when both are wanted.
    if (!basic && getWanted && setWanted)
      name = (vb::Right(typeName, 1) == "s" ? "col" : "obj") + name;
    else
      name = Get_Prefix_From_Type(typeName) + name;
  });
}

std::vector<std::string> ProcedureHeaderLines(std::string_view name, std::string_view description) {
  const Layout l = ReadLayout();
  return l.Header ? HeaderLines(l, name, description) : std::vector<std::string>{};
}

std::string PropertyNameFor(std::string_view typedName) {
  std::string p = vb::Trim(typedName);
  // The prefix test is case-sensitive and comes before the blanks are replaced. "customer name"
  // becomes "Customer name", then "Customer_name", and Cap makes it "Customer_Name"; "colItems"
  // keeps its small first letter.
  if (vb::Left(p, 3) != "col" && vb::Left(p, 3) != "obj") p = vb::UCase(vb::Left(p, 1)) + vb::Mid(p, 2);
  p = vb::Replace(p, " ", "_");
  return Cap(p);
}

bool Create_Property_Procedures(vbide::CodeModule& cm, const PropertySpec& spec) {
  Insertions written(cm);
  try {
    const Layout l = ReadLayout();
    const std::string p = SpelledAsInModule(cm, PropertyNameFor(spec.Name));
    std::string description = vb::Trim(spec.Description);
    description = vb::UCase(vb::Left(description, 1)) + vb::Mid(description, 2);
    // The tag goes on a copy, because the procedures need the bare name as well. For property
    // "Buyer" of type "Customer", read and set, m becomes "objBuyer" and the variable "mobjBuyer".
    // A variable named in the spec replaces this result.
    std::string m = p;
    TagVariable(m, spec.Type, spec.Get, spec.Set);
    const std::string variable = SpelledAsInModule(cm, spec.Variable.empty() ? "m" + m : spec.Variable);
    const std::string& type = spec.Type;
    const std::string scope = spec.Public ? "Public " : "Private ";
    const std::string& c = l.Code;
    const bool standard = IsStandardModule(cm);

    // A member variable the module already has (in any letter case) serves the property as it is:
    // a second declaration would not compile.
    if (spec.MemberVariable && !MemberExists(variable, cm)) {
      written.At(DeclarationsEnd(cm), "Private " + variable + " AS " + type + "    '* Private Property Variable");
    }

    // Counts the blank lines at the module's end, after the declaration is in; a module of blank
    // lines only gives k equal to its length.
    long k = 0;
    while (cm.CountOfLines() - k >= 1 && vb::Trim(cm.Lines(cm.CountOfLines() - k, 1)).empty()) ++k;
    // New text goes above those trailing blanks. With 20 lines of which 3 are blank, the first
    // line goes in at 18 and the next at 19, as the count has grown to 21. Since the count is
    // taken anew each time, a line added higher up, such as the module name's, moves the place
    // along with it.
    auto add = [&](const std::string& text) { written.At(cm.CountOfLines() - k + 1, text); };
    auto header = [&] {
      for (const std::string& line : HeaderLines(l, p, description)) add(line);
    };
    auto handlerStart = [&] {
      if (!spec.ErrorHandler) return;
      add("On Error Goto errHandler");
      add("");
    };
    auto handlerBlock = [&] {
      if (!spec.ErrorHandler) return;
      // Exit Property stands before the label so that a procedure that succeeds does not run on
      // into its own handler.
      for (const char* text : {"", "Exit Property", "", "errHandler:", ""}) add(text);
      // A standard module has no Me, so typename(me) would not compile there; the vb_module_name
      // identifier supplies the module's part of the source instead.
      if (standard) {
        // A nonzero result is the line to record, so that a later failure takes it out too.
        if (const long at = Ensure_VB_Module_Name_Is_Defined(cm)) written.Added(at);
        add(kTab + "err.source = err.source " + " & vb_module_name " + " & " + kQuote + "." + p + kQuote);
      } else {
        // For property Buyer the written line appends "." and the type name of Me and ".Buyer" to
        // err.source, so the source grows by one step at each level the error passes.
        add(kTab + "err.source = err.source " + " & " + kQuote + "." + kQuote + " & " + " typename(me) " + " & " +
            kQuote + "." + p + kQuote);
      }
      add(" ");
      add(kTab + "Err.raise err.number, err.source, err.description");
    };
    auto ending = [&] {
      add("");
      add("End Property");
    };

    if (spec.Get) {
      if (l.Header) {
        add("");
        header();
      }
      add(scope + "Property Get " + p + "( ) AS " + type + (spec.Array ? "()" : ""));
      add("");
      handlerStart();
      // A Variant can hold an object or a plain value, and only the former is assigned with Set,
      // so the written code decides at run time. A Variant array takes one of the branches below.
      if (vb::LCase(type) == "variant" && !spec.Array) {
        add(c + "If IsObject(" + variable + ") Then" + kCrLf);
        add(c + kTab + "Set " + p + " = " + variable + kCrLf);
        add(c + "else" + kCrLf);
        add(c + kTab + p + "= " + variable);
        add(c + "end if");
      } else if (spec.Set) {
        add(c + "Set " + p + " = " + variable);
      } else {
        add(c + p + "= " + variable);
      }
      handlerBlock();
      ending();
    }
    if (spec.Let) {
      add(" ");
      if (l.Header) header();
      // VB accepts neither an array nor a user-defined Type as a ByVal parameter, so Byval is
      // dropped for them: "(NewValue() AS String)" against "(Byval NewValue AS Long)".
      const bool byReference = spec.Array || spec.ByReference;
      add(scope + "Property Let " + p + "(" + (byReference ? "" : "Byval ") + "NewValue" + (spec.Array ? "()" : "") +
          " AS " + type + ")");
      add("");
      handlerStart();
      add(c + variable + " = " + "NewValue ");
      handlerBlock();
      ending();
    }
    if (spec.Set) {
      add(" ");
      if (l.Header) header();
      add(scope + "Property Set " + p + "(ByVal NewValue" + " AS " + type + ")");
      add("");
      handlerStart();
      add(c + "Set " + variable + " = " + "NewValue ");
      handlerBlock();
      ending();
    }
    return true;
  } catch (const vb::DriverStop&) {
    // Passed on ahead of the catch-all, which would otherwise turn it into a message and a False
    // result.
    throw;
  } catch (...) {
    vb::VbError error = vb::CurrentError(std::current_exception());
    written.Undo();
    if (error.Number == vb::vbErrReadOnlyComponent) {
      std::string name;
      // Tried separately, so that a failure to get the name still leaves the message to be shown,
      // with an empty name.
      vb::Try([&] { name = cm.Parent()->Name(); });
      vb::MsgBox(ReadOnlyMessage(name), vb::vbExclamation);
    } else {
      vb::ReportError(error, kModule, "Create_Property_Procedures");
    }
    return false;
  }
}

}  // namespace qv
