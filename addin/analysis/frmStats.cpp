/*
 * Shows line and member counts for the active project or the selected component in a list, and
 * writes that list out as tab-separated text. The launcher calls GetStats, whose result decides
 * whether the window opens. GetStats stores the mode in mode_ before doing anything else, because
 * the layout, the export's file name and the saved position all depend on it. The export takes its
 * rows from the list without counting again, but asks the IDE afresh for the project or component
 * that names the file.
 */
#include "analysis/frmStats.h"

#include <array>
#include <cmath>
#include <memory>

#include "codemodel/modAutoDocumentor.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "commands/Launchers.h"
#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "vbide/VBE.h"
#include "vbrt/edge/App.h"
#include "vbrt/files/Files.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

constexpr const char* kModule = "frmStats";
constexpr const char* kProjectStats = "Project Stats";
constexpr const char* kModuleStats = "Module Stats";
constexpr long kMinWidth = 12600;
constexpr long kMinHeightProject = 4000;
constexpr long kMinHeightModule = 2000;

// The initialiser does the registering, so it runs during static initialisation and no code has to
// call it.
const bool registered = vb::RegisterFormClass<frmStats>("frmStats");

// Project Stats and Module Stats: the window is filled once and shown only when that worked.
const bool kLauncher = RegisterLauncher<frmStats>("Show_Stats", [](frmStats& w, Launch& l) {
  return w.GetStats(std::string(l.Row.Argument)) ? SetUpResult::Show : SetUpResult::Stop;
});

// The nine count columns; "Module" and "Type" share what is left of the list's width.
struct CountColumn {
  const char* Caption;
  long Width;
};
// The order must match the counts array in DisplayModuleStats. The widths add up to 10500, the
// amount Form_Resize sets aside for these columns in project mode, so a changed or added column
// has to be carried over there.
constexpr std::array<CountColumn, 9> kCountColumns{{{"Code Lines", 1000},
                                                    {"Blank Lines", 1100},
                                                    {"Declaration Lines", 1500},
                                                    {"Comment Lines", 1300},
                                                    {"Procedures", 1100},
                                                    {"Properties", 1000},
                                                    {"Module Variables", 1400},
                                                    {"Constants", 1000},
                                                    {"Events", 1100}}};

vb::PictureRef Icon16(const char* name) {
  auto picture = std::make_shared<vb::Picture>();
  picture->Name = name;
  picture->Width = 16;
  picture->Height = 16;
  return picture;
}

// The wait pointer for as long as an operation runs, restored on every path.
struct WaitPointer {
  // The destructor sets the default pointer, not the one found here, so a nested WaitPointer would
  // end the outer one's hourglass early.
  WaitPointer() { vb::Screen().MousePointer = vb::vbHourglass; }
  ~WaitPointer() { vb::Screen().MousePointer = vb::vbDefault; }
  WaitPointer(const WaitPointer&) = delete;
  WaitPointer& operator=(const WaitPointer&) = delete;
};

}  // namespace

frmStats::frmStats() : Form("frmStats") {
  Caption("Stats");
  Move(500, 500, kMinWidth, kMinHeightProject);
  KeyPreview(true);

  fraStats.Caption("&Stats");
  // The offsets 255, 955, 270 and 330 are repeated in Form_Resize; change them in both places.
  fraStats.Move(60, 60, kMinWidth - 255, kMinHeightProject - 955);
  lvwStats.View(vb::lvwReport);
  lvwStats.LabelEdit(vb::lvwManual);
  lvwStats.FullRowSelect(true);
  lvwStats.HideSelection(false);
  lvwStats.Move(135, 240, fraStats.Width() - 270, fraStats.Height() - 330);
  // Module and Type get no width here; Form_Resize works it out.
  lvwStats.ColumnHeaders().Add(0, "", "Module");
  lvwStats.ColumnHeaders().Add(0, "", "Type");
  for (const CountColumn& c : kCountColumns) lvwStats.ColumnHeaders().Add(0, "", c.Caption, c.Width);
  cmdExport.Caption("&Export");
  cmdClose.Caption("&Close");
  cmdExport.Move(0, 0, 1215, 375);
  cmdClose.Move(0, 0, 1215, 375);
  // The order matters: the display methods fetch these icons by one-based position, 1 for a module
  // and 2 for a project.
  ImageList1.ListImages().Add(0, "", Icon16("Module"));
  ImageList1.ListImages().Add(0, "", Icon16("Project"));

  lvwStats.TabIndex(0);
  cmdExport.TabIndex(1);
  cmdClose.TabIndex(2);

  On(Resize, &frmStats::Form_Resize);
  On(KeyDown, &frmStats::Form_KeyDown);
  On(cmdExport.Click, &frmStats::cmdExport_Click);
  On(cmdClose.Click, &frmStats::cmdClose_Click);
  // Places the buttons, which were only given a size above. mode_ is still empty, so this pass
  // uses the project layout.
  Form_Resize();
}

