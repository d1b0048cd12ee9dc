#include "codemodel/modAutoDocumentor.h"

#include <array>
#include <set>
#include <vector>

#include "codemodel/CodeReader.h"
#include "codemodel/ProcedureHeader.h"
#include "codemodel/modCodeMaintainanceSplitting.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsDeclaration.h"
#include "codemodel/modVBIDEFunctionsLineKinds.h"
#include "codemodel/modVBIDEFunctionsLineText.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "core/AutoDocErrorRoute.h"
#include "core/modGeneral.h"
#include "core/modSettings.h"
#include "forms/ListView.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modAutoDocumentor";
constexpr std::string_view kCrLf = "\r\n";

// Every operation here reports on the documentor's route, whoever called it.
template <class T, class MakeData, class Body>
T Documented(std::string_view procedure, T fallback, MakeData&& makeData, Body&& body) {
  return GuardRouted(kModule, procedure, true, std::move(fallback), std::forward<MakeData>(makeData),
                     std::forward<Body>(body));
}

auto NoDetails(std::string_view procedureCode = {}, std::string_view moduleCode = {}) {
  return [=] { return AutoDocErrorData{std::string(procedureCode), std::string(moduleCode), "0", ""}; };
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }


// ---- Block readers -------------------------------------------------------------------------

struct BlockTitle {
  std::string_view prefix;
  std::string_view scope;
};

// The name a block title gives: what follows the title words, without a comment behind it
// ("Public Enum eColors ' warm") or a further statement ("Public Enum eColors: Rem warm"), so
// the name is the one the code declares and other code refers to.
std::string TitleName(std::string_view rest) {
  std::string name = Remove_Comments(rest, true);
  if (long p = vb::InStr(name, ":")) name = vb::Trim(vb::Left(name, p - 1));
  return name;
}

// Enum and Type blocks of the declarations section share one reader: a title opens a block, its end
// line adds it, the lines between are members. Inside a block only the end line counts: a member
// may be named like a keyword ("Type As Long" in a Type), and is a member all the same.
template <class Outer, class Inner, class AddMember>
std::shared_ptr<Outer> ReadBlocks(const vbide::CodeModule& module, const std::array<BlockTitle, 3>& titles,
                                  std::string_view endPrefix, AddMember&& addMember, long& erl) {
  auto result = std::make_shared<Outer>();
  std::shared_ptr<Inner> members;
  std::string name;
  std::string_view scope;
  std::set<std::string> seen;
  // The directive lines that choose the branch being read, level by level.
  std::vector<std::vector<std::string>> branch;
  const long declarationLines = module.CountOfDeclarationLines();
  for (long i = 1; i <= declarationLines; ++i) {
    erl = 3;
    std::string line = vb::Trim(module.Line(i));
    if (!members) {
      for (const BlockTitle& t : titles) {
        if (line.starts_with(t.prefix)) {
          name = TitleName(std::string_view(line).substr(t.prefix.size()));
          scope = t.scope;
          members = std::make_shared<Inner>();
          branch.clear();
          break;
        }
      }
      continue;
    }
    if (line.starts_with(endPrefix)) {
      erl = 4;
      // A block declared in each branch of an #If block is one block: its first declaration.
      if (seen.insert(vb::NameKey(name)).second) result->Add(name, std::string(scope), members);
      members.reset();
    } else if (const Directive directive = DirectiveOf(line); !line.empty() && directive == Directive::None) {
      // An #If line inside the block is no member: it chooses which member lines compile.
      erl = 5;
      addMember(*members, line, branch);
    } else if (directive == Directive::If) {
      branch.push_back({line});
    } else if ((directive == Directive::ElseIf || directive == Directive::Else) && !branch.empty()) {
      branch.back().push_back(line);
    } else if (directive == Directive::EndIf && !branch.empty()) {
      branch.pop_back();
    }
  }
  return result;
}

// ---- Parameter lists -----------------------------------------------------------------------

// Words at single blanks: two blanks in a row give an empty word.
std::vector<std::string> Words(std::string_view text) { return vb::Split(text, " "); }

const std::string& WordAt(const std::vector<std::string>& words, std::size_t index) {
  if (index >= words.size()) vb::Raise(vb::vbErrSubscriptOutOfRange);
  return words[index];
}

