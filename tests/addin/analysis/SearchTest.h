// What the Search tests start from: a fresh settings store, a scripted person with the
// transcript kept, error reports collected, and an IDE with a project whose modules are made from
// text. Window() opens the Search window as its launcher prepares it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/frmSearch.h"
#include "codemodel/modVBIDEFunctions.h"
#include "commands/Launchers.h"
#include "core/modSettings.h"
#include "forms/Form.h"
#include "host/ConnectGlobals.h"
#include "registry/Registry.h"
#include "registry/Settings.h"
#include "vbide/VBE.h"
#include "vbrt/edge/App.h"
#include "vbrt/edge/ScriptedDriver.h"
#include "vbrt/edge/UserDriver.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv::test {

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (vb::TempFolder() / "qv-search-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    reg::OpenStore(dir_ / "registry.db");
    gstrAppName = GetAppName();
    gstrSearchHistory.clear();
    previousReporter_ = vb::SetErrorReporter([this](const vb::VbError& e) { reports.push_back(e); });
    previousDriver_ = vb::SetDriver(&driver);
    previousSink_ = vb::SetTranscriptSink([this](const std::string& line) { transcript.push_back(line); });
    project = vbe.NewProject(vbide::vbext_pt_StandardExe);
    // The add-in's folder holds its help file, so F1 opens a topic.
    app_ = vb::App();
    vb::App().SetPath(dir_.string());
    std::ofstream(dir_ / "Qorvanette.chm") << "chm";
  }

  void TearDown() override {
    while (vb::Forms().Count() > 0)
      if (!vb::Unload(vb::Forms().Item(0))) break;
    vb::App() = app_;
    vb::SetTranscriptSink(previousSink_);
    vb::SetDriver(previousDriver_);
    vb::SetErrorReporter(std::move(previousReporter_));
    vbe.CloseAll();
    reg::OpenStore(dir_ / "closed.db");
    std::filesystem::remove_all(dir_);
  }

  // A new component of the project whose code window holds exactly these lines.
  std::shared_ptr<vbide::VBComponent> Component(const std::vector<std::string>& lines,
                                                vbide::vbext_ComponentType type = vbide::vbext_ct_StdModule,
                                                std::shared_ptr<vbide::VBProject> in = nullptr) {
    auto component = (in ? in : project)->VBComponents().Add(type);
    auto code = component->CodeModule();
    if (code->CountOfLines() > 0) code->DeleteLines(1, code->CountOfLines());
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    if (!lines.empty()) code->InsertLines(1, text);
    return component;
  }

  // Lines "x1" ... "xN" with the find text put on the given lines.
  static std::vector<std::string> Numbered(int count, const std::vector<int>& hits, const std::string& text) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) {
      bool hit = false;
      for (int h : hits) hit = hit || h == i;
      lines.push_back(hit ? "    y = " + text + " + " + std::to_string(i) : "    x" + std::to_string(i) + " = 0");
    }
    return lines;
  }

  static void SetOption(std::string_view key, std::string_view value) {
    vb::SaveSetting(gstrAppName, SectionOptions, key, value);
  }
  static std::string Option(std::string_view key) {
    return vb::GetSetting(gstrAppName, SectionOptions, key, "<missing>");
  }

  // The window as its launcher leaves it, opened from the code window of the component.
  frmSearch& Window(const std::shared_ptr<vbide::VBComponent>& current) {
    vbe.OpenCodeWindow(current);
    gobjVBInstance = &vbe;
    RunLauncher("SS66");
    return vb::FormInstance<frmSearch>();
  }

  // Searches the text in the scope, as a person would set the window and press Search.
  static void Search(frmSearch& w, const std::string& text, int scope = frmSearch::ScopeCurrentModule) {
    w.cboScope.ListIndex(scope);
    w.txtFind.Text(text);
    w.cmdSearch_Click();
  }

  // Column col of every result row.
  static std::vector<std::string> Column(const frmSearch& w, int col) {
    std::vector<std::string> values;
    for (int r = 1; r < w.grdResult.Rows(); ++r) values.push_back(w.grdResult.TextMatrix(r, col));
    return values;
  }

  static std::string Status(const frmSearch& w) { return w.StatusBar1.Panels().Item("RowCount").Text; }

  // The transcript's message boxes.
  std::vector<std::string> Messages() const {
    std::vector<std::string> found;
    for (const std::string& line : transcript)
      if (line.rfind("msgbox", 0) == 0) found.push_back(line);
    return found;
  }

  vbide::VBE vbe;
  std::shared_ptr<vbide::VBProject> project;
  vb::ScriptedDriver driver;
  std::vector<std::string> transcript;
  std::vector<vb::VbError> reports;

 private:
  std::filesystem::path dir_;
  vb::ErrorReporter previousReporter_;
  vb::UserDriver* previousDriver_ = nullptr;
  vb::TranscriptSink previousSink_;
  vb::AppObject app_;
};

}  // namespace qv::test
