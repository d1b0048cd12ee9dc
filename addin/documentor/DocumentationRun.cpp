// The documentation run: the project pages, every ticked component's pages, the help project,
// the compile, and the compiled help file moved beside the project.
#include <optional>

#include "core/AutoDocErrorRoute.h"
#include "core/frmProgress.h"
#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "documentor/DocumentorOptions.h"
#include "documentor/SectionSupport.h"
#include "documentor/Templates.h"
#include "documentor/frmAutoDocumentor.h"
#include "vbrt/App.h"
#include "vbrt/Clock.h"
#include "vbrt/MsgBox.h"
#include "vbrt/Paths.h"
#include "vbrt/SafeWrite.h"
#include "vbrt/Strings.h"

namespace qv {

using namespace documentor;

namespace {

constexpr std::string_view kModule = "frmAutoDocumentor";
constexpr std::string_view kNotCreated = "Help file was not created!";

// The component types a ticked node may name, in the order the run looks for them.
bool Documentable(long type) {
  switch (type) {
    case vbide::vbext_ct_ActiveXDesigner:
    case vbide::vbext_ct_ClassModule:
    case vbide::vbext_ct_PropPage:
    case vbide::vbext_ct_StdModule:
    case vbide::vbext_ct_UserControl:
    case vbide::vbext_ct_VBForm:
    case vbide::vbext_ct_VBMDIForm:
      return true;
    default:
      return false;
  }
}

// The progress window of one run: shown or not, and gone for good once closed.
class RunProgress {
 public:
  explicit RunProgress(bool shown) : shown_(shown) {}
  ~RunProgress() { Close(); }
  bool Shown() const { return shown_; }
  frmProgress& Window() { return vb::FormInstance<frmProgress>(); }
  void Label(const std::string& text) {
    if (shown_) Window().lblModule.Caption(text);
  }
  void Value(double value) {
    if (shown_) Window().prgModule.Value(value);
  }
  void Step() {
    if (shown_) Window().prgModule.Value(Window().prgModule.Value() + 1);
  }
  void Close() {
    if (!shown_) return;
    shown_ = false;
    vb::Try([] {
      if (vb::Form* open = vb::Forms().DefaultInstance(typeid(frmProgress))) vb::Unload(*open);
    });
  }

 private:
  bool shown_;
};

}  // namespace


// One run's statements under their failure rules, and its progress window.
class HelpFileRun {
 public:
  // Runs one statement of the run under its failure rules: an invalid property value is skipped;
  // a missing file is tried again after 500, 1000 and 1500 ms, a refused one after 500 ms three
  // times; a help file that stays in the way, or any other failure, ends the run.
  template <class Body>
  void operator()(long line, Body&& body) {
    if (ended_) return;
    erl_ = line;
    for (;;) {
      auto failure = vb::Try(body);
      if (!failure) {
        if (watch_.Reported()) NotCreated();
        return;
      }
      const long number = failure->Number;
      if (number == vb::vbErrInvalidPropertyValue) return;
      if (number == vb::vbErrPermissionDenied && deniedRetries_ < 3) {
        ++deniedRetries_;
        vb::Sleep(500);
        continue;
      }
      progress->Close();
      if (number == vb::vbErrFileNotFound) {
        if (++notFoundRetries_ < 4) {
          vb::Sleep(notFoundRetries_ * 500);
          continue;
        }
        vb::MsgBox(std::string(kNotCreated), vb::vbExclamation);
      } else if (number == vb::vbErrPermissionDenied) {
        vb::MsgBox(std::string(kNotCreated), vb::vbExclamation);
      } else if (number == vb::vbErrFileAlreadyExists) {
        vb::MsgBox("Help file may be open, you need to close it before trying again!", vb::vbExclamation);
      } else {
        ReportToAutoDoc(*failure, kModule, "GenerateHelpFile", AutoDocErrorData{"", "", std::to_string(erl_), ""});
        EmptyWorkFolder();
        vb::MsgBox(std::string(kNotCreated), vb::vbExclamation);
      }
      ended_ = true;
      return;
    }
  }
  // A failure ended the run.
  bool Ended() const { return ended_; }

