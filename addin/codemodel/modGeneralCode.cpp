#include "codemodel/modGeneralCode.h"

#include <algorithm>
#include <cctype>

#include "vbrt/text/CodePage.h"
#include "codemodel/CodeReader.h"
#include "codemodel/KeptAttributes.h"
#include "codemodel/VbLimits.h"
#include "codemodel/WritePlaces.h"
#include "codemodel/modCodeMaintainanceSplitting.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsLineKinds.h"
#include "codemodel/modVBIDEFunctionsLineText.h"
#include "core/AutoDocErrorRoute.h"
#include "core/NumberOptions.h"
#include "core/OptionKeys.h"
#include "core/modRegistry.h"
#include "core/modSettings.h"
#include "registry/Settings.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/StringLiteral.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modGeneral";

constexpr std::string_view kReservedWords =
    ",Else,ElseIf,End If,If,Alias,And,As,Base,Binary,ByVal,Call,Case,CBool,CByte,CCur,CDate,CDbl,CDec,CInt,CLng,"
    "Close,Compare,Const,CSng,CStr,CVar,CVErr,Declare,DefBool,DefByte,DefCur,DefDate,DefDbl,DefDec,DefInt,DefLng,"
    "DefObj,DefSng,DefStr,DefVar,Dim,Do,Each,Else,ElseIf,End,Enum,Eqv,Erase,Error,Exit,Explicit,False,For,"
    "Function,Get,Global,GoSub,GoTo,If,Imp,In,Input,Is,LBound,Let,Lib,Like,Line,Lock,Long,Loop,LSet,Name,New,"
    "Next,Not,On,Open,Option,Or,Output,Print,Private,Property,Public,Put,Random,Read,ReDim,Resume,Return,RSet,"
    "Seek,Select,Set,Spc,Static,Stop,Sub,Tab,Then,True,Type,UBound,Unlock,Wend,While,With,Xor,Nothing,To,"
    // The rest of VB's reserved words: the data types, Me, Friend and the other declaration and
    // operator words, none of which VB takes as a name.
    "AddressOf,Any,Boolean,ByRef,Byte,Currency,Date,Decimal,Double,Empty,Event,Friend,Implements,Integer,Me,Mod,"
    "Null,Object,Optional,ParamArray,Preserve,RaiseEvent,Rem,Single,String,TypeOf,Until,Variant,WithEvents,";


}  // namespace

// ---- line splitting and joining --------------------------------------------------------------

namespace {

// The split lines folded into at most `most`: the lines past the last one allowed go on it, each
// continuation taken out. Fewer than two lines allowed leave nothing to fold into.
void FoldToLines(std::vector<std::string>& lines, long most) {
  if (most < 2) return;
  const std::size_t keep = static_cast<std::size_t>(most);
  while (lines.size() > keep) {
    std::string& into = lines[lines.size() - 2];
    into = vb::RTrim(into);
    into.pop_back();  // the "_": the blank before it parts the two pieces
    into += vb::LTrim(lines.back());
    lines.pop_back();
  }
}

}  // namespace

void LineSplitter(vbide::CodeModule& cm, long line, vb::Column column) {
  GuardWrite(kModule, &cm, "LineSplitter", [&] {
    const long width = ReadNumberOption(setting::MaxCodeLineWidth.Key);
    std::string text = cm.Lines(line, 1);
    if (vb::Trim(text).empty()) return;
    if (IsContinued(text)) return;
    if (vb::Len(text) < width) return;
    // A line number may stand with or without a colon ("120 Exit Sub"); whatever precedes the
    // code is written back unchanged.
    std::string code = text;
    if (Starts_With_LineNumber(text)) code = Remove_LineNumber_From_Line(text);
    std::string prefix = text.substr(0, text.size() - code.size());
    // Only the code is cut: a comment's text is the user's prose (a comma there is no argument
    // separator), and it may not stand behind a " _". It goes back behind the last line as it was.
    // A line that a comment continued above it goes on into is that comment's, from its start.
    const std::size_t comment = std::max(CommentStarts(cm).At(line), prefix.size());
    std::string tail = text.substr(comment);
    code.resize(comment - prefix.size());
    const std::size_t codeEnd = vb::RTrim(code).size();
    tail = code.substr(codeEnd) + tail;
    code.resize(codeEnd);
    if (vb::Trim(code).empty() || vb::Len(prefix + code) < width) return;
    const std::string kind = DetectLineType(code);
    std::string split;
    const long prefixLength = vb::Len(prefix);
    if (kind == "Procedure Line") split = Split_Procedure_Line(code, width, prefixLength);
    else if (kind == "If Logical Line") split = Split_If_Logical_Line(code, width, prefixLength);
    else if (kind == "If Function Line") split = Split_If_Function_Line(code, width, prefixLength);
    else if (kind == "Collection Add Line") split = Split_Collection_Add_Line(code, width, prefixLength);
    else if (kind == "Variable Assignment Line With Breaks") split = Split_Variable_Assignment_Line(code, width, prefixLength);
    else if (kind == "Returning Function Call Line") split = Split_Returning_Function_Call_Line(code, width, prefixLength);
    else if (kind == "Sub Call Line") split = Split_Sub_Call_Line(code, width, prefixLength);
    if (vb::Trim(split).empty()) return;
    // The statement may go on from lines above: VB takes 24 continuations in all, so what does not
    // fit goes on the last line it allows, and a statement that would still pass a limit (a line
    // of more than 1,023 characters) is left as it was, with the reason.
    long first = line;
    while (first > 1 && IsContinued(cm.Line(first - 1))) --first;
    std::vector<std::string> written = vb::Split(prefix + split + tail, "\r\n");
    FoldToLines(written, kVbMaxContinuations + 1 - (line - first));
    std::vector<std::string> statement;
    for (long i = first; i < line; ++i) statement.emplace_back(cm.Line(i));
    statement.insert(statement.end(), written.begin(), written.end());
    if (const std::string breach = VbLimitBreach(statement); !breach.empty())
      return ShowVbLimitRefusal("Split Line", breach);
    cm.ReplaceLine(line, vb::Join(written, "\r\n"));
    vb::Try([&] { cm.CodePane()->SetSelection(line, column, line, column); });
  });
}

