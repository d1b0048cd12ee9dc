// The Auto Documentor end to end: qvide on a copy of the sample group, the real add-in, and an
// add-in folder of the test's own (App.Path): a copy of the shipped resources and templates.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#include <chm_lib.h>

#include "QvideRun.h"
#include "QvideSettings.h"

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

// The compiled help file read back: its header, the objects it holds and their bytes.
class HelpFileReader {
 public:
  explicit HelpFileReader(const fs::path& file) : header_(ReadAll(file).substr(0, 4)), chm_(chm_open(file.c_str())) {}
  ~HelpFileReader() {
    if (chm_) chm_close(chm_);
  }
  bool Opened() const { return chm_ != nullptr; }
  const std::string& Header() const { return header_; }
  std::set<std::string> Objects() {
    std::set<std::string> names;
    chm_enumerate(
        chm_, CHM_ENUMERATE_ALL,
        [](chmFile*, chmUnitInfo* ui, void* context) {
          static_cast<std::set<std::string>*>(context)->insert(ui->path);
          return CHM_ENUMERATOR_CONTINUE;
        },
        &names);
    return names;
  }
  std::string Read(const std::string& path) {
    chmUnitInfo ui{};
    if (chm_resolve_object(chm_, path.c_str(), &ui) != CHM_RESOLVE_SUCCESS) return "<missing>";
    std::string bytes(static_cast<size_t>(ui.length), '\0');
    chm_retrieve_object(chm_, &ui, reinterpret_cast<unsigned char*>(bytes.data()), 0, static_cast<LONGINT64>(ui.length));
    return bytes;
  }

 private:
  std::string header_;
  chmFile* chm_;
};

TEST_F(AutoDocumentorQvide, GenerateLeavesACompiledHelpFileBesideTheProject) {
  QvideSettings(run).Set("Options", "ef3oocm4cmd53cd", "1");
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdGenerate\n", "App/App.vbp"), 0)
      << run.Err;
  EXPECT_EQ(run.Err.find("msgbox"), std::string::npos) << run.Err;
  EXPECT_TRUE(fs::is_empty(WorkFolder()));
  HelpFileReader chm(run.Work("App/SampleOrders.chm"));
  ASSERT_TRUE(chm.Opened());
  EXPECT_EQ(chm.Header(), "ITSF");
  const auto objects = chm.Objects();
  for (const char* page : {"/Description.html", "/References.html", "/Stats.html", "/Styles.css", "/SampleOrders.hhc",
                           "/frmMain Overview.html", "/modMain Overview.html", "/ctlBadge Overview.html",
                           "/Module (modMain) Procedure (Main).html", "/Module (clsCustomer) Property (Credit).html",
                           "/Module (modMain) Enum (OrderState).html", "/Module (clsCustomer) Event (Changed).html"})
    EXPECT_EQ(objects.count(page), 1u) << page;
  // A page read back is the page the generators wrote.
  EXPECT_EQ(chm.Read("/Module (modMain) Enum (OrderState).html"),
            ReadAll(fs::path(QV_DOCUMENTOR_GOLDEN) / "App" / "Module (modMain) Enum (OrderState).html"));
  EXPECT_NE(chm.Read("/Stats.html").find("<TR><TH>Standard Modules</TH><TD>1</TD></TR>"), std::string::npos);
}

// An Enum or Type whose title carries a comment is documented under its declared name.
TEST_F(AutoDocumentorQvide, TitlesWithACommentBehindThemGetTheirPages) {
  std::string module = ReadAll(run.Work("App/modMain.bas"));
  for (auto [title, remark] : {std::pair{"Public Enum OrderState\r\n", "Public Enum OrderState ' where an order is\r\n"},
                               std::pair{"Public Type OrderLine\r\n", "Public Type OrderLine: Rem one row\r\n"}}) {
    const std::size_t at = module.find(title);
    ASSERT_NE(at, std::string::npos) << title;
    module.replace(at, std::string(title).size(), remark);
  }
  std::ofstream(run.Work("App/modMain.bas"), std::ios::binary) << module;
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdGenerate\n", "App/App.vbp"), 0)
      << run.Err;
  EXPECT_EQ(run.Err.find("frmAutoDocError"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("msgbox"), std::string::npos) << run.Err;
  HelpFileReader chm(run.Work("App/SampleOrders.chm"));
  ASSERT_TRUE(chm.Opened());
  for (const char* page : {"Module (modMain) Enum (OrderState).html", "Module (modMain) UDT (OrderLine).html"})
    EXPECT_EQ(chm.Read(std::string("/") + page), ReadAll(fs::path(QV_DOCUMENTOR_GOLDEN) / "App" / page)) << page;
}

TEST_F(AutoDocumentorQvide, AFailingCompilerLeavesTheOlderHelpFile) {
  std::ofstream(run.Work("App/SampleOrders.chm")) << "older";
  QvideSettings(run).Set("Options", "dszfsdfsdf295dsfgsdf", "/bin/false");
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdGenerate\n", "App/App.vbp"), 0)
      << run.Err;
  EXPECT_TRUE(Told("Help file was not created!")) << run.Err;
  EXPECT_EQ(ReadAll(run.Work("App/SampleOrders.chm")), "older");
}

}  // namespace
}  // namespace qvide::testing
