// frmAutoDocumentor: the Auto Documentor's window. It lists the active project's components in a
// check tree, remembers the ticks per project when asked, and on Generate turns the ticked
// components into HTML pages built from the Templates folder, compiled into a help file beside the
// project. The page generators and the run are members of the window, as they share its state:
// the page lists, the run flags and the tree; they live in the files named after what they write.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codemodel/colEnums.h"
#include "codemodel/colParameters.h"
#include "codemodel/colUDTs.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ImageList.h"
#include "forms/ListControls.h"
#include "forms/ListView.h"
#include "vbide/VBE.h"
#include "vbrt/files/Files.h"

namespace qv {

class HelpFileRun;

class frmAutoDocumentor : public vb::Form {
 public:
  frmAutoDocumentor();

  vbide::VBE* VBInstance = nullptr;

  // Fills the tree for the active project, shows the window and ticks the components (as
  // remembered, or all).
  void LoadComponents();
  // The project the window shows, which a run documents even when another one has been made
  // active since; before the tree is filled, the active project. Null once that project is closed.
  std::shared_ptr<vbide::VBProject> DocumentedProject() const;
  void DoExpand(vb::TreeView& tree);

  // ---- what the run shares with the window ----
  // Sorts each component's section pages among themselves; overview pages keep their places.
  void SortLists(std::vector<std::string>& list);
  long CountCheckedNodes();
  // Records a written page in the list of its component's group; other types are not listed.
  void AddFiletoFileList(const std::string& strFile, const long& strType);
  // Every page of one component: the overview, then the six kinds of section page.
  void GenerateModuleFiles(vbide::VBComponent& component);
  std::string GetVBPText(const std::string& strPath);
  // The documentation run: pages, help project, compile, the help file moved beside the project.
  bool GenerateHelpFile();
  // Its stages, in order; a failure in one ends the run and the later ones do nothing.
  void StartHelpRun(HelpFileRun& step, const std::string& name);
  void WriteProjectPages(HelpFileRun& step);
  void WriteComponentPages(HelpFileRun& step, vbide::VBProject& project);
  void SortPageLists(HelpFileRun& step);
  bool CompileHelp(HelpFileRun& step);
  void PlaceHelpFile(HelpFileRun& step, vbide::VBProject& project, const std::string& name);
  // " Procedure Load" for "Module (modMain) Procedure (Load).html"; names without ")" unchanged.
  std::string GetFriendlyName(const std::string& strFilename);

  // ---- project pages ----
  void GenerateDescription();
  void GenerateReferences();
  void GenerateStats();

  // ---- overview page ----
  void GenerateOverview(vbide::VBComponent& component);
  std::string OverviewProcessProcedures(vbide::VBComponent& component, const std::string& strTemplate, bool& blnProcedures);
  std::string OverviewProcessProperties(vbide::VBComponent& component, const std::string& strTemplate, bool& blnProperties);
  std::string OverviewProcessSourceCode(vbide::VBComponent& component, const std::string& strTemplate, bool& blnSourceCode);
  std::string OverviewProcessConstants(vbide::VBComponent& component, const std::string& strTemplate, bool& blnConstants);
  std::string OverviewProcessEnums(vbide::VBComponent& component, const std::string& strTemplate, bool& blnEnums);
  std::string OverviewProcessUDTs(vbide::VBComponent& component, const std::string& strTemplate, bool& blnUDTs);
  std::string OverviewProcessModuleVariables(vbide::VBComponent& component, const std::string& strTemplate,
                                             bool& blnModuleVariables);
  std::string OverviewProcessEvents(vbide::VBComponent& component, const std::string& strTemplate, bool& blnEvents);
  // Flags in the order procedures, properties, events, enums, UDTs, constants, source code,
  // module variables.
  std::string OverviewProcessRemoveTables(const std::string& strTemplate, bool blnProcedures, bool blnProperties,
                                          bool blnEvents, bool blnEnums, bool blnUDTs, bool blnConstants,
                                          bool blnSourceCode, bool blnModuleVariables);
  std::string OverviewProcessDefaultSelections(const std::string& strTemplate, bool blnProcedures, bool blnProperties,
                                               bool blnEvents, bool blnEnums, bool blnUDTs, bool blnConstants,
                                               bool blnSourceCode, bool blnModuleVariables);

