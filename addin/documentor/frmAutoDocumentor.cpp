/*
 * Lets the user tick components of the active project and runs the generation of its help file.
 * LoadComponents fills the tree and ticks it from the registry or in full; cmdGenerate_Click
 * checks templates and settings, runs GenerateHelpFile with the commands off, stores the ticks
 * after a success and closes the window. Events are let through during a run, so mblnRunning and
 * mblnCloseAsked hold back a close until it has ended. The last part keeps a page list per
 * component type, sorts those lists and drives the page generators for one component.
 */
#include "documentor/frmAutoDocumentor.h"

#include <algorithm>

#include "commands/Launchers.h"
#include "core/AutoDocErrorRoute.h"
#include "core/modGeneral.h"
#include "core/modGeneralEnvironment.h"
#include "core/modGeneralWindows.h"
#include "core/modRegistry.h"
#include "core/modSettings.h"
#include "documentor/DocumentorOptions.h"
#include "documentor/Templates.h"
#include "registry/Registry.h"
#include "vbrt/App.h"
#include "vbrt/Clock.h"
#include "vbrt/MsgBox.h"
#include "vbrt/Strings.h"

namespace qv {

using namespace documentor;

namespace {

constexpr std::string_view kModule = "frmAutoDocumentor";
// The spaces keep this key apart from the component keys: those are names that passed
// IsVBIdentifier, and an identifier holds no space.
constexpr std::string_view kProjectKey = "Key For Project";
constexpr long kMinWidth = 3945;
constexpr long kMinHeight = 6810;

const bool registered = vb::RegisterFormClass<frmAutoDocumentor>("frmAutoDocumentor");

// The launcher restores the position and hands over the IDE; LoadComponents shows the window. A
// second launch while the window is open only brings it forward: its ticks stay as the user left them.
const bool kLauncher = RegisterLauncher<frmAutoDocumentor>("Show_AutoDocumentor", [](frmAutoDocumentor& w, Launch&) {
  if (w.treComponents.Nodes().Count() > 0) {
    w.Show(vb::vbModeless);
    return SetUpResult::Show;
  }
  w.LoadComponents();
  return SetUpResult::Show;
});

// The groups of the tree, in their order: component types and image key.
struct Group {
  // A second type of 0 means the group has only one; only the form group uses both places.
  long Types[2];
  std::string_view Image;
};
constexpr Group kGroups[] = {
    {{vbide::vbext_ct_VBForm, vbide::vbext_ct_VBMDIForm}, "Form"},
    {{vbide::vbext_ct_StdModule, 0}, "Module"},
    {{vbide::vbext_ct_ClassModule, 0}, "Class"},
    {{vbide::vbext_ct_ActiveXDesigner, 0}, "Designer"},
    {{vbide::vbext_ct_PropPage, 0}, "PropertyPage"},
    {{vbide::vbext_ct_UserControl, 0}, "UserControls"},
};

// The order is the image number: the constructor adds the images in this order and ImageIndex
// counts along it, so both follow a change made here.
constexpr std::string_view kImageKeys[] = {"Form",     "Class",   "Checked",      "Unchecked",    "Designer",
                                           "Module",   "Project", "PropertyPage", "UserControls", "UserDocument"};

// The template files Generate needs, in the order it checks them.
constexpr std::string_view kRequiredTemplates[] = {
    "CHM.hhp",         "Styles.css",          "References.html", "Enums.html", "Events.html",
    "Module Variables.html", "Overview.html", "Procedures.html", "Properties.html", "Stats.html",
    "UDTs.html",       "Description.html"};

// Image numbers start at 1: "Form" gives 1 and "Project" gives 7, while 0 stands for a key that is
// not in the list.
int ImageIndex(std::string_view key) {
  for (int i = 0; i < static_cast<int>(std::size(kImageKeys)); ++i)
    if (kImageKeys[i] == key) return i + 1;
  return 0;
}

bool IsProjectNode(const vb::Node& node) { return node.Key() == kProjectKey; }

// For routed methods with no parameters to show; the line number is "0".
AutoDocErrorData NoData() { return AutoDocErrorData{"", "", "0", ""}; }

// The remembered ticks of a project: one value per node, named after its text.
std::string SelectionsKey(const std::string& projectName) {
  // The name becomes a step of a registry path, where a backslash would open a further level, so
  // it is checked before the path is built.
  CheckVBIdentifier(projectName);
  return SettingsSubkeyPath(SubtreeDocumentorSelection, {projectName});
}

}  // namespace

// Gives an empty key for a type outside the groups, which LoadComponents relies on to leave such a
// component out of the tree. The test against 0 keeps the unused second place from matching a type
// of 0.
std::string_view ComponentImageKey(long componentType) {
  for (const Group& g : kGroups)
    if (g.Types[0] == componentType || (g.Types[1] != 0 && g.Types[1] == componentType)) return g.Image;
  return {};
}

frmAutoDocumentor::frmAutoDocumentor() : Form("frmAutoDocumentor") {
  Caption("Auto Documentor");
  Move(0, 0, kMinWidth, kMinHeight);
  fraProject.Caption("&Project -");
  fraProject.Move(120, 60, kMinWidth - 315, kMinHeight - 1305);
  treComponents.Move(105, 240, fraProject.Width() - 225, fraProject.Height() - 795);
  treComponents.Checkboxes(true);
  treComponents.LabelEdit(vb::lvwManual);
  // The cover has the tree's exact place and size, so whichever of the two is in front hides the
  // other.
  treCover.Move(105, 240, treComponents.Width(), treComponents.Height());
  treCover.TabStop(false);
  cboSelection.Style(2);
  cboSelection.AddItem("Select All");
  cboSelection.AddItem("Unselect All");
  cboSelection.AddItem("Invert Selection");
  cboSelection.Move(fraProject.Width() - 2100, treComponents.Top() + treComponents.Height() + 105, 1995, 315);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(kMinWidth - 1440, fraProject.Top() + fraProject.Height() + 120, 1215, 375);
  cmdGenerate.Caption("G&enerate");
  cmdGenerate.Default(true);
  cmdGenerate.Move(cmdCancel.Left() - 1305, cmdCancel.Top(), 1215, 375);
  for (std::string_view key : kImageKeys) ImageList1.ListImages().Add(0, std::string(key));

  mnuFile.Caption("&File");
  mnuOptions.Caption("&Options");
  mnuAutoDocumentor.Caption("&Auto Documentor...");
  mnuGeneralOptions.Caption("&General Options...");
  mnuFileSep.Caption("-");
  mnuExit.Caption("E&xit");
  mnuHelp.Caption("&Help");
  mnuContents.Caption("&Contents...");
  mnuContents.Shortcut("{F1}");
  mnuSep2.Caption("-");
  mnuAbout.Caption("&About");

  On(Load, &frmAutoDocumentor::Form_Load);
  On(Resize, &frmAutoDocumentor::Form_Resize);
  On(QueryUnload, &frmAutoDocumentor::Form_QueryUnload);
  On(Unload, &frmAutoDocumentor::Form_Unload);
  On(cmdGenerate.Click, &frmAutoDocumentor::cmdGenerate_Click);
  On(cboSelection.Click, &frmAutoDocumentor::cboSelection_Click);
  On(treComponents.NodeClick, &frmAutoDocumentor::treComponents_NodeClick);
  On(mnuAutoDocumentor.Click, &frmAutoDocumentor::mnuAutoDocumentor_Click);
  cmdCancel.Click.Bind([this] { vb::Try([&] { vb::Unload(*this); }); });
  mnuExit.Click.Bind([this] { vb::Try([&] { vb::Unload(*this); }); });
  mnuGeneralOptions.Click.Bind([] { vb::Try([] { ShowGeneralOptions(); }); });
  mnuContents.Click.Bind([this] { vb::Try([&] { ShowHelp(hWnd(), "AutoDocumentor.html"); }); });
  mnuAbout.Click.Bind([] { vb::Try([] { ShowAbout(); }); });
}

// Each list starts as a single empty entry with a count of 0. AddFiletoFileList goes by the count,
// so its first page overwrites that entry.
void frmAutoDocumentor::Form_Load() {
  vb::Try([&] { treComponents.Indentation(19 * vb::Screen().TwipsPerPixelX()); });
  vb::Try([&] {
    for (auto* list : {&mstrFormFiles, &mstrClassFiles, &mstrModuleFiles, &mstrDesignerFiles, &mstrPropertyPageFiles,
                       &mstrUserControlFiles})
      list->assign(1, std::string());
    mlngFormFileCount = mlngClassFileCount = mlngModuleFileCount = mlngDesignerFileCount = 0;
    mlngPropertyPageFileCount = mlngUserControlFileCount = 0;
  });
  vb::Try([&] { mnuAbout.Caption(GetAboutMenuCaption()); });
}

// The steps run from the outside in: the window's size sets the frame, the frame the tree, and
// these the cover, the combo box and the buttons. At the smallest size the frame is 3945 - 315 =
// 3630 wide and the tree 3630 - 225 = 3405, as the constructor lays them out. A step that raises
// does not stop the next.
void frmAutoDocumentor::Form_Resize() {
  auto step = [](auto&& body) { vb::Try(body); };
  step([&] {
    if (Width() < kMinWidth) Width(kMinWidth);
  });
  step([&] {
    if (Height() < kMinHeight) Height(kMinHeight);
  });
  step([&] { fraProject.Width(Width() - 315); });
  step([&] { treComponents.Width(fraProject.Width() - 225); });
  step([&] { fraProject.Height(Height() - 1305); });
  step([&] { treComponents.Height(fraProject.Height() - 795); });
  step([&] { treCover.Move(treCover.Left(), treCover.Top(), treComponents.Width(), treComponents.Height()); });
  step([&] { cboSelection.Left(fraProject.Width() - 2100); });
  step([&] { cboSelection.Top(treComponents.Top() + treComponents.Height() + 105); });
  step([&] { cmdCancel.Left(Width() - 1440); });
  step([&] { cmdGenerate.Left(cmdCancel.Left() - 1305); });
  step([&] { cmdCancel.Top(fraProject.Top() + fraProject.Height() + 120); });
  step([&] { cmdGenerate.Top(cmdCancel.Top()); });
}

void frmAutoDocumentor::Form_QueryUnload(int& cancel, int) {
  // A run lets events through; a close asked for meanwhile waits until the run has ended.
  if (mblnRunning) {
    cancel = 1;
    mblnCloseAsked = true;
  }
}

void frmAutoDocumentor::Form_Unload(int&) {
  vb::Try([&] {
    // mobjFSO exists only once Generate has been pressed, so a window that was merely opened and
    // closed deletes nothing. During a run the folder is still in use.
    if (!mobjFSO || mblnRunning) return;
    EmptyWorkFolder();
  });
  mobjFSO.reset();
}

// ZOrder(1) sends a control to the back and ZOrder(0) brings it to the front. The cover hides the
// selection jumping from node to node while the code walks the tree.
void frmAutoDocumentor::CoverInFront() {
  treComponents.ZOrder(1);
  treCover.ZOrder(0);
}

void frmAutoDocumentor::TreeInFront() {
  treCover.ZOrder(1);
  treComponents.ZOrder(0);
}

// Each control has its own Try, so one that refuses does not leave the others in the wrong state.
void frmAutoDocumentor::EnableCommands(bool enabled) {
  for (vb::Control* c : std::initializer_list<vb::Control*>{&cmdGenerate, &cmdCancel, &cboSelection, &mnuFile, &mnuHelp})
    vb::Try([&] { c->Enabled(enabled); });
}

void frmAutoDocumentor::DoExpand(vb::TreeView& tree) {
  vb::Try([&] {
    for (const auto& node : tree.Nodes()) node->Expanded(true);
  });
}

// After the load this is the project shown in the tree, even when the user has activated another
// one since. The reference is weak, so the result is null once that project is gone.
std::shared_ptr<vbide::VBProject> frmAutoDocumentor::DocumentedProject() const {
  return mblnLoaded ? mobjProject.lock() : VBInstance->ActiveVBProject();
}

// Meant to run once for a window: it appends the project name to the frame's caption and adds
// nodes under fixed keys. The launcher ensures this by calling it only while the tree is empty.
void frmAutoDocumentor::LoadComponents() {
  GuardRouted(kModule, "LoadComponents", true, false, NoData, [&] {
    auto project = VBInstance->ActiveVBProject();
    if (!project) vb::Raise(vb::vbErrObjectNotSet);
    mobjProject = project;
    mblnLoaded = true;
    const std::string projectName = project->Name();
    fraProject.Caption(fraProject.Caption() + " " + projectName);
    // Each list starts with an empty name at index 0. It sorts before every real name and stays
    // there, so the loop that adds nodes starts at 1: "b" and "A" become "", "A", "b".
    std::vector<std::vector<std::string>> names(std::size(kGroups), std::vector<std::string>(1));
    for (const auto& component : project->VBComponents()) {
      for (size_t g = 0; g < std::size(kGroups); ++g) {
        if (ComponentImageKey(component->Type()) != kGroups[g].Image) continue;
        // The IDE checks names on load; a name that is no identifier never reaches a page or key.
        if (IsVBIdentifier(component->Name())) names[g].push_back(component->Name());
        else ReportToAutoDoc(vb::VbError(vb::vbErrInvalidProcedureCall, "Qorvanette",
                                          "Not a valid component name: " + component->Name()),
                              kModule, "LoadComponents", NoData());
      }
    }
    vb::Node& projectNode = treComponents.Nodes().Add(nullptr, vb::tvwNext, std::string(kProjectKey), projectName,
                                                      ImageIndex("Project"));
    for (auto& list : names) QuickInsensitiveSort(list, 0, static_cast<long>(list.size()) - 1);
    for (size_t g = 0; g < std::size(kGroups); ++g)
      for (size_t i = 1; i < names[g].size(); ++i)
        treComponents.Nodes().Add(&projectNode, vb::tvwChild, names[g][i], names[g][i], ImageIndex(kGroups[g].Image));
    DoExpand(treComponents);
    // The ticks are set behind the cover, after the window is shown; TreeInFront uncovers the
    // finished tree.
    CoverInFront();
    Show(vb::vbModeless);
    // The project node stays ticked throughout: the tick rules skip it, and
    // treComponents_NodeClick ticks it again.
    projectNode.Checked(true);
    if (Options::ReadText(KeyRememberSelections, "0") == "1") LoadSelections();
    else SelectAll();
    TreeInFront();
    return true;
  });
}

namespace {

// Sets every component node's tick through the rule, the project node left alone; the selected
// node is the same afterwards.
template <class Rule>
void SetTicks(vb::TreeView& tree, Rule&& rule) {
  // Every node is selected in turn below, so the user's selection is kept here and put back at the
  // end.
  vb::Node* remembered = tree.SelectedItem();
  for (const auto& node : tree.Nodes()) {
    if (IsProjectNode(*node)) continue;
    tree.SelectedItem(node.get());
    node->Checked(rule(node->Checked()));
  }
  tree.SelectedItem(remembered);
}

}  // namespace

void frmAutoDocumentor::SelectAll() {
  GuardRouted(kModule, "SelectAll", true, false, NoData, [&] {
    SetTicks(treComponents, [](bool) { return true; });
    return true;
  });
}

void frmAutoDocumentor::UnselectAll() {
  GuardRouted(kModule, "UnselectAll", true, false, NoData, [&] {
    SetTicks(treComponents, [](bool) { return false; });
    return true;
  });
}

void frmAutoDocumentor::InvertSelection() {
  GuardRouted(kModule, "InvertSelection", true, false, NoData, [&] {
    SetTicks(treComponents, [](bool ticked) { return !ticked; });
    return true;
  });
}

// Sets each component's tick from the registry value named after it. Without a usable key every
// component counts as not stored and is ticked. Each node has its own Try, so a failed read
// affects that node only.
void frmAutoDocumentor::LoadSelections() {
  std::string key;
  vb::Try([&] { key = SelectionsKey(DocumentedProject()->Name()); });
  vb::Node* first = nullptr;
  for (const auto& node : treComponents.Nodes()) {
    if (IsProjectNode(*node)) continue;
    vb::Try([&] {
      const std::string stored =
          key.empty() ? std::string(NotFound) : GetRegistryValue(reg::HKEY_CURRENT_USER, key, node->Text);
      treComponents.SelectedItem(node.get());
      // A component added since the ticks were stored has no value: it is ticked.
      const bool ticked = stored == NotFound || stored == "1";
      node->Checked(ticked);
      if (ticked && !first) first = node.get();
    });
  }
  vb::Try([&] { Refresh(); });
  vb::Try([] { vb::DoEvents(); });
  // The walk ends on the last node, so the selection goes to the first ticked component; first is
  // null when none was ticked.
  vb::Try([&] { treComponents.SelectedItem(first); });
}

void frmAutoDocumentor::SaveSelections() {
  // Deleting the old ticks and writing the new ones is one transaction: a failure half-way leaves
  // the ticks stored before.
  vb::Try([&] {
    const std::string key = SelectionsKey(DocumentedProject()->Name());
    reg::Transaction transaction;
    // Removing the whole key also drops the values of components that have since been renamed or
    // removed.
    DeleteRegistryKey(reg::HKEY_CURRENT_USER, key);
    for (const auto& node : treComponents.Nodes()) {
      treComponents.SelectedItem(node.get());
      vb::DoEvents();
      // The project node is written as "0" although it is ticked; LoadSelections skips that node,
      // so the value is not read back into the tree.
      const bool ticked = node->Checked() && !IsProjectNode(*node);
      // A refused write only returns false, so it is turned into an error here to leave the block
      // before Commit.
      if (!SetRegistryValue(reg::HKEY_CURRENT_USER, key, node->Text, 1, ticked ? "1" : "0"))
        vb::Raise(vb::vbErrPathFileAccess);
    }
    transaction.Commit();
  });
}

// Answers the opposite of its name: true means that nothing is selected and the caller must stop.
// The flag is set before the message, so a message that fails still stops the run.
bool frmAutoDocumentor::AnyModulesSelected(long count) {
  bool stop = false;
  vb::Try([&] {
    if (count != 0) return;
    TreeInFront();
    stop = true;
    vb::MsgBox("There are no modules selected!", vb::vbExclamation);
  });
  return stop;
}

// The project node counts too when ticked: with three ticked components the result is 4.
long frmAutoDocumentor::CountCheckedNodes() {
  long count = 0;
  vb::Try([&] {
    for (const auto& node : treComponents.Nodes())
      if (node->Checked()) ++count;
  });
  return count;
}

// Works in three stages: checks that can end it with a message and the window still open, the run
// itself with the commands off, and the closing of the window.
void frmAutoDocumentor::cmdGenerate_Click() {
  vb::Try([&] { mobjFSO = std::make_unique<vb::FileSystemObject>(); });
  for (std::string_view name : kRequiredTemplates) {
    // Starts as false, so a check that raises counts as a missing template.
    bool present = false;
    vb::Try([&] { present = CheckRequiredFiles("\\Templates\\" + std::string(name), name, ToolWord); });
    if (!present) return;
  }
  // The blocks the pages expand are checked before anything is written: a block without its end
  // would otherwise fail page after page.
  for (std::string_view name : TemplatesWithBlocks()) {
    std::string fault;
    vb::Try([&] { fault = TemplateFault(name, ReadTemplate(name), true); });
    if (!fault.empty()) {
      vb::MsgBox(fault, vb::vbExclamation);
      return;
    }
  }
  // So is the work folder: a setting that leads out of the run folder would put the pages, and
  // the clean-up's deletions, among the user's own files. A run folder that cannot be made is
  // left to the run, which reports it. So is the compiled file the help project names, which the
  // compiler would write wherever it leads.
  std::string fault;
  vb::Try([&] { fault = WorkFolderFault(Options::ReadText(KeyWorkFolder)); });
  if (fault.empty()) vb::Try([&] { fault = HelpProjectFault(ReadTemplate("CHM.hhp")); });
  if (!fault.empty()) {
    vb::MsgBox(fault, vb::vbExclamation);
    return;
  }
  // The run lets events through: its commands stay off until it has ended.
  mblnRunning = true;
  EnableCommands(false);
  // Restores the flag and the commands however the block is left, by an exception too.
  struct Done {
    frmAutoDocumentor& w;
    ~Done() {
      w.mblnRunning = false;
      w.EnableCommands(true);
    }
  };
  bool ok = false;
  bool nothingTicked = false;
  {
    // The guard must be gone before either Unload below, because Form_QueryUnload refuses a close
    // while mblnRunning is set. With the guard in the outer scope, the window would stay open.
    Done done{*this};
    CoverInFront();
    bool found = false;
    // Looks only for the first ticked component. DoEvents lets a close request in during the walk,
    // which Form_QueryUnload notes in mblnCloseAsked.
    for (const auto& node : treComponents.Nodes()) {
      vb::Try([&] {
        treComponents.SelectedItem(node.get());
        vb::DoEvents();
      });
      if (node->Checked() && !IsProjectNode(*node)) {
        found = true;
        break;
      }
    }
    nothingTicked = AnyModulesSelected(found ? 1 : 0);
    if (!nothingTicked) {
      TreeInFront();
      // A run that raises leaves ok false, and the ticks stored earlier are then kept.
      vb::Try([&] { ok = GenerateHelpFile(); });
      CoverInFront();
      if (ok && Options::ReadText(KeyRememberSelections, "0") == "1") SaveSelections();
      TreeInFront();
    }
  }
  if (nothingTicked) {
    // The window stays open for a new choice, unless the user asked to close it while the
    // ticks were being walked.
    const bool close = mblnCloseAsked;
    mblnCloseAsked = false;
    if (close) vb::Try([&] { vb::Unload(*this); });
    return;
  }
  // From here the window closes whether the run succeeded or not, so a close asked for during the
  // run needs no check of its own.
  vb::Try([&] {
    vb::Screen().MousePointer = vb::vbHourglass;
    // The position is stored only for a normal window, so the bounds of a minimised or maximised
    // one do not replace it.
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, WindowName);
    vb::Screen().MousePointer = vb::vbDefault;
  });
  vb::Try([&] { vb::Unload(*this); });
}