bool IsPassingWord(std::string_view w) { return w == "ByVal" || w == "ByRef" || w == "Optional" || w == "ParamArray"; }

// One parameter: its words, and the default value after its "=" (the text as written, a string
// literal with its quotes, blanks and commas).
void AddProcedureParameter(colParameters& parameters, std::string_view text, const std::string& defaultValue,
                           bool hasDefault) {
  const std::vector<std::string> w = Words(text);
  const std::string& first = WordAt(w, 0);
  std::string name, type, passing, optional;
  if (IsPassingWord(first) && first != "Optional") {
    passing = first;
    name = WordAt(w, 1);
    if (w.size() >= 4) type = w[3];
  } else if (!IsPassingWord(first) && w.size() > 1) {
    passing = "ByRef";
    name = first;
    type = WordAt(w, 2);
  } else if (w.size() == 1) {
    name = first;
    passing = "ByRef";
  }
  if (first == "Optional") {
    optional = "Optional";
    const std::string& second = WordAt(w, 1);
    if (second == "ByVal" || second == "ByRef") {
      passing = second;
      if (w.size() >= 3) name = w[2];
      if (w.size() >= 5) type = w[4];
    } else {
      passing = "ByRef";
      name = second;
      if (w.size() >= 4) type = w[3];
    }
    if (hasDefault) optional += " - " + defaultValue;
  }
  parameters.Add(name, type, passing, optional);
}

// The parameters of a title statement: the text between the "(" after the name and its matching
// ")", cut at the commas between parameters. A comma, "=" or parenthesis inside a string literal
// belongs to the literal.
void AddParameterList(colParameters& parameters, std::string_view title) {
  const size_t open = title.find('(');
  if (open == std::string_view::npos) return;
  const size_t close = ClosingParen(title, open);
  const std::string_view list = title.substr(open + 1, (close == std::string_view::npos ? title.size() : close) - open - 1);
  if (vb::Trim(list).empty()) return;
  for (const std::string& text : TopLevelItems(list)) {
    const std::string_view item = text;
    size_t equals = std::string_view::npos;
    bool inString = false;
    for (size_t i = 0; i < item.size() && equals == std::string_view::npos; ++i) {
      if (item[i] == '"') inString = !inString;
      else if (item[i] == '=' && !inString) equals = i;
    }
    if (equals == std::string_view::npos) {
      AddProcedureParameter(parameters, vb::Trim(item), {}, false);
    } else {
      AddProcedureParameter(parameters, vb::Trim(item.substr(0, equals)), vb::Trim(item.substr(equals + 1)), true);
    }
  }
}

// ---- Header read-back ----------------------------------------------------------------------

const std::string kContinuation(HeaderContinuation);  // behind the apostrophe and comment text

// Walks up from the line above the title over the lines the IDE gives to the procedure (and the
// one line above them) to the line that holds the label; 0 when there is none.
long FindLabelLine(const vbide::CodeModule& module, std::string_view strName, long lngStartLine, std::string_view label,
                   std::string& found) {
  if (lngStartLine == 0) return 0;
  long line = lngStartLine;
  for (;;) {
    vbide::vbext_ProcKind kind;
    if (module.ProcOfLine(line, kind) != strName) return 0;
    if (--line == 0) return 0;
    found = vb::Trim(module.Line(line));
    if (Contains(found, label)) return line;
  }
}

// Drops the first character of a text that does not begin with a blank: the apostrophe or the
// one-character comment text in front of a value.
std::string DropLeadingDecoration(std::string text) {
  if (vb::Left(text, 1) != " ") text = vb::Mid(text, 2);
  return text;
}

// Appends the trimmed lines below `line` while each holds `mark`, removing `decoration` from the
// whole value after each one.
void AppendContinuations(const vbide::CodeModule& module, long line, std::string_view mark, std::string_view decoration,
                         std::string& value) {
  for (long k = line + 1; k <= module.CountOfLines(); ++k) {
    const std::string_view next = module.Line(k);
    if (!Contains(next, mark)) break;
    value += vb::Trim(next);
    value = vb::Replace(value, decoration, "");
  }
}

