// What the Auto Documentor tests start from: a fresh settings store with the first-run defaults, a
// scripted person with the transcript kept, the documentor's error reports collected, an add-in
// folder of our own holding a copy of the shipped templates, and a copy of the sample projects.
// The runs write into the process's own run folder, as the add-in does.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "codemodel/modVBIDEFunctions.h"
#include "core/AutoDocErrorRoute.h"
#include "core/modGeneral.h"
#include "core/modSettings.h"
#include "documentor/Templates.h"
#include "documentor/frmAutoDocumentor.h"
#include "forms/Form.h"
#include "registry/Registry.h"
#include "vbide/VBE.h"
#include "vbrt/edge/App.h"
#include "vbrt/edge/ScriptedDriver.h"
#include "vbrt/edge/UserDriver.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Shell.h"
#include "support/Writable.h"

namespace qv::test {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class DocumentorTest : public ::testing::Test {
 protected:
  struct Report {
    vb::VbError Error;
    AutoDocErrorData Data;
  };

  void SetUp() override {
    std::string pattern = (vb::TempFolder() / "qv-documentor-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    reg::OpenStore(dir_ / "registry.db");
    gstrAppName = GetAppName();
    CreateDefaultSettings();
    app_ = vb::App();
    fs::create_directories(Addin() / "Templates");
    fs::copy(fs::path(app_.Path()) / "Templates", Addin() / "Templates", fs::copy_options::recursive);
    fs::remove_all(Work());
    fs::create_directories(Work());
    vb::App().SetPath(Addin().string());
    fs::copy(QV_SHARED_FIXTURES "/vb6", dir_ / "vb6", fs::copy_options::recursive);
    qvtest::MakeWritable(dir_ / "vb6");
    previousDriver_ = vb::SetDriver(&driver);
    previousSink_ = vb::SetTranscriptSink([this](const std::string& line) { transcript.push_back(line); });
    previousReporter_ = vb::SetErrorReporter([this](const vb::VbError& e) { commonReports.push_back(e); });
    previousAutoDoc_ = SetAutoDocErrorReporter(
        [this](const vb::VbError& e, const AutoDocErrorData& d) { reports.push_back({e, d}); });
    vb::RecordPrograms(true);
    vb::ClearRecordedPrograms();
    gobjVBInstance = &vbe;
  }

  void TearDown() override {
    while (vb::Forms().Count() > 0)
      if (!vb::Unload(vb::Forms().Item(0))) break;
    gobjVBInstance = nullptr;
    vb::ClearRecordedPrograms();
    vb::RecordPrograms(false);
    SetAutoDocErrorReporter(std::move(previousAutoDoc_));
    vb::SetErrorReporter(std::move(previousReporter_));
    vb::SetTranscriptSink(previousSink_);
    vb::SetDriver(previousDriver_);
    vb::App() = app_;
    vbe.CloseAll();
    reg::OpenStore(dir_ / "closed.db");
    std::error_code ec;
    qvtest::MakeWritable(dir_);
    fs::remove_all(dir_, ec);
  }

  fs::path Addin() const { return dir_ / "addin"; }
  // The work folder under the first-run setting, in the session's own run folder.
  fs::path Work() const { return fs::path(documentor::RunFolder()) / "HTML Files"; }
  fs::path Projects() const { return dir_ / "vb6"; }

  // Opens a project of the sample group and makes it the active one.
  std::shared_ptr<vbide::VBProject> Open(const std::string& relative) {
    auto project = vbe.OpenProject((Projects() / relative).string());
    vbe.SetActiveVBProject(project);
    return project;
  }

  // A fresh window as its launcher leaves it: filled for the active project and shown.
  frmAutoDocumentor& Window() {
    if (vb::Form* open = vb::Forms().DefaultInstance(typeid(frmAutoDocumentor))) vb::Unload(*open);
    auto& w = vb::FormInstance<frmAutoDocumentor>();
    w.VBInstance = &vbe;
    w.LoadComponents();
    return w;
  }

  // Every page file of the work folder, by name.
  std::map<std::string, std::string> Pages() const {
    std::map<std::string, std::string> pages;
    for (auto& e : fs::directory_iterator(Work())) pages[e.path().filename().string()] = ReadFile(e.path());
    return pages;
  }

  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : transcript)
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
  }

  vbide::VBE vbe;
  vb::ScriptedDriver driver;
  std::vector<std::string> transcript;
  std::vector<Report> reports;
  std::vector<vb::VbError> commonReports;

 private:
  fs::path dir_;
  vb::AppObject app_;
  vb::UserDriver* previousDriver_ = nullptr;
  vb::TranscriptSink previousSink_;
  vb::ErrorReporter previousReporter_;
  AutoDocErrorReporter previousAutoDoc_;
};

}  // namespace qv::test
