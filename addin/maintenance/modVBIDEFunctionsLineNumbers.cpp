#include "maintenance/modVBIDEFunctionsLineNumbers.h"

#include <algorithm>
#include <set>
#include <unordered_set>
#include <vector>

#include "codemodel/CodeReader.h"
#include "codemodel/LineKind.h"
#include "codemodel/VbLimits.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctionsLineKinds.h"
#include "maintenance/ComponentGuard.h"
#include "maintenance/ModuleRewrite.h"
#include "maintenance/modCodeMaintainance.h"
#include "maintenance/modIndentCode.h"
#include "vbrt/edge/App.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modVBIDEFunctions";

bool NumberedKind(vbide::vbext_ComponentType type) {
  using namespace vbide;
  return type == vbext_ct_StdModule || type == vbext_ct_ClassModule || type == vbext_ct_VBForm ||
         type == vbext_ct_VBMDIForm || type == vbext_ct_PropPage || type == vbext_ct_ActiveXDesigner;
}

std::string ProcName(const vbide::CodeModule& cm, long line) {
  vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
  return cm.ProcOfLine(line, kind);
}

// One tab width of blanks, and only when they are blanks: text typed at column 1 stays whole.
std::string WithoutNumberShift(std::string_view line, long tabWidth) {
  const std::size_t width = static_cast<std::size_t>(tabWidth);
  if (line.size() < width || line.substr(0, width).find_first_not_of(' ') != std::string_view::npos)
    return std::string(line);
  return std::string(line.substr(width));
}

// Lines inside a body that get no number but keep their place under the numbered code: a
// comment, a Case line and a Dim.
bool MovesUnderNumbers(LineKind kind, std::string_view upper) {
  return kind == LineKind::Comment || kind == LineKind::Case || (kind == LineKind::Code && upper.starts_with("DIM "));
}

// Walks the lines after the declarations the way numbering reads them. Each line gets the body
// state and whether it continues the statement above; the visitor returns the new text or the old.
struct NumberingWalk {
  bool headerSeen = false;
  bool inBody = false;
  bool continued = false;
  std::string proc;  // the procedure the current line belongs to
  long line = 0;     // the current line
  std::unordered_set<long> labelled;  // the line numbers its labels ("10:") define

  // The lines are all worked out first: when one would grow past what VB loads, none changes.
  template <class Visit>
  void Run(vbide::CodeModule& cm, long first, long last, std::string_view command, Visit&& visit) {
    // The body of each procedure by its lines: below its title, up to its End (none for a
    // one-line procedure), whatever name the procedure shares with another copy.
    const CodeReading read(cm);
    std::vector<std::pair<long, std::string>> changes;
    const ProcedureLines* current = nullptr;
    for (long n = first; n <= last; ++n) {
      const std::string text(cm.Line(n));
      line = n;
      const ProcedureLines* p = read.ProcedureAt(n);
      if (p != current && p) labelled = LineNumbersIn(cm, p->title, p->end ? p->end : p->last);
      current = p;
      proc = p ? p->name : std::string();
      inBody = p && n > p->title && n <= (p->end ? p->end : p->last);
      if (Is_Blank_Line(text)) {
        continued = false;
        continue;
      }
      const std::string upper = vb::UCase(vb::Trim(text));
      const LineKind kind = LineKindOf(text);
      const bool header = kind == LineKind::Title;
      if (header) headerSeen = true;
      std::string now = visit(text, upper, kind);
      if (now != text) changes.emplace_back(n, std::move(now));
      continued = Is_Continued_Line(text);
    }
    std::vector<std::string> written;
    for (const auto& change : changes) written.push_back(change.second);
    if (const std::string breach = VbLimitBreach(written); !breach.empty())
      return ShowVbLimitRefusal(std::string(command) + " in " + cm.Name(), breach);
    // a value the IDE refuses (380) leaves the line as it was; the pass goes on
    for (const auto& [n, now] : changes)
      vb::IgnoreErrors({vb::vbErrInvalidPropertyValue}, [&] { cm.ReplaceLine(n, now); });
  }
};

