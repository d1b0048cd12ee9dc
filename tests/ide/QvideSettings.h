// The settings a qvide run kept in its registry file, set and read back by a test between runs.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "QvideRun.h"
#include "registry/Registry.h"

namespace qvide::testing {

inline const std::string kSettingsRoot = "Software\\VB and VBA Program Settings\\Qorvanette\\";

class QvideSettings {
 public:
  explicit QvideSettings(const QvideRun& run) : run_(run) {}

  // Opens the run's registry for the body, then leaves it for the next qvide run.
  template <class Body>
  void With(Body&& body) const {
    reg::OpenStore(run_.Work().parent_path() / "registry.db");
    body();
    reg::OpenStore(run_.Work().parent_path() / "closed.db");
  }

  // One text value under the add-in's settings root.
  void Set(const std::string& path, const std::string& name, const std::string& value) const {
    With([&] {
      reg::HKEY key = 0;
      ASSERT_EQ(reg::RegCreateKey(reg::HKEY_CURRENT_USER, kSettingsRoot + path, &key), reg::ERROR_SUCCESS);
      reg::RegSetValueEx(key, name, 0, reg::REG_SZ, reinterpret_cast<const unsigned char*>(value.c_str()),
                         static_cast<unsigned long>(value.size() + 1));
      reg::RegCloseKey(key);
    });
  }

  // A key as REGEDIT4 text; a missing key exports as nothing.
  std::string Export(const std::string& path) const {
    std::string text;
    With([&] {
      try {
        text = reg::ExportKey("HKEY_CURRENT_USER\\" + kSettingsRoot + path);
      } catch (const std::exception&) {
      }
    });
    return text;
  }

 private:
  const QvideRun& run_;
};

}  // namespace qvide::testing