std::string ReadHeaderField(std::string_view procedure, HeaderFieldId field, const vbide::CodeModule& module,
                            std::string_view strName, long lngStartLine) {
  auto details = [&] {
    return AutoDocErrorData{"", ModuleText(module), "0",
                            "strName - " + std::string(strName) + " lngStartLine - " + std::to_string(lngStartLine)};
  };
  return Documented(procedure, std::string(), details, [&]() -> std::string {
    const std::string label(LabelWordOf(field));
    std::string s;
    const long f = FindLabelLine(module, strName, lngStartLine, label, s);
    if (f == 0) return {};
    std::string value;
    switch (field) {
      case FieldAuthor:
      case FieldDate: return vb::Trim(s.substr(s.find(label) + label.size()));
      case FieldDescription: {
        const std::string c = HeaderCommentCharacter();
        value = vb::Replace(s, label + " ", "");
        value = DropLeadingDecoration(vb::Replace(value, "'" + c, ""));
        AppendContinuations(module, f, kContinuation, "'" + c + kContinuation + " ", value);
        value = vb::Trim(value);
        return value == "*" ? std::string() : value;
      }
      case FieldNote: {
        value = DropLeadingDecoration(DropLeadingDecoration(vb::Replace(s, label, "")));
        const std::string decoration = "'" + HeaderCommentCharacter() + kContinuation;
        if (f < module.CountOfLines() && Contains(module.Line(f + 1), decoration)) {
          value += vb::Trim(module.Line(f + 1));
          value = vb::Replace(value, decoration, "");
          AppendContinuations(module, f + 1, kContinuation, decoration, value);
        }
        return vb::Trim(value);
      }
      case FieldCalledFrom:
        value = DropLeadingDecoration(vb::Replace(vb::Replace(s, label, ""), "'", ""));
        break;
      case FieldHistory: value = DropLeadingDecoration(DropLeadingDecoration(vb::Replace(s, label, ""))); break;
      default: break;
    }
    AppendContinuations(module, f, kContinuation, "'" + HeaderCommentCharacter() + kContinuation, value);
    return vb::Trim(value);
  });
}

std::string CountersText(const StatsCounters& c) {
  const std::pair<const char*, long> fields[] = {
      {"lngFormCount", c.lngFormCount},
      {"lngStandModuleCount", c.lngStandModuleCount},
      {"lngClassModuleCount", c.lngClassModuleCount},
      {"lngUserControlCount", c.lngUserControlCount},
      {"lngPropPageCount", c.lngPropPageCount},
      {"lngProcCount", c.lngProcCount},
      {"lngConstsCount", c.lngConstsCount},
      {"lngEventsCount", c.lngEventsCount},
      {"lngPropsCount", c.lngPropsCount},
      {"lngModuleVariableCount", c.lngModuleVariableCount},
      {"lngDeclarationLines", c.lngDeclarationLines},
      {"lngCodeLines", c.lngCodeLines},
      {"lngBlankLines", c.lngBlankLines},
      {"lngCommentLines", c.lngCommentLines},
  };
  std::string text;
  for (const auto& [name, value] : fields) text += std::string(name) + " - " + std::to_string(value);
  return text;
}

}  // namespace

// ---- Enumerations and types ----------------------------------------------------------------

std::string GetEnumName(std::string_view line) {
  return Documented("GetEnumName", std::string(), NoDetails(line, line), [&] {
    std::string s = vb::Trim(line);
    if (long p = vb::InStr(s, "=")) return vb::Trim(vb::Left(s, p - 1));
    if (long p = vb::InStr(s, "'")) return vb::Trim(vb::Left(s, p - 1));
    return s;
  });
}

std::string GetEnumValue(std::string_view line) {
  return Documented("GetEnumValue", std::string(), NoDetails(line, line), [&] {
    std::string s = vb::Trim(line);
    if (long p = vb::InStr(s, "=")) return vb::Trim(vb::Mid(s, p + 1));
    if (long p = vb::InStr(s, "'")) return vb::Trim(vb::Mid(s, p));
    return std::string();
  });
}

