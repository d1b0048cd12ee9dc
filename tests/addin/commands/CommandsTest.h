// What the command module's tests start from: a fresh settings store, a person who answers every
// message box (and whose messages are kept), a small project with a module, a form of menus only,
// a form with controls and an empty user control, and the launchers' IDE reference set.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codemodel/modVBIDEFunctions.h"
#include "core/modSettings.h"
#include "forms/Form.h"
#include "host/ConnectServices.h"
#include "registry/Registry.h"
#include "registry/Settings.h"
#include "vbide/VBE.h"
#include "vbrt/edge/UserDriver.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv::test {

namespace fs = std::filesystem;

// Binary mode writes the "\r\n" of the texts below unchanged on every platform. The stream closes
// on return, so the file is complete for whoever opens it next.
inline void WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

// Returns the bytes as they are, line ends included. A file that cannot be opened gives an empty
// string, the same as an empty file.
inline std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps every message box and answers it: OK, or the next queued answer.
class RecordingDriver : public vb::UserDriver {
 public:
  // Prompts in the order in which the boxes came up; a test reads them to see what the person was
  // told.
  std::vector<std::string> Messages;
  // Used from front to back, one for each message box, and returned whatever buttons the box
  // offers, so a queued answer must suit the box it will meet.
  std::deque<int> Answers;
  // What the person does while a modal window is up; by default they close it.
  std::function<void(const std::string& formName)> OnModal;
  // Names of the forms shown modally, in order, recorded before OnModal runs.
  std::vector<std::string> ModalForms;

  int MessageBox(const vb::MessageBoxRequest& request) override {
    Messages.push_back(request.Prompt);
    // The low three bits of Buttons hold the button set; the icon and the default button lie above
    // them. vbYesNo + vbQuestion is 4 + 32 = 36, and 36 & 7 = 4, so the answer is Yes. Other sets
    // get OK.
    if (Answers.empty()) return (request.Buttons & 7) == vb::vbYesNo ? vb::vbYes : vb::vbOK;
    int answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  std::optional<std::string> InputBox(const vb::InputBoxRequest&) override { return std::nullopt; }
  std::optional<std::string> CommonDialog(const vb::CommonDialogRequest&) override { return std::nullopt; }
  void RunModal(const std::string& formName, const std::function<bool()>& stillShowing) override {
    ModalForms.push_back(formName);
    if (OnModal) OnModal(formName);
    // OnModal may have closed the window already. If it has not, the form is hidden here, since a
    // modal call returns only when its window is gone; Hide, unlike Unload, leaves the form loaded
    // for the caller to read.
    if (stillShowing())
      if (vb::Form* form = vb::Forms().Find(formName)) form->Hide();
  }
};

inline constexpr char kMenusForm[] =
    "VERSION 5.00\r\n"
    "Begin VB.Form frmMenus \r\n"
    "   Caption         =   \"Menus\"\r\n"
    "   ClientHeight    =   3000\r\n"
    "   ClientWidth     =   4000\r\n"
    "   Begin VB.Menu mnuFile \r\n"
    "      Caption         =   \"&File\"\r\n"
    "   End\r\n"
    "End\r\n"
    "Attribute VB_Name = \"frmMenus\"\r\n"
    "Attribute VB_GlobalNameSpace = False\r\n"
    "Attribute VB_Creatable = False\r\n"
    "Attribute VB_PredeclaredId = True\r\n"
    "Attribute VB_Exposed = False\r\n"
    "Option Explicit\r\n";

// The text boxes are Text1 and Text3, so Text2 is free, and the bare name Text belongs to a
// button. Tests that add or rename controls depend on exactly these names.
inline constexpr char kControlsForm[] =
    "VERSION 5.00\r\n"
    "Begin VB.Form frmMain \r\n"
    "   Caption         =   \"Main\"\r\n"
    "   ClientHeight    =   3000\r\n"
    "   ClientWidth     =   4000\r\n"
    "   Begin VB.TextBox Text1 \r\n"
    "      Height          =   285\r\n"
    "      Left            =   120\r\n"
    "      TabIndex        =   0\r\n"
    "      Top             =   120\r\n"
    "      Width           =   1215\r\n"
    "   End\r\n"
    "   Begin VB.TextBox Text3 \r\n"
    "      Height          =   285\r\n"
    "      Left            =   120\r\n"
    "      TabIndex        =   1\r\n"
    "      Top             =   600\r\n"
    "      Width           =   1215\r\n"
    "   End\r\n"
    "   Begin VB.CommandButton Text \r\n"
    "      Caption         =   \"Go\"\r\n"
    "      Height          =   375\r\n"
    "      Left            =   120\r\n"
    "      TabIndex        =   2\r\n"
    "      Top             =   1080\r\n"
    "      Width           =   1215\r\n"
    "   End\r\n"
    "End\r\n"
    "Attribute VB_Name = \"frmMain\"\r\n"
    "Attribute VB_GlobalNameSpace = False\r\n"
    "Attribute VB_Creatable = False\r\n"
    "Attribute VB_PredeclaredId = True\r\n"
    "Attribute VB_Exposed = False\r\n"
    "Option Explicit\r\n";

// A user control with a size but no child controls and no code beyond Option Explicit.
inline constexpr char kEmptyControl[] =
    "VERSION 5.00\r\n"
    "Begin VB.UserControl ctlEmpty \r\n"
    "   ClientHeight    =   600\r\n"
    "   ClientWidth     =   1800\r\n"
    "End\r\n"
    "Attribute VB_Name = \"ctlEmpty\"\r\n"
    "Attribute VB_GlobalNameSpace = False\r\n"
    "Attribute VB_Creatable = True\r\n"
    "Attribute VB_PredeclaredId = False\r\n"
    "Attribute VB_Exposed = False\r\n"
    "Option Explicit\r\n";

// Each test gets its own folder, settings store and IDE. The reporter, the driver and
// gobjVBInstance are process-wide, so SetUp keeps the first two and TearDown puts them back;
// otherwise the next test would call into a destroyed fixture.
class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and dir_ can be set only
    // after the call.
    std::string pattern = (vb::TempFolder() / "qv-commands-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Opened before anything reads or saves a setting, so that the test works on its own empty
    // store.
    reg::OpenStore(dir_ / "registry.db");
    gstrAppName = GetAppName();
    previousReporter_ = vb::SetErrorReporter([this](const vb::VbError& e) { reports.push_back(e); });
    previousDriver_ = vb::SetDriver(&driver);

    // The project file refers to the four files written below by name; all of them must exist
    // before OpenProject reads it.
    WriteFile(dir_ / "Prj.vbp",
              "Type=Exe\r\nModule=Module1; Module1.bas\r\nForm=frmMenus.frm\r\nForm=frmMain.frm\r\n"
              "UserControl=ctlEmpty.ctl\r\nName=\"Prj\"\r\nExeName32=\"Prj.exe\"\r\n");
    WriteFile(dir_ / "Module1.bas", "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n");
    WriteFile(dir_ / "frmMenus.frm", kMenusForm);
    WriteFile(dir_ / "frmMain.frm", kControlsForm);
    WriteFile(dir_ / "ctlEmpty.ctl", kEmptyControl);
    vbe = std::make_unique<vbide::VBE>();
    vbe->OpenProject((dir_ / "Prj.vbp").string());
    // A plain pointer that does not own the IDE; vbe keeps it alive until TearDown.
    gobjVBInstance = vbe.get();
  }

