// Project Stats and Module Stats as a user reaches them from the toolbar: the counts shown, the
// tab-separated export beside the project file, and the refusal without a selected module.
#include <gtest/gtest.h>

#include "QvideRun.h"
#include "QvideSettings.h"

namespace {

using qvide::testing::QvideRun;
using qvide::testing::QvideSettings;
using qvide::testing::ReadAll;
namespace fs = std::filesystem;

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";

TEST(QvideStats, ShowsAndExportsProjectAndModuleCounts) {
  QvideRun run(kSample);
  const std::string before = ReadAll(run.Work("App/clsCustomer.cls"));
  int status = run.Run(
      "menu 2 \"Module Stats\"\n"  // nothing selected yet
      "menu 2 \"Project Stats\"\n"
      "read frmStats.Caption\n"
      "read frmStats.lvwStats.ListItems.Count\n"
      "read frmStats.lvwStats.ColumnHeaders(2).Width\n"
      "click frmStats.cmdExport\n"
      "click frmStats.cmdExport\n"  // a second export replaces the file
      "click frmStats.cmdClose\n"
      "code clsCustomer\n"
      "menu 2 \"Module Stats\"\n"
      "read frmStats.Caption\n"
      "read frmStats.lvwStats.ListItems.Count\n"
      "read frmStats.lvwStats.ColumnHeaders(1).Width\n"
      "click frmStats.cmdExport\n"
      "click frmStats.cmdClose\n"
      // A project never saved (its new form and the totals): no file written anywhere.
      "new-project\n"
      "menu 2 \"Project Stats\"\n"
      "read frmStats.lvwStats.ListItems.Count\n"
      "click frmStats.cmdExport\n"
      "click frmStats.cmdClose\n",
      "Sample.vbg");
  ASSERT_EQ(status, 0) << run.Err;
  EXPECT_EQ(run.Out,
            "Stats for project SampleOrders\n"
            "6\n"
            "688\n"  // (12075 - 10500 - 200) / 2 = 687.5, and the half goes to the even number
            "Stats for Class clsCustomer\n"
            "1\n"
            "812\n"  // (12075 - 10250 - 200) / 2 = 812.5
            "2\n");
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] Save the project first: the statistics are written beside the project "
                         "file. -> OK"),
            std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] Select a valid module type! -> OK"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;

  const std::string header =
      "Name\tType\tCode Lines\tBlank Lines\tDeclaration Lines\tComment Lines\tProcedures\tProperties\t"
      "Module Variables\tConstants\tEvents\r\n";
  // Rows sorted by type, the totals last with an empty type.
  EXPECT_EQ(ReadAll(run.Work("App/SampleOrders_Stats.txt")),
            header +
                "clsCustomer\tClass\t40\t11\t9\t1\t3\t3\t4\t0\t2\r\n"
                "colCustomers\tClass\t37\t8\t3\t0\t4\t3\t1\t0\t0\r\n"
                "frmMain\tForm\t41\t9\t3\t0\t8\t0\t1\t0\t0\r\n"
                "modMain\tStandard Module\t48\t13\t32\t6\t8\t0\t4\t4\t0\r\n"
                "ctlBadge\tUser Control\t27\t7\t4\t0\t4\t1\t1\t1\t0\r\n"
                "Totals\t\t193\t48\t51\t7\t27\t7\t11\t5\t2\r\n");
  // One row and no totals for a single module.
  EXPECT_EQ(ReadAll(run.Work("App/clsCustomer_Stats.txt")),
            header + "clsCustomer\tClass\t40\t11\t9\t1\t3\t3\t4\t0\t2\r\n");
  EXPECT_EQ(ReadAll(run.Work("App/clsCustomer.cls")), before);
  EXPECT_FALSE(fs::exists(run.Work("Project1_Stats.txt")));
}


// Close keeps the window's place under its mode; the close box keeps nothing.
TEST(QvideStats, CloseKeepsThePositionOfEachModeAndTheCloseBoxDoesNot) {
  QvideRun run(kSample);
  QvideSettings settings(run);
  ASSERT_EQ(run.Run("", "Sample.vbg"), 0) << run.Err;
  settings.Set("Options", "seg360nsdgdg", "1");  // save window locations
  const char* const projectKeys[] = {"sdh497689hkilhukzdfvsdfv", "rt78994ghdtrgilasdf", "dfgsd478rgjklsefas",
                                     "fbgh45767jkhjkghxgd"};
  const char* const moduleKeys[] = {"sdfhdfghd4769fghdfx", "seg23638sdfgggjfjdfg", "g567fhdfghdfbh", "dgh567dghdghdf"};
  auto stored = [&](const char* key) {
    return settings.Export("Options").find(std::string("\"") + key + "\"=") != std::string::npos;
  };

  ASSERT_EQ(run.Run("menu 2 \"Project Stats\"\nclose frmStats\n", "Sample.vbg"), 0) << run.Err;
  for (const char* key : projectKeys) EXPECT_FALSE(stored(key)) << key;
  ASSERT_EQ(run.Run("menu 2 \"Project Stats\"\nclick frmStats.cmdClose\n", "Sample.vbg"), 0) << run.Err;
  for (const char* key : projectKeys) EXPECT_TRUE(stored(key)) << key;
  for (const char* key : moduleKeys) EXPECT_FALSE(stored(key)) << key;
  ASSERT_EQ(run.Run("code clsCustomer\nmenu 2 \"Module Stats\"\nclick frmStats.cmdClose\n", "Sample.vbg"), 0)
      << run.Err;
  for (const char* key : moduleKeys) EXPECT_TRUE(stored(key)) << key;
}

}  // namespace