  // ---- section pages ----
  void GenerateProcedures(vbide::VBComponent& component);
  void GenerateProperties(vbide::VBComponent& component);
  void GenerateModuleVariables(vbide::VBComponent& component);
  void GenerateEnums(vbide::VBComponent& component);
  void GenerateUDTs(vbide::VBComponent& component);
  void GenerateEvents(vbide::VBComponent& component);
  std::string GenerateEnumMembers(vbide::CodeModule& cm, const std::string& strTemplate, const colMembers& members);
  std::string GenerateUDTMembers(vbide::CodeModule& cm, const std::string& strTemplate, const colUDTMembers& members);
  std::string GenerateEventParameters(vbide::CodeModule& cm, const std::string& strTemplate,
                                      const colParameters& parameters);
  std::string GenerateParametersParameters(vbide::VBComponent& component, const std::string& strTemplate,
                                           const std::string& strProcName, const std::string& strCode);

  // ---- help project (after the pages) ----
  bool GenerateCHMFiles();
  void ProduceHHCComponent(std::string& strHHC, const std::string& strName, const std::vector<std::string>& list);
  void GenerateCHM();

  // The page lists and their counts. A list holds count + up to 250 empty entries.
  std::vector<std::string> mstrFormFiles, mstrClassFiles, mstrModuleFiles, mstrDesignerFiles;
  std::vector<std::string> mstrPropertyPageFiles, mstrUserControlFiles;
  long mlngFormFileCount = 0, mlngClassFileCount = 0, mlngModuleFileCount = 0, mlngDesignerFileCount = 0;
  long mlngPropertyPageFileCount = 0, mlngUserControlFileCount = 0;
  // The run's flags, set from the options at the start of each run.
  bool mblnOnlyPublicMembers = false;
  bool mblnIncludeSourceCode = true;
  std::unique_ptr<vb::FileSystemObject> mobjFSO;

  vb::Frame fraProject{this, "fraProject"};
  vb::TreeView treComponents{this, "treComponents", fraProject};
  vb::TreeView treCover{this, "treCover", fraProject};
  vb::ComboBox cboSelection{this, "cboSelection", fraProject};
  vb::CommandButton cmdGenerate{this, "cmdGenerate"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};
  vb::ImageList ImageList1{this, "ImageList1"};
  vb::Menu mnuFile{this, "mnuFile"};
  vb::Menu mnuOptions{this, "mnuOptions", &mnuFile};
  vb::Menu mnuAutoDocumentor{this, "mnuAutoDocumentor", &mnuOptions};
  vb::Menu mnuGeneralOptions{this, "mnuGeneralOptions", &mnuOptions};
  vb::Menu mnuFileSep{this, "mnuFileSep", &mnuFile};
  vb::Menu mnuExit{this, "mnuExit", &mnuFile};
  vb::Menu mnuHelp{this, "mnuHelp"};
  vb::Menu mnuContents{this, "mnuContents", &mnuHelp};
  vb::Menu mnuSep2{this, "mnuSep2", &mnuHelp};
  vb::Menu mnuAbout{this, "mnuAbout", &mnuHelp};

 private:
  void Form_Load();
  void Form_Resize();
  void Form_QueryUnload(int& cancel, int unloadMode);
  void Form_Unload(int& cancel);
  void cmdGenerate_Click();
  void cboSelection_Click();
  void treComponents_NodeClick(vb::Node& node);
  void mnuAutoDocumentor_Click();

  void SelectAll();
  void UnselectAll();
  void InvertSelection();
  void LoadSelections();
  void SaveSelections();
  bool AnyModulesSelected(long count);
  void CoverInFront();
  void TreeInFront();
  // Generate's buttons, list and menus, off while a run lets events through.
  void EnableCommands(bool enabled);
  // The pages of the component's group (nullptr for a type without a list) and its count.
  std::vector<std::string>* ListOfType(long type, long*& count);

  bool mblnRunning = false;
  bool mblnCloseAsked = false;
  bool mblnLoaded = false;
  std::weak_ptr<vbide::VBProject> mobjProject;
};

// The image key of a component type's group in the tree, "" for types the tree leaves out.
std::string_view ComponentImageKey(long componentType);

}  // namespace qv
