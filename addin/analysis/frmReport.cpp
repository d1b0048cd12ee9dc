/*
 * Shows the results of seven report types in one grid and writes caller lists into the header
 * comment of a procedure. SetupReport comes first: the type it sets selects the layout and steers
 * resizing, help and navigation. The Add_ methods then fill the visible grid and, in step with it,
 * the hidden grdLines, whose row of the same index tells GotoCode where to jump. For callers,
 * CallersRelativeTo turns the rows into one text, which the UpdateCalledFromField functions put in
 * place of the old Called From field.
 */
#include "analysis/frmReport.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "analysis/frmListMyCallersOptions.h"
#include "codemodel/CodeReader.h"
#include "codemodel/ProcedureHeader.h"
#include "codemodel/modGeneralCode.h"
#include "core/NumberOptions.h"
#include "core/OptionKeys.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "vbide/VBProject.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/edge/App.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

// One stored position serves all report types: SetupReport restores it for each of them, but
// closing saves it only for List My Callers.
constexpr std::string_view kPositionName = "List My Callers";

// One report type's layout: headers, merged columns, minimum width and column widths as shares of
// the grid's width (List My Callers keeps its line column at a fixed width).
struct Layout {
  std::string_view Type;
  std::vector<std::string_view> Headers;
  // Zero-based column indexes; SetupReport switches merging on for these and off for the rest.
  std::vector<int> Merged;
  long MinWidth;
  // One share per header, adding up to 0.97 or 0.98 so that the columns stay a little narrower
  // than the grid. Empty for List My Callers, whose widths Form_Resize works out itself.
  std::vector<double> Shares;
  bool ModuleSubject;  // the caption names the selected module, else the active project
};

// The table is built on the first call and lives until the program ends, so the pointers LayoutOf
// hands out stay valid.
const std::array<Layout, 7>& Layouts() {
  static const std::array<Layout, 7> layouts{{
      {ReportListMyCallers, {"Project", "Module", "Line", "Procedure"}, {0, 1}, 5000, {}, false},
      {ReportModuleVariablePrefixes,
       {"Procedure", "Name", "Used Prefix", "Correct Prefix", "Type"}, {0}, 7000, {0.21, 0.2, 0.19, 0.19, 0.19}, true},
      {ReportProjectVariablePrefixes,
       {"Module", "Procedure", "Name", "Used Prefix", "Correct Prefix", "Type"}, {0, 1}, 7000,
       {0.17, 0.17, 0.16, 0.16, 0.16, 0.16}, false},
      {ReportModuleUnusedVariables, {"Procedure", "Name", "Type"}, {0}, 5700, {0.33, 0.33, 0.32}, true},
      {ReportProjectUnusedVariables, {"Module", "Procedure", "Name", "Type"}, {0, 1}, 5700, {0.25, 0.25, 0.24, 0.24},
       false},
      {ReportModuleUnusedProcedures, {"Procedure", "Type", "Returns", "Description"}, {}, 5700,
       {0.25, 0.1, 0.19, 0.43}, true},
      {ReportProjectUnusedProcedures, {"Module", "Procedure", "Type", "Returns", "Description"}, {0}, 5700,
       {0.2, 0.25, 0.13, 0.15, 0.25}, false},
  }};
  return layouts;
}

// Null for a type that is not in the table; SetupReport, Form_Resize and HelpTopic then do no
// layout or help work.
const Layout* LayoutOf(std::string_view type) {
  for (const Layout& layout : Layouts())
    if (layout.Type == type) return &layout;
  return nullptr;
}

// Puts a tab after each field, the last one included: "P", "M" and "12" give "P\tM\t12\t". AddItem
// fills the columns by position, so a field must not hold a tab itself.
std::string Tabbed(std::initializer_list<std::string_view> fields) {
  std::string row;
  for (std::string_view field : fields) row.append(field).append("\t");
  return row;
}

}  // namespace

