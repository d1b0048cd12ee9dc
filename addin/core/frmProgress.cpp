/*
 * Lays out a project row above a module row, each a label and a bar. Setup hides one row for good,
 * so an instance takes one mode.
 */
#include "core/frmProgress.h"

namespace qv {

namespace {

// Room for one row: the bar ends at 390 + 360 = 750, and the window frame takes 360 more.
constexpr long kSingleLevelHeight = 1170;

}  // namespace

frmProgress::frmProgress() : Form("frmProgress") {
  Caption("Progress");
  constexpr long clientWidth = 4815, clientHeight = 1500;
  Move((vb::kScreenWidth - clientWidth - 120) / 2, (vb::kScreenHeight - clientHeight - 360) / 2, clientWidth + 120,
       clientHeight + 360);
  lblProject.Caption("Project");
  lblProject.Move(150, 120, 1200, 195);
  prgProject.Move(120, 390, 4560, 360);
  lblModule.Caption("Module");
  lblModule.Move(120, 810, 1635, 195);
  prgModule.Move(120, 1065, 4560, 360);
}

// No handler of its own: a failure here belongs to the operation that asked.
void frmProgress::Setup(std::string_view mode) {
  if (mode == "ProjectOnly") {
    lblModule.Visible(false);
    prgModule.Visible(false);
    Height(kSingleLevelHeight);
  } else if (mode == "ModuleOnly") {
    lblProject.Visible(false);
    prgProject.Visible(false);
    // The module row moves into the hidden row's place, from 810 to 120.
    lblModule.Top(lblProject.Top());
    prgModule.Top(prgProject.Top());
    Height(kSingleLevelHeight);
  }
}

}  // namespace qv