  // Undoes SetUp in an order that matters: forms are unloaded, last one first, while the IDE and
  // the driver still exist, and the folder goes last.
  void TearDown() override {
    while (vb::Forms().Count() > 0) vb::Unload(vb::Forms().Item(vb::Forms().Count() - 1));
    // Cleared before the IDE is destroyed, so the global never points at a dead object.
    gobjVBInstance = nullptr;
    vbe.reset();
    vb::SetDriver(previousDriver_);
    vb::SetErrorReporter(std::move(previousReporter_));
    // Moves the registry off this test's settings before the folder is deleted; closed.db lies in
    // the same folder and goes with it.
    reg::OpenStore(dir_ / "closed.db");
    fs::remove_all(dir_);
  }

  std::shared_ptr<vbide::VBComponent> Component(std::string_view name) {
    return vbe->ActiveVBProject()->VBComponents().Item(name);
  }
  // Selects the component in the Project Explorer (no window opens).
  void Select(std::string_view name) { vbe->SetSelectedVBComponent(name.empty() ? nullptr : Component(name)); }

  // Uses gstrAppName, so it works only after SetUp has set the name; the value lands in the test's
  // own store.
  static void SetOption(std::string_view key, std::string_view value) {
    vb::SaveSetting(gstrAppName, SectionOptions, key, value);
  }

  fs::path dir_;
  std::unique_ptr<vbide::VBE> vbe;
  std::vector<vb::VbError> reports;
  // Registered by address in SetUp, so it has to live until TearDown has put the previous driver
  // back.
  RecordingDriver driver;

 private:
  vb::ErrorReporter previousReporter_;
  vb::UserDriver* previousDriver_ = nullptr;
};

}  // namespace qv::test