frmReport::frmReport() : Form("frmReport") {
  Move(0, 0, 7000, 5000);
  mnuFile.Caption("&File");
  mnuOptions.Caption("&Options");
  mnuListMyCallers.Caption("List &My Callers...");
  mnuGeneralOptions.Caption("&General Options...");
  mnuFileSep.Caption("-");
  mnuExit.Caption("E&xit");
  mnuHelp.Caption("&Help");
  mnuContents.Caption("&Contents...");
  mnuContents.Shortcut("{F1}");
  mnuSep2.Caption("-");

  // A header row and one empty row, as the grid needs a row below its fixed one: the first row
  // added pushes the empty row out (with its location row), so result row r pairs with location row r.
  grdResults.Rows(2);
  grdResults.Cols(3);
  grdResults.FixedRows(1);
  grdResults.FixedCols(0);
  // Allows merging for the grid as a whole; the columns it applies to are picked later with
  // MergeCol.
  grdResults.MergeCells(1);
  grdResults.Move(0, 0, 6880, 3530);
  grdLines.Rows(2);
  // Project, module and line for every report type, so the line is in column 2 whatever the
  // visible grid shows.
  grdLines.Cols(3);
  grdLines.FixedCols(0);
  grdLines.Visible(false);
  cmdUpdateHeaders.Caption("&Update");
  cmdUpdateHeaders.Move(2355, 3620, 1215, 345);
  cmdCodeClose.Caption("Goto Co&de && Close");
  cmdCodeClose.Move(3925, 3620, 1545, 345);
  cmdClose.Caption("&Close");
  cmdClose.Cancel(true);
  cmdClose.Move(5550, 3620, 1215, 345);
  StatusBar1.Panels().Add(1);
  StatusBar1.Move(0, 4100, 6880, 300);

  Load.Bind([this] {
    vb::Try([&] {
      // The keys and the count belong to one loading of the form; left over from an earlier one,
      // they would make CheckForDups turn down rows the new grid does not have.
      marrCallerKeys.clear();
      marrCallerKeys.reserve(6);
      mCallerKeySet.clear();
      mlngCallerCount = 0;
      mnuAbout.Caption(GetAboutMenuCaption());
    });
  });
  On(cmdUpdateHeaders.Click, &frmReport::cmdUpdateHeaders_Click);
  On(grdResults.MouseDown, &frmReport::grdResults_MouseDown);
  On(mnuListMyCallers.Click, &frmReport::mnuListMyCallers_Click);
  On(Resize, &frmReport::Form_Resize);
  On(cmdClose.Click, &frmReport::cmdClose_Click);
  On(mnuExit.Click, &frmReport::cmdClose_Click);
  // The jump comes first because it reads the selected row, which is gone once the form is
  // unloaded. It has its own Try, so the window closes even when the jump fails.
  cmdCodeClose.Click.Bind([this] {
    vb::Try([&] { GotoCode(); });
    cmdClose_Click();
  });
  grdResults.DblClick.Bind([this] { vb::Try([&] { GotoCode(); }); });
  mnuGeneralOptions.Click.Bind([] { vb::Try([] { ShowGeneralOptions(); }); });
  mnuAbout.Click.Bind([] { vb::Try([] { ShowAbout(); }); });
  mnuContents.Click.Bind([this] { vb::Try([&] { HelpTopic(); }); });
  KeyDown.Bind([this](int& keyCode, int) {
    if (keyCode == 112) vb::Guard(Name(), "Form_KeyDown", [&] { HelpTopic(); });
  });
  KeyPreview(true);
}

void frmReport::HelpTopic() {
  if (mstrReportType == ReportListMyCallers) {
    ShowHelp(hWnd(), "ListMyCallers.html");
  } else if (LayoutOf(mstrReportType)) {
    ShowHelp(hWnd(), "CodeMaintenance.html");
  }
}