void JoinLines(vbide::CodeModule& cm, long line, vb::Column column) {
  GuardWrite(kModule, &cm, "JoinLines", [&] {
    // The statement's lines that go on in their code: a comment continued behind it stays as it is.
    if (line < 1 || line > cm.CountOfLines()) return;
    long first = line;
    while (first > 1 && IsContinued(cm.Line(first - 1))) --first;
    if (const CodeLine head = ReadCodeLine(cm.Line(first));
        DirectiveOf(cm.Line(first)) != Directive::None || (head.statements.empty() && head.label.empty()))
      return;
    long last = first;
    while (last < cm.CountOfLines() && ContinuedInCode(cm.Line(last))) ++last;
    if (first == last || line > last) return;
    // Each break becomes one blank: the mark goes, and so does the next line's indentation.
    std::string joined;
    for (long i = first; i <= last; ++i) {
      std::string physical = cm.Lines(i, 1);
      if (i > first) physical = vb::LTrim(physical);
      if (i < last) {
        physical = vb::RTrim(physical);
        physical.pop_back();
        if (physical.empty() || physical.back() != ' ') physical += ' ';
      }
      joined += physical;
    }
    const std::string breach = VbLimitBreach(std::vector<std::string>{joined});
    if (!breach.empty()) return ShowVbLimitRefusal("Join Lines", breach);
    // Joining a procedure's title must not cost it its attribute lines.
    const KeptAttributes attributes(cm, first, last);
    cm.DeleteLines(first, last - first + 1);
    cm.InsertLines(first, joined);
    attributes.Restore();
    vb::Try([&] { cm.CodePane()->SetSelection(first, column, first, column); });
  });
}

// ---- code-text helpers -----------------------------------------------------------------------

bool InvalidName(std::string_view name) {
  return vb::Guard(kModule, "InvalidName", false, [&] {
    std::string text = vb::Trim(name);
    if (text.empty()) return true;
    // A name starts with a letter of the code page: Größe and Été are names, 2nd and _x are not.
    // Every later character counts too, whether it was typed, pasted or set by a script: Find-It
    // and "a b" are no names VB compiles.
    if (!vb::IsNameLetter(text[0]) || vb::Len(text) > kVbMaxNameLength) return true;
    if (vb::NameEnd(text, 0) != text.size()) return true;
    return NameReservedVBWord(text);
  });
}

bool NameReservedVBWord(std::string_view name) {
  return vb::Guard(kModule, "NameReservedVBWord", false, [&] {
    return vb::InStr(vb::LCase(kReservedWords), vb::LCase("," + std::string(name) + ",")) > 0;
  });
}

long GetVBTabWidth() {
  long width = 4;
  vb::Try([&] {
    std::string value =
        GetRegistryValue(reg::HKEY_CURRENT_USER, "Software\\Microsoft\\VBA\\Microsoft Visual Basic", "TabWidth");
    if (value == NotFound) return;
    long n = vb::CLng(value);
    if (n != 0) width = n;
  });
  return width;
}

bool SuitableComponentWithControls(long componentType) {
  return componentType == 5 || componentType == 6 || componentType == 7 || componentType == 8;
}

bool SuitableComponentWithCode(long componentType) {
  return componentType == 1 || componentType == 2 || SuitableComponentWithControls(componentType) ||
         componentType == 11;
}

