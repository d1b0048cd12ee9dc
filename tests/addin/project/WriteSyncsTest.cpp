// Every sync a file written for the user waits for, failed in turn: a save and a save of every
// file, a backup archive and a data script. The run fails with error 57 and the file the user had
// stays as it was (a folder whose sync fails after the new file took the name fails the run all
// the same), and nothing is left beside it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ProjectTest.h"
#include "core/modRegistry.h"
#include "database/clsDBDataScripter.h"
#include "project/modProjectBackup.h"
#include "support/OdbcSources.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class WriteSyncs : public ProjectTest {
 protected:
  // The error a run reported, raised or through the error window.
  int ErrorOf(const std::function<void()>& run) {
    const std::size_t reported = reports.size();
    try {
      run();
    } catch (const vb::VbError& e) {
      return e.Number;
    }
    return reports.size() > reported ? reports.back().Number : 0;
  }
};

TEST_F(WriteSyncs, EverySyncCanFailTheRunAndTheOldFileStays) {
  const fs::path app = dir / "work" / "App", out = dir / "out";
  fs::create_directories(out);
  const std::string key = BackupKeyPath("SampleOrders");
  SetRegistryValue(reg::HKEY_CURRENT_USER, key, BackupValue::ShowProgress, 1, "0");
  SetRegistryValue(reg::HKEY_CURRENT_USER, key, BackupValue::NamePattern, 1, "<Name>");
  SetRegistryValue(reg::HKEY_CURRENT_USER, key, BackupValue::DayFolder[0], 1, out.string());
  qvtest::OdbcSources sources(dir / "odbc");
  sources.AddSqlite("Shop");
  qvtest::OdbcSources::Run("Shop", {"CREATE TABLE Customer(ID int, Name varchar(50))",
                                    "INSERT INTO Customer VALUES (12, 'Hara')"});
  auto module = vbe.VBProjects().Item("SampleOrders")->VBComponents().Item("modMain")->CodeModule();
  struct Row {
    const char* what;
    fs::path file;
    std::function<void()> run;
  };
  const Row rows[] = {
      {"save", app / "modMain.bas",
       [&] {
         module->InsertLines(1, "' changed");
         vbe.SaveAll(false);
       }},
      {"save-all", app / "modMain.bas",
       [&] {
         module->InsertLines(1, "' changed");
         vbe.SaveAll(true);
       }},
      {"backup", out / "SampleOrders.zip", [] { DoZip(); }},
      {"data script", out / "Data.sql",
       [&] { clsDBDataScripter().ScriptDB((out / "Data.sql").string(), "", "", "Shop", {"Customer"}, false); }},
  };
  for (const Row& row : rows) {
    for (bool folder : {false, true}) {
      SCOPED_TRACE(std::string(row.what) + (folder ? ", the folder's sync" : ", the file's sync"));
      ASSERT_EQ(ErrorOf(row.run), 0);
      const std::string before = vb::ReadFileBytes(row.file);
      const auto entries = std::distance(fs::directory_iterator(row.file.parent_path()), fs::directory_iterator());
      vb::FailSyncsOf(folder ? row.file.parent_path() : row.file);
      EXPECT_EQ(ErrorOf(row.run), vb::vbErrDeviceIO);
      vb::FailSyncsOf(row.file, 0);
      if (!folder) {
        EXPECT_EQ(vb::ReadFileBytes(row.file), before);
      }
      EXPECT_EQ(std::distance(fs::directory_iterator(row.file.parent_path()), fs::directory_iterator()), entries);
      vbe.SaveAll(false);
    }
  }
}

}  // namespace
}  // namespace qv::test