bool frmStats::GetStats(const std::string& mode) {
  mode_ = mode;
  bool shown = true;
  if (mode == kProjectStats) DisplayProjectStats();
  else if (mode == kModuleStats) shown = DisplayModuleStats();
  // Laid out again because the constructor's pass ran before the mode was known, and the minimum
  // height and column widths depend on it.
  Form_Resize();
  return shown;
}

void frmStats::DisplayProjectStats() {
  // Declared outside the guarded block, so the hourglass stays until the guard has dealt with any
  // error.
  WaitPointer wait;
  vb::Guard(kModule, "DisplayProjectStats", [&] {
    Icon(ImageList1.ListImages().Item(2).Picture);
    std::shared_ptr<vbide::VBProject> project = VBInstance ? VBInstance->ActiveVBProject() : nullptr;
    if (!project) vb::Raise(91, "", "Object variable or With block variable not set");
    Caption("Stats for project " + project->Name());
    // GetProjectStats fills the list itself; the counters are not read here afterwards.
    StatsCounters counters;
    GetProjectStats(*project, false, counters, &lvwStats);
  });
}

bool frmStats::DisplayModuleStats() {
  WaitPointer wait;
  return vb::Guard(kModule, "DisplayModuleStats", false, [&] {
    Icon(ImageList1.ListImages().Item(1).Picture);
    // A component the IDE cannot supply counts as one without a type.
    std::shared_ptr<vbide::VBComponent> component;
    std::string typeName;
    // An error in this inner Try leaves typeName empty and so leads to the message below, instead
    // of ending the whole guarded block.
    vb::Try([&] {
      component = VBInstance ? VBInstance->SelectedVBComponent() : nullptr;
      if (component) typeName = Get_Component_Type_Name(component->Type());
    });
    if (!component || vb::Trim(typeName).empty()) {
      vb::MsgBox("Module type not suitable for Module Stats!", vb::vbExclamation);
      return false;
    }
    Caption("Stats for " + typeName + " " + component->Name());
    StatsCounters c;
    // The row is added only after counting has succeeded, so a failure leaves the list empty and
    // returns false.
    if (!GetModuleStats(*component, c)) return false;
    vb::ListItem& row = lvwStats.ListItems().Add(0, "", component->Name());
    const std::array<long, 9> counts{c.lngCodeLines,  c.lngBlankLines,          c.lngDeclarationLines,
                                     c.lngCommentLines, c.lngProcCount,        c.lngPropsCount,
                                     c.lngModuleVariableCount, c.lngConstsCount, c.lngEventsCount};
    row.SubItems(1, typeName);
    // SubItems 1 holds the type, so the counts start at 2: counts[0], the code lines, goes to
    // SubItems 2 and counts[8], the events, to SubItems 10.
    for (size_t i = 0; i < counts.size(); ++i) row.SubItems(static_cast<int>(i) + 2, std::to_string(counts[i]));
    return true;
  });
}

