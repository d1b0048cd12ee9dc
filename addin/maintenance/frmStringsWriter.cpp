#include "maintenance/frmStringsWriter.h"

#include <string>

#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "commands/Launchers.h"
#include "core/frmSelectFolder.h"
#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "designer/frmAutoAccessKeys.h"
#include "vbide/VBProject.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/edge/App.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/ObjectRef.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "frmStringsWriter";
constexpr std::string_view kToolName = "Strings Writer";
constexpr std::string_view kCurrentProject = "Current Project";
constexpr std::string_view kCurrentModule = "Current Module";
constexpr long kHeight = 3825;
constexpr long kMinWidth = 4215;

const bool kLauncher = RegisterLauncher<frmStringsWriter>("Show_StringsWriter");

// Forms, MDI forms, property pages and user controls.
bool IsFormLike(vbide::vbext_ComponentType type) { return SuitableComponentWithControls(type); }

bool IsExported(const std::string& className) {
  return className == "Label" || className == "CommandButton" || className == "Frame" || className == "CheckBox" ||
         className == "OptionButton";
}

// A file is named after a component or project as the project files give it: only a name of the
// language's own form (a letter of the code page, then letters, digits and "_") is taken, so that
// no name can lead the file out of the chosen folder. Error 52 (bad file name) for any other name.
std::string OutputFile(const std::string& location, const std::string& name) {
  if (!vb::IsName(name)) vb::Raise(52, {}, "Bad file name or number: " + vb::ShownText(name));
  return FileInFolder(AddSlashToPath(location), name + ".txt");
}

// A control's caption as a line of the file: the text the control shows (without its access-key
// marker, "&&" as one "&", a label with UseMnemonic False as written), and without the colon that
// closes a label ("&Name:"), with the blanks before it. A colon inside the caption ("{0:X8}",
// "10:30") is part of its text.
std::string ExportedCaption(vbide::VBControl& control) {
  const std::string caption = control.Properties("Caption").Value().ToText();
  const vbide::ControlProperty* mnemonic = control.Properties().Find("UseMnemonic");
  std::string text = mnemonic && !mnemonic->Value().AsBoolean() ? caption : ShownCaption(caption);
  std::string trimmed = vb::RTrim(text);
  if (trimmed.empty() || trimmed.back() != ':') return text;
  trimmed.pop_back();
  return vb::RTrim(trimmed);
}

}  // namespace

bool IsCaptionWritable(std::string_view caption) {
  const std::string c = vb::Trim(caption);
  return !(c.empty() || c == ">>" || c == "..." || c == "....");
}

