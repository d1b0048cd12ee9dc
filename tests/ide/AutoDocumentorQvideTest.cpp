// The Auto Documentor end to end: qvide on a copy of the sample group, the real add-in, and an
// add-in folder of the test's own (App.Path): a copy of the shipped resources and templates.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "QvideRun.h"

namespace qvide::testing {
namespace {

namespace fs = std::filesystem;

class AutoDocumentorQvide : public ::testing::Test {
 protected:
  AutoDocumentorQvide() : run(fs::path(QV_SHARED_FIXTURES) / "vb6") {}

  void SetUp() override {
    fs::create_directories(Addin());
    fs::copy(QV_RESOURCES_DIR, Addin(), fs::copy_options::recursive);
    setenv("QORVANETTE_RESOURCES", Addin().c_str(), 1);
    ASSERT_EQ(run.Run("", "App/App.vbp"), 0) << run.Err;  // the first run's settings
  }
  void TearDown() override { unsetenv("QORVANETTE_RESOURCES"); }

  fs::path Addin() const { return run.Work().parent_path() / "addin"; }
  fs::path WorkFolder() const { return Addin() / "HTML Files"; }
  bool Told(const std::string& text) const {
    return run.Err.find("msgbox [Qorvanette] " + text + " -> OK") != std::string::npos;
  }

  QvideRun run;
};

TEST_F(AutoDocumentorQvide, OpensOnTheProjectsComponentsAndRefusesToGenerateNothing) {
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Auto Documentor\"\n"
                    "show frmAutoDocumentor\n"
                    "read frmAutoDocumentor.treComponents.Nodes(2).Text\n"
                    "set frmAutoDocumentor.cboSelection \"Unselect All\"\n"
                    "click frmAutoDocumentor.cmdGenerate\n"
                    "click frmAutoDocumentor.cmdCancel\n",
                    "App/App.vbp"),
            0)
      << run.Err;
  EXPECT_NE(run.Out.find("6 nodes"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("checked \"SampleOrders\", \"frmMain\", \"modMain\", \"clsCustomer\", \"colCustomers\", "
                         "\"ctlBadge\""),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("&Project - SampleOrders"), std::string::npos);
  EXPECT_TRUE(Told("There are no modules selected!")) << run.Err;
  EXPECT_NE(run.Err.find("hide frmAutoDocumentor"), std::string::npos);
}

TEST_F(AutoDocumentorQvide, AMissingTemplateIsNamedAndNothingIsWritten) {
  fs::remove(Addin() / "Templates" / "Styles.css");
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdGenerate\n", "App/App.vbp"), 0)
      << run.Err;
  EXPECT_NE(run.Err.find("'Styles.css' is missing from the Templates folder"), std::string::npos) << run.Err;
  EXPECT_FALSE(fs::exists(WorkFolder()));
}

TEST_F(AutoDocumentorQvide, CancelBeforeGenerateDeletesNothing) {
  fs::create_directories(WorkFolder());
  std::ofstream(WorkFolder() / "kept.html") << "x";
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdCancel\n", "App/App.vbp"), 0)
      << run.Err;
  EXPECT_TRUE(fs::exists(WorkFolder() / "kept.html"));
}

}  // namespace
}  // namespace qvide::testing
