#include "analysis/modVBIDEFunctionsCallers.h"

#include <algorithm>
#include <cmath>

#include "analysis/CallerStatements.h"
#include "analysis/frmCancelSearch.h"
#include "codemodel/CodeReader.h"
#include "analysis/frmReport.h"
#include "codemodel/modCodeMaintainance.h"
#include "codemodel/modDeclarations.h"
#include "codemodel/modGeneral.h"
#include "codemodel/modVBIDEFunctions.h"
#include "vbide/VBComponent.h"
#include "vbrt/App.h"
#include "vbrt/Clock.h"
#include "vbrt/Conversions.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/Strings.h"
#include "vbrt/Text.h"

namespace qv {

bool gblnCancelCallers = false;
double gstrCallerSearchStart = 0;
std::string gstrCancelWindowDelay = "0";
bool gblnCancelWindowShown = false;
bool gblnCallerScanFailed = false;

namespace {

constexpr std::string_view kModule = "modVBIDEFunctions";

CallerIndex* gIndex = nullptr;

// The IDE search's notion of a word character (a whole-word hit has none on either side).
bool IsWordChar(char c) { return vb::IsNameChar(c); }

bool IsSeparator(char c) { return c == ' ' || c == '(' || c == ','; }

bool Holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The last word of the text searched for: every whole-word hit of the text holds it as a word of
// its own ("frmMain.Calc" -> "Calc").
std::string_view LastWord(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && !IsWordChar(text[end - 1])) --end;
  std::size_t begin = end;
  while (begin > 0 && IsWordChar(text[begin - 1])) --begin;
  return text.substr(begin, end - begin);
}

// Between two searches the cancel window is repainted and its Cancel button gets its chance.
void Pump() {
  if (vb::Form* window = vb::Forms().DefaultInstance(typeid(frmCancelSearch))) window->Refresh();
  vb::DoEvents();
}

// Once the run has taken longer than the delay, the cancel window comes up again, once.
void BringUpCancelWindow() {
  if (gblnCancelWindowShown) return;
  const double seconds = std::floor((vb::NowSerial() - gstrCallerSearchStart) * 86400.0 + 1e-6);
  if (!(seconds > vb::CDbl(gstrCancelWindowDelay))) return;
  frmCancelSearch& window = vb::FormInstance<frmCancelSearch>();
  window.Show(vb::vbModeless);
  window.Refresh();
  vb::DoEvents();
  gblnCancelWindowShown = true;
}

// The declarations a hit can reach: the Dim lines of its procedure, then the module's own
// declarations when the caller passes them. Failures leave what was gathered.
std::shared_ptr<colDeclarations> DeclarationsInReach(vbide::CodeModule& cm, long line,
                                                     const std::shared_ptr<colDeclarations>& moduleDeclarations,
                                                     const std::string& targetProject) {
  auto declarations = std::make_shared<colDeclarations>();
  vb::Try([&] {
    if (cm.CountOfDeclarationLines() < line) {
      vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
      const std::string procedure = cm.ProcOfLine(line, kind);
      const long first = cm.ProcStartLine(procedure, vbide::vbext_pk_Proc);
      auto found = Get_Procedure_Declarations(targetProject, cm, first,
                                              first + cm.ProcCountLines(procedure, vbide::vbext_pk_Proc));
      if (found) declarations = found;
    }
  });
  vb::Try([&] {
    if (!moduleDeclarations) return;
    for (const auto& d : *moduleDeclarations)
      declarations->Add(d->Original_Name(), d->Updated_Name(), d->Original_Prefix(), d->Updated_Prefix(),
                        d->Variable_Type(), d->Scope(), d->Project(), d->Class(), d->Just_Original_Prefix());
  });
  return declarations;
}

// The object a hit is reached through: the word before the first period of the statement's
// target ("" when there is no period).
std::string ObjectText(vbide::CodeModule& cm, long line, const std::string& clean) {
  std::string text = clean;
  if (const std::size_t at = text.find(" ."); at != std::string::npos) text = text.substr(at);
  std::string object;
  if (Starts_With_Dot(text)) object = vb::Trim(FindWithVariable(cm, line) + vb::Trim(text));
  else object = vb::Trim(text);
  if (const std::size_t at = object.find(" = "); at != std::string::npos) object = vb::Trim(object.substr(at + 3));
  object = Remove_LineNumber_From_Line(object);
  const std::size_t dot = object.find('.');
  if (dot == std::string::npos) return {};
  std::string before = vb::Trim(object.substr(0, dot));
  if (const std::size_t blank = before.rfind(' '); blank != std::string::npos) before = before.substr(blank + 1);
  return before;
}

struct ScanArguments {
  const std::string& Find;
  bool ObjectType;
  const std::string& ModuleName;
  bool PlainCallRule;
  const std::shared_ptr<colDeclarations>& ModuleDeclarations;
  const std::string& TargetProject;
};

// The object is a variable the hit's procedure or module declares with a type other than the
// target's class (a user-defined type, another class): its member of that name is no call.
bool DeclaredAsAnotherType(CallerStatements& statements, long line, const std::string& object,
                           const std::string& className) {
  const std::string name = vb::UCase(object.substr(0, object.find('(')));
  const DeclaredNames& locals = statements.ProcedureNames(line);
  auto found = locals.find(name);
  if (found == locals.end()) {
    const DeclaredNames& module = statements.ModuleNames();
    found = module.find(name);
    if (found == module.end()) return false;
  }
  const std::string& type = found->second;
  const std::string last = type.substr(type.rfind('.') == std::string::npos ? 0 : type.rfind('.') + 1);
  return !type.empty() && !vb::IEquals(last, className) && !vb::IEquals(type, "Object") &&
         !vb::IEquals(type, "Variant");
}

// The variable in front of the period before the hit at (line, column): the word before it, an
// array element's parentheses passed over, or the object of the With block when the period opens
// the expression.
std::string ObjectBeforeDot(vbide::CodeModule& cm, long line, long column) {
  const std::string& text = cm.Line(line);
  std::size_t end = static_cast<std::size_t>(column - 2);
  if (end > 0 && text[end - 1] == ')') {
    int depth = 0;
    while (end > 0) {
      const char c = text[--end];
      if (c == ')') ++depth;
      if (c == '(' && --depth == 0) break;
    }
  }
  std::size_t begin = end;
  while (begin > 0 && vb::IsNameChar(text[begin - 1])) --begin;
  if (begin < end) return text.substr(begin, end - begin);
  const std::string with = vb::Trim(FindWithVariable(cm, line));
  return with.substr(0, std::min(with.find('('), with.find('.')));
}

// Whether the hit of the name at (line, column) is a call of the target.
bool IsCaller(vbide::CodeModule& cm, long line, long column, const ScanArguments& a,
              CallerStatements& statements) {
  vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
  // The procedure's own lines, whether the name is written plain or qualified ("modA.Go").
  if (cm.ProcOfLine(line, kind) == LastWord(a.Find)) return false;
  const std::string clean = Remove_LineNumber_From_Line(cm.Line(line));
  if (!Holds(std::string_view(clean).substr(0, CommentStart(clean)), a.Find) || Is_Dim_Line(clean)) return false;
  // A declaration of the name (a Type member, a parameter, a variable, a constant) calls nothing,
  // and the text after Rem is a comment.
  if (statements.IsDeclarationOrComment(line, column)) return false;
  // Inside a procedure that declares the name as a parameter or local, the plain name is that.
  const std::string& physical = cm.Line(line);
  const bool throughObject = column > 1 && static_cast<std::size_t>(column - 2) < physical.size() &&
                             physical[static_cast<std::size_t>(column - 2)] == '.';
  if (!throughObject && a.Find.find('.') == std::string::npos &&
      statements.ProcedureNames(line).count(vb::UCase(a.Find)) > 0)
    return false;

  std::string object;
  std::shared_ptr<colDeclarations> declarations;
  if (a.ObjectType) {
    declarations = DeclarationsInReach(cm, line, a.ModuleDeclarations, a.TargetProject);
    object = ObjectText(cm, line, clean);
  }
  const std::string componentName = cm.Parent() ? cm.Parent()->Name() : cm.Name();
  bool caller;
  if (!object.empty()) {
    caller = TypesMatch(a.TargetProject, a.ModuleName, object, declarations) || componentName == a.ModuleName;
  } else if (a.PlainCallRule) {
    caller = !a.ObjectType || componentName == a.ModuleName;
  } else {
    caller = true;
  }
  // In the target's own module a member of a variable of another type (a field of a user-defined
  // type, also through With) has the name only.
  if (caller && throughObject && a.ObjectType && componentName == a.ModuleName &&
      DeclaredAsAnotherType(statements, line, ObjectBeforeDot(cm, line, column), a.ModuleName))
    return false;
  return caller && SeparatorsAllowCall(clean, a.Find, a.ObjectType, column);
}

}  // namespace

