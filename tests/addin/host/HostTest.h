// What every test of the add-in host starts from: a fresh registry store, a scripted person, the
// IDE with one saved project, error reports collected instead of shown, and nothing connected.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/modSettings.h"
#include "forms/Form.h"
#include "host/Connect.h"
#include "host/ConnectServices.h"
#include "host/ConnectGlobals.h"
#include "office/CommandBars.h"
#include "registry/Registry.h"
#include "registry/Settings.h"
#include "vbide/VBE.h"
#include "vbrt/edge/ScriptedDriver.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/runtime/Clipboard.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "win32/System.h"

namespace qv::test {

namespace fs = std::filesystem;

// Binary mode stores the "\r\n" of the texts byte for byte, and ReadFile reads the same way, so
// contents can be compared exactly.
inline void WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

inline std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The error reporter, driver, clipboard, services and registry store are shared by the whole
// process, so SetUp saves or resets them and TearDown undoes what a test did to them.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (vb::TempFolder() / "qv-host-XXXXXX").string();
    // mkdtemp replaces the X's in pattern itself, so dir_ can be taken from it only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    reg::OpenStore(dir_ / "registry.db");
    gstrAppName = GetAppName();
    previousReporter_ = vb::SetErrorReporter(Collector());
    previousDriver_ = vb::SetDriver(&driver);
    vb::Clipboard().Clear();
    Services() = ConnectServices{};
    win32::SetOsVersion(win32::OsVersionFixture{});

    // The files must exist before OpenProject is given the path; ExeName32 makes Prj.exe the build
    // file that the shutdown tests look beside.
    WriteFile(dir_ / "Prj.vbp", "Type=Exe\r\nModule=Module1; Module1.bas\r\nName=\"Prj\"\r\nExeName32=\"Prj.exe\"\r\n");
    WriteFile(dir_ / "Module1.bas", "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n");
    vbe = std::make_unique<vbide::VBE>();
    vbe->OpenProject((dir_ / "Prj.vbp").string());
  }

  void TearDown() override {
    // The add-ins go first because they were connected to *vbe, then the forms, while the IDE
    // object still exists.
    addins.clear();
    while (vb::Forms().Count() > 0) {
      vb::Form& form = vb::Forms().Item(vb::Forms().Count() - 1);
      // Empty handlers replace the form's own, which could otherwise cancel the unload; the count
      // would then never reach zero and the loop would not end.
      form.Unload.Bind({});
      form.QueryUnload.Bind({});
      vb::Unload(form);
    }
    vbe.reset();
    Services() = ConnectServices{};
    vb::SetDriver(previousDriver_);
    // The collector holds this fixture's address, so it has to be replaced before the fixture is
    // destroyed.
    vb::SetErrorReporter(std::move(previousReporter_));
    reg::OpenStore(dir_ / "closed.db");
    fs::remove_all(dir_);
  }

  // A new connection object, connected as the IDE connects an add-in.
  Connect& ConnectAddin(vbide::ext_ConnectMode mode = vbide::ext_cm_AfterStartup, bool startupComplete = true) {
    // Held through unique_ptr so that the returned reference survives when another add-in makes
    // the vector grow.
    addins.push_back(std::make_unique<Connect>());
    Connect& addin = *addins.back();
    // The add-in puts its error window in charge; the tests read the reports instead.
    vb::SetErrorReporter(Collector());
    vbide::CustomArray custom;
    addin.Initialize();
    addin.OnConnection(*vbe, mode, addin, custom);
    if (startupComplete) addin.OnStartupComplete(custom);
    return addin;
  }

  vb::ErrorReporter Collector() {
    return [this](const vb::VbError& e) { reports.push_back(e); };
  }

  // Ends the connection only; the object stays in addins until TearDown destroys it.
  void Disconnect(Connect& addin) {
    vbide::CustomArray custom;
    addin.OnDisconnection(vbide::ext_dm_UserClosed, custom);
    addin.Terminate();
  }

  office::CommandBars& Bars() { return *vbe->CommandBars(); }
  // Callers must name a bar that exists, since Find's result is dereferenced at once.
  office::CommandBar& Bar(std::string_view nameOrIndex) { return *Bars().Find(nameOrIndex); }

  // The captions (buttons: the tooltips) of a bar's controls, from the first one of the add-in on.
  static std::vector<std::string> Texts(office::CommandBar& bar, long from = 1) {
    std::vector<std::string> texts;
    // Positions start at 1 and include the last: from = 3 on a bar of five gives controls 3, 4 and
    // 5.
    for (long i = from; i <= bar.Controls().Count(); ++i) {
      auto control = bar.Controls().Item(i);
      texts.push_back(control->Caption().empty() ? control->TooltipText() : control->Caption());
    }
    return texts;
  }

  // Every control on every bar and popup of the IDE, as "bar|caption|tooltip".
  std::vector<std::string> AllControls() {
    std::vector<std::string> all;
    // std::function lets the lambda call itself. A popup's caption is added to the path, so a
    // button Save in popup File on bar Menu yields "Menu/File|Save|" plus its tooltip.
    std::function<void(office::CommandBar&, const std::string&)> walk = [&](office::CommandBar& bar,
                                                                              const std::string& path) {
      for (const auto& control : bar.Controls()) {
        all.push_back(path + "|" + control->Caption() + "|" + control->TooltipText());
        if (control->Type() == office::msoControlPopup) walk(*control->CommandBar(), path + "/" + control->Caption());
      }
    };
    for (const auto& bar : Bars()) walk(*bar, bar->Name());
    return all;
  }

  static void SetOption(std::string_view key, std::string_view value) {
    vb::SaveSetting(gstrAppName, SectionOptions, key, value);
  }
  // "<missing>" tells an absent setting from one stored as empty text.
  static std::string Option(std::string_view key, std::string_view section = SectionOptions) {
    return vb::GetSetting(gstrAppName, section, key, "<missing>");
  }

  fs::path dir_;
  std::unique_ptr<vbide::VBE> vbe;
  std::vector<std::unique_ptr<Connect>> addins;
  std::vector<vb::VbError> reports;
  vb::ScriptedDriver driver;

 private:
  vb::ErrorReporter previousReporter_;
  vb::UserDriver* previousDriver_ = nullptr;
};

}  // namespace qv::test