void frmReport::SetupReport(const std::string& reportType) {
  vb::Guard(Name(), "SetupReport", [&] {
    // Set before the position is restored, because a change of size runs Form_Resize, which looks
    // up the layout by this type.
    ReportType(reportType);
    RestoreFormPosition(*this, kPositionName);
    const Layout* layout = LayoutOf(reportType);
    if (!layout) return;
    if (reportType == ReportListMyCallers) {
      Caption(std::string(ReportListMyCallers));
      // The button rewrites the Called From header field, so it is offered only while that field
      // is switched on.
      cmdUpdateHeaders.Visible(HeaderFieldOn(FieldCalledFrom));
    } else {
      std::string subject;
      if (VBInstance) {
        if (layout->ModuleSubject) {
          if (auto component = VBInstance->SelectedVBComponent()) subject = component->Name();
        } else if (auto project = VBInstance->ActiveVBProject()) {
          subject = project->Name();
        }
      }
      // The caption leaves out the first five characters of the type. With nothing selected the
      // subject is empty and the caption ends after the dash.
      Caption(reportType.substr(5) + " - " + subject);
      mnuListMyCallers.Visible(false);
      cmdUpdateHeaders.Visible(false);
    }
    grdResults.Clear();
    grdResults.Cols(static_cast<int>(layout->Headers.size()));
    for (int col = 0; col < grdResults.Cols(); ++col) {
      grdResults.TextMatrix(0, col, std::string(layout->Headers[static_cast<std::size_t>(col)]));
      // Every column starts unmerged, so that afterwards just those listed in the layout are
      // merged, whatever was set before.
      grdResults.MergeCol(col, false);
    }
    for (int col : layout->Merged) grdResults.MergeCol(col, true);
    // The column widths depend on the layout chosen above, so they are worked out now instead of
    // at the next real resize.
    Form_Resize();
  });
}

// Shared by the module and project reports. The method argument only gives Guard the name of the
// public Add_ method that was called.
void frmReport::AddRow(std::string_view method, const std::string& result, const std::string& project,
                       const std::string& module, const std::string& line) {
  vb::Guard(Name(), method, [&] {
    MousePointer(0);
    grdResults.AddItem(result);
    grdLines.AddItem(Tabbed({project, module, line}));
    // On the first addition the grid holds header, empty row and result. Taking row 1 out of both
    // grids moves the result and its location to index 1 together; removing it from one alone
    // would make GotoCode jump to the wrong place.
    if (grdResults.Rows() > 1 && vb::Trim(grdResults.TextMatrix(1, 0)).empty()) {
      grdResults.RemoveItem(1);
      grdLines.RemoveItem(1);
    }
  });
}

// The fields must stand in the order of the headers in the matching layout. The module reports do
// not show project and module, which go to the hidden grid only.
void frmReport::Add_ReportVariablePrefixes_CM_Item(const std::string& procedure, const std::string& name,
                                                   const std::string& usedPrefix, const std::string& correctPrefix,
                                                   const std::string& type, const std::string& line,
                                                   const std::string& project, const std::string& module) {
  AddRow("Add_ReportVariablePrefixes_CM_Item", Tabbed({procedure, name, usedPrefix, correctPrefix, type}), project,
         module, line);
}

void frmReport::Add_ReportUnusedVariables_CM_Item(const std::string& procedure, const std::string& name,
                                                  const std::string& type, const std::string& line,
                                                  const std::string& project, const std::string& module) {
  AddRow("Add_ReportUnusedVariables_CM_Item", Tabbed({procedure, name, type}), project, module, line);
}

void frmReport::Add_ReportUnusedProcedures_CM_Item(const std::string& procedure, const std::string& type,
                                                   const std::string& returns, const std::string& description,
                                                   const std::string& line, const std::string& project,
                                                   const std::string& module) {
  AddRow("Add_ReportUnusedProcedures_CM_Item", Tabbed({procedure, type, returns, description}), project, module,
         line);
}

// The project reports show the module as first column, although it is the last parameter, and pass
// it on a second time for the hidden grid.
void frmReport::Add_ReportVariablePrefixes_Proj_Item(const std::string& procedure, const std::string& name,
                                                     const std::string& usedPrefix, const std::string& correctPrefix,
                                                     const std::string& type, const std::string& line,
                                                     const std::string& project, const std::string& module) {
  AddRow("Add_ReportVariablePrefixes_Proj_Item", Tabbed({module, procedure, name, usedPrefix, correctPrefix, type}),
         project, module, line);
}

