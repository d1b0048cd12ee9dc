// A fresh registry store for each test, the application name set as the connection sets it, and
// error reports collected instead of shown.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/modSettings.h"
#include "registry/Registry.h"
#include "registry/Settings.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv::test {

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (vb::TempFolder() / "qv-core-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    reg::OpenStore(dir_ / "registry.db");
    gstrAppName = GetAppName();
    previous_ = vb::SetErrorReporter([this](const vb::VbError& e) { reports.push_back(e); });
  }

  void TearDown() override {
    vb::SetErrorReporter(std::move(previous_));
    reg::OpenStore(dir_ / "closed.db");  // lets go of the test's file before it goes
    std::filesystem::remove_all(dir_);
  }

  static std::string Option(std::string_view key) {
    return vb::GetSetting(gstrAppName, SectionOptions, key, "<missing>");
  }

  static std::vector<std::pair<std::string, std::string>> Section(std::string_view section) {
    return vb::GetAllSettings(gstrAppName, section).value_or(std::vector<std::pair<std::string, std::string>>{});
  }

  // The whole settings tree as text, to compare a store before and after.
  static std::string Snapshot() {
    return reg::ExportKey("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\" + gstrAppName);
  }

  std::filesystem::path dir_;
  std::vector<vb::VbError> reports;

 private:
  vb::ErrorReporter previous_;
};

}  // namespace qv::test
