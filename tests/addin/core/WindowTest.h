// CoreTest with a person scripted: message boxes and modal windows answered from a queue, the
// transcript kept, programs recorded instead of run, and every form unloaded afterwards.
#pragma once

#include <string>
#include <vector>

#include "CoreTest.h"
#include "forms/Form.h"
#include "vbrt/edge/App.h"
#include "vbrt/edge/ScriptedDriver.h"
#include "vbrt/edge/UserDriver.h"
#include "vbrt/runtime/Shell.h"

namespace qv::test {

class WindowTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    previousDriver_ = vb::SetDriver(&driver);
    previousSink_ = vb::SetTranscriptSink([this](const std::string& line) { transcript.push_back(line); });
    vb::RecordPrograms(true);
    vb::ClearRecordedPrograms();
    app_ = vb::App();
  }

  void TearDown() override {
    while (vb::Forms().Count() > 0)
      if (!vb::Unload(vb::Forms().Item(0))) break;
    vb::ClearRecordedPrograms();
    vb::RecordPrograms(false);
    vb::SetTranscriptSink(previousSink_);
    vb::SetDriver(previousDriver_);
    vb::App() = app_;
    CoreTest::TearDown();
  }

  // The transcript lines that start with the prefix ("msgbox", "show" ...).
  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : transcript)
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
  }

  vb::ScriptedDriver driver;
  std::vector<std::string> transcript;

 private:
  vb::UserDriver* previousDriver_ = nullptr;
  vb::TranscriptSink previousSink_;
  vb::AppObject app_;
};

}  // namespace qv::test