// Runs a numbering pass: the refusal of the IDE stops the run with its message, any other error
// is reported; either way the stop flag goes up. Nothing to do leaves the flag as it was.
template <class Body>
bool NumberingPass(std::string_view procedure, vbide::VBComponent& component, bool& stop, Body&& body) {
  bool nothingToDo = false;
  bool done = vb::Guard(kModule, procedure, false, [&] {
    auto cm = component.CodeModule();
    const long first = cm ? cm->CountOfDeclarationLines() + 1 : 1, last = cm ? cm->CountOfLines() : 0;
    if (!NumberedKind(component.Type()) || !cm || first > last) {
      nothingToDo = true;
      return false;
    }
    // One edit of the module: a pass refused part way (read-only, or past the module's size
    // limit) leaves it as it was.
    if (vb::IgnoreErrors({vb::vbErrReadOnlyComponent}, [&] {
          vbide::CodeModule::Edit edit(*cm);
          body(*cm, first, last, GetVBTabWidth());
          edit.Commit();
        })) {
      ShowFormattingStopped(component.Name());
      return false;
    }
    return true;
  });
  if (!nothingToDo) stop = !done;
  return done;
}

// The line without its " _" and the blanks around it: the statement ends there.
std::string WithoutContinuation(std::string_view line) {
  std::size_t end = line.find_last_not_of(" \t");  // the "_"
  end = line.find_last_not_of(" \t", end - 1);
  return std::string(line.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

}  // namespace

bool Invert_LineNumbers_Mod(vbide::VBE& vbe, vbide::VBComponent& component) {
  return vb::Guard(kModule, "Invert_LineNumbers_Mod", false, [&] {
    if (CheckComponentFiles(component) != ComponentFiles::Writable) return true;
    long numbered = 0;
    auto cm = component.CodeModule();
    if (NumberedKind(component.Type()) && cm) {
      bool continued = false;
      // Only the numbers Remove would take off: a module whose only numbers are the user's GoTo
      // targets is numbered around them.
      RemovableNumbers removable(*cm);
      for (long n = cm->CountOfDeclarationLines() + 1; n <= cm->CountOfLines(); ++n) {
        const std::string_view text = cm->Line(n);
        const LineKind kind = LineKindOf(text);
        if (!continued && kind != LineKind::Comment && kind != LineKind::Blank && kind != LineKind::Title &&
            removable.At(n, text))
          ++numbered;
        continued = Is_Continued_Line(text);
      }
    }
    bool stop = false;
    if (numbered > 0)
      Remove_Line_Numbers_Mod(vbe, component, stop);
    else
      Add_Line_Numbers_Mod(vbe, component, stop);
    return !stop;
  });
}

bool Add_Line_Numbers_Mod(vbide::VBE&, vbide::VBComponent& component, bool& stop) {
  return NumberingPass("Add_Line_Numbers_Mod", component, stop,
                       [&](vbide::CodeModule& cm, long first, long last, long tabWidth) {
                         NumberingWalk walk;
                         NumberPlaces places;
                         long next = 1;
                         bool number = false, shifted = false;
                         walk.Run(cm, first, last, "Line numbering", [&](const std::string& text, const std::string& upper, LineKind kind) {
                           const bool header = kind == LineKind::Title;
                           if (header) next = 1;
                           const bool takes = !walk.continued && places.Takes(text, kind);
                           if (walk.headerSeen && !walk.continued && !header) {
                             // Code is numbered but a Dim, which moves right under the numbered
                             // code as a comment and a Case line do; a label, whatever follows
                             // it, and a directive keep the start of their line.
                             number = takes && !upper.starts_with("DIM ");
                             shifted = MovesUnderNumbers(kind, upper);
                           }
                           if (number && !walk.continued && !header && walk.inBody) {
                             while (walk.labelled.count(next)) ++next;
                             return NumberField(next++, tabWidth) + text;
                           }
                           if (!header && walk.headerSeen && walk.inBody && (shifted || walk.continued))
                             return std::string(static_cast<std::size_t>(tabWidth), ' ') + text;
                           return text;
                         });
                       });
}

// The mirror of numbering: the same walk, so that numbering then removing gives every line back.
bool Remove_Line_Numbers_Mod(vbide::VBE&, vbide::VBComponent& component, bool& stop) {
  return NumberingPass("Remove_Line_Numbers_Mod", component, stop,
                       [&](vbide::CodeModule& cm, long first, long last, long tabWidth) {
                         // The shift of unnumbered lines is taken back only where numbering wrote it: in
                         // the procedures that carry numbers (a procedure numbered by hand leaves
                         // the others of its module as they are).
                         std::set<std::string> numbered;
                         bool continued = false;
                         RemovableNumbers removable(cm);
                         for (long n = first; n <= last; ++n) {
                           const std::string_view text = cm.Line(n);
                           if (!continued && removable.At(n, text)) numbered.insert(ProcName(cm, n));
                           continued = Is_Continued_Line(text);
                         }
                         NumberingWalk walk;
                         walk.Run(cm, first, last, "Line numbering", [&](const std::string& text, const std::string& upper, LineKind kind) {
                           const bool header = kind == LineKind::Title;
                           if (!walk.continued && removable.At(walk.line, text)) return WithoutNumberField(text, tabWidth);
                           if (numbered.count(walk.proc) > 0 && walk.headerSeen && walk.inBody && !header &&
                               (walk.continued || MovesUnderNumbers(kind, upper)))
                             return WithoutNumberShift(text, tabWidth);
                           return text;
                         });
                       });
}

std::string ChangeQuotes(std::string_view line) {
  return vb::Guard(kModule, "ChangeQuotes", std::string(), [&] {
    // One scan: an unpaired quote (an inch mark in a comment) blanks to the end of the line, as VB
    // reads an unclosed string.
    std::string out(line);
    bool quoted = false;
    for (char& c : out) {
      if (c == '"') quoted = !quoted, c = ' ';
      else if (quoted) c = ' ';
    }
    return out;
  });
}

bool RemoveAllCommentsFromCM(vbide::CodeModule& cm, bool dropMarkedLines, bool hourglass, bool keepSelection) {
  bool result = vb::Guard(kModule, "RemoveAllCommentsFromCM", false, [&] {
    if (hourglass) vb::Screen().MousePointer = vb::vbHourglass;
    long startLine = 0, endLine = 0;
    vb::Column startColumn, endColumn;
    if (keepSelection) cm.CodePane()->GetSelection(startLine, startColumn, endLine, endColumn);

    std::vector<std::string> old;
    old.reserve(static_cast<std::size_t>(cm.CountOfLines()));
    for (long i = 1; i <= cm.CountOfLines(); ++i) old.emplace_back(cm.Line(i));
    std::vector<std::string> lines = old;
    std::vector<bool> marked(lines.size(), false);
    long removedAbove = 0;
    auto cut = [&](std::size_t i, std::size_t at) {
      lines[i].resize(std::min(at, lines[i].size()));
      if (!vb::Trim(lines[i]).empty()) return;
      marked[i] = true;
      if (static_cast<long>(i) + 1 <= startLine) ++removedAbove;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find('\'') == std::string::npos) continue;
      std::string blanked = ChangeQuotes(lines[i]);
      std::size_t apostrophe = blanked.find('\'');
      if (apostrophe == std::string::npos) continue;
      // The comment runs to the end of the line, so the line as it stands says whether it goes on
      // (a quote inside the comment opens no string).
      bool continues = IsContinued(lines[i]);
      cut(i, apostrophe);
      // A comment alone on the line that a continued statement goes on into ends that statement:
      // with the comment gone, the " _" above would join the next statement to it.
      if (marked[i] && i > 0 && IsContinued(lines[i - 1])) lines[i - 1] = WithoutContinuation(lines[i - 1]);
      while (continues && i + 1 < lines.size()) {
        ++i;
        continues = IsContinued(lines[i]);
        // A line the comment goes on over is comment from its first character, an apostrophe in it
        // included: nothing of it may come back as code.
        cut(i, 0);
      }
    }

    std::vector<RewrittenLine> kept;
    kept.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (!(dropMarkedLines && marked[i])) kept.push_back({lines[i], static_cast<long>(i)});
    WriteBackLines(cm, 1, old, kept);
    if (keepSelection) {
      long line = startLine - removedAbove;
      if (line < 1 || line > cm.CountOfLines()) line = 1;
      cm.CodePane()->SetSelection(line, startColumn, line, startColumn);
    }
    return true;
  });
  if (hourglass) vb::Screen().MousePointer = vb::vbDefault;
  return result;
}

}  // namespace qv
