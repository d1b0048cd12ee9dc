// frmSearch's search run: the walk over projects and components, the two scans of a module, the
// filters each hit passes, the result limit, cancellation and the grid's columns.
#include <cmath>

#include "analysis/SearchOptions.h"
#include "analysis/frmSearch.h"
#include "codemodel/CodeReader.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "vbide/VBE.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

constexpr const char* kModule = "frmSearch";
constexpr int kHourglass = 11;

// The component types that hold code the user wrote: standard and class modules, forms, MDI
// forms, property pages, user controls and ActiveX designers.
bool Searchable(vbide::vbext_ComponentType type) {
  switch (type) {
    case vbide::vbext_ct_StdModule:
    case vbide::vbext_ct_ClassModule:
    case vbide::vbext_ct_VBForm:
    case vbide::vbext_ct_VBMDIForm:
    case vbide::vbext_ct_PropPage:
    case vbide::vbext_ct_UserControl:
    case vbide::vbext_ct_ActiveXDesigner:
      return true;
    default:
      return false;
  }
}

// A context-lines setting: the options dialog always stores a whole number, but a hand-edited or
// missing value counts as no context rather than stopping the search.
long ContextLines(std::string_view key) {
  std::string text = vb::Trim(Options::ReadText(key, "0"));
  if (!vb::IsNumeric(text)) return 0;
  long n = 0;
  if (vb::Try([&] { n = vb::CLng(text); })) return 0;
  return n < 0 ? 0 : n;
}

long Round(double twips) { return vb::CLng(twips); }

}  // namespace

void frmSearch::cmdSearch_Click() {
  // A second Search during the first's yields would clear and refill the same grid under it.
  if (mblnSearching) return;
  cmdSearch_Run();
}

// The run ends idle on every way out: a failure in the middle would otherwise leave the Close
// button reading "Cancel", the hourglass up and the cover box over the grid.
void frmSearch::cmdSearch_Run() {
  std::string keptCaption;
  bool finished = false;
  vb::Guard(kModule, "cmdSearch_Click", [&] {
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, "Search");
    if (vb::Trim(txtFind.Text()).empty() && !Loading) {
      vb::MsgBox("Enter some text to search for!", vb::vbExclamation, Caption());
      finished = true;
      return;
    }
    mblnSearching = true;
    cmdClose.Caption("Cancel");
    MousePointer(kHourglass);

    AddToList();

    run_ = Run{};
    run_.wholeWord = chkWholeWord.Value() == vb::vbChecked;
    run_.matchCase = chkMatchCase.Value() == vb::vbChecked;
    run_.patternSearch = chkPattern.Value() == vb::vbChecked;
    run_.regularExpression = chkRegExp.Value() == vb::vbChecked;
    if (run_.regularExpression) {
      mobjRegExp = std::make_unique<vb::RegExp>();
      mobjRegExp->Global(false);
    }

    qv::SetRedraw(grdResult, false);
    txtCover.ZOrder(0);
    grdResult.Clear();
    grdResult.Rows(1);
    Write_Headings(true);
    Set_Grid_Layout();
    Write_Headings(false);

    run_.scope = cboScope.ListIndex();
    keptCaption = Caption();

    if (vb::Trim(txtFind.Text()).empty()) {
      // The launcher's preparing run: an empty grid under the cover box, and idle.
      qv::SetRedraw(grdResult, true);
      MousePointer(0);
      mblnSearching = false;
      cmdClose.Caption("&Close");
      finished = true;
      return;
    }

    mblnLimitResults = Options::ReadFlag(keys::LimitResults, false);
    if (mblnLimitResults) {
      mlngMaxResults = Options::ReadLong(keys::MaxResults, 100);
      mlngResultCount = 0;
    }
    // Read once a run: they shape every row alike.
    run_.linesAbove = ContextLines(keys::LinesAbove);
    run_.linesBelow = ContextLines(keys::LinesBelow);
    run_.leftTrim = Options::ReadFlag(keys::LeftTrim, false);

    // The text as the run began: the box may change while the run yields.
    const std::string findText = txtFind.Text();
    Find_Item(findText, run_.scope, run_.wholeWord, run_.matchCase, run_.patternSearch, run_.regularExpression,
              grdResult);

    grdResult.MergeCol(1, true);
    Caption(keptCaption);
    txtCover.ZOrder(1);
    qv::SetRedraw(grdResult, true);
    grdResult.Refresh();

    StatusBar1.Panels().Item("RowCount").Text = std::to_string(grdResult.Rows() - 1) + " Row(s) Returned";

    mblnSearching = false;
    mblnStop = false;
    cmdClose.Caption("&Close");
    cmdCodeClose.Enabled(grdResult.Rows() > 1);
    MousePointer(0);
    finished = true;
  });
  if (!finished) ReturnToIdle(keptCaption);
}