// The choice is recognised by its text, ignoring case, so the items added in the constructor and
// these strings must change together.
void frmAutoDocumentor::cboSelection_Click() {
  vb::Try([&] {
    const std::string choice = vb::LCase(cboSelection.Text());
    if (choice == "select all") SelectAll();
    else if (choice == "unselect all") UnselectAll();
    else if (choice == "invert selection") InvertSelection();
  });
}

void frmAutoDocumentor::treComponents_NodeClick(vb::Node& node) {
  vb::Try([&] {
    if (IsProjectNode(node)) node.Checked(true);
  });
}

void frmAutoDocumentor::mnuAutoDocumentor_Click() {
  vb::Try([&] {
    // The Setup window registers its class by name.
    vb::Form* setup = vb::Forms().LoadByName("frmAutoDocumentorOptions");
    if (!setup) return;
    // The modal window may already be unloaded when Show returns, so it is found again by handle.
    // The inner Try makes sure this clean-up is reached when Show raises.
    const long handle = setup->hWnd();
    vb::Try([&] { setup->Show(vb::vbModal); });
    if (auto* still = dynamic_cast<vb::Form*>(vb::WindowFromHandle(handle))) vb::Unload(*still);
  });
}

// ---- page lists --------------------------------------------------------------------------------

std::vector<std::string>* frmAutoDocumentor::ListOfType(long type, long*& count) {
  // Hands back a list together with its count, so the two cannot be mixed up. For any other type
  // both are null, and the caller must test the list before using the count.
  switch (type) {
    case vbide::vbext_ct_VBForm:
    case vbide::vbext_ct_VBMDIForm:
      count = &mlngFormFileCount;
      return &mstrFormFiles;
    case vbide::vbext_ct_StdModule:
      count = &mlngModuleFileCount;
      return &mstrModuleFiles;
    case vbide::vbext_ct_ClassModule:
      count = &mlngClassFileCount;
      return &mstrClassFiles;
    case vbide::vbext_ct_ActiveXDesigner:
      count = &mlngDesignerFileCount;
      return &mstrDesignerFiles;
    // Property pages and user controls get groups of their own, so their pages are documented
    // rather than written and deleted unseen.
    case vbide::vbext_ct_PropPage:
      count = &mlngPropertyPageFileCount;
      return &mstrPropertyPageFiles;
    case vbide::vbext_ct_UserControl:
      count = &mlngUserControlFileCount;
      return &mstrUserControlFiles;
    default:
      count = nullptr;
      return nullptr;
  }
}

