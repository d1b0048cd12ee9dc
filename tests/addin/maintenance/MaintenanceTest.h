// Modules made from text (from the code model's fixture), the person's answers from a script, and
// the transcript of what was shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../../vbide/TempCopy.h"
#include "codemodel/CodeModelTest.h"
#include "vbrt/edge/ScriptedDriver.h"
#include "vbrt/edge/UserDriver.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"

namespace qv::test {

class MaintenanceTest : public CodeModelTest {
 protected:
  void SetUp() override {
    CodeModelTest::SetUp();
    previousDriver_ = vb::SetDriver(&driver);
    previousSink_ = vb::SetTranscriptSink([this](const std::string& line) { transcript.push_back(line); });
  }
  void TearDown() override {
    vb::SetTranscriptSink(previousSink_);
    vb::SetDriver(previousDriver_);
    CodeModelTest::TearDown();
  }

  // The message boxes shown, in order.
  std::vector<std::string> Shown() const {
    std::vector<std::string> boxes;
    for (const std::string& line : transcript)
      if (line.rfind("msgbox", 0) == 0) boxes.push_back(line);
    return boxes;
  }

  // A module of these lines that has a file of its own, so that the tools that leave a module
  // never saved alone work on it.
  std::shared_ptr<vbide::CodeModule> SavedModule(const std::vector<std::string>& lines) {
    auto cm = Module(lines);
    const auto file = dir_ / (cm->Name() + ".bas");
    vb::WriteFileAtomic(file, "Attribute VB_Name = \"" + cm->Name() + "\"\r\n");
    cm->Parent()->SetHostFile(file);
    return cm;
  }

  // A copy of the shared sample group, opened in an IDE of its own.
  struct Sample {
    vbide::testing::TempCopy copy{vbide::testing::SharedSample()};
    vbide::VBE ide;
    Sample() { ide.OpenProjectGroup(vb::PathText(copy / "Sample.vbg")); }
    std::shared_ptr<vbide::VBComponent> Component(const char* name) {
      return ide.VBProjects().Item(1)->VBComponents().Item(name);
    }
  };

  vb::ScriptedDriver driver;
  std::vector<std::string> transcript;

 private:
  vb::UserDriver* previousDriver_ = nullptr;
  vb::TranscriptSink previousSink_;
};

}  // namespace qv::test
