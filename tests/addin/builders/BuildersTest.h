// A fresh settings store, a scripted person, and an IDE with one new project whose modules are
// made from text.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/WindowTest.h"
#include "core/modRegistry.h"
#include "core/modSettings.h"
#include "support/CodePageInForce.h"
#include "vbide/VBE.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv::test {

// A letter of each double-byte page (中 D6D0, 한 C7D1, 表 955C, 許 B35C), the last two ending in "\\".
inline const std::pair<unsigned, std::string> kDoubleByteLetters[] = {
    {936, "\xD6\xD0"}, {949, "\xC7\xD1"}, {932, "\x95\x5C"}, {950, "\xB3\x5C"}};

class BuildersTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    project = vbe.NewProject(vbide::vbext_pt_StandardExe);
  }

  void TearDown() override {
    for (const auto& file : locked_) vb::SetReadOnly(file, false);
    WindowTest::TearDown();
  }

  // A component of the type named, holding exactly these lines.
  std::shared_ptr<vbide::VBComponent> Component(vbide::vbext_ComponentType type, const std::string& name,
                                                const std::vector<std::string>& lines) {
    auto component = project->VBComponents().Add(type);
    component->SetName(name);
    auto cm = component->CodeModule();
    if (cm->CountOfLines() > 0) cm->DeleteLines(1, cm->CountOfLines());
    if (!lines.empty()) cm->InsertLines(1, vb::Join(lines, "\r\n"));
    return component;
  }

  // The component's file on disk made read-only, so the IDE refuses every change.
  void MakeReadOnly(vbide::VBComponent& component) {
    auto file = dir_ / (component.Name() + ".bas");
    vb::WriteFileAtomic(file, "");
    component.SetHostFile(file);
    vb::SetReadOnly(file, true);
    locked_.push_back(file);
  }

  static std::vector<std::string> LinesOf(const vbide::CodeModule& cm) {
    std::vector<std::string> out;
    for (long i = 1; i <= cm.CountOfLines(); ++i) out.push_back(cm.Lines(i, 1));
    return out;
  }

  // Whether code-page text is whole characters of the page, none cut in half.
  static bool ReadsWhole(const std::string& text) { return vb::InCodePage(vb::AnsiToUtf8(text)) == text; }

  // `step(box, value)` for each box, in each double-byte page, with a value past any length it has
  // whose characters start at odd bytes and then at even ones, so that a cut at a byte count falls
  // inside one either way.
  template <typename Step>
  static void ForEachValuePastItsLength(std::initializer_list<const char*> boxes, Step step) {
    for (const auto& [codePage, character] : kDoubleByteLetters) {
      const qvtest::CodePageInForce page(codePage);
      for (const char* box : boxes)
        for (const std::string first : {"A", "Ab"}) {
          SCOPED_TRACE(std::to_string(codePage) + " " + box + " " + first);
          std::string value = first;
          while (value.size() < 300) value += character;
          step(box, value);
        }
    }
  }

  static void StoreTemplate(const std::string& name, const std::string& text) {
    SetRegistryValue(reg::HKEY_CURRENT_USER, SettingsSubkeyPath(SubtreeCustomErrorHandlers), name, 1, text);
  }

  vbide::VBE vbe;
  std::shared_ptr<vbide::VBProject> project;

 private:
  std::vector<std::filesystem::path> locked_;
};

}  // namespace qv::test