frmStringsWriter::frmStringsWriter() : Form("frmStringsWriter") {
  Caption(std::string(kToolName));
  Move(0, 0, kMinWidth, kHeight);
  lblType.Caption("&Type:");
  lblType.Move(120, 165, 555, 195);
  cboSelection.Style(vb::vbComboDropdownList);
  cboSelection.Move(720, 120, 2175, 315);
  cboSelection.AddItem(std::string(kCurrentProject));
  cboSelection.AddItem(std::string(kCurrentModule));
  fraSetup.Caption("&Setup");
  fraSetup.Move(120, 540, 3915, 1935);
  chkTag.Caption("&Write ID");
  chkTag.Move(150, 300, 2535, 255);
  chkFullStop.Caption("W&rite Out Full Stop");
  chkFullStop.Move(150, 600, 2535, 255);
  chkUseOneFile.Caption("&Use One File");
  chkUseOneFile.Move(150, 900, 2535, 255);
  lblLocation.Caption("&Location:");
  lblLocation.Move(150, 1260, 735, 195);
  txtLocation.Move(150, 1485, 3265, 315);
  cmdFile.Caption("...");
  cmdFile.Move(3480, 1485, 315, 315);
  cmdGenerate.Caption("Ge&nerate");
  cmdGenerate.Default(true);
  cmdGenerate.Move(1475, 2640, 1215, 375);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(2775, 2640, 1215, 375);
  mnuFile.Caption("&File");
  mnuOptions.Caption("&Options");
  mnuGeneral.Caption("&General...");
  mnuFileSep.Caption("-");
  mnuExit.Caption("E&xit");
  mnuHelp.Caption("&Help");
  mnuContents.Caption("&Contents...");
  mnuContents.Shortcut("{F1}");
  mnuSpebar3.Caption("-");
  mnuAbout.Caption("&About");
  txtLocation.Text("C:\\");

  On(Load, &frmStringsWriter::Form_Load);
  On(Resize, &frmStringsWriter::Form_Resize);
  On(cboSelection.Click, &frmStringsWriter::cboSelection_Click);
  On(txtLocation.Change, &frmStringsWriter::txtLocation_Change);
  On(cmdFile.Click, &frmStringsWriter::cmdFile_Click);
  On(cmdGenerate.Click, &frmStringsWriter::cmdGenerate_Click);
  chkUseOneFile.Click.Bind([this] { vb::Try([&] { UseOneFile(chkUseOneFile.Value() == vb::vbChecked); }); });
  txtLocation.GotFocus.Bind([this] { vb::Try([&] { SelectTextOnFocus(*this, txtLocation); }); });
  cmdCancel.Click.Bind([this] { vb::Try([&] { vb::Unload(*this); }); });
  mnuExit.Click.Bind([this] { vb::Try([&] { vb::Unload(*this); }); });
  mnuGeneral.Click.Bind([] { vb::Try([] { ShowGeneralOptions(); }); });
  mnuContents.Click.Bind([this] { vb::Try([&] { ShowHelp(hWnd(), "StringsWriter.html"); }); });
  mnuAbout.Click.Bind([] { vb::Try([] { ShowAbout(); }); });
}

void frmStringsWriter::Form_Load() {
  vb::Try([&] { cboSelection.ListIndex(0); });
  vb::Try([&] { mnuAbout.Caption(GetAboutMenuCaption()); });
}

void frmStringsWriter::Form_Resize() {
  auto step = [](auto&& body) { vb::Try(body); };
  step([&] {
    if (Height() != kHeight) Height(kHeight);
  });
  step([&] {
    if (Width() < kMinWidth) Width(kMinWidth);
  });
  step([&] { fraSetup.Width(Width() - 300); });
  step([&] { txtLocation.Width(fraSetup.Width() - 650); });
  step([&] { cmdFile.Left(txtLocation.Left() + txtLocation.Width() + 65); });
  step([&] { cmdCancel.Left(Width() - 1440); });
  step([&] { cmdGenerate.Left(cmdCancel.Left() - 1300); });
}

void frmStringsWriter::cboSelection_Click() {
  const bool module = cboSelection.Text() == kCurrentModule;
  vb::Try([&] {
    if (!gobjVBInstance) vb::Raise(vb::vbErrObjectNotSet);
    if (module) {
      Caption(std::string(kToolName) + " - " + vb::Obj(gobjVBInstance->SelectedVBComponent()).Name());
    } else {
      Caption(std::string(kToolName) + " - " + vb::Obj(gobjVBInstance->ActiveVBProject()).Name());
    }
  });
  if (module) UseOneFile(false);
}

void frmStringsWriter::txtLocation_Change() {
  vb::Try([&] { cmdGenerate.Enabled(!vb::Trim(txtLocation.Text()).empty()); });
}

void frmStringsWriter::cmdFile_Click() {
  vb::Guard(kModule, "cmdFile_Click", [&] {
    auto& picker = vb::FormInstance<frmSelectFolder>();
    picker.Folder("C:\\");
    picker.Show(vb::vbModal);
    if (!vb::Trim(picker.Folder()).empty()) txtLocation.Text(picker.Folder());
    vb::Unload(picker);
  });
}

