// The General Options dialog over a store that holds the first-run defaults, with a person
// scripted: the dialog opened as its launcher opens it, controls driven by name.
#pragma once

#include <string>
#include <vector>

#include "core/WindowTest.h"
#include "core/modGeneral.h"
#include "core/modRegistry.h"
#include "forms/Automation.h"
#include "options/frmGeneralOptions.h"

namespace qv::test {

class OptionsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    CreateDefaultSettings();
  }

  // Creates the dialog (its load runs) and shows it modeless.
  frmGeneralOptions& Open() {
    frmGeneralOptions& f = vb::FormInstance<frmGeneralOptions>();
    f.Show();
    return f;
  }

  static bool IsOpen() { return vb::Forms().Find("frmGeneralOptions") != nullptr; }

  static std::string Mdi() {
    return GetRegistryValue(reg::HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Visual Basic\\6.0", "MDIMaximized");
  }

  static std::vector<std::string> Values(std::string_view section) {
    std::vector<std::string> values;
    for (const auto& [name, value] : Section(section)) values.push_back(value);
    return values;
  }

  static std::vector<std::string> Captions(const vb::ListView& list) {
    std::vector<std::string> captions;
    for (int i = 1; i <= list.ListItems().Count(); ++i) captions.push_back(list.ListItems().Item(i).Text);
    return captions;
  }
};

}  // namespace qv::test
