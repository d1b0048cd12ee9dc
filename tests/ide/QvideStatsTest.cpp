// Project Stats and Module Stats as a user reaches them from the toolbar: the counts shown, the
// tab-separated export beside the project file, and the refusal without a selected module.
#include <gtest/gtest.h>

#include "QvideRun.h"

namespace {

using qvide::testing::QvideRun;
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
      "click frmStats.cmdExport\n"
      "click frmStats.cmdExport\n"  // a second export replaces the file
      "click frmStats.cmdClose\n"
      "code clsCustomer\n"
      "menu 2 \"Module Stats\"\n"
      "read frmStats.Caption\n"
      "read frmStats.lvwStats.ListItems.Count\n"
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
            "Stats for Class clsCustomer\n"
            "1\n"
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

}  // namespace