std::string GetUDTName(std::string_view line) {
  return Documented("GetUDTName", std::string(), NoDetails(line, line), [&] {
    std::string s = vb::Trim(line);
    if (long p = vb::InStr(s, " As ")) return vb::Trim(vb::Left(s, p - 1));
    return s;
  });
}

std::string GetUDTType(std::string_view line) {
  return Documented("GetUDTType", std::string(), NoDetails(line, line), [&] {
    std::string s = vb::Trim(line);
    if (long p = vb::InStr(s, " As ")) return vb::Trim(vb::Mid(s, p + 4));
    return std::string();
  });
}

std::shared_ptr<colEnums> GetEnums(const vbide::CodeModule& module) {
  return Documented(
      "GetEnums", std::shared_ptr<colEnums>(),
      [&] {
        return AutoDocErrorData{"", ModuleText(module), "0", ""};
      },
      [&] {
        static constexpr std::array<BlockTitle, 3> kTitles = {
            {{"Enum ", "Private"}, {"Public Enum ", "Public"}, {"Private Enum ", "Private"}}};
        long erl = 0;
        bool inComment = false;
        return ReadBlocks<colEnums, colMembers>(
            module, kTitles, "End Enum",
            [&inComment](colMembers& members, const std::string& line, const std::vector<std::vector<std::string>>& branch) {
              // A comment line is no member, whatever it holds ("' Old = 1"), nor is a line a
              // comment is continued onto.
              const bool comment = inComment || line.starts_with("'") ||
                                   (vb::IEquals(vb::Left(line, 3), "Rem") && (line.size() == 3 || line[3] == ' ' || line[3] == '\t'));
              inComment = comment && vb::Right(line, 2) == " _";
              if (comment) return;
              std::string name = GetEnumName(line);
              if (vb::Trim(name).empty()) return;
              // A member written in each branch of an #If block is one member: the first one listed,
              // with every place it is written.
              for (const auto& member : members)
                if (vb::IEquals(vb::Trim(Remove_Comments(member->Name, false)), vb::Trim(Remove_Comments(name, false)))) {
                  if (!member->Branches.empty()) {
                    if (branch.empty()) member->Branches.clear();
                    else member->Branches.push_back(branch);
                  }
                  return;
                }
              auto member = members.Add(name, GetEnumValue(line));
              if (!branch.empty()) member->Branches.push_back(branch);
            },
            erl);
      });
}

std::shared_ptr<colUDTs> GetUDTs(const vbide::CodeModule& module) {
  long erl = 1;
  return Documented(
      "GetUDTs", std::shared_ptr<colUDTs>(),
      [&] {
        return AutoDocErrorData{"", ModuleText(module), std::to_string(erl), ""};
      },
      [&] {
        erl = 2;
        static constexpr std::array<BlockTitle, 3> kTitles = {
            {{"Type ", "Private"}, {"Public Type ", "Public"}, {"Private Type ", "Private"}}};
        return ReadBlocks<colUDTs, colUDTMembers>(
            module, kTitles, "End Type",
            [](colUDTMembers& members, const std::string& line, const std::vector<std::vector<std::string>>&) {
              std::string name = GetUDTName(line);
              if (!vb::Trim(name).empty()) members.Add(name, GetUDTType(line));
            },
            erl);
      });
}

// ---- Events and constants ------------------------------------------------------------------

std::shared_ptr<colEvents> GetEvents(const vbide::CodeModule& module) {
  return Documented(
      "GetEvents", std::shared_ptr<colEvents>(),
      [&] {
        return AutoDocErrorData{"", ModuleText(module), "0", ""};
      },
      [&] {
        auto events = std::make_shared<colEvents>();
        // An event declared in each branch of an #If block is one event: its first declaration.
        std::set<std::string> seen;
        for (const vbide::Member& member : module.Members()) {
          if (member.Type() != vbide::vbext_mt_Event || !seen.insert(vb::NameKey(member.Name())).second) continue;
          long line = member.CodeLocation();
          auto parameters = GetEventProcedureParameters(module, member.Name(), line);
          events->Add(member.Name(), member.Scope() == vbide::vbext_Private ? "Private" : "Public", parameters);
        }
        return events;
      });
}

