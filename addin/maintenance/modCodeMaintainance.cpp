#include "maintenance/modCodeMaintainance.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "analysis/ListMyCallers.h"
#include "analysis/frmReport.h"
#include "analysis/modVBIDEFunctionsCallers.h"
#include "codemodel/CallersPass.h"
#include "codemodel/CodeReader.h"
#include "codemodel/ProcedureHeader.h"
#include "codemodel/VbLimits.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsLineText.h"
#include "core/modSettings.h"
#include "maintenance/ModuleRewrite.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modCodeMaintenance";
constexpr long kRuleLength = 66;

// A line as the comment test sees it: doubled quotes made single, quoted strings cut out, and a
// comment after code dropped, so that only a comment line keeps an apostrophe.
std::string Renewed(std::string_view line) {
  std::string text = vb::Replace(line, "\"\"", "\"");
  std::string out;
  out.reserve(text.size());
  std::size_t open = std::string::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '"') {
      if (open == std::string::npos) out += text[i];
      continue;
    }
    if (open == std::string::npos) {
      open = i;
    } else {
      open = std::string::npos;
    }
  }
  if (open != std::string::npos) out += text.substr(open);  // an unpaired quote stays with what follows
  return RemoveAnyCommentsAfterCode(out);
}

bool Holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
bool StartsAsComment(std::string_view text) {
  std::string trimmed = vb::LTrim(text);
  return !trimmed.empty() && trimmed[0] == '\'';
}

// Whether the line after this one is comment text: VB reads a comment ending in " _" on over the
// next line, and that line on over the one after it when it ends so too.
bool CarriesComment(std::string_view line, bool commentGoesOnInto) {
  return vbide::code::IsContinued(line) && (commentGoesOnInto || CommentStart(line) < line.size());
}

std::string Repeated(std::string_view text, long count) {
  std::string out;
  for (long i = 0; i < count; ++i) out += text;
  return out;
}

}  // namespace

void ShowFormattingStopped(std::string_view componentName) {
  vb::MsgBox(ReadOnlyMessage(componentName), vb::vbExclamation);
  vb::MsgBox("Code formatting will now stop.", vb::vbExclamation);
}

std::string Num_Of_Tabs(std::string_view line) {
  return vb::Guard(kModule, "Num_Of_Tabs", std::string(), [&] {
    std::size_t blanks = 0;
    while (blanks < line.size() && line[blanks] == ' ') ++blanks;
    return std::string(blanks, ' ');
  });
}

void RenewLines(vbide::CodeModule& cm, std::string& current, std::string& next, std::string& previous, long line) {
  vb::Guard(kModule, "RenewLines", [&] {
    current.clear();
    next.clear();
    previous.clear();
    current = Renewed(cm.Lines(line, 1));
    if (line >= 2) previous = Renewed(cm.Lines(line - 1, 1));
    if (line + 1 <= cm.CountOfLines()) next = Renewed(cm.Lines(line + 1, 1));
  });
}

// The lines are worked out in memory in one forward pass, then written back at once; the rounds
// read and insert exactly as they would on the module itself.
bool Format_Comments(vbide::CodeModule& cm, long startLine, long& endLine) {
  return vb::Guard(kModule, "Format_Comments", false, [&] {
    const std::string character = HeaderCommentCharacter();
    const std::string rule = "'" + Repeated(character, kRuleLength);
    const std::string ruleTest = "'" + Repeated(character, 10);
    vb::DoEvents();
    if (endLine < startLine) return false;

    std::vector<std::string> old;
    const std::string before = startLine >= 2 ? cm.Lines(startLine - 1, 1) : std::string();
    for (long i = startLine; i <= cm.CountOfLines(); ++i) old.emplace_back(cm.Line(i));
    if (old.empty()) return true;

    // The module from startLine on, split at the current line L: `done` holds the lines before
    // it, `ahead` the line itself (at its back) and everything after it, last first.
    std::vector<RewrittenLine> done, ahead;
    done.reserve(old.size() + old.size() / 2);
    for (std::size_t i = old.size(); i-- > 0;) ahead.push_back({old[i], static_cast<long>(i)});
    auto take = [&] {
      RewrittenLine line = std::move(ahead.back());
      ahead.pop_back();
      return line;
    };
    // A comment continued with " _" is one comment: its further lines read as the line it began
    // on (a comment line as an apostrophe, a code line as "_"), with that line's indentation, so
    // no rule or blank line ever parts them from it and no star goes into their text.
    auto readAs = [](std::string_view line) {
      return Num_Of_Tabs(line) + (StartsAsComment(Renewed(line)) ? "'" : "_");
    };
    bool carried = CarriesComment(before, false), carriedBefore = false;
    std::string carriedAs = readAs(before);
    auto push = [&](RewrittenLine line) {
      if (!carried) carriedAs = readAs(line.text);
      carriedBefore = carried;
      carried = CarriesComment(line.text, carried);
      done.push_back(std::move(line));
    };
    auto lineNumber = [&] { return startLine + static_cast<long>(done.size()); };
    std::string c, n, p;
    auto renew = [&] {
      const std::string& current = ahead.back().text;
      c = carried ? carriedAs : Renewed(current);
      n = ahead.size() < 2                         ? std::string()
          : !CarriesComment(current, carried)      ? Renewed(ahead[ahead.size() - 2].text)
          : carried                                ? carriedAs
                                                   : readAs(current);
      p = done.empty() ? Renewed(before) : carriedBefore ? carriedAs : Renewed(done.back().text);
    };

    do {
      renew();
      if (!carried && !Holds(c, "'* ") && Holds(c, "'"))
        ahead.back().text = vb::Replace(ahead.back().text, "' ", "'* ");
      // the first line of a block of comment lines
      if (!carried && StartsAsComment(c) && Holds(n, "'") && !Holds(p, "'") && !Holds(c, ruleTest)) {
        if (!vb::IsBlankText(p)) {
          push({"", -1});
          renew();
        }
        ahead.push_back({Num_Of_Tabs(c) + rule, -1});
      }
      // the last line of a block of two or more
      if (lineNumber() > 1 && Holds(p, "'") && Holds(c, "'") && !Holds(n, "'") && !Holds(c, ruleTest)) {
        RewrittenLine current = take();
        ahead.push_back({Num_Of_Tabs(c) + rule, -1});
        push(std::move(current));
        renew();
        if (!vb::IsBlankText(n)) {
          current = take();
          ahead.push_back({"", -1});
          push(std::move(current));
          renew();
        }
      }
      push(take());
      vb::DoEvents();
    } while (ahead.size() > 1);  // the module's last line is never the current one
    while (!ahead.empty()) push(take());

    // A star more can take a comment past what VB loads: then the module stays as it was.
    std::vector<std::string> written;
    for (const RewrittenLine& line : done)
      if (line.from < 0 || line.text != old[static_cast<std::size_t>(line.from)]) written.push_back(line.text);
    if (const std::string breach = VbLimitBreach(written); !breach.empty()) {
      ShowVbLimitRefusal("Comment formatting in " + cm.Name(), breach);
      return true;
    }
    if (vb::IgnoreErrors({vb::vbErrReadOnlyComponent}, [&] { WriteBackLines(cm, startLine, old, done); })) {
      ShowFormattingStopped(cm.Name());
      return false;
    }
    return true;
  });
}