void frmReport::Add_ReportUnusedVariables_Proj_Item(const std::string& procedure, const std::string& name,
                                                    const std::string& type, const std::string& line,
                                                    const std::string& project, const std::string& module) {
  AddRow("Add_ReportUnusedVariables_Proj_Item", Tabbed({module, procedure, name, type}), project, module, line);
}

void frmReport::Add_ReportUnusedProcedures_Proj_Item(const std::string& procedure, const std::string& type,
                                                     const std::string& returns, const std::string& description,
                                                     const std::string& line, const std::string& project,
                                                     const std::string& module) {
  AddRow("Add_ReportUnusedProcedures_Proj_Item", Tabbed({module, procedure, type, returns, description}), project,
         module, line);
}

// True means that the key is new, not that it is a duplicate. The fallback on an error is false,
// so the row is then left out.
bool frmReport::CheckForDups(const std::string& key) {
  return vb::Guard(Name(), "CheckForDups", false, [&] { return mCallerKeySet.count(key) == 0; });
}

void frmReport::Add_ListMyCallers_Item(const std::string& project, const std::string& module,
                                       const std::string& procedure, const std::string& line) {
  vb::Guard(Name(), "Add_ListMyCallers_Item", [&] {
    const std::string key = project + module + procedure + line;
    if (mlngCallerCount > 0 && !CheckForDups(key)) return;
    // Line comes before procedure here, unlike in the parameter list. CallersRelativeTo relies on
    // this order when it takes the procedure from column 3.
    grdResults.AddItem(Tabbed({project, module, line, procedure}));
    grdLines.AddItem(Tabbed({project, module, line}));
    marrCallerKeys.push_back(key);
    mCallerKeySet.insert(key);
    ++mlngCallerCount;
    if (grdResults.Rows() > 1 && vb::Trim(grdResults.TextMatrix(1, 0)).empty()) {
      grdResults.RemoveItem(1);
      grdLines.RemoveItem(1);
    }
  });
}

long frmReport::ShowCount_ListMyCallers(const std::string& procedure) {
  return vb::Guard(Name(), "ShowCount_ListMyCallers", 0L, [&] {
    // A grid without results also has two rows, the header and the empty one, so the row count
    // alone would report one caller. The look at cell (1, 0) makes that 0 and leaves the status
    // bar as it was.
    if (grdResults.Rows() < 2 || vb::Trim(grdResults.TextMatrix(1, 0)).empty()) return 0L;
    // The header is not a caller: 4 rows mean 3. Calls dropped as duplicates are not in this
    // number.
    const long count = grdResults.Rows() - 1;
    StatusBar1.Panels().Item(1).Text =
        "Procedure " + procedure + " called " + std::to_string(count) + " time(s).";
    return count;
  });
}

std::string frmReport::CallersRelativeTo(const std::string& projectName, const std::string& componentName) {
  std::string callers;
  for (int row = 1; row < grdResults.Rows(); ++row) {
    // This moves the grid's current row, which GotoCode reads too; after the loop the last row is
    // the current one.
    grdResults.Row(row);
    const std::string& project = grdResults.TextMatrix(row, 0);
    // The empty row a fresh grid keeps below its header names no caller.
    if (project.empty()) continue;
    const std::string& module = grdResults.TextMatrix(row, 1);
    std::string qualifier;
    if (project != projectName) qualifier = project + ".";
    if (module != componentName) qualifier = module + ".";
    callers.append(qualifier).append(grdResults.TextMatrix(row, 3)).append(", ");
  }
  // Cuts the separator after the last entry: "Load, Save, " becomes "Load, Save". Without callers
  // the text is empty, and size() - 2 would wrap round to a huge length, hence the test.
  if (!vb::Trim(callers).empty()) callers.resize(callers.size() - 2);
  return callers;
}