namespace {

// The constant's declaration without its comment. The member's code location is the first line
// of its statement; location 0 means "where the name first occurs as a whole word".
std::string ConstantDeclaration(const vbide::CodeModule& module, const vbide::Member& member, long lngLine) {
  long line = lngLine;
  if (line == 0) {
    long sc = 0, el = 0, ec = 0;
    if (!module.Find(member.Name(), line, sc, el, ec, true, true, false)) vb::Raise(vb::vbErrSubscriptOutOfRange);
  }
  return RemoveComments(StatementAt(module, line), true);
}

}  // namespace

std::string GetConstantsScope(const vbide::CodeModule& module, const vbide::Member& member, long lngLine) {
  return Documented(
      "GetConstantsScope", std::string(),
      [&] {
        return AutoDocErrorData{"", ModuleText(module), "0", "lngLine - " + std::to_string(lngLine)};
      },
      [&] {
        std::string line = vb::Trim(ConstantDeclaration(module, member, lngLine));
        if (line.starts_with("Public")) return std::string("Public");
        if (line.starts_with("Const ") || line.starts_with("Private ")) return std::string("Private");
        return std::string();
      });
}

std::string GetConstantsValue(const vbide::CodeModule& module, const vbide::Member& member, long lngLine) {
  return Documented(
      "GetConstantsValue", std::string(),
      [&] {
        return AutoDocErrorData{"", ModuleText(module), "0", "lngLine - " + std::to_string(lngLine)};
      },
      [&] {
        std::string text = ConstantDeclaration(module, member, lngLine);
        const std::string assignment = member.Name() + " = ";
        if (long p = vb::InStr(text, assignment)) text = vb::Mid(text, p + vb::Len(assignment));
        if (vb::Left(text, 1) != "\"") {
          // One constant of a comma-separated list ends at the comma.
          if (long comma = vb::InStr(text, ",")) return vb::Left(text, comma - 1);
          return vb::Trim(text);
        }
        text = vb::Replace(text, "  ", "");
        text = vb::Replace(text, "\" & \"", "");
        if (long close = vb::InStr(2, text, "\"")) text = vb::Left(text, close);
        if (!vb::Trim(text).empty()) {
          if (vb::Left(text, 1) == "\"") text = vb::Mid(text, 2);
          if (vb::Right(text, 1) == "\"") text = vb::Left(text, vb::Len(text) - 1);
        }
        return text;
      });
}

// ---- Header fields -------------------------------------------------------------------------

std::string GetProceduresAuthor(const vbide::CodeModule& module, std::string_view strName, long lngStartLine) {
  return ReadHeaderField("GetProceduresAuthor", FieldAuthor, module, strName, lngStartLine);
}
std::string GetProceduresDate(const vbide::CodeModule& module, std::string_view strName, long lngStartLine) {
  return ReadHeaderField("GetProceduresDate", FieldDate, module, strName, lngStartLine);
}
std::string GetProceduresDescription(const vbide::CodeModule& module, std::string_view strName, long lngStartLine) {
  return ReadHeaderField("GetProceduresDescription", FieldDescription, module, strName, lngStartLine);
}
std::string GetProceduresNote(const vbide::CodeModule& module, std::string_view strName, long lngStartLine) {
  return ReadHeaderField("GetProceduresNote", FieldNote, module, strName, lngStartLine);
}
std::string GetProceduresCalledFrom(const vbide::CodeModule& module, std::string_view strName, long lngStartLine) {
  return ReadHeaderField("GetProceduresCalledFrom", FieldCalledFrom, module, strName, lngStartLine);
}
std::string GetProceduresHistory(const vbide::CodeModule& module, std::string_view strName, long lngStartLine) {
  return ReadHeaderField("GetProceduresHistory", FieldHistory, module, strName, lngStartLine);
}

long GetPropertyRealStartLine(const vbide::CodeModule& module, std::string_view strName) {
  return Documented(
      "GetPropertyRealStartLine", 0L,
      [&] {
        return AutoDocErrorData{"", ModuleText(module), "0", "strName - " + std::string(strName)};
      },
      [&] {
        // From the IDE's procedure table, so that documenting a module does not search it once
        // per property.
        for (vbide::vbext_ProcKind kind : {vbide::vbext_pk_Get, vbide::vbext_pk_Let, vbide::vbext_pk_Set}) {
          long line = 0;
          if (!vb::Try([&] { line = module.ProcBodyLine(strName, kind); })) return line;
        }
        return 0L;
      });
}

