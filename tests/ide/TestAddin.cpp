// A small add-in for the stand-in IDE's own tests: it puts two commands on the Add-Ins menu, and
// what they do shows in the transcript and in the code, so a test can follow a click end to end.
#include <cstdlib>
#include <filesystem>

#include "office/CommandBars.h"
#include "office/CommandBarEvents.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "vbide/AddinInstance.h"
#include "vbide/VBE.h"
#include "vbide/VBProject.h"
#include "vbrt/edge/HostNames.h"
#include "vbrt/edge/UserDriver.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "win32/Window.h"

namespace {

constexpr win32::UINT kNoteMessage = 0x0401;  // WM_USER + 1

win32::LRESULT NoteWindowProc(win32::HWND hwnd, win32::UINT msg, win32::WPARAM wParam, win32::LPARAM lParam) {
  if (msg == kNoteMessage) {
    vb::TranscriptLine("posted note delivered");
    return 0;
  }
  return win32::DefWindowProc(hwnd, msg, wParam, lParam);
}

// A long run's window: the project's name as its caption, the file it works on and how far it is.
class frmTestProgress : public vb::Form {
 public:
  frmTestProgress() : Form("frmTestProgress") {}
  vb::Label lblFile{this, "lblFile"};
  vb::ProgressBar prgFile{this, "prgFile"};
};

class TestAddin : public vbide::AddinInstance {
 public:
  void OnConnection(vbide::VBE& vbe, vbide::ext_ConnectMode mode, vbide::AddinInstance&,
                    vbide::CustomArray&) override {
    vbe_ = &vbe;
    Description = "Test Add-in";
    vb::TranscriptLine("test add-in connected in mode " + std::to_string(mode));
    auto menu = vbe.CommandBars()->Item("Add-Ins");
    hello_ = menu->Controls().Add();
    hello_->Caption("Say &Hello");
    vbe.Events().CommandBarEvents(hello_)->Bind([this](auto&, bool&, bool&) { SayHello(); });
    name_ = menu->Controls().Add();
    name_->Caption("Ask &Name");
    vbe.Events().CommandBarEvents(name_)->Bind([](auto&, bool&, bool&) {
      vb::TranscriptLine("name is " + vb::InputBox("Your name?", "Test Add-in"));
    });
    // A hidden window of its own, as an add-in's hot-key window is; its message arrives only when
    // the IDE's message loop runs.
    win32::WNDCLASS noteClass;
    noteClass.lpfnWndProc = NoteWindowProc;
    noteClass.lpszClassName = "QvTestNote";
    win32::RegisterClass(noteClass);
    noteWindow_ = win32::CreateWindowEx(0, "QvTestNote", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    note_ = menu->Controls().Add();
    note_->Caption("Post &Note");
    vbe.Events().CommandBarEvents(note_)->Bind([this](auto&, bool&, bool&) {
      win32::PostMessage(noteWindow_, kNoteMessage, 0, 0);
      vb::TranscriptLine("note posted");
    });
    // A run whose progress window names the host file QV_TEST_ADDIN_PROGRESS_FILE names.
    progress_ = menu->Controls().Add();
    progress_->Caption("Show &Progress");
    vbe.Events().CommandBarEvents(progress_)->Bind([this](auto&, bool&, bool&) { ShowProgress(); });
    // Some add-ins ask something while they connect; a test turns this on to see that prompt
    // treated like any other.
    if (std::getenv("QV_TEST_ADDIN_ASK_AT_CONNECT"))
      vb::MsgBox("Connected. Show tips?", vb::vbYesNo, "Test Add-in");
  }

  void OnDisconnection(vbide::ext_DisconnectMode, vbide::CustomArray&) override {
    hello_->Delete();
    name_->Delete();
    note_->Delete();
    progress_->Delete();
    win32::DestroyWindow(noteWindow_);
    vb::TranscriptLine("test add-in disconnected");
  }

 private:
  // Asks, then marks the active module so a test can see the click reached the code.
  void SayHello() {
    vb::Guard("TestAddin", "SayHello", [this] { AskAndMark(); });
  }

  void AskAndMark() {
    if (vb::MsgBox("Hello from the add-in.\nMark the module?", vb::vbYesNo + vb::vbQuestion, "Test Add-in") != vb::vbYes)
      return;
    auto pane = vbe_->ActiveCodePane();
    if (!pane) {
      vb::MsgBox("Open a code window first.", vb::vbExclamation, "Test Add-in");
      return;
    }
    pane->CodeModule()->InsertLines(1, "' marked by the test add-in");
  }

  void ShowProgress() {
    vb::Guard("TestAddin", "ShowProgress", [this] {
      const char* file = std::getenv("QV_TEST_ADDIN_PROGRESS_FILE");
      auto& window = vb::FormInstance<frmTestProgress>();
      if (auto project = vbe_->ActiveVBProject()) window.Caption(project->Name());
      window.lblFile.Caption("Saving " + vb::ShownPath(std::filesystem::path(file ? file : "")));
      window.Show(vb::vbModeless);
      for (int step = 1; step <= 4; ++step) window.prgFile.Value(step * 25);
      vb::Unload(window);
      vb::TranscriptLine("progress shown");
    });
  }

  vbide::VBE* vbe_ = nullptr;
  office::CommandBarControlRef hello_, name_, note_, progress_;
  win32::HWND noteWindow_ = 0;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) vbide::AddinInstance* QvCreateAddin(const char* progId) {
  return new TestAddin();
}