// Names the callers as seen from the project and component now selected in the IDE. Without a
// selected component its name is empty, so each caller gets its module's name in front. An error
// gives an empty text.
std::string frmReport::GetCallers() {
  return vb::Guard(Name(), "GetCallers", std::string(), [&] {
    if (!VBInstance) vb::Raise(vb::vbErrObjectNotSet);
    auto project = VBInstance->ActiveVBProject();
    auto component = VBInstance->SelectedVBComponent();
    return CallersRelativeTo(project ? project->Name() : std::string(), component ? component->Name() : std::string());
  });
}

// Without a component the selected one is used, and a codeModule passed along is replaced. With a
// component, codeModule must be given too; if it is null, the error ends the preparation and
// nothing is written.
void frmReport::UpdateCalledFrom(vbide::VBComponent* component, vbide::CodeModule* codeModule) {
  // Declared outside the lambda to keep the selected module alive, as codeModule is only a raw
  // pointer to it and is used after the lambda has ended.
  std::shared_ptr<vbide::CodeModule> selected;
  bool ready = vb::Guard(Name(), "UpdateCalledFrom", false, [&] {
    if (!component) {
      if (!VBInstance) vb::Raise(vb::vbErrObjectNotSet);
      auto chosen = VBInstance->SelectedVBComponent();
      if (!chosen) vb::Raise(vb::vbErrObjectNotSet);
      selected = chosen->CodeModule();
      codeModule = selected.get();
    }
    if (!codeModule) vb::Raise(vb::vbErrObjectNotSet);
    return true;
  });
  if (ready) UpdateCalledFromField(*codeModule, GetCallers());
}

// The suffix follows the number directly, so it has to bring its own leading space.
void frmReport::ShowCount(std::string_view suffix) {
  vb::Guard(Name(), "ShowCount", [&] {
    if (grdResults.Rows() < 2 || vb::Trim(grdResults.TextMatrix(1, 0)).empty()) return;
    StatusBar1.Panels().Item(1).Text = "There are " + std::to_string(grdResults.Rows() - 1) + std::string(suffix);
  });
}

// Sizes the grid first and then places the buttons from it. Each step has its own Try because VB
// refuses a new Width or Height for a minimized or maximized form, and the later steps must still
// run.
void frmReport::Form_Resize() {
  const Layout* layout = LayoutOf(mstrReportType);
  if (!layout) return;
  vb::Try([&] {
    if (Height() < 5000) Height(5000);
  });
  vb::Try([&] {
    if (Width() < layout->MinWidth) Width(layout->MinWidth);
  });
  vb::Try([&] {
    grdResults.Width(Width() - 120);
    grdResults.Height(Height() - 1470);
  });
  vb::Try([&] {
    const double w = static_cast<double>(grdResults.Width());
    if (layout->Type == ReportListMyCallers) {
      // The line column keeps 550 and the others share the rest. A form 7000 wide has a grid of
      // 6880, which leaves 6330: project and module get 1500 each and the procedure 3165.
      const long side = std::lround((w - 550) * 0.237);
      grdResults.ColWidth(0, side);
      grdResults.ColWidth(1, side);
      grdResults.ColWidth(2, 550);
      grdResults.ColWidth(3, std::lround((w - 550) * 0.5));
    } else {
      for (std::size_t col = 0; col < layout->Shares.size(); ++col)
        grdResults.ColWidth(static_cast<int>(col), std::lround(w * layout->Shares[col]));
    }
  });
  vb::Try([&] {
    // The buttons hang on one another, starting from the right edge: at a width of 7000 Close
    // stands at 5550, Goto Code at 3925 and Update at 2625. This order of assignments matters, as
    // each reads the position set before it.
    cmdClose.Top(grdResults.Top() + grdResults.Height() + 90);
    cmdClose.Left(Width() - 1450);
  });
  vb::Try([&] {
    cmdCodeClose.Top(cmdClose.Top());
    cmdCodeClose.Left(cmdClose.Left() - 1625);
    if (mstrReportType == ReportListMyCallers) {
      cmdUpdateHeaders.Top(cmdClose.Top());
      cmdUpdateHeaders.Left(cmdCodeClose.Left() - 1300);
    }
  });
}