// ---- the index ---------------------------------------------------------------------------------

// The lines holding the word as a whole word, searched without an index.
std::vector<long> LinesHolding(const vbide::CodeModule& cm, std::string_view word) {
  std::vector<long> lines;
  if (word.empty()) return lines;
  const long count = cm.CountOfLines();
  for (long line = 1; line <= count; ++line) {
    const std::string_view text = cm.Line(line);
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
      const std::size_t end = at + word.size();
      if ((at == 0 || !IsWordChar(text[at - 1])) && (end == text.size() || !IsWordChar(text[end]))) {
        lines.push_back(line);
        break;
      }
    }
  }
  return lines;
}

void CallerIndex::Index(const vbide::CodeModule& cm, ModuleWords& module) {
  module.Indexed = true;
  module.FirstWord.clear();
  module.FirstLines = {};
  // First the module's words in the order they first appear, each with the lines that hold it
  // (once a line) in a count; then the lines laid out word by word.
  const std::uint64_t read = ++reads_;
  std::vector<std::uint32_t> firstSeen;           // word numbers, by place
  std::vector<std::uint32_t> counts;              // lines a word holds, by place
  std::vector<std::uint32_t> lastLine;            // the last line counted, by place
  std::vector<std::pair<std::uint32_t, std::uint32_t>> hits;  // (place, line), in line order
  const long count = cm.CountOfLines();
  for (long line = 1; line <= count; ++line) {
    const std::string& text = cm.Line(line);
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
      if (!IsWordChar(text[i])) {
        ++i;
        continue;
      }
      std::size_t end = i + 1;
      while (end < size && IsWordChar(text[end])) ++end;
      const std::string_view w(text.data() + i, end - i);
      i = end;
      auto found = numbers_.find(w);
      if (found == numbers_.end()) {
        found = numbers_.emplace(std::string(w), static_cast<std::uint32_t>(numbers_.size())).first;
        seen_.emplace_back(0, 0);
      }
      auto& [when, place] = seen_[found->second];
      if (when != read) {
        when = read;
        place = static_cast<std::uint32_t>(firstSeen.size());
        firstSeen.push_back(found->second);
        counts.push_back(0);
        lastLine.push_back(0);
      }
      const auto l = static_cast<std::uint32_t>(line);
      if (lastLine[place] == l) continue;
      lastLine[place] = l;
      ++counts[place];
      hits.emplace_back(place, l);
    }
  }
  std::vector<std::uint32_t> order(firstSeen.size());
  for (std::uint32_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](auto a, auto b) { return firstSeen[a] < firstSeen[b]; });
  module.Words.assign(order.size(), {});
  std::vector<std::uint32_t>& start = lastLine;  // reused: where each place's lines go
  std::uint32_t at = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    module.Words[k] = {firstSeen[order[k]], at};
    start[order[k]] = at;
    at += counts[order[k]];
  }
  module.Lines.assign(hits.size(), 0);
  for (const auto& [place, line] : hits) module.Lines[start[place]++] = line;
}