// The count, not the list's size, says how many entries are in use. At 0 the list is resized to
// 251 and at 250 to 501, so at least one blank entry always follows the last page; SortLists takes
// it as the end.
void frmAutoDocumentor::AddFiletoFileList(const std::string& strFile, const long& strType) {
  auto data = [&] {
    return AutoDocErrorData{"", "", "0", "strFile - " + strFile + " strType - " + std::to_string(strType)};
  };
  GuardRouted(kModule, "AddFiletoFileList", true, false, data, [&] {
    long* count = nullptr;
    std::vector<std::string>* list = ListOfType(strType, count);
    if (!list) return true;
    // The list grows by 250 entries at a time; its storage may grow faster underneath.
    if (*count % 250 == 0) list->resize(static_cast<size_t>(*count) + 251);
    (*list)[static_cast<size_t>(*count)] = strFile;
    ++*count;
    return true;
  });
}

// Sorts each component's pages but keeps the components in order. An overview page stays in place
// and opens a run that reaches to the next one: "A Overview.html", "A Procedures.html", "A
// Enums.html", "B Overview.html" has the run 1 to 2, so Enums moves ahead of Procedures. A list
// with no overview page is a single run and is sorted whole.
void frmAutoDocumentor::SortLists(std::vector<std::string>& list) {
  GuardRouted(kModule, "SortLists", true, false, NoData, [&] {
    if (std::all_of(list.begin(), list.end(), [](const std::string& e) { return vb::Trim(e).empty(); })) return true;
    long runStart = 0;
    bool overviewSeen = false;
    // A run of one entry or none, as after an overview page with nothing behind it, needs no
    // sorting.
    auto sortRun = [&](long last) {
      if (last > runStart) QuickInsensitiveSort(list, runStart, last);
    };
    const long n = static_cast<long>(list.size());
    for (long i = 0; i < n; ++i) {
      const std::string& entry = list[static_cast<size_t>(i)];
      // The first blank entry marks the end of the pages, so the run still open is sorted up to
      // the entry before it.
      if (vb::Trim(entry).empty()) {
        sortRun(i - 1);
        return true;
      }
      // The 14 characters include the leading space, so a page counts only when something stands
      // before " Overview.html".
      if (entry.size() >= 14 && entry.compare(entry.size() - 14, 14, " Overview.html") == 0) {
        // Pages before the first overview page belong to no component and stay as they are.
        if (overviewSeen) sortRun(i - 1);
        overviewSeen = true;
        runStart = i + 1;
      }
    }
    // Reached only when the list is filled to its last entry, with no blank to end the last run.
    sortRun(n - 1);
    return true;
  });
}