bool IsVBSourceFile(std::string_view extension) {
  std::string ext = vb::LCase(extension);
  for (std::string_view known : {".frm", ".bas", ".mod", ".cls", ".ctl", ".pag", ".dsr"})
    if (ext == known) return true;
  return false;
}

std::string RemoveQuotesAndContentsFromString(std::string_view line) {
  return vb::Guard(kModule, "RemoveQuotesAndContentsFromString", std::string(), [&] {
    std::string text = vb::Replace(line, "\"\"", "");
    if (vb::Trim(text).empty()) return text;
    for (;;) {
      std::size_t open = text.find('"');
      if (open == std::string::npos) return text;
      std::size_t close = text.find('"', open + 1);
      if (close == std::string::npos) return text;
      text.erase(open, close - open + 1);
    }
  });
}

std::string RemovevbLfFromString(std::string_view text) {
  return vb::Guard(kModule, "RemovevbLfFromString", std::string(), [&] {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\n') {
        out += text[i];
        continue;
      }
      while (i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\n')) ++i;
    }
    return out;
  });
}

std::string Trim_CRs(std::string_view text) {
  return vb::Guard(kModule, "Trim_CRs", std::string(), [&] {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == '\r' || text[b] == '\n')) ++b;
    while (e > b && (text[e - 1] == '\r' || text[e - 1] == '\n')) --e;
    return std::string(text.substr(b, e - b));
  });
}

long GetProcedureRealStartLine(vbide::CodeModule& cm, long line, bool documentor) {
  auto data = [&] {
    return AutoDocErrorData{"", cm.Lines(1, cm.CountOfLines()), "0", "lngLineNo - " + std::to_string(line)};
  };
  return GuardRouted(kModule, "GetProcedureRealStartLine", documentor, 0L, data, [&] {
    // The first code line: comments, blanks and the directives above a title (#If VBA7 Then) are
    // passed over.
    long last = cm.CountOfLines();
    for (long i = line; i <= last; ++i)
      if (DirectiveOf(cm.Line(i)) == Directive::None &&
          !vb::Trim(Remove_Comments(vb::Trim(cm.Lines(i, 1)), documentor)).empty())
        return i;
    // A walk past the last line is what the IDE refuses.
    vb::Raise(vb::vbErrSubscriptOutOfRange);
  });
}

long FindFirstNonSpaceChar(std::string_view text) {
  return vb::Guard(kModule, "FindFirstNonSpaceChar", 0L, [&] {
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] != ' ') return static_cast<long>(i);
    return 0L;
  });
}

long LatestNonBlankIndex(const std::vector<std::string>& pieces) {
  return vb::Guard(kModule, "LatestNonBlankIndex", 0L, [&] {
    for (std::size_t i = 0; i < pieces.size(); ++i)
      if (vb::Trim(pieces[i]).empty()) return static_cast<long>(i);
    return 0L;
  });
}

bool BlankRowInArray(const std::vector<std::string>& pieces) {
  return std::any_of(pieces.begin(), pieces.end(), [](const std::string& p) { return vb::Trim(p).empty(); });
}

std::vector<std::string> ReplaceStringInSplitArray(std::vector<std::string> pieces, std::string_view suffix) {
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) pieces[i] += suffix;
  return pieces;
}

std::vector<std::string> SplitLineToArray(std::string_view text, long width) {
  return vb::Guard(kModule, "SplitLineToArray", std::vector<std::string>(), [&] {
    std::vector<std::string> pieces;
    // No usable width: the text stays in one piece rather than being lost.
    if (width < 1) {
      if (!text.empty()) pieces.emplace_back(text);
      return pieces;
    }
    // Pieces of `width` characters: a double-byte character is never halved, and a combining
    // mark stays with its letter.
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end =
          vb::CutAtWidth(text, at, at + vb::ByteOfChar(text.substr(at), static_cast<std::size_t>(width)));
      pieces.emplace_back(text.substr(at, end - at));
      at = end;
    }
    return pieces;
  });
}

long GetDistinctDottedPrefix(const std::vector<std::string>& lines) {
  long found = 0;
  vb::Try([&] {
    if (lines.empty()) return;
    const std::string& first = lines[0];
    long position = vb::InStrRev(first, ".");
    std::string prefix;
    while (position > 0) {
      std::string candidate = vb::Left(first, position);
      bool shared = std::all_of(lines.begin() + 1, lines.end(),
                                [&](const std::string& l) { return vb::IStartsWith(l, candidate); });
      if (shared) {
        prefix = candidate;
        break;
      }
      position = position > 1 ? vb::InStrRev(first, ".", position - 1) : 0;
    }
    // Indentation is no blank of the reference: lines of a block share their leading blanks.
    found = (prefix.empty() || vb::InStr(vb::Trim(prefix), " ") > 0) ? -1 : vb::Len(prefix);
  });
  return found;
}

