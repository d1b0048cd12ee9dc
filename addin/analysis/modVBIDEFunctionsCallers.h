// The caller scan: which lines of one code module call a procedure. A hit of the name (whole
// word, match case) is a caller when it lies outside the procedure itself, is code and not a
// declaration, goes through a variable of the target's class where the target lives in an object
// type, and stands between separators.
//
// The hits come from the caller index while a run holds one (CallerIndexRun): the words of every
// module it reads are indexed once, so a run that looks up many procedures stays linear in the
// size of the code. Without a run the module is searched hit by hit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/CallerStatements.h"
#include "vbide/CodeModule.h"
#include "vbide/VBProject.h"

namespace qv {

class frmReport;

// The search state of a List My Callers run; the run resets it at its start.
extern bool gblnCancelCallers;         // the cancel window's Cancel button asked to stop
extern double gstrCallerSearchStart;   // when the run started (TickCount: the time that passed, not the wall clock)
extern std::string gstrCancelWindowDelay;  // seconds before the cancel window is brought up again
extern bool gblnCancelWindowShown;     // it has been brought up again in this run
extern bool gblnCallerScanFailed;      // a module's scan failed (reported): the rows are not all callers

// The words of the modules a run reads: for each module, word -> the lines holding it as a whole
// word, ascending. A run that asks a module for one word only (List My Callers of one procedure)
// has that word's lines searched; a module asked for a second word is indexed then, and again when
// its lines changed since. Words are kept as numbers and lines as 32-bit numbers packed module by
// module, so that the index of a whole group costs a fraction of the group's own text.
class CallerIndex {
 public:
  explicit CallerIndex(bool keepStatements) : keepStatements_(keepStatements) {}
  // The statements of the modules scanned are kept for further lookups (Statements); an index of
  // one lookup reads each module once and keeps none of them past its scan.
  bool KeepsStatements() const { return keepStatements_; }
  // Lines of a module, ascending: a view into the index that keeps what it shows alive, so that
  // what runs while a scan lets messages through (a module changed and read again) cannot pull
  // the lines from under it.
  class LineList {
   public:
    LineList() = default;
    LineList(std::shared_ptr<const void> keep, const std::uint32_t* first, const std::uint32_t* last)
        : keep_(std::move(keep)), first_(first), last_(last) {}
    const std::uint32_t* begin() const { return first_; }
    const std::uint32_t* end() const { return last_; }
    bool empty() const { return first_ == last_; }

   private:
    std::shared_ptr<const void> keep_;
    const std::uint32_t* first_ = nullptr;
    const std::uint32_t* last_ = nullptr;
  };
  // The lines of the module that hold the name as a word, however its letters are spelled; empty
  // when none.
  LineList Lines(const vbide::CodeModule& cm, std::string_view name);
  // What the modules of a project show the others, kept for the run.
  ProjectNames& Names() { return names_; }
  // The statements of a module as the scan reads them, kept for the run's further lookups: what
  // they derive from the module is read again once its lines change. A run's own edits (comment
  // headers, line numbers, indents) declare nothing, so what a With block's object was typed as
  // through the other modules stays true for the run.
  CallerStatements& Statements(vbide::CodeModule& cm);
  // The module's members, listed once while its lines stay as they are: a run that looks up every
  // procedure of a module asks for each one's scope.
  const vbide::Members& Members(vbide::CodeModule& cm);

 private:
  // Words are short: FNV-1a is quicker on them than the library's hash.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
      std::uint64_t h = 14695981039346656037ull;
      for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
      return static_cast<std::size_t>(h);
    }
  };
  // One module's words: (word number, where its lines start in Lines), by word number; a word's
  // lines run to the next word's start.
  struct ModuleWords {
    std::uint64_t Revision = 0;
    bool Indexed = false;
    std::string FirstWord;  // the one word asked for while the module is not indexed
    std::vector<std::uint32_t> FirstLines;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Words;
    std::vector<std::uint32_t> Lines;
  };
  void Index(const vbide::CodeModule& cm, ModuleWords& module);
  std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> numbers_;
  // Each module's words are replaced whole, never changed in place: a LineList handed out keeps
  // the ones it shows.
  std::unordered_map<const vbide::CodeModule*, std::shared_ptr<ModuleWords>> modules_;
  // A module's statements, with the module they read, so that one freed and another made in its
  // place is not taken for it.
  struct ModuleStatements {
    std::weak_ptr<const vbide::CodeModule> module;
    std::unique_ptr<CallerStatements> statements;
    std::optional<vbide::Members> members;
    std::uint64_t membersAt = 0;
  };
  ModuleStatements& Kept(vbide::CodeModule& cm);
  std::unordered_map<const vbide::CodeModule*, ModuleStatements> statements_;
  ProjectNames names_;
  // While a module is read: for each word number, the module read when it was last seen (a
  // count of modules read) and its place in the module's list of words.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> seen_;
  std::uint64_t reads_ = 0;
  bool keepStatements_;
};

// The lines holding the word as a whole word, however its letters are spelled, searched line by line.
std::vector<long> LinesHolding(const vbide::CodeModule& cm, std::string_view word);

// Holds one caller index for as long as it lives; a run started inside another uses the outer
// one's index. oneLookup: the run looks up one procedure, so what it reads of a module's
// statements goes once the module is scanned.
class CallerIndexRun {
 public:
  explicit CallerIndexRun(bool oneLookup = false);
  ~CallerIndexRun();
  CallerIndexRun(const CallerIndexRun&) = delete;
  CallerIndexRun& operator=(const CallerIndexRun&) = delete;

 private:
  std::unique_ptr<CallerIndex> own_;
};
CallerIndex* CurrentCallerIndex();

// Scans one module for the callers of strFind. objectType: the target lives in an object-type
// component (strModuleName is then its class); report: every caller goes to the report window,
// else the first caller ends the scan with true; plainCallRule: a hit without an object counts
// only for a plain target or inside the target's own module; moduleDeclarations: the searched
// module's own variables take part in finding the type of an object. targetProject and
// targetModule name the target's project and component. otherProject: objProject is not the
// target's but references it, so a plain call there (a global class's member) is the target's only
// where the project gives no name of its own so, and the target's project's name may stand for its
// object ("Lib.Go"). Returns whether a caller was found (see the report case).
bool FindCallers(vbide::VBProject& objProject, vbide::CodeModule& objCodeModule, const std::string& strFind,
                 bool blnObjectType, const std::string& strModuleName, bool blnReport, bool blnPlainCallRule,
                 bool blnModuleDeclarations, const std::string& targetProject, const std::string& targetModule,
                 frmReport* report, bool otherProject = false);

// The calls of `procedure` inside the module of its own component: written plain and, for a
// standard module's procedure, through the module's name ("modA.Go"). report: every call goes to
// it; without one the first call ends the search. Whether a call was found; false also after a
// failed scan (gblnCallerScanFailed) or a cancel (gblnCancelCallers), which the caller tells apart.
bool FindCallersInOwnModule(vbide::VBComponent& component, const std::string& procedure, frmReport* report);

}  // namespace qv
