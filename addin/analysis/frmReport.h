// frmReport: the result window of the code reports. One instance per report: the caller creates
// it hidden, chooses the report with SetupReport, adds the rows, writes the count line and shows
// it. Every result row has a hidden location row (project, module, line) that a double-click or
// "Goto Code & Close" opens the code at.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "forms/Controls.h"
#include "forms/FlexGrid.h"
#include "forms/Form.h"
#include "vbide/VBE.h"

namespace qv {

struct ProcedureLines;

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

  // One caller row (project, module, line, procedure); a row added before is dropped.
  void Add_ListMyCallers_Item(const std::string& project, const std::string& module, const std::string& procedure,
                              const std::string& line);
  // "Procedure <name> called <n> time(s)." when there is a row; the number of rows, else 0.
  long ShowCount_ListMyCallers(const std::string& procedure);
  // The callers as the text of a Called From field: "Proc, Module.Proc, Project.Proc, ..."; a
  // caller outside the active project is qualified by its project, one outside the selected
  // component by its module.
  std::string GetCallers();
  // The same, qualified relative to the named project and component.
  std::string CallersRelativeTo(const std::string& projectName, const std::string& componentName);
  // Rewrites the Called From field in the header of the procedure at the cursor of the module's
  // code pane with the callers listed (nothing given: the selected component).
  void UpdateCalledFrom(vbide::VBComponent* component, vbide::CodeModule* codeModule);

  // The maintenance rows: the result columns, then line, project and module for the location row.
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
  void cmdUpdateHeaders_Click();
  void grdResults_MouseDown(int button, int shift, float x, float y);
  void mnuListMyCallers_Click();
  bool CheckForDups(const std::string& key);
  void GotoCode();
  void HelpTopic();
  // Appends a result row and its location row, then drops row 1 when its first cell is blank.
  void AddRow(std::string_view method, const std::string& result, const std::string& project,
              const std::string& module, const std::string& line);

  std::string mstrReportType;
  std::vector<std::string> marrCallerKeys;
  std::unordered_set<std::string> mCallerKeySet;
  long mlngCallerCount = 0;
};

// The line of the Called From field (opened by `marker`: CalledFromMarker, read once for a pass)
// in the procedure's header, searched from its title up to the start of its range; 0 when its
// header has none.
long CalledFromFieldLine(const vbide::CodeModule& codeModule, const ProcedureLines& target, const std::string& marker);
// Writes the callers text into the Called From field of the header of the procedure at the
// cursor of the module's code pane; a procedure without such a field is left alone. Failures go
// to the error window as the report window's UpdateCalledFrom.
void UpdateCalledFromField(vbide::CodeModule& codeModule, const std::string& callers);
// The same for a procedure the caller has read already (a range of a reading of the module that
// is still true where the procedure lies), so that a pass over every procedure reads the module
// once.
void UpdateCalledFromField(vbide::CodeModule& codeModule, const ProcedureLines& procedure, const std::string& callers);

}  // namespace qv
