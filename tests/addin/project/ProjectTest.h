// What the project-services tests start from: a fresh settings store, a copy of the sample group
// open in an IDE with SampleOrders active, a scripted person with the transcript kept, error
// reports collected, and the clock standing at a known moment (Thursday 15 January 2004, 10:00).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "codemodel/modVBIDEFunctions.h"
#include "core/modSettings.h"
#include "forms/Form.h"
#include "host/ConnectGlobals.h"
#include "registry/Registry.h"
#include "vbide/VBE.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/edge/ScriptedDriver.h"
#include "vbrt/edge/UserDriver.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/runtime/Dates.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "support/Writable.h"

namespace qv::test {

// Gives each test its own temporary folder with a settings store and a writable copy of the sample
// projects. SetUp replaces process-wide hooks (clock, error reporter, driver, transcript sink) so
// that errors and transcript lines land in this object's vectors, then opens the group. TearDown
// unloads leftover forms while the hooks still stand, puts the hooks back, closes the projects and
// deletes the folder.
class ProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (vb::TempFolder() / "qv-project-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so dir can be set from pattern only after
    // this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    std::filesystem::copy(std::filesystem::path(QV_SHARED_FIXTURES) / "vb6", dir / "work",
                          std::filesystem::copy_options::recursive);
    qvtest::MakeWritable(dir);
    reg::OpenStore(dir / "registry.db");
    gstrAppName = GetAppName();
    // A date serial counts days, so 10.0 / 24 adds ten hours; with integers the quotient would be
    // 0, midnight.
    vb::UseVirtualClock(vb::DateSerial(2004, 1, 15).Serial + 10.0 / 24);
    previousReporter_ = vb::SetErrorReporter([this](const vb::VbError& e) { reports.push_back(e); });
    previousDriver_ = vb::SetDriver(&driver);
    previousSink_ = vb::SetTranscriptSink([this](const std::string& line) { transcript.push_back(line); });
    vbe.OpenProjectGroup((dir / "work" / "Sample.vbg").string());
    vbe.SetActiveVBProject(vbe.VBProjects().Item("SampleOrders"));
    gobjVBInstance = &vbe;
  }

  void TearDown() override {
    // Item(0) would stay the same form if its unload is refused, so the break keeps this from
    // looping forever.
    while (vb::Forms().Count() > 0)
      if (!vb::Unload(vb::Forms().Item(0))) break;
    // The sink and the reporter capture this, so both must be gone before the members they write
    // to are destroyed.
    vb::SetTranscriptSink(previousSink_);
    vb::SetDriver(previousDriver_);
    vb::SetErrorReporter(std::move(previousReporter_));
    gobjVBInstance = nullptr;
    vbe.CloseAll();
    vb::UseSystemClock();
    reg::OpenStore(dir / "closed.db");
    std::error_code ec;
    qvtest::MakeWritable(dir);
    // With an error code, a failed removal does not throw out of the teardown.
    std::filesystem::remove_all(dir, ec);
  }

  // The transcript's message boxes.
  std::vector<std::string> Messages() const {
    std::vector<std::string> found;
    for (const std::string& line : transcript)
      if (line.rfind("msgbox", 0) == 0) found.push_back(line);
    return found;
  }

  std::filesystem::path dir;
  vbide::VBE vbe;
  vb::ScriptedDriver driver;
  std::vector<std::string> transcript;
  std::vector<vb::VbError> reports;

 private:
  vb::ErrorReporter previousReporter_;
  vb::UserDriver* previousDriver_ = nullptr;
  vb::TranscriptSink previousSink_;
};

}  // namespace qv::test