std::vector<long> CallerIndex::Lines(const vbide::CodeModule& cm, std::string_view word) {
  auto [it, added] = modules_.try_emplace(&cm);
  ModuleWords& module = it->second;
  if (added || module.Revision != cm.Revision()) {
    module = ModuleWords{};
    module.Revision = cm.Revision();
  }
  if (!module.Indexed) {
    if (module.FirstWord.empty()) {
      module.FirstWord = word;
      module.FirstLines = LinesHolding(cm, word);
    }
    if (module.FirstWord == word) return module.FirstLines;
    Index(cm, module);
  }
  auto number = numbers_.find(word);
  if (number == numbers_.end()) return {};
  auto w = std::lower_bound(module.Words.begin(), module.Words.end(), number->second,
                            [](const auto& entry, std::uint32_t n) { return entry.first < n; });
  if (w == module.Words.end() || w->first != number->second) return {};
  const std::uint32_t end =
      w + 1 == module.Words.end() ? static_cast<std::uint32_t>(module.Lines.size()) : (w + 1)->second;
  return std::vector<long>(module.Lines.begin() + w->second, module.Lines.begin() + end);
}

CallerIndexRun::CallerIndexRun() {
  if (!gIndex) {
    own_ = std::make_unique<CallerIndex>();
    gIndex = own_.get();
  }
}

CallerIndexRun::~CallerIndexRun() {
  if (own_ && gIndex == own_.get()) gIndex = nullptr;
}

CallerIndex* CurrentCallerIndex() { return gIndex; }

// ---- the scan ----------------------------------------------------------------------------------