void frmSearch::ReturnToIdle(const std::string& keptCaption) {
  vb::Try([&] {
    mblnSearching = false;
    mblnStop = false;
    cmdClose.Caption("&Close");
    MousePointer(0);
    if (!keptCaption.empty()) Caption(keptCaption);
    txtCover.ZOrder(1);
    qv::SetRedraw(grdResult, true);
    grdResult.Refresh();
    cmdCodeClose.Enabled(grdResult.Rows() > 1);
  });
}

void frmSearch::Find_Item(const std::string& findText, int scope, bool wholeWord, bool matchCase, bool patternSearch,
                          bool regularExpression, vb::MSFlexGrid& grid) {
  vb::Guard(kModule, "Find_Item", [&] {
    // Called on its own (not from a run), the request is what the arguments say.
    run_.wholeWord = wholeWord;
    run_.matchCase = matchCase;
    run_.patternSearch = patternSearch;
    run_.regularExpression = regularExpression;
    if (regularExpression && !mobjRegExp) mobjRegExp = std::make_unique<vb::RegExp>();
    vbide::VBProject& project = Set(Ide().ActiveVBProject());
    switch (scope) {
      case ScopeCurrentModule:
        FindInModule(project, Ide().SelectedVBComponent(), findText, grid);
        break;
      case ScopeProject:
        FindInProject(project, findText, grid);
        break;
      case ScopeProjectGroup:
        FindInAllProject(project, findText, grid);
        break;
      default:
        break;
    }
  });
}

void frmSearch::FindInAllProject(vbide::VBProject& project, const std::string& findText, vb::MSFlexGrid& grid) {
  vb::Guard(kModule, "FindInAllProject", [&] {
    vbide::VBProjects& projects = Set(project.VBE()).VBProjects();
    // A snapshot: yields during the walk may open or close projects.
    std::vector<std::shared_ptr<vbide::VBProject>> all(projects.begin(), projects.end());
    for (const auto& p : all) {
      if (mblnStop || Limit_Reached()) return;
      FindInProject(*p, findText, grid);
    }
  });
}

void frmSearch::FindInProject(vbide::VBProject& project, const std::string& findText, vb::MSFlexGrid& grid) {
  vb::Guard(kModule, "FindInProject", [&] {
    const long count = project.VBComponents().Count();
    for (long i = 1; i <= count; ++i) {
      if (mblnStop || Limit_Reached()) return;
      FindInModule(project, project.VBComponents().Item(i), findText, grid);
    }
  });
}

void frmSearch::FindInModule(vbide::VBProject& project, const std::shared_ptr<vbide::VBComponent>& component,
                             const std::string& findText, vb::MSFlexGrid& grid) {
  vb::Guard(kModule, "FindInModule", [&] {
    if (!component || Limit_Reached() || !Searchable(component->Type())) return;
    if (run_.regularExpression)
      SearchByRegExp(project, *component, run_.matchCase, grid, findText);
    else
      Search_Component(project, *component, findText, run_.wholeWord, run_.matchCase, run_.patternSearch, grid);
  });
}

// A failure here ends this component's scan quietly; its rows so far stay.
void frmSearch::Search_Component(vbide::VBProject& project, vbide::VBComponent& component, const std::string& findText,
                                 bool wholeWord, bool matchCase, bool patternSearch, vb::MSFlexGrid& grid) {
  vb::Try([&] {
    if (Limit_Reached()) return;
    if (run_.scope == ScopeProject)
      Caption("Searching " + component.Name());
    else if (run_.scope == ScopeProjectGroup)
      Caption("Searching " + project.Name() + " - " + component.Name());

    auto module = component.CodeModule();
    if (!module) return;
    const std::string projectName = project.Name();
    const std::string& componentName = component.Name();
    long startLine = 1, startColumn = 1, endLine = -1, endColumn = -1;
    bool found = false;
    CommentStarts comments(*module);
    do {
      endColumn = -1;
      found = module->Find(findText, startLine, startColumn, endLine, endColumn, wholeWord, matchCase, patternSearch);
      if (found) {
        const long hit = startLine;
        const long last = module->CountOfLines();
        bool kept = true;
        if (chkIgnoreComments.Value() == vb::vbChecked) {
          // The same search again, on the line up to its comment: the pattern and the whole-word
          // rule decide there as they did on the whole line.
          const long code = static_cast<long>(comments.At(hit));
          if (endColumn > code + 1) {
            long line = hit, column = 1, lastLine = hit, lastColumn = code + 1;
            kept = code > 0 &&
                   module->Find(findText, line, column, lastLine, lastColumn, wholeWord, matchCase, patternSearch);
          }
        }
        if (kept) {
          vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
          for (long k = run_.linesAbove; k >= 1; --k)
            if (hit - k >= 1)
              AddRow(grid, projectName, componentName, module->ProcOfLine(hit - k, kind), hit - k,
                     module->Line(hit - k), run_.leftTrim);
          AddRow(grid, projectName, componentName, module->ProcOfLine(hit, kind), hit, module->Line(hit), run_.leftTrim);
          for (long k = 1; k <= run_.linesBelow; ++k)
            if (hit + k <= last)
              AddRow(grid, projectName, componentName, module->ProcOfLine(hit + k, kind), hit + k,
                     module->Line(hit + k), run_.leftTrim);
          if (mblnLimitResults) {
            ++mlngResultCount;
            if (Limit_Reached()) return;
          }
        }
        // On from the next line, kept or not: a line gives one row at most, and a hit dropped for
        // lying in a comment hides no later one.
        startLine = hit + 1;
        startColumn = 1;
        endLine = -1;
      }
      vb::DoEvents();
    } while (found && !mblnStop && startLine <= module->CountOfLines());
  });
}