// ---- code-generation choices -----------------------------------------------------------------

std::vector<std::string> PrefixTableTypes() {
  std::vector<std::string> types;
  for (const auto& row : ReadList(SectionVariablePrefixes)) types.push_back(row.second);
  return types;
}

std::vector<std::string> GetCustomErrors() {
  std::vector<std::string> names{""};
  vb::Guard(kModule, "GetCustomErrors", [&] {
    const std::string key = SettingsSubkeyPath(SubtreeCustomErrorHandlers);
    for (long index = 0;; ++index) {
      auto value = EnumRegistryValue(reg::HKEY_CURRENT_USER, key, index);
      if (EndOfValues(value)) break;
      names.push_back(value[1]);
    }
  });
  return names;
}

std::string ReturnCustomError(std::string_view handlerName) {
  return vb::Guard(kModule, "ReturnCustomError", std::string(), [&]() -> std::string {
    const std::string key = SettingsSubkeyPath(SubtreeCustomErrorHandlers);
    for (long index = 0;; ++index) {
      auto value = EnumRegistryValue(reg::HKEY_CURRENT_USER, key, index);
      if (EndOfValues(value)) return "";
      if (value[1] == handlerName) return value[2];
    }
  });
}

bool IsVBNumericLiteral(std::string_view text) {
  std::string t = vb::Trim(text);
  std::size_t i = 0, n = t.size();
  auto digits = [&](auto accept) {
    std::size_t start = i;
    while (i < n && accept(static_cast<unsigned char>(t[i]))) ++i;
    return i > start;
  };
  if (n >= 2 && t[0] == '&') {
    i = 1;
    char base = static_cast<char>(std::toupper(static_cast<unsigned char>(t[1])));
    bool ok;
    if (base == 'H') {
      ++i;
      ok = digits([](unsigned char c) { return std::isxdigit(c) != 0; });
    } else {
      if (base == 'O') ++i;
      ok = digits([](unsigned char c) { return c >= '0' && c <= '7'; });
    }
    if (ok && i < n && (t[i] == '&' || t[i] == '%')) ++i;
    return ok && i == n;
  }
  if (i < n && (t[i] == '-' || t[i] == '+')) ++i;
  auto isDigit = [](unsigned char c) { return c >= '0' && c <= '9'; };
  bool whole = digits(isDigit);
  bool fraction = false;
  if (i < n && t[i] == '.') {
    ++i;
    fraction = digits(isDigit);
  }
  if (!whole && !fraction) return false;
  if (i < n && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    ++i;
    if (i < n && (t[i] == '-' || t[i] == '+')) ++i;
    if (!digits(isDigit)) return false;
  }
  if (i < n && std::string_view("%&!#@").find(t[i]) != std::string_view::npos) ++i;
  return i == n;
}


void Create_Constant(vbide::CodeModule& cm, std::string_view constantName, std::string_view value,
                     std::string_view scope) {
  vb::Guard(kModule, "Create_Constant", [&] {
    // Not the locale's IsNumeric: "1,5" reads as a number in a comma locale but is no VB literal.
    std::string line = std::string(scope) + " Const " + std::string(constantName) + " = " +
                       (IsVBNumericLiteral(value) ? std::string(value) : vb::QuotedLiteral(value));
    cm.InsertLines(DeclarationsEnd(cm), line);
  });
}

std::vector<std::string> ComponentsForList(vbide::VBE& vbe) {
  std::vector<std::string> result;
  vb::Guard(kModule, "LoadComponents", [&] {
    std::vector<std::string> groups[6];
    auto project = vbe.ActiveVBProject();
    if (!project) return;
    for (const auto& component : project->VBComponents()) {
      switch (component->Type()) {
        case vbide::vbext_ct_VBForm:
        case vbide::vbext_ct_VBMDIForm: groups[0].push_back(component->Name()); break;
        case vbide::vbext_ct_StdModule: groups[1].push_back(component->Name()); break;
        case vbide::vbext_ct_ClassModule: groups[2].push_back(component->Name()); break;
        case vbide::vbext_ct_ActiveXDesigner: groups[3].push_back(component->Name()); break;
        case vbide::vbext_ct_PropPage: groups[4].push_back(component->Name()); break;
        case vbide::vbext_ct_UserControl: groups[5].push_back(component->Name()); break;
        default: break;
      }
    }
    for (auto& group : groups) {
      std::sort(group.begin(), group.end(), vb::ILess{});
      result.insert(result.end(), group.begin(), group.end());
    }
  });
  return result;
}

}  // namespace qv