bool UpdateCalledFrom_CM(vbide::CodeModule& cm) {
  return vb::Guard("modCodeMaintenance", "UpdateCalledFrom_CM", false, [&] {
    auto pane = cm.CodePane();
    long startLine = 0, endLine = 0;
    vb::Column startColumn, endColumn;
    pane->GetSelection(startLine, startColumn, endLine, endColumn);
    vbide::VBComponent* component = cm.Parent();
    vbide::VBProject* project = component ? component->Project() : nullptr;
    if (!project) vb::Raise(vb::vbErrObjectNotSet);

    // Only a procedure whose header holds the field is worth the callers search, the costly part;
    // of a procedure written in more than one #If branch, any copy's header will do.
    const CodeReading reading(cm);
    const std::vector<ProcedureLines>& ranges = reading.Procedures();
    std::unordered_set<std::string> withField;
    const std::string marker = CalledFromMarker();
    for (const ProcedureLines& range : ranges)
      if (range.kind == vbide::vbext_pk_Proc && CalledFromFieldLine(cm, range, marker) != 0)
        withField.insert(vb::NameKey(range.name));
    if (withField.empty()) {
      pane->SetSelection(startLine, startColumn, startLine, startColumn);
      return true;
    }

    // Every such procedure's callers first, while the module is as the index read it.
    struct Procedure {
      std::string Name;
      std::string Callers;
    };
    std::vector<Procedure> procedures;
    CallerIndexRun index;
    // One search to the person: one cancel window for every procedure's lookup.
    CallersPass pass;
    const long declarationLines = cm.CountOfDeclarationLines();
    for (const vbide::Member& member : cm.Members()) {
      if (member.CodeLocation() <= declarationLines || member.Type() != vbide::vbext_mt_Method) continue;
      if (withField.count(vb::NameKey(member.Name())) == 0) continue;
      const long line = GetProcedureRealStartLine(cm, member.CodeLocation(), false);
      pane->SetSelection(line, 1, line, 1);
      // No report: the run was cancelled, or a scan failed and said so. The field keeps what it
      // holds rather than the callers found so far; after a Cancel no further procedure is looked up.
      frmReport* report = ListMyCallers(component, false);
      if (!report) {
        if (gblnCancelCallers) break;
        continue;
      }
      std::string callers = report->CallersRelativeTo(project->Name(), component->Name());
      vb::Unload(*report);
      procedures.push_back({member.Name(), std::move(callers)});
    }

    // Then the headers, the last procedure first, so that no rewrite moves a header still to come;
    // each copy of a procedure written in more than one #If branch has a header of its own.
    std::unordered_map<std::string, const std::string*> callersOf;
    for (const Procedure& p : procedures) callersOf.emplace(vb::NameKey(p.Name), &p.Callers);
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
      if (range->kind != vbide::vbext_pk_Proc) continue;
      const auto found = callersOf.find(vb::NameKey(range->name));
      if (found == callersOf.end()) continue;
      const long line = GetProcedureRealStartLine(cm, range->start, false);
      pane->SetSelection(line, 1, line, 1);
      UpdateCalledFromField(cm, *range, *found->second);
    }
    pane->SetSelection(startLine, startColumn, startLine, startColumn);
    return true;
  });
}

}  // namespace qv