void frmReport::cmdClose_Click() {
  vb::Try([&] {
    if (WindowState() == 0 && mstrReportType == ReportListMyCallers) SaveFormPosition(*this, kPositionName);
    vb::Unload(*this);
  });
}

void frmReport::cmdUpdateHeaders_Click() {
  vb::Try([&] {
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, kPositionName);
    // Two nulls stand for the component selected at the time of the click, which need not be the
    // one the search began with.
    UpdateCalledFrom(nullptr, nullptr);
  });
}

// A press on a Line cell of the callers grid marks it red, or takes the mark off again.
void frmReport::grdResults_MouseDown(int, int, float, float) {
  vb::Try([&] {
    if (mstrReportType != ReportListMyCallers || grdResults.Col() != 2) return;
    constexpr long kWhite = 0xFFFFFF;
    // VB colours hold red in the lowest byte, then green, then blue, so 255, 40 and 23 make
    // 0x1728FF.
    constexpr long kMarked = 255 | (40 << 8) | (23 << 16);
    const long colour = grdResults.CellBackColor();
    // A colour of 0 counts as unmarked, the same as white; a marked cell goes back to white.
    grdResults.CellBackColor(colour == kWhite || colour == 0 ? kMarked : kWhite);
  });
}

void frmReport::mnuListMyCallers_Click() {
  vb::Try([&] {
    auto& options = vb::FormInstance<frmListMyCallersOptions>();
    // A modal Show returns once the dialog has hidden itself, so it can be unloaded here. A new
    // width counts from the next Update, since the writer reads the setting each time; the rows
    // already listed stay.
    options.Show(vb::vbModal);
    vb::Unload(options);
  });
}

void frmReport::GotoCode() {
  const int row = grdResults.Row();
  // Row 0 is the header. The upper bound makes sure that the hidden grid has a row to match.
  if (row < 1 || row >= grdLines.Rows()) return;
  const int location = row;
  const bool callers = mstrReportType == ReportListMyCallers;
  // The callers grid shows project and module in its first two columns; other layouts have
  // different columns there, so for them the names come from the hidden grid.
  const std::string projectName = vb::Trim(callers ? grdResults.TextMatrix(row, 0) : grdLines.TextMatrix(location, 0));
  const std::string moduleName = vb::Trim(callers ? grdResults.TextMatrix(row, 1) : grdLines.TextMatrix(location, 1));
  const std::string lineText = vb::Trim(grdLines.TextMatrix(location, 2));
  // The empty row of a report without results has no line text, so a double-click on it ends here.
  if (lineText.empty() || !VBInstance) return;
  for (const auto& project : VBInstance->VBProjects()) {
    if (project->Name() != projectName) continue;
    auto component = project->VBComponents().Item(moduleName);
    auto pane = component->CodeModule()->CodePane();
    // The pane has to be shown first: the line is then set through the active code pane, which
    // should by now be this one.
    pane->Show();
    const long line = vb::CLng(lineText);
    if (auto active = VBInstance->ActiveCodePane()) {
      active->SetTopLine(line);
      // Start and end are the same, which places the cursor in column 1 without selecting text.
      active->SetSelection(line, 1, line, 1);
    }
    return;
  }
}

// Searches from the title line up to the procedure's first line, so of two lines with the marker
// the one nearer the title wins. Code lines count from 1, which leaves 0 free to mean that there
// is no field.
long CalledFromFieldLine(const vbide::CodeModule& codeModule, const ProcedureLines& target, const std::string& marker) {
  for (long line = target.title; line >= target.start; --line)
    if (codeModule.Line(line).find(marker) != std::string::npos) return line;
  return 0;
}

