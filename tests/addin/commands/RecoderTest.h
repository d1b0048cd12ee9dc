// The code window as the recoder commands see it: a fresh settings store with the first-run
// prefixes and header settings, an IDE with one project, a module made from text shown in the
// active code pane, a scripted person and the transcript collected.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "codemodel/CodeModelTest.h"
#include "codemodel/modVBIDEFunctions.h"
#include "commands/modVBIDEFunctionsRecoder.h"
#include "core/modGeneral.h"
#include "host/ConnectServices.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"

namespace qv::test {

class RecoderTest : public CodeModelTest {
 protected:
  void SetUp() override {
    CodeModelTest::SetUp();
    CreateDefaultVariablePrefixes();
    Options::WriteText("CoNu11", "75");
    Options::WriteText("CoCh10", "*");
    previousDriver_ = vb::SetDriver(&driver);
    previousSink_ = vb::SetTranscriptSink([this](const std::string& line) { transcript.push_back(line); });
    gobjVBInstance = &vbe;
    Recoder() = RecoderEntries{};
    services_ = Services();
  }
  void TearDown() override {
    Services() = services_;
    Recoder() = RecoderEntries{};
    gobjVBInstance = nullptr;
    vb::SetTranscriptSink(previousSink_);
    vb::SetDriver(previousDriver_);
    CodeModelTest::TearDown();
  }

  // A module of these lines in the active code pane, the selection given (end defaults to start).
  std::shared_ptr<vbide::CodeModule> Pane(const std::vector<std::string>& lines, long line = 1, long column = 1,
                                          long endLine = 0, long endColumn = 0) {
    auto cm = Module(lines);
    pane = vbe.OpenCodeWindow(project->VBComponents().Item(project->VBComponents().Count()));
    pane->SetSelection(line, vb::Column(column), endLine ? endLine : line, vb::Column(endLine ? endColumn : column));
    return cm;
  }

  // The component behind the module takes a read-only file, so the IDE refuses every change.
  void MakeReadOnly(vbide::CodeModule& cm) {
    auto file = dir_ / (cm.Name() + ".bas");
    vb::WriteFileAtomic(file, "Attribute VB_Name = \"" + cm.Name() + "\"\r\n");
    cm.Parent()->SetHostFile(file);
    vb::SetReadOnly(file, true);
  }

  std::vector<std::string> Selection() const {
    long a = 0, c = 0;
    vb::Column b, d;
    pane->GetSelection(a, b, c, d);
    return {std::to_string(a), std::to_string(b.Number()), std::to_string(c), std::to_string(d.Number())};
  }

  vb::ScriptedDriver driver;
  std::shared_ptr<vbide::CodePane> pane;
  std::vector<std::string> transcript;

 private:
  vb::UserDriver* previousDriver_ = nullptr;
  ConnectServices services_;
  vb::TranscriptSink previousSink_;
};

}  // namespace qv::test