std::string GetProcedureText(const vbide::CodeModule& module, std::string_view strName) {
  return Documented(
      "GetProceduresCodeFromCodeModule", std::string(),
      [&] {
        return AutoDocErrorData{"", ModuleText(module), "0", "strName - " + std::string(strName)};
      },
      [&] {
        // The IDE's lines of the procedure: the comments and directives above its title are its
        // own, and a name defined in two branches of an #If block answers with its first copy.
        const long start = module.ProcStartLine(strName, vbide::vbext_pk_Proc);
        return module.Lines(start, module.ProcCountLines(strName, vbide::vbext_pk_Proc));
      });
}

std::string GetProceduresCodeFromCodeModule(const vbide::CodeModule& module, std::string_view strName) {
  const std::string code = GetProcedureText(module, strName);
  return code.empty() ? code : ProcessStringForHTMLTags(code, true);
}

// ---- Parameter lists -----------------------------------------------------------------------

std::shared_ptr<colParameters> GetProcedureParameters(std::string_view strProcedureCode) {
  return Documented(
      "GetProcedureParameters", std::shared_ptr<colParameters>(),
      [&] {
        return AutoDocErrorData{std::string(strProcedureCode), std::string(strProcedureCode), "0", ""};
      },
      [&] {
        std::vector<std::string> lines = vb::Split(strProcedureCode, kCrLf);
        for (std::string& line : lines) line = vb::Trim(RemoveComments(line, true));

        std::string declaration;
        for (std::size_t i = 0; i < lines.size(); ++i) {
          if (!Are_We_On_Procedure_Header(lines[i], true)) continue;
          // The blank in front of each "_" keeps the words apart.
          for (; i < lines.size() && IsContinued(lines[i]); ++i)
            declaration += vb::Left(lines[i], vb::Len(lines[i]) - 1);
          if (i < lines.size()) declaration += lines[i];
          break;
        }

        auto parameters = std::make_shared<colParameters>();
        AddParameterList(*parameters, declaration);
        return parameters;
      });
}

std::shared_ptr<colParameters> GetEventProcedureParameters(const vbide::CodeModule& module,
                                                           std::string_view strMemberName, long& lngLineNo) {
  long erl = 1;
  const long startLine = lngLineNo;
  return Documented(
      "GetEventProcedureParameters", std::shared_ptr<colParameters>(),
      [&] {
        return AutoDocErrorData{
            "", ModuleText(module), std::to_string(erl),
            "strMemberName - " + std::string(strMemberName) + " lngLineNo - " + std::to_string(startLine)};
      },
      [&] {
        // One logical statement: a trailing comment or a missing parameter list stays within it,
        // and underscores inside names are kept.
        std::string text = vb::Trim(RemoveComments(StatementAt(module, lngLineNo), true));
        erl = 2;
        auto parameters = std::make_shared<colParameters>();
        const long open = vb::InStr(text, "(");
        if (open == 0) return parameters;
        std::string list = vb::Mid(text, open + 1);
        if (long close = vb::InStrRev(list, ")")) list = vb::Left(list, close - 1);
        if (vb::Trim(list).empty()) return parameters;
        erl = 3;
        for (const std::string& item : vb::Split(list, ",")) {
          const std::vector<std::string> w = Words(vb::Trim(item));
          std::string name, type, passing;
          if (w.size() == 4) {
            passing = w[0];
            name = w[1];
            type = w[3];
          } else if (w.size() == 3) {
            name = w[0];
            type = w[2];
            passing = "ByRef";
          } else if (w.size() == 1) {
            name = w[0];
            passing = "ByRef";
          }
          parameters->Add(name, type, passing, "");
        }
        return parameters;
      });
}

std::string GetProjectType(long lngType) {
  switch (lngType) {
    case 0: return "Standard Exe";
    case 1: return "ActiveX Exe";
    case 2: return "ActiveX Dll";
    case 3: return "ActiveX Control";
    default: return {};
  }
}