namespace {

void WriteCalledFromField(vbide::CodeModule& codeModule, const ProcedureLines* target, const std::string& callersText) {
  // In the declarations or a property there is no Sub or Function to update.
  if (!target || target->kind != vbide::vbext_pk_Proc) return;
  const std::string cc = HeaderCommentCharacter();
  const std::string firstMarker = CalledFromMarker();
  const long line = CalledFromFieldLine(codeModule, *target, firstMarker);
  // A header without the field is left alone; the field is only ever updated here, not added.
  if (line == 0) return;
  const std::string continuationMarker = "'" + cc + "       ";
  const long last = codeModule.CountOfLines();
  long continuations = 0;
  while (line + continuations + 1 <= last &&
         codeModule.Line(line + continuations + 1).find(continuationMarker) != std::string::npos)
    ++continuations;

  std::string callers = callersText;
  const long width = setting::CallersMaxWidth.Read();
  if (vb::Len(callers) > width) {
    // Nineteen characters of the width are set aside, so a width of 80 asks for pieces of 61. At
    // 19 or less nothing would be left for the text; the error comes before any edit, so the
    // module stays unchanged.
    if (width <= 19) vb::Raise(vb::vbErrInvalidProcedureCall);
    std::vector<std::string> pieces = SplitLineToArray(callers, width - 19);
    // Starts at 1 because the first piece follows the field's marker on the same line. The others
    // become lines of their own and need the comment sign, or VB would read them as code.
    for (std::size_t i = 1; i < pieces.size(); ++i) pieces[i] = "'" + cc + std::string(HeaderContinuation) + " " + vb::Trim(pieces[i]);
    callers = vb::Join(pieces, "\r\n");
  }
  const std::string indent = HeaderIndent();
  // A width wider than a line VB loads still leaves no longer line.
  const std::vector<std::string> lines =
      HeaderFieldLines(indent + firstMarker + " " + callers, "'" + cc + std::string(HeaderContinuation));
  // One edit: the old continuation lines never go without the field being written.
  vbide::CodeModule::Edit edit(codeModule);
  // The old continuation lines go first. They lie below the field, so its line number stays right;
  // were the field replaced first by several lines, line + 1 would already be new text.
  if (continuations > 0) codeModule.DeleteLines(line + 1, continuations);
  codeModule.ReplaceLine(line, vb::Join(lines, "\r\n"));
  edit.Commit();
}

}  // namespace

// Finds the procedure from the cursor in the module's code pane. Guard stands between the two
// pointer changes, so that an error while writing does not leave the hourglass showing.
void UpdateCalledFromField(vbide::CodeModule& codeModule, const std::string& callers) {
  vb::Screen().MousePointer = vb::vbHourglass;
  vb::DoEvents();
  vb::Guard("frmReport", "UpdateCalledFrom", [&] {
    long startLine = 0, endLine = 0;
    vb::Column startColumn, endColumn;
    codeModule.CodePane()->GetSelection(startLine, startColumn, endLine, endColumn);
    // The procedure whose lines hold the cursor: of a procedure written in more than one #If
    // branch, the copy the cursor is in.
    const CodeReading reading(codeModule);
    // The result is null when the cursor is in no procedure, and WriteCalledFromField then changes
    // nothing.
    WriteCalledFromField(codeModule, reading.ProcedureAt(startLine), callers);
  });
  vb::Screen().MousePointer = vb::vbDefault;
}

// Takes the procedure from the caller instead of the cursor. Its line numbers must fit the module
// as it stands now: a write can change the number of lines and shift everything below, so several
// procedures need to be written from the bottom up or read again in between.
void UpdateCalledFromField(vbide::CodeModule& codeModule, const ProcedureLines& procedure, const std::string& callers) {
  vb::Screen().MousePointer = vb::vbHourglass;
  vb::DoEvents();
  vb::Guard("frmReport", "UpdateCalledFrom", [&] { WriteCalledFromField(codeModule, &procedure, callers); });
  vb::Screen().MousePointer = vb::vbDefault;
}

}  // namespace qv