std::string frmAutoDocumentor::GetVBPText(const std::string& strPath) {
  auto data = [&] { return AutoDocErrorData{"", "", "0", "strPath - " + strPath}; };
  return GuardRouted(kModule, "GetVBPText", true, std::string(), data,
                     [&] { return vb::ReadFileBytes(vb::HostPath(strPath)); });
}

void frmAutoDocumentor::GenerateModuleFiles(vbide::VBComponent& component) {
  // A generator that reported an error has failed the run: the ones after it do not start.
  AutoDocReportWatch watch;
  // The overview comes first, in line with SortLists, which takes an overview page as the start of
  // a component's pages.
  void (frmAutoDocumentor::*const generators[])(vbide::VBComponent&) = {
      &frmAutoDocumentor::GenerateOverview,        &frmAutoDocumentor::GenerateProcedures,
      &frmAutoDocumentor::GenerateProperties,      &frmAutoDocumentor::GenerateModuleVariables,
      &frmAutoDocumentor::GenerateEnums,           &frmAutoDocumentor::GenerateUDTs,
      &frmAutoDocumentor::GenerateEvents};
  for (auto generator : generators) {
    if (generator != generators[0]) vb::Try([&] { Refresh(); });
    vb::Try([&] { (this->*generator)(component); });
    // The Try above lets the loop go on after an exception, so only a reported error ends it
    // early.
    if (watch.Reported()) return;
  }
  vb::Try([] { vb::DoEvents(); });
}

}  // namespace qv