  std::unique_ptr<RunProgress> progress = std::make_unique<RunProgress>(false);
  // The work folder the run writes in, from its making to the run's end.
  std::optional<WorkFolderHeld> workFolder;

 private:
  void NotCreated() {
    progress->Close();
    vb::MsgBox(std::string(kNotCreated), vb::vbExclamation);
    ended_ = true;
  }

  long erl_ = 0;
  long notFoundRetries_ = 0;
  long deniedRetries_ = 0;
  bool ended_ = false;
  // An error that the error window reported, wherever in the run, is a failure of the run: it
  // ends with no help file, and the one beside the project stays as it was.
  AutoDocReportWatch watch_;
};

bool frmAutoDocumentor::GenerateHelpFile() {
  auto project = DocumentedProject();
  if (!project || project->FileName().empty()) {
    vb::MsgBox("Project has not been saved!", vb::vbExclamation);
    return false;
  }
  HelpFileRun step;
  const std::string name = project->Name();
  StartHelpRun(step, name);
  WriteProjectPages(step);
  WriteComponentPages(step, *project);
  SortPageLists(step);
  if (!CompileHelp(step)) {
    step.progress->Close();
    return false;
  }
  PlaceHelpFile(step, *project, name);
  if (step.Ended()) return false;
  step.progress->Close();
  return true;
}

// The work folder with its style sheet, and the progress window when the options show it.
void frmAutoDocumentor::StartHelpRun(HelpFileRun& step, const std::string& name) {
  auto& progress = step.progress;
  if (!mobjFSO) mobjFSO = std::make_unique<vb::FileSystemObject>();
  step(1, [&] { CheckVBIdentifier(name); });
  // A folder that cannot be made fails the first write into it, which names it.
  step(2, [&] { vb::Try([&] { step.workFolder.emplace(); }); });
  // A new file, with none of the template's attributes.
  step(3, [&] { WriteWorkFile("Styles.css", ReadTemplate("Styles.css")); });
  bool show = false;
  step(4, [&] { show = Options::ReadFlag(KeyShowProgress, true); });
  if (show && !step.Ended()) {
    progress = std::make_unique<RunProgress>(true);
    step(5, [&] { progress->Window().Setup("ModuleOnly"); });
    step(6, [&] {
      if (auto selected = VBInstance->SelectedVBComponent()) progress->Label(selected->Name());
    });
    step(7, [&] { MakeTopMost(progress->Window().hWnd()); });
    step(8, [&] { progress->Window().Show(vb::vbModeless); });
    step(9, [&] { progress->Window().prgModule.Max(CountCheckedNodes() + 9); });
    step(10, [&] { progress->Window().Caption("Generating help file..."); });
    step(11, [&] { progress->Label("Description"); });
  }
}

// The project's own pages: description, references and statistics.
void frmAutoDocumentor::WriteProjectPages(HelpFileRun& step) {
  auto& progress = step.progress;
  step(12, [&] { GenerateDescription(); });
  step(13, [&] { progress->Value(1); });
  step(14, [&] { progress->Label("References"); });
  step(15, [&] { GenerateReferences(); });
  step(16, [&] { progress->Value(2); });
  step(17, [&] { progress->Label("Statistics"); });
  step(18, [&] { GenerateStats(); });
  step(19, [&] { progress->Value(3); });
  step(20, [] { vb::DoEvents(); });
  step(21, [&] {
    mblnOnlyPublicMembers = Options::ReadFlag(KeyOnlyPublicMembers, false);
    mblnIncludeSourceCode = Options::ReadFlag(KeyIncludeSourceCode, true);
  });
}

// The pages of every ticked component, the tree following the run.
void frmAutoDocumentor::WriteComponentPages(HelpFileRun& step, vbide::VBProject& project) {
  auto& progress = step.progress;
  long documented = 0;
  for (const auto& node : treComponents.Nodes()) {
    if (step.Ended()) break;
    step(22, [&] {
      treComponents.SelectedItem(node.get());
      vb::DoEvents();
    });
    if (!node->Checked()) continue;
    std::shared_ptr<vbide::VBComponent> component;
    step(23, [&] {
      for (const auto& c : project.VBComponents())
        if (Documentable(c->Type()) && c->Name() == node->Text) {
          component = c;
          break;
        }
    });
    if (!component) continue;  // the project node, or a component gone since
    ++documented;
    step(24, [&] { progress->Label("Creating files for " + component->Name()); });
    step(25, [&] { GenerateModuleFiles(*component); });
    step(26, [&] { progress->Value(static_cast<double>(documented + 3)); });
    step(27, [&] { Refresh(); });
  }
}

// Each group's section pages sorted, as the help project lists them.
void frmAutoDocumentor::SortPageLists(HelpFileRun& step) {
  auto& progress = step.progress;
  const std::pair<const char*, std::vector<std::string>*> sorts[] = {{"Sorting forms", &mstrFormFiles},
                                                                       {"Sorting modules", &mstrModuleFiles},
                                                                       {"Sorting classes", &mstrClassFiles},
                                                                       {"Sorting designers", &mstrDesignerFiles}};
  for (const auto& [label, list] : sorts) {
    step(28, [&] { progress->Label(label); });
    step(29, [&] { SortLists(*list); });
    step(30, [&] { progress->Step(); });
  }
  step(31, [&] {
    SortLists(mstrPropertyPageFiles);
    SortLists(mstrUserControlFiles);
  });
}

// The help project written and compiled; false when none was written (the run ended, or there was
// nothing to write), and the run stops there.
bool frmAutoDocumentor::CompileHelp(HelpFileRun& step) {
  auto& progress = step.progress;
  step(32, [] { vb::DoEvents(); });
  step(33, [&] { progress->Label("Generating .chm files"); });
  step(34, [] { vb::DoEvents(); });
  bool written = false;
  step(35, [&] { written = GenerateCHMFiles(); });
  if (step.Ended() || !written) return false;
  step(36, [&] { progress->Step(); });
  step(37, [&] { progress->Label("Compiling .chm file"); });
  step(38, [] { vb::DoEvents(); });
  step(39, [&] { GenerateCHM(); });
  step(40, [] { vb::DoEvents(); });
  step(41, [&] { progress->Step(); });
  step(42, [] { vb::DoEvents(); });
  step(43, [&] { progress->Label("File operations"); });
  step(44, [] { vb::DoEvents(); });
  return true;
}

// The compiled help file moved beside the project.
void frmAutoDocumentor::PlaceHelpFile(HelpFileRun& step, vbide::VBProject& project, const std::string& name) {
  const std::string projectFolder = GetPath(project.FileName());
  const std::string target = projectFolder + name + ".chm";
  // The user's help file is replaced only by a new one, whole: a compile that wrote nothing leaves
  // it, and the new file is copied beside it under a temporary name and renamed over it, so a
  // copy that fails (a full disk) leaves it too. One the user cannot replace (read-only, as one
  // open in a viewer is on Windows) is in the way, as the move would find it. The new one is
  // read from the folder the run holds, never through a link put in its place.
  std::string compiled;
  step(45, [&] { compiled = ReadWorkFile(name + ".chm"); });
  step(46, [&] {
    if (mobjFSO->FileExists(target) && (mobjFSO->GetFile(target).Attributes() & vb::vbReadOnly))
      vb::Raise(vb::vbErrFileAlreadyExists, "", "File already exists: " + target);
  });
  step(47, [&] { vb::WriteFileAtomic(vb::HostPath(target), compiled); });
  step(48, [&] { EmptyWorkFolder(); });
}

std::string frmAutoDocumentor::GetFriendlyName(const std::string& strFilename) {
  auto data = [&] { return AutoDocErrorData{"", "", "0", "strFilename - " + strFilename}; };
  return GuardRouted(kModule, "GetFriendlyName", true, std::string(), data, [&] {
    const size_t close = strFilename.find(')');
    if (close == std::string::npos) return strFilename;
    return Fill(Fill(strFilename.substr(close + 1), ").html", ""), "(", "");
  });
}

}  // namespace qv