void frmStringsWriter::cmdGenerate_Click() {
  vb::Screen().MousePointer = vb::vbHourglass;
  const bool done = vb::Guard(kModule, "cmdGenerate_Click", false, [&] {
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, kToolName);
    if (!vb::FileSystemObject().FolderExists(txtLocation.Text())) {
      vb::Screen().MousePointer = vb::vbDefault;
      vb::MsgBox("Path doesn't exist!", vb::vbExclamation);
      txtLocation.SetFocus();
      return false;
    }
    if (!VBInstance) vb::Raise(vb::vbErrObjectNotSet);
    bool captionWritten = false;
    if (cboSelection.Text() == kCurrentModule) {
      auto component = VBInstance->SelectedVBComponent();
      if (!component) vb::Raise(vb::vbErrObjectNotSet);
      if (!IsFormLike(component->Type())) {
        vb::Screen().MousePointer = vb::vbDefault;
        vb::MsgBox("Either a Form, UserControl or Property Page needs to be selected!", vb::vbExclamation);
        return false;
      }
      if (!GenerateFile(*component, 1, captionWritten)) return CloseOutput();
    } else {
      auto project = VBInstance->ActiveVBProject();
      if (!project) vb::Raise(vb::vbErrObjectNotSet);
      long start = 1;
      bool first = true;
      for (const auto& component : project->VBComponents()) {
        if (!IsFormLike(component->Type())) continue;
        if (!first) start += start % 100 == 0 ? 100 : 99;
        first = false;
        if (!GenerateFile(*component, start, captionWritten)) return CloseOutput();
      }
    }
    CloseOutput();
    return true;
  });
  vb::Screen().MousePointer = vb::vbDefault;
  if (done) vb::Try([&] { vb::Unload(*this); });
}

// A failed file stops the run with the window open: the person sees the error and can choose
// another folder, rather than a window gone as if everything had been written. The file being
// written reaches the disk as it is closed, so its close fails as its writing would (a folder in
// its place, a full disk): the error reaches the person like any other, the run's handler keeps
// the window, and the file that was there keeps its old text whole.
bool frmStringsWriter::CloseOutput() {
  std::optional<vb::TextStream> output = std::move(mobjOutput);
  mobjOutput.reset();
  if (output) output->Close();
  return false;
}

bool frmStringsWriter::GenerateFile(vbide::VBComponent& component, long startId, bool& captionWritten) {
  return vb::Guard(kModule, "GenerateFile", false, [&] {
    auto designer = component.Designer();
    if (!designer) vb::Raise(vb::vbErrObjectNotSet);
    if (!mobjFileSystem) mobjFileSystem.emplace();
    if (UseOneFile()) {
      if (!mobjOutput) {
        if (!VBInstance) vb::Raise(vb::vbErrObjectNotSet);
        const std::string name = vb::Obj(VBInstance->ActiveVBProject()).Name();
        mobjOutput.emplace(mobjFileSystem->CreateTextFile(OutputFile(txtLocation.Text(), name), true));
      }
    } else {
      const std::string file = OutputFile(txtLocation.Text(), component.Name());
      if (mobjOutput) mobjOutput->Close();
      mobjOutput.reset();
      mobjOutput.emplace(mobjFileSystem->CreateTextFile(file, true));
    }
    const bool writeId = chkTag.Value() == vb::vbChecked;
    const bool fullStop = chkFullStop.Value() == vb::vbChecked;
    long id = startId;
    auto line = [&](const std::string& caption) {
      std::string text = writeId ? std::to_string(id) + "\t" : std::string();
      text += caption;
      if (fullStop) text += ".";
      mobjOutput->WriteLine(text);
    };

    std::string caption;
    vb::Try([&] { caption = component.Properties("Caption").Value; });
    if (!vb::Trim(caption).empty()) {
      if (captionWritten) mobjOutput->WriteLine();
      line(vb::Trim(caption));
      captionWritten = true;
      ++id;
    }
    mobjOutput->WriteLine();
    for (const auto& control : designer->VBControls()) {
      if (!IsExported(control->ClassName())) continue;
      const std::string text = control->Properties("Caption").Value().ToText();
      if (!IsCaptionWritable(text)) continue;
      line(ExportedCaption(*control));
      ++id;
      if (id % 5 == 0) mobjOutput->WriteLine();
    }
    return true;
  });
}

}  // namespace qv