// Every line the expression matches, without context or limit. With Ignore Comments the
// expression is tested again on the line without its comment, so an expression matches code, not
// its own spelling. A line at a time the run yields, so that Cancel stops it between two lines. An
// expression that fails (one that cannot be read, or one that runs away on a line) fails alike on
// every module: the run stops, and the one error is reported by the caller.
void frmSearch::SearchByRegExp(vbide::VBProject& project, vbide::VBComponent& component, bool matchCase,
                               vb::MSFlexGrid& grid, const std::string& findText) {
  auto module = component.CodeModule();
  if (!module) return;
  if (!mobjRegExp) mobjRegExp = std::make_unique<vb::RegExp>();
  mobjRegExp->IgnoreCase(!matchCase);
  mobjRegExp->Pattern(findText);
  const bool ignoreComments = chkIgnoreComments.Value() == vb::vbChecked;
  const long count = module->CountOfLines();
  CommentStarts comments(*module);
  // Read once a module, as the plain scan does: every row of it shows the same two names.
  const std::string projectName = project.Name();
  const std::string& componentName = component.Name();
  try {
    for (long i = 1; i <= count; ++i) {
      vb::DoEvents();
      if (mblnStop) return;
      const std::string_view text = module->Line(i);
      if (!mobjRegExp->Test(text)) continue;
      if (ignoreComments && !mobjRegExp->Test(text.substr(0, comments.At(i)))) continue;
      vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
      AddRow(grid, projectName, componentName, module->ProcOfLine(i, kind), i, text, false);
    }
  } catch (const vb::VbError&) {
    mblnStop = true;
    throw;
  }
}

// One AddItem a row; a row whose code holds a tab (which would end the Code cell there) has its
// fields put into their cells one by one.
void frmSearch::AddRow(vb::MSFlexGrid& grid, const std::string& project, const std::string& component,
                       const std::string& procedure, long line, std::string_view code, bool leftTrim) {
  const std::string trimmed = leftTrim ? vb::LTrim(code) : std::string();
  const std::string number = std::to_string(line);
  const std::string_view fields[] = {project, component, procedure, number, leftTrim ? trimmed : code};
  std::string row;
  bool tabs = false;
  for (int col = 0; col < 5; ++col) {
    if (col > 0) row += '\t';
    row += fields[col];
    tabs = tabs || fields[col].find('\t') != std::string_view::npos;
  }
  if (!tabs) {
    grid.AddItem(row);
    return;
  }
  grid.AddItem({});
  for (int col = 0; col < 5; ++col) grid.TextMatrix(grid.Rows() - 1, col, fields[col]);
}

bool frmSearch::Limit_Reached() const { return mblnLimitResults && mlngResultCount >= mlngMaxResults; }

void frmSearch::Set_Grid_Layout() {
  const int scope = cboScope.ListIndex();
  const double ratio = static_cast<double>(grdResult.Width()) /
                       static_cast<double>(mlngWidthOfColumnZero + mlngWidthOfColumnOne + mlngWidthOfColumnTwo +
                                           mlngWidthOfColumnThree + mlngWidthOfColumnFour) *
                       0.9;
  auto heading = [&](int col, const char* text) {
    if (writeHeadings_) grdResult.TextMatrix(0, col, text);
  };
  if (scope == ScopeProjectGroup) {
    grdResult.ColWidth(0, Round(mlngWidthOfColumnZero * ratio));
    grdResult.MergeCol(0, true);
    heading(0, "Project");
  } else {
    grdResult.ColWidth(0, 1);
  }
  if (scope == ScopeCurrentModule) {
    grdResult.ColWidth(1, 1);
  } else {
    grdResult.MergeCol(1, true);
    grdResult.ColWidth(1, Round(mlngWidthOfColumnOne * ratio));
    heading(1, "Module");
  }
  grdResult.MergeCol(2, true);
  grdResult.ColWidth(2, Round(mlngWidthOfColumnTwo * ratio));
  heading(2, "Procedure");
  grdResult.MergeCol(3, true);
  grdResult.ColWidth(3, Round(mlngWidthOfColumnThree * ratio));
  heading(3, "Line #");
  grdResult.ColWidth(
      4, grdResult.Width() -
             (grdResult.ColWidth(0) + grdResult.ColWidth(1) + grdResult.ColWidth(2) + grdResult.ColWidth(3)) - 345);
  heading(4, "Code");
}

}  // namespace qv
