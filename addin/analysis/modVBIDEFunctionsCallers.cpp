#include "analysis/modVBIDEFunctionsCallers.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "analysis/CallerStatements.h"
#include "analysis/frmCancelSearch.h"
#include "codemodel/CodeReader.h"
#include "codemodel/Declarations.h"
#include "analysis/frmReport.h"
#include "codemodel/modCodeMaintainanceSplitting.h"
#include "codemodel/modDeclarations.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "vbide/VBComponent.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/edge/App.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/PageText.h"
#include "vbrt/text/Text.h"

namespace qv {

bool gblnCancelCallers = false;
double gstrCallerSearchStart = 0;
std::string gstrCancelWindowDelay = "0";
bool gblnCancelWindowShown = false;
bool gblnCallerScanFailed = false;

namespace {

constexpr std::string_view kModule = "modVBIDEFunctions";

CallerIndex* gIndex = nullptr;

// The IDE search's notion of a word character (a whole-word hit has none on either side), asked
// of a character's first byte: every double-byte character is one.
bool IsWordChar(char c) { return vb::IsNameChar(c); }

// Whether a word character stands right before `at`: a match that starts inside a double-byte
// character, or after one whose second byte is no name character ("\" of 表), is no whole word.
bool WordCharBefore(std::string_view text, std::size_t at) { return vb::NameStart(text, at) < at; }

// The last word of the text searched for: every whole-word hit of the text holds it as a word of
// its own ("frmMain.Calc" -> "Calc").
std::string_view LastWord(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && !WordCharBefore(text, end)) end = vb::CharStartOf(text, end - 1);
  const std::size_t begin = vb::NameStart(text, end);
  return text.substr(begin, end - begin);
}

// Whether a text of the page in force (which `canonical`: spells some words more than one way)
// holds any of the page's own letters: its hits are then found canonically (khách with á whole is
// khách written a and an acute). The page is asked once a pass, not once a word.
bool SpelledManyWays(bool canonical, std::string_view text) { return canonical && vb::HasHighBytes(text); }

// The word as the index numbers it: its bytes, or where it can be spelled more than one way, what
// every spelling of it shares, case kept (the scan matches case). `key` holds that spelling.
std::string_view IndexWord(bool canonical, std::string_view word, std::string& key) {
  if (!SpelledManyWays(canonical, word)) return word;
  key = vb::MatchCaseKey(word);
  return key;
}

// Once the run has taken longer than the delay, the cancel window comes up again, once.
void BringUpCancelWindow() {
  if (gblnCancelWindowShown) return;
  // The delay is read as a number again only when its text changes: this is asked at every hit.
  static std::string delayText;
  static std::optional<double> delay;
  const double seconds = std::floor((static_cast<double>(vb::TickCount()) - gstrCallerSearchStart) / 1000.0);
  if (!delay || delayText != gstrCancelWindowDelay) {
    delay = vb::CDbl(gstrCancelWindowDelay);
    delayText = gstrCancelWindowDelay;
  }
  if (!(seconds > *delay)) return;
  frmCancelSearch& window = vb::FormInstance<frmCancelSearch>();
  window.Show(vb::vbModeless);
  window.Refresh();
  vb::DoEvents();
  gblnCancelWindowShown = true;
}

struct ScanArguments {
  const std::string& Find;
  std::string_view Name;  // the last word of Find: the procedure's name
  bool ObjectType;
  const std::string& ModuleName;
  bool PlainCallRule;
  bool ModuleDeclarations;
  const std::string& TargetProject;
  const std::string& TargetModule;
  bool OtherProject;
};

// The type names the target's class: "clsJob", or "Project1.clsJob" with the target's project.
bool IsTargetClass(std::string_view type, const ScanArguments& a) { return TypeNames(type, a.ModuleName, a.TargetProject); }

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (vb::IEquals(word, w)) return true;
  return false;
}

// The properties the extender of a control on a form or user control has of its own.
bool IsExtenderProperty(std::string_view name) {
  return IsOneOf(name, {"Name", "Left", "Top", "Width", "Height", "Visible", "Tag", "Index", "Parent", "Container",
                        "TabIndex", "TabStop", "ToolTipText", "HelpContextID", "WhatsThisHelpID", "DragIcon",
                        "DragMode", "Cancel", "Default"});
}