void frmStats::cmdExport_Click() {
  WaitPointer wait;
  // Lets waiting events, such as repainting, run before the file is written.
  vb::DoEvents();
  vb::Guard(kModule, "cmdExport_Click", [&] {
    std::shared_ptr<vbide::VBProject> project = VBInstance ? VBInstance->ActiveVBProject() : nullptr;
    if (!project) vb::Raise(91, "", "Object variable or With block variable not set");
    // The file goes beside the project's own file; a project never saved has no folder of its
    // own, and the current folder is no place to write into unasked.
    if (project->FileName().empty()) {
      vb::MsgBox("Save the project first: the statistics are written beside the project file.", vb::vbExclamation);
      return;
    }
    std::string name = project->Name();
    if (mode_ == kModuleStats) {
      // VBInstance needs no second null check, since the project above could only come from it.
      std::shared_ptr<vbide::VBComponent> component = VBInstance->SelectedVBComponent();
      if (!component) vb::Raise(91, "", "Object variable or With block variable not set");
      name = component->Name();
    }
    vb::FileSystemObject fso;
    // The first flag overwrites an earlier export of the same name, the second asks for
    // non-Unicode text. A component frmMain gives frmMain_Stats.txt.
    vb::TextStream out = fso.CreateTextFile(FileInFolder(GetPath(project->FileName()), name + "_Stats.txt"), true, false);
    std::string header = "Name\tType";
    for (const CountColumn& c : kCountColumns) header += std::string("\t") + c.Caption;
    out.Write(header + "\r\n");
    const int columns = lvwStats.ColumnHeaders().Count();
    for (int i = 1; i <= lvwStats.ListItems().Count(); ++i) {
      const vb::ListItem& row = lvwStats.ListItems().Item(i);
      std::string line = SpreadsheetField(row.Text, '\t');
      // The column count includes the row's own text, so 11 columns mean Text plus SubItems 1 to
      // 10.
      for (int s = 1; s < columns; ++s) line += "\t" + SpreadsheetField(row.SubItems(s), '\t');
      out.Write(line + "\r\n");
    }
    out.Close();
  });
  vb::DoEvents();
}

void frmStats::Form_Resize() {
  vb::Try([&] {
    if (WindowState() == vb::vbMinimized) return;
    const long minHeight = mode_ == kModuleStats ? kMinHeightModule : kMinHeightProject;
    // The minimum size is enforced only in the normal state; a maximised window keeps the size it
    // has.
    if (WindowState() == vb::vbNormal) {
      if (Width() < kMinWidth) Width(kMinWidth);
      if (Height() < minHeight) Height(minHeight);
    }
    // The order matters: the list is sized from the frame, Close is placed below the frame, and
    // Export is placed from Close. At width 12600 Close starts at 11180 and Export at 11180 -
    // (1215 + 75) = 9890.
    fraStats.Width(Width() - 255);
    fraStats.Height(Height() - 955);
    lvwStats.Width(fraStats.Width() - 270);
    lvwStats.Height(fraStats.Height() - 330);
    cmdClose.Left(Width() - 1420);
    cmdClose.Top(fraStats.Top() + fraStats.Height() + 100);
    cmdExport.Top(cmdClose.Top());
    cmdExport.Left(cmdClose.Left() - (cmdExport.Width() + 75));
    const long fixed = mode_ == kModuleStats ? 10250 : 10500;
    // Splits what the count columns leave, less a margin of 200, between Module and Type. At the
    // minimum width the list is 12600 - 255 - 270 = 12075 wide, so project mode gives (12075 -
    // 10500 - 200) / 2 = 687.5 before rounding.
    const long first = vb::CLng(static_cast<double>(lvwStats.Width() - fixed - 200) / 2.0);
    lvwStats.ColumnHeaders().Item(1).Width = first;
    lvwStats.ColumnHeaders().Item(2).Width = first;
  });
}

void frmStats::Form_KeyDown(int& keyCode, int) {
  // The form sees F1 whichever control has the focus because the constructor turned KeyPreview on.
  if (keyCode == vb::vbKeyF1) vb::Try([&] { ShowHelp(hWnd(), "Stats.html"); });
}

void frmStats::cmdClose_Click() {
  vb::Try([&] {
    // Saved before the unload, while the form still has its position, and under the mode, so that
    // each mode keeps its own.
    SaveFormPosition(*this, mode_);
    vb::Unload(*this);
  });
}

}  // namespace qv