bool FindCallers(vbide::VBProject& objProject, vbide::CodeModule& objCodeModule, const std::string& strFind,
                 bool blnObjectType, const std::string& strModuleName, bool blnReport, bool blnPlainCallRule,
                 const std::shared_ptr<colDeclarations>& colModuleDeclarations, const std::string& targetProject,
                 frmReport* report) {
  bool reported = false;
  bool result = false;
  const bool completed = vb::Guard(kModule, "FindCallers", false, [&] {
    const ScanArguments args{strFind, blnObjectType, strModuleName, blnPlainCallRule, colModuleDeclarations,
                             targetProject};
    CallerStatements statements(objCodeModule);
    // One hit: true when the scan ends with it (the first caller when not reporting).
    auto hit = [&](long line, long column) {
      BringUpCancelWindow();
      if (!IsCaller(objCodeModule, line, column, args, statements)) return false;
      if (!blnReport) {
        result = true;
        return true;
      }
      reported = true;
      if (report) {
        vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
        report->Add_ListMyCallers_Item(objProject.Name(), objCodeModule.Name(), objCodeModule.ProcOfLine(line, kind),
                                       std::to_string(line));
      }
      return false;
    };
    if (CallerIndex* index = CurrentCallerIndex()) {
      // A copy: what runs while the scan lets messages through may change the index.
      const std::vector<long> lines = index->Lines(objCodeModule, LastWord(strFind));
      for (long line : lines) {
        Pump();
        if (gblnCancelCallers) {
          result = reported;
          return true;
        }
        long startLine = line, startColumn = 1, endLine = line, endColumn = 0;
        if (!objCodeModule.Find(strFind, startLine, startColumn, endLine, endColumn, true, true, false)) continue;
        if (hit(line, startColumn)) return true;
      }
      return true;
    }
    // Without an index: from the line after the previous hit to the module's end.
    const long count = objCodeModule.CountOfLines();
    for (long next = 1; next <= count;) {
      Pump();
      if (gblnCancelCallers) {
        result = reported;
        return true;
      }
      long startLine = next, startColumn = 1, endLine = 0, endColumn = 0;
      if (!objCodeModule.Find(strFind, startLine, startColumn, endLine, endColumn, true, true, false)) break;
      if (hit(startLine, startColumn)) return true;
      next = startLine + 1;
    }
    return true;
  });
  if (!completed) {
    gblnCallerScanFailed = true;
    vb::Screen().MousePointer = vb::vbDefault;
    return false;
  }
  return result;
}

bool FindCallersInOwnModule(vbide::VBComponent& component, const std::string& procedure, frmReport* report) {
  auto cm = component.CodeModule();
  vbide::VBProject* own = component.Project();
  if (!cm || !own) return false;
  vbide::VBProject& project = *own;
  const bool all = report != nullptr;
  const std::string& module = component.Name();
  const bool plain = FindCallers(project, *cm, procedure, false, module, all, false, nullptr, project.Name(), report);
  if ((plain && !all) || component.Type() != vbide::vbext_ct_StdModule || gblnCancelCallers) return plain;
  Pump();
  return FindCallers(project, *cm, module + "." + procedure, false, module, all, false, nullptr, project.Name(),
                     report) ||
         plain;
}

std::string FindWithVariable(vbide::CodeModule& cm, long line) {
  return vb::Guard(kModule, "FindWithVariable", std::string(), [&] {
    for (long at = line; at >= 1; --at) {
      const std::string text = vb::Trim(cm.Line(at));
      if (text.rfind("With ", 0) == 0) return Remove_Comments(text.substr(5), false);
    }
    return std::string();
  });
}

bool Starts_With_Dot(std::string_view text) {
  bool dot = false;
  vb::Try([&] { dot = vb::Trim(text).rfind('.', 0) == 0; });
  return dot;
}

bool TypesMatch(const std::string& strProject, const std::string& strClass, const std::string& strObject,
                const std::shared_ptr<colDeclarations>& declarations) {
  return vb::Guard(kModule, "TypesMatch", false, [&] {
    if (!declarations) return false;
    const std::string target = strProject + "." + strClass;
    for (const auto& d : *declarations) {
      if (d->Variable_Type().rfind("New ", 0) == 0) d->Variable_Type(d->Variable_Type().substr(4));
      if (strObject != d->Original_Prefix() + d->Original_Name() || d->Project() != strProject) continue;
      const std::string& type = d->Variable_Type();
      if (type.find('.') == std::string::npos ? target == d->Project() + "." + type : target == type) return true;
    }
    return strObject == strClass;
  });
}

bool SeparatorsAllowCall(std::string_view cleanLine, std::string_view strFind, bool blnObjectType, long hitColumn) {
  const std::string code = RemoveQuotesAndContentsFromString(RemoveComments(cleanLine, false));
  const std::size_t at = code.find(strFind);
  // Only inside string constants: no call.
  if (at == std::string::npos) return false;
  bool caller = true;
  if (!blnObjectType && hitColumn > 1 && at > 0 && !IsSeparator(code[at - 1])) caller = false;
  const bool endsWithName = cleanLine.size() >= strFind.size() &&
                            cleanLine.substr(cleanLine.size() - strFind.size()) == strFind;
  if (!endsWithName) {
    const std::string constantsGone = RemoveQuotesAndContentsFromString(cleanLine);
    const std::size_t first = constantsGone.find(strFind);
    if (first != std::string::npos && first + strFind.size() < constantsGone.size()) {
      const char next = constantsGone[first + strFind.size()];
      if (!IsSeparator(next)) caller = CheckForTypeDeclarationChars(std::string(1, next));
    }
  }
  return caller;
}

}  // namespace qv