// The word that ends right before `at` (blanks passed over).
std::string_view WordBefore(std::string_view code, std::size_t at) {
  std::size_t end = at;
  while (end > 0 && code[end - 1] == ' ') --end;
  const std::size_t begin = vb::NameStart(code, end);
  return code.substr(begin, end - begin);
}

// Whether the text searched for, found at `at` of the hit's logical line (the name at `name`),
// is a call of the target there.
bool IsCallAt(CallerStatements& statements, const CallerStatements::Statement& statement, std::size_t at,
              std::size_t name, std::size_t end, long line, long column, const ScanArguments& a, bool ownModule) {
  if (statements.IsNoUse(statement, at, line)) return false;
  const std::string_view code = statement.text;
  // A named argument ("Open Target:=1"), a label jumped to and an event raised are no calls.
  if (code.substr(end, 2) == ":=") return false;
  if (IsOneOf(WordBefore(code, at), {"GoTo", "GoSub", "RaiseEvent"})) return false;
  const bool qualified = at != name;
  if (qualified) return at == 0 || (code[at - 1] != '.' && code[at - 1] != '!');

  if (name > 0 && (code[name - 1] == '.' || code[name - 1] == '!')) {
    // A member of an object: a method of the target's class through an object of that type.
    if (!a.ObjectType) return false;
    const MemberBinding& binding = statements.Binding(ownModule || a.ModuleDeclarations);
    const std::optional<MemberBinding::Object> object = binding.ObjectOf(code, name, line, column);
    // The object as written, a With block's object in front of a bare period.
    const auto whole = [&] {
      return object->throughWith ? binding.With().ObjectAt(line, column).value_or("") + object->written
                                 : object->written;
    };
    // A global class's member through the name of the library that holds it ("Lib.Go").
    if (a.OtherProject && !a.PlainCallRule && object && !object->throughWith &&
        vb::IEquals(object->written, a.TargetProject))
      return true;
    if (object && !object->type.empty()) {
      // A container answers its extender's own properties before a user control's member of that name.
      if (IsExtenderProperty(a.Name) && statements.IsControl(whole())) return false;
      return IsTargetClass(object->type, a);
    }
    // An object whose type is not known here: in the class's own module, as its own, unless it
    // is a member of something known to be of another type, or of a name the project does not
    // give (a library's, "VBA.Format", or the control's built-in "UserControl", also as the object
    // of a With block).
    if (!ownModule) return false;
    if (object) {
      const std::string written = whole();
      const std::string_view head = std::string_view(written).substr(0, vb::NameEnd(written, 0));
      if (!head.empty() && !statements.ProjectGives(line, head)) return false;
    }
    return !object || object->headType.empty() || IsTargetClass(object->headType, a);
  }
  // The plain name: what the procedure or, in another module, the module declares, is its own.
  if (statements.ProcedureDeclares(line, a.Name)) return false;
  if (!ownModule && statements.ModuleDeclares(a.Name)) return false;
  // In a project that references the target's, the project's own public names come first.
  if (a.OtherProject && statements.ProjectDeclares(a.Name)) return false;
  return !(a.ObjectType && a.PlainCallRule) || ownModule;
}

// Whether the hit line calls the target: any of its occurrences of the text searched for.
bool IsCaller(vbide::CodeModule& cm, long line, const ScanArguments& a, CallerStatements& statements) {
  const std::string componentName = cm.Parent() ? cm.Parent()->Name() : cm.Name();
  // A module of another project may bear the target module's name: it is another module.
  const bool ownModule = !a.OtherProject && componentName == a.TargetModule;
  vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
  // The target's own body; a procedure of its name elsewhere calls like any other.
  if (ownModule && vb::IEquals(cm.ProcOfLine(line, kind), a.Name)) return false;
  const CallerStatements::Statement& statement = statements.StatementAt(line);
  const std::size_t index = static_cast<std::size_t>(line - statement.first);
  if (index >= statement.starts.size()) return false;
  const std::size_t from = statement.starts[index];
  const std::size_t to = index + 1 < statement.starts.size() ? statement.starts[index + 1] : statement.text.size();
  const std::string_view code = statement.text;
  if (const bool canonical = vb::HasCanonicalSpellings();
      SpelledManyWays(canonical, code) || SpelledManyWays(canonical, a.Find)) {
    // Any spelling of the text searched for; the name is its last word, however long it is here.
    for (auto hit = vb::FindCanonical(code, a.Find, from, code.size(), vb::CaseRule::AsIs, true); hit && hit->start < to;
         hit = vb::FindCanonical(code, a.Find, hit->end, code.size(), vb::CaseRule::AsIs, true)) {
      const std::size_t name = vb::NameStart(code, hit->end);
      if (IsCallAt(statements, statement, hit->start, name, hit->end, line, static_cast<long>(name - from) + 1, a,
                   ownModule))
        return true;
    }
    return false;
  }
  const std::size_t nameOffset = a.Find.size() - a.Name.size();
  for (std::size_t at = code.find(a.Find, from); at != std::string_view::npos && at < to;
       at = code.find(a.Find, at + 1)) {
    const std::size_t stop = at + a.Find.size();
    if (WordCharBefore(code, at) || (stop < code.size() && IsWordChar(code[stop]))) continue;
    if (IsCallAt(statements, statement, at, at + nameOffset, stop, line, static_cast<long>(at + nameOffset - from) + 1,
                 a, ownModule))
      return true;
  }
  return false;
}

}  // namespace

