// frmReport: the result window of the code reports. One instance per report: the caller creates
// it hidden, chooses the report with SetupReport, adds the rows, writes the count line and shows
// it. Every result row has a hidden companion row (project, module, line) that a double-click or
// "Goto Code & Close" opens the code at.
#pragma once

#include <string>

#include "forms/Controls.h"
#include "forms/FlexGrid.h"
#include "forms/Form.h"
#include "vbide/VBE.h"

namespace qv {

// The report types, exactly (trailing blanks included).
inline constexpr std::string_view ReportListMyCallers = "List My Callers";
inline constexpr std::string_view ReportModuleVariablePrefixes = "Modu Variable prefixes report ";
inline constexpr std::string_view ReportProjectVariablePrefixes = "Proj Variable prefixes report ";
inline constexpr std::string_view ReportModuleUnusedVariables = "Modu Unused variables report ";
inline constexpr std::string_view ReportProjectUnusedVariables = "Proj Unused variables report ";
inline constexpr std::string_view ReportModuleUnusedProcedures = "Modu Unused Procedures report";
inline constexpr std::string_view ReportProjectUnusedProcedures = "Proj Unused Procedures report";

class frmReport : public vb::Form {
 public:
  frmReport();

  vbide::VBE* VBInstance = nullptr;

  const std::string& ReportType() const { return mstrReportType; }
  void ReportType(std::string type) { mstrReportType = std::move(type); }
  // Caption, columns and layout of one report type; an unknown type changes nothing more.
  void SetupReport(const std::string& reportType);
  // "There are " + the number of rows + suffix, when there is a row.
  void ShowCount(std::string_view suffix);

  // The maintenance rows: the result columns, then line, project and module for the companion.
  void Add_ReportVariablePrefixes_CM_Item(const std::string& procedure, const std::string& name,
                                          const std::string& usedPrefix, const std::string& correctPrefix,
                                          const std::string& type, const std::string& line,
                                          const std::string& project, const std::string& module);
  void Add_ReportUnusedVariables_CM_Item(const std::string& procedure, const std::string& name,
                                         const std::string& type, const std::string& line, const std::string& project,
                                         const std::string& module);
  void Add_ReportUnusedProcedures_CM_Item(const std::string& procedure, const std::string& type,
                                          const std::string& returns, const std::string& description,
                                          const std::string& line, const std::string& project,
                                          const std::string& module);
  void Add_ReportVariablePrefixes_Proj_Item(const std::string& procedure, const std::string& name,
                                            const std::string& usedPrefix, const std::string& correctPrefix,
                                            const std::string& type, const std::string& line,
                                            const std::string& project, const std::string& module);
  void Add_ReportUnusedVariables_Proj_Item(const std::string& procedure, const std::string& name,
                                           const std::string& type, const std::string& line,
                                           const std::string& project, const std::string& module);
  void Add_ReportUnusedProcedures_Proj_Item(const std::string& procedure, const std::string& type,
                                            const std::string& returns, const std::string& description,
                                            const std::string& line, const std::string& project,
                                            const std::string& module);

  vb::MSFlexGrid grdResults{this, "grdResults"};
  vb::MSFlexGrid grdLines{this, "grdLines"};
  vb::CommandButton cmdUpdateHeaders{this, "cmdUpdateHeaders"};
  vb::CommandButton cmdCodeClose{this, "cmdCodeClose"};
  vb::CommandButton cmdClose{this, "cmdClose"};
  vb::StatusBar StatusBar1{this, "StatusBar1"};
  vb::Menu mnuFile{this, "mnuFile"};
  vb::Menu mnuOptions{this, "mnuOptions", &mnuFile};
  vb::Menu mnuListMyCallers{this, "mnuListMyCallers", &mnuOptions};
  vb::Menu mnuGeneralOptions{this, "mnuGeneralOptions", &mnuOptions};
  vb::Menu mnuFileSep{this, "mnuFileSep", &mnuFile};
  vb::Menu mnuExit{this, "mnuExit", &mnuFile};
  vb::Menu mnuHelp{this, "mnuHelp"};
  vb::Menu mnuContents{this, "mnuContents", &mnuHelp};
  vb::Menu mnuSep2{this, "mnuSep2", &mnuHelp};
  vb::Menu mnuAbout{this, "mnuAbout", &mnuHelp};

 private:
  void Form_Resize();
  void cmdClose_Click();
  void GotoCode();
  void HelpTopic();
  // Appends a result row and its companion, then drops row 1 when its first cell is blank.
  void AddRow(std::string_view method, const std::string& result, const std::string& project,
              const std::string& module, const std::string& line);

  std::string mstrReportType;
};

}  // namespace qv
