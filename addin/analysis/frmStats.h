// frmStats: line and member counts of the active project (one row per module and a totals row)
// or of the component selected in the IDE (one row), and their export as a tab-separated text
// file beside the active project's file. The launcher fills it once through GetStats and shows it
// modally; the mode text ("Project Stats" or "Module Stats") keeps the window's own position and
// its layout apart.
#pragma once

#include <string>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ImageList.h"
#include "forms/ListView.h"

namespace vbide {
class VBE;
}  // namespace vbide

namespace qv {

class frmStats : public vb::Form {
 public:
  frmStats();

  vbide::VBE* VBInstance = nullptr;

  // Fills the list for the mode; false when the window should not open.
  bool GetStats(const std::string& mode);
  const std::string& Mode() const { return mode_; }

  void cmdExport_Click();

  vb::Frame fraStats{this, "fraStats"};
  vb::ListView lvwStats{this, "lvwStats", fraStats};
  vb::CommandButton cmdExport{this, "cmdExport"};
  vb::CommandButton cmdClose{this, "cmdClose"};
  vb::ImageList ImageList1{this, "ImageList1"};

 private:
  void DisplayProjectStats();
  bool DisplayModuleStats();
  void Form_Resize();
  void Form_KeyDown(int& keyCode, int shift);
  void cmdClose_Click();

  std::string mode_;
};

}  // namespace qv
