// A fresh registry store and IDE for each test, modules made from text, and every error report
// collected (the documentor's route and the common one) instead of shown.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/AutoDocErrorRoute.h"
#include "core/modSettings.h"
#include "registry/Registry.h"
#include "vbide/VBE.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv::test {

class CodeModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (vb::TempFolder() / "qv-codemodel2-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    reg::OpenStore(dir_ / "registry.db");
    gstrAppName = GetAppName();
    Options::WriteText("CoCh10", "*");
    previousCommon_ = vb::SetErrorReporter([this](const vb::VbError& e) { reports.push_back(e.Source); });
    previousDoc_ = SetAutoDocErrorReporter([this](const vb::VbError& e, const AutoDocErrorData& d) {
      reports.push_back(e.Source);
      docData.push_back(d);
    });
    project_ = vbe_.NewProject(vbide::vbext_pt_StandardExe);
  }

  void TearDown() override {
    SetAutoDocErrorReporter(std::move(previousDoc_));
    vb::SetErrorReporter(std::move(previousCommon_));
    vbe_.CloseAll();
    reg::OpenStore(dir_ / "closed.db");
    std::filesystem::remove_all(dir_);
  }

  // A new component of the kind whose code window holds exactly these lines.
  std::shared_ptr<vbide::VBComponent> Component(const std::vector<std::string>& lines,
                                                vbide::vbext_ComponentType type = vbide::vbext_ct_StdModule) {
    auto component = project_->VBComponents().Add(type);
    auto code = component->CodeModule();
    if (code->CountOfLines() > 0) code->DeleteLines(1, code->CountOfLines());
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    if (!lines.empty()) code->InsertLines(1, text);
    return component;
  }

  std::shared_ptr<vbide::CodeModule> Module(const std::vector<std::string>& lines) {
    return Component(lines)->CodeModule();
  }

  vbide::VBE vbe_;
  std::shared_ptr<vbide::VBProject> project_;
  std::vector<std::string> reports;  // the error sources, in order
  std::vector<AutoDocErrorData> docData;
  std::filesystem::path dir_;

 private:
  vb::ErrorReporter previousCommon_;
  AutoDocErrorReporter previousDoc_;
};

}  // namespace qv::test