std::string GetScopeName(long lngScope) {
  switch (lngScope) {
    case 1: return "Private";
    case 2: return "Public";
    case 3: return "Friend";
    default: return {};
  }
}

// ---- Statistics ----------------------------------------------------------------------------

bool GetModuleStats(const vbide::VBComponent& component, StatsCounters& c) {
  return Documented(
      "GetModuleStats", true,
      [&] {
        return AutoDocErrorData{"", "", "0", CountersText(c)};
      },
      [&] {
        switch (component.Type()) {
          case vbide::vbext_ct_StdModule: ++c.lngStandModuleCount; break;
          case vbide::vbext_ct_ClassModule: ++c.lngClassModuleCount; break;
          case vbide::vbext_ct_VBForm:
          case vbide::vbext_ct_VBMDIForm: ++c.lngFormCount; break;
          case vbide::vbext_ct_PropPage: ++c.lngPropPageCount; break;
          case vbide::vbext_ct_UserControl: ++c.lngUserControlCount; break;
          default: break;
        }
        const auto code = component.CodeModule();
        if (!code) return true;
        const vbide::CodeModule& module = *code;
        for (const vbide::Member& member : module.Members()) {
          switch (member.Type()) {
            case vbide::vbext_mt_Method: ++c.lngProcCount; break;
            case vbide::vbext_mt_Property: ++c.lngPropsCount; break;
            case vbide::vbext_mt_Variable: ++c.lngModuleVariableCount; break;
            case vbide::vbext_mt_Event: ++c.lngEventsCount; break;
            case vbide::vbext_mt_Const: ++c.lngConstsCount; break;
          }
        }
        const long n = module.CountOfLines();
        const long d = module.CountOfDeclarationLines();
        c.lngDeclarationLines += d;
        c.lngCodeLines += n - d;
        long blank = 0, comment = 0;
        for (long i = 1; i <= n; ++i) {
          std::string line = vb::Trim(module.Line(i));
          // A Rem comment and code with a trailing comment are neither.
          if (line.empty())
            ++blank;
          else if (line[0] == '\'')
            ++comment;
        }
        c.lngBlankLines += blank;
        c.lngCommentLines += comment;
        return true;
      });
}

void GetProjectStats(const vbide::VBProject& project, bool blnTotalsOnly, StatsCounters& c, vb::ListView* lvwStats) {
  Documented(
      "GetProjectStats", 0,
      [&] {
        return AutoDocErrorData{"", "", "0", CountersText(c)};
      },
      [&] {
        c = StatsCounters{};
        // The nine per-row counters, in list-view order; each row takes them and starts them anew.
        long* const rowCounters[] = {&c.lngCodeLines,           &c.lngBlankLines,  &c.lngDeclarationLines,
                                     &c.lngCommentLines,        &c.lngProcCount,   &c.lngPropsCount,
                                     &c.lngModuleVariableCount, &c.lngConstsCount, &c.lngEventsCount};
        long totals[9] = {};
        for (const auto& component : project.VBComponents()) {
          const long type = component->Type();
          const std::string kindName = Get_Component_Type_Name(type);
          if (!SuitableComponentWithCode(type) || vb::Trim(kindName).empty()) continue;
          GetModuleStats(*component, c);
          if (blnTotalsOnly) continue;
          if (!lvwStats) vb::Raise(vb::vbErrObjectNotSet);
          vb::ListItem& row = lvwStats->ListItems().Add(0, "", component->Name());
          row.SubItems(1, kindName);
          for (int i = 0; i < 9; ++i) {
            row.SubItems(i + 2, std::to_string(*rowCounters[i]));
            totals[i] += *rowCounters[i];
            *rowCounters[i] = 0;
          }
        }
        if (blnTotalsOnly) return 0;
        lvwStats->SortKey(1);
        lvwStats->SortOrder(vb::lvwAscending);
        lvwStats->Sorted(true);
        lvwStats->Sorted(false);
        vb::ListItem& total = lvwStats->ListItems().Add(0, "", "Totals");
        for (int i = 0; i < 9; ++i) total.SubItems(i + 2, std::to_string(totals[i]));
        return 0;
      });
}

}  // namespace qv
