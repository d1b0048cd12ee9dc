// Format Project indents every module of a project in one run, reading each module once: what it
// leaves in each module is, byte for byte, what indenting that module alone leaves, the module
// freshly read from its file and never asked about before. Held for every project of the samples
// (and of the corpus beside the checkout, where there is one), in 1252 and in a double-byte page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "MaintenanceTest.h"
#include "maintenance/modIndentCode.h"
#include "support/CodePageInForce.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using vbide::testing::TempCopy;

// Every module's lines, by project and component.
using Texts = std::map<std::string, std::string>;

Texts TextsOf(vbide::VBE& ide) {
  Texts texts;
  for (const auto& project : ide.VBProjects())
    for (const auto& component : project->VBComponents())
      if (ComponentHasCodeModule(*component)) {
        const vbide::CodeModule& cm = *component->CodeModule();
        texts[project->Name() + "." + component->Name()] = cm.Lines(1, cm.CountOfLines());
      }
  return texts;
}

class FormatProjectTest : public MaintenanceTest {
 protected:
  // Each project file under `folder`, opened twice from a copy: indented by Format Project in one,
  // module by module in the other.
  void CheckFolder(const fs::path& folder) {
    const TempCopy copy(folder);
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(copy.Root()))
      if (entry.is_regular_file() && vb::LCase(entry.path().extension().string()) == ".vbp") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      vbide::VBE whole, alone;
      try {
        whole.OpenProject(vb::PathText(file));
        alone.OpenProject(vb::PathText(file));
      } catch (const vb::VbError&) {
        continue;  // a project the IDE would not open either
      }
      const Texts read = TextsOf(whole);
      std::string message;
      for (const auto& project : whole.VBProjects()) EXPECT_TRUE(CodeIndentProjectLevel(*project, message, false));
      // Each module alone, after a pass over a module that ends as it should: nothing the pass
      // before it left can carry over.
      for (const auto& project : alone.VBProjects()) {
        const std::vector<std::shared_ptr<vbide::VBComponent>> components(project->VBComponents().begin(),
                                                                          project->VBComponents().end());
        const auto clean = project->VBComponents().Add(vbide::vbext_ct_StdModule);
        clean->CodeModule()->InsertLines(1, "Sub Clean()\r\nEnd Sub");
        for (const auto& component : components)
          if (ComponentHasCodeModule(*component) && DoesCodeModuleHaveCode(*component->CodeModule())) {
            Indent_Module(*clean->CodeModule(), nullptr);
            Indent_Module(*component->CodeModule(), nullptr);
          }
        project->VBComponents().Remove(clean);
      }
      const Texts got = TextsOf(whole), want = TextsOf(alone);
      ASSERT_EQ(got.size(), want.size()) << file;
      for (const auto& [name, text] : want) {
        EXPECT_EQ(got.at(name), text) << file << ": " << name;
        ++modules_;
        if (text != read.at(name)) ++indented_;
      }
      if (HasFailure()) return;
    }
  }

  void CheckSamples() {
    // A module that ends inside a Type, before one that does not.
    CheckFolder(fs::path(QV_ADDIN_TEST_DATA) / "Unfinished");
    CheckFolder(fs::path(QV_TEST_FIXTURES));
    CheckFolder(fs::path(QV_SHARED_FIXTURES) / "vb6");
    if (const fs::path corpus = fs::path(QV_SHARED_FIXTURES).parent_path() / "corpus"; fs::is_directory(corpus))
      CheckFolder(corpus);
    EXPECT_GT(modules_, 20);
    EXPECT_GT(indented_, 10);  // the pass had work to do
  }

  int modules_ = 0, indented_ = 0;
};

TEST_F(FormatProjectTest, EachModuleIsIndentedAsItWouldBeAlone) { CheckSamples(); }

TEST_F(FormatProjectTest, EachModuleIsIndentedAsItWouldBeAloneInADoubleBytePage) {
  qvtest::CodePageInForce page(932);
  CheckSamples();
}

}  // namespace
}  // namespace qv::test