// ---- the index ---------------------------------------------------------------------------------

// The lines holding the word as a whole word, searched without an index.
std::vector<long> LinesHolding(const vbide::CodeModule& cm, std::string_view word) {
  std::vector<long> lines;
  if (word.empty()) return lines;
  const long count = cm.CountOfLines();
  // A page with marks spells some words more than one way: a line with any of its own letters, or
  // any line for such a word, is searched for every spelling of it.
  const bool canonical = vb::HasCanonicalSpellings(), wordSpelledManyWays = SpelledManyWays(canonical, word);
  for (long line = 1; line <= count; ++line) {
    const std::string_view text = cm.Line(line);
    if (wordSpelledManyWays || SpelledManyWays(canonical, text)) {
      if (vb::FindCanonical(text, word, 0, text.size(), vb::CaseRule::AsIs, true)) lines.push_back(line);
      continue;
    }
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
      const std::size_t end = at + word.size();
      if (!WordCharBefore(text, at) && (end == text.size() || !IsWordChar(text[end]))) {
        lines.push_back(line);
        break;
      }
    }
  }
  return lines;
}

void CallerIndex::Index(const vbide::CodeModule& cm, ModuleWords& module) {
  module.Indexed = true;
  // First the module's words in the order they first appear, each with the lines that hold it
  // (once a line) in a count; then the lines laid out word by word.
  const std::uint64_t read = ++reads_;
  std::vector<std::uint32_t> firstSeen;           // word numbers, by place
  std::vector<std::uint32_t> counts;              // lines a word holds, by place
  std::vector<std::uint32_t> lastLine;            // the last line counted, by place
  std::vector<std::pair<std::uint32_t, std::uint32_t>> hits;  // (place, line), in line order
  const long count = cm.CountOfLines();
  std::string key;
  const bool canonical = vb::HasCanonicalSpellings();
  for (long line = 1; line <= count; ++line) {
    const std::string_view text = cm.Line(line);
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
      if (!IsWordChar(text[i])) {
        ++i;
        continue;
      }
      const std::size_t end = vb::NameEnd(text, i);
      const std::string_view w = IndexWord(canonical, text.substr(i, end - i), key);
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

CallerIndex::LineList CallerIndex::Lines(const vbide::CodeModule& cm, std::string_view name) {
  std::string key;
  const std::string_view word = IndexWord(vb::HasCanonicalSpellings(), name, key);
  std::shared_ptr<ModuleWords>& module = modules_[&cm];
  if (!module || module->Revision != cm.Revision()) {
    module = std::make_shared<ModuleWords>();
    module->Revision = cm.Revision();
  }
  if (!module->Indexed) {
    if (module->FirstWord.empty()) {
      module->FirstWord = word;
      for (long line : LinesHolding(cm, name)) module->FirstLines.push_back(static_cast<std::uint32_t>(line));
    }
    if (module->FirstWord == word)
      return LineList(module, module->FirstLines.data(), module->FirstLines.data() + module->FirstLines.size());
    auto indexed = std::make_shared<ModuleWords>();
    indexed->Revision = module->Revision;
    Index(cm, *indexed);
    module = std::move(indexed);
  }
  auto number = numbers_.find(word);
  if (number == numbers_.end()) return {};
  auto w = std::lower_bound(module->Words.begin(), module->Words.end(), number->second,
                            [](const auto& entry, std::uint32_t n) { return entry.first < n; });
  if (w == module->Words.end() || w->first != number->second) return {};
  const std::uint32_t end =
      w + 1 == module->Words.end() ? static_cast<std::uint32_t>(module->Lines.size()) : (w + 1)->second;
  return LineList(module, module->Lines.data() + w->second, module->Lines.data() + end);
}

CallerIndex::ModuleStatements& CallerIndex::Kept(vbide::CodeModule& cm) {
  ModuleStatements& kept = statements_[&cm];
  std::weak_ptr<const vbide::CodeModule> owner = cm.weak_from_this();
  if (!kept.statements || kept.module.owner_before(owner) || owner.owner_before(kept.module)) {
    kept = ModuleStatements{};
    kept.module = std::move(owner);
    kept.statements = std::make_unique<CallerStatements>(cm);
  }
  return kept;
}

CallerStatements& CallerIndex::Statements(vbide::CodeModule& cm) { return *Kept(cm).statements; }

const vbide::Members& CallerIndex::Members(vbide::CodeModule& cm) {
  ModuleStatements& kept = Kept(cm);
  if (!kept.members || kept.membersAt != cm.Revision()) {
    kept.members = cm.Members();
    kept.membersAt = cm.Revision();
  }
  return *kept.members;
}

CallerIndexRun::CallerIndexRun(bool oneLookup) {
  if (!gIndex) {
    own_ = std::make_unique<CallerIndex>(!oneLookup);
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
                 bool blnModuleDeclarations, const std::string& targetProject, const std::string& targetModule,
                 frmReport* report, bool otherProject) {
  bool reported = false;
  bool result = false;
  const bool completed = vb::Guard(kModule, "FindCallers", false, [&] {
    const ScanArguments args{strFind,          LastWord(strFind),     blnObjectType, strModuleName,
                             blnPlainCallRule, blnModuleDeclarations, targetProject, targetModule,
                             otherProject};
    CallerIndex* index = CurrentCallerIndex();
    if (index) index->Names().NewScan();
    // Under a run of many lookups the module's statements are read once for all of them; one
    // lookup's go with the module's scan.
    std::optional<CallerStatements> own;
    CallerStatements& statements =
        index && index->KeepsStatements() ? index->Statements(objCodeModule) : own.emplace(objCodeModule);
    // Every row of the module shows the same project and module.
    std::optional<std::string> projectName;
    // One hit: true when the scan ends with it (the first caller when not reporting).
    auto hit = [&](long line) {
      BringUpCancelWindow();
      if (!IsCaller(objCodeModule, line, args, statements)) return false;
      if (!blnReport) {
        result = true;
        return true;
      }
      reported = true;
      if (report) {
        vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
        if (!projectName) projectName = objProject.Name();
        report->Add_ListMyCallers_Item(*projectName, objCodeModule.Name(), objCodeModule.ProcOfLine(line, kind),
                                       std::to_string(line));
      }
      return false;
    };
    if (index) {
      for (const long line : index->Lines(objCodeModule, args.Name)) {
        PumpCancelWindow();
        if (gblnCancelCallers) {
          result = reported;
          return true;
        }
        if (hit(line)) return true;
      }
      return true;
    }
    // Without an index: from the line after the previous hit to the module's end.
    const long count = objCodeModule.CountOfLines();
    for (long next = 1; next <= count;) {
      PumpCancelWindow();
      if (gblnCancelCallers) {
        result = reported;
        return true;
      }
      long startLine = next, startColumn = 1, endLine = 0, endColumn = 0;
      if (!objCodeModule.Find(strFind, startLine, startColumn, endLine, endColumn, true, true, false)) break;
      if (hit(startLine)) return true;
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
  const bool plain =
      FindCallers(project, *cm, procedure, false, module, all, false, false, project.Name(), module, report);
  if ((plain && !all) || component.Type() != vbide::vbext_ct_StdModule || gblnCancelCallers) return plain;
  PumpCancelWindow();
  return FindCallers(project, *cm, module + "." + procedure, false, module, all, false, false, project.Name(), module,
                     report) ||
         plain;
}

}  // namespace qv
