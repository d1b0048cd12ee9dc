// A designer's controls read from its block's text are the ones the built designer holds, on every
// form, user control, property page and user document of the samples and the corpus, in single- and
// double-byte pages.
#include <gtest/gtest.h>

#include <filesystem>

#include "SearchTest.h"
#include "analysis/DesignerControls.h"
#include "support/CodePageInForce.h"
#include "support/FilesBelow.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/files/Paths.h"
#include "vbrt/runtime/Strings.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class DesignerControlsTest : public SearchTest {
 protected:
  void CheckFolder(const fs::path& folder) {
    for (const fs::path& file : qvtest::FilesBelow(folder, {".frm", ".ctl", ".pag", ".dob"})) {
      std::shared_ptr<vbide::VBComponent> component;
      try {
        component = project->VBComponents().AddFile(vb::PathText(file));
      } catch (const vb::VbError&) {
        continue;
      }
      ++designers_;
      std::vector<std::string> read;
      for (const DesignerControl& c : DesignerControls(*component)) read.push_back(c.Name);
      std::vector<std::string> built;
      std::shared_ptr<vbide::VBForm> designer;
      try {
        designer = component->Designer();
      } catch (const vb::VbError& e) {
        ADD_FAILURE() << file << ": " << e.Description;
      }
      if (designer)
        for (const auto& c : designer->VBControls()) built.push_back(c->Name());
      EXPECT_EQ(read, built) << file;
      project->VBComponents().Remove(component);
    }
  }
  int designers_ = 0;
};

TEST_F(DesignerControlsTest, NamesAreTheBuiltDesignersOnEveryRealForm) {
  for (unsigned page : {1252u, 932u, 936u, 949u, 950u, 1258u, 1256u}) {
    SCOPED_TRACE(page);
    qvtest::CodePageInForce in(page);
    CheckFolder(QV_TEST_FIXTURES);
    CheckFolder(fs::path(QV_SHARED_FIXTURES) / "vb6");
    if (const fs::path corpus = fs::path(QV_SHARED_FIXTURES).parent_path() / "corpus"; fs::is_directory(corpus))
      CheckFolder(corpus);
  }
  EXPECT_GT(designers_, 20);
}

}  // namespace
}  // namespace qv::test
