// A fresh registry file per test, and small helpers over the Win32 calls.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "registry/Registry.h"
#include "support/ShellQuote.h"
#include "vbrt/files/TempFolder.h"

namespace regtest {

namespace fs = std::filesystem;

// Gives each test an empty registry file of its own and opens it as the store, so the Win32-style
// calls need no path to it. The helpers wrap those calls: Create and Set build up keys and values,
// while Query and the two name lists read them back. Shell and Qvreg run the qvreg program on the
// same file as a second process. Handles from Create are the caller's to close.
class FreshRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    // The process id keeps parallel test runs apart and the static serial keeps tests within one
    // run apart. Ids are reused, so a leftover folder is removed first.
    dir = vb::TempFolder() /
          ("qv-registry-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "registry.db";
    reg::OpenStore(file);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir, file;
};

// Text is stored with its NUL, so Sz("hello") is 6 bytes.
inline std::string Sz(const std::string& text) { return text + std::string(1, '\0'); }

inline reg::HKEY Create(reg::HKEY root, const std::string& path) {
  reg::HKEY key = 0;
  EXPECT_EQ(reg::RegCreateKeyEx(root, path, 0, "", reg::REG_OPTION_NON_VOLATILE, reg::KEY_ALL_ACCESS, nullptr, &key,
                                nullptr),
            reg::ERROR_SUCCESS)
      << path;
  return key;
}

inline long Set(reg::HKEY key, const std::string& name, unsigned long type, const std::string& data) {
  return reg::RegSetValueEx(key, name, 0, type, reinterpret_cast<const unsigned char*>(data.data()),
                            static_cast<unsigned long>(data.size()));
}

struct Read {
  long rc;
  unsigned long type;
  std::string data;
};

inline Read Query(reg::HKEY key, const std::string& name) {
  unsigned long type = 0, size = 0;
  // With no data buffer the call only reports type and size; the second call fills a buffer of
  // that size.
  long rc = reg::RegQueryValueEx(key, name, nullptr, &type, nullptr, &size);
  if (rc != reg::ERROR_SUCCESS) return {rc, 0, {}};
  std::string data(size, '\0');
  rc = reg::RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<unsigned char*>(data.data()), &size);
  data.resize(size);
  return {rc, type, data};
}

// Names of the values, then of the subkeys, by index until ERROR_NO_MORE_ITEMS.
inline std::vector<std::string> ValueNames(reg::HKEY key) {
  std::vector<std::string> names;
  for (unsigned long i = 0;; ++i) {
    char name[256];
    // Capacity going in, name length coming out, so it must be set again for each index.
    unsigned long size = sizeof name;
    long rc = reg::RegEnumValue(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (rc == reg::ERROR_NO_MORE_ITEMS) return names;
    EXPECT_EQ(rc, reg::ERROR_SUCCESS);
    if (rc != reg::ERROR_SUCCESS) return names;
    names.emplace_back(name, size);
  }
}

inline std::vector<std::string> SubkeyNames(reg::HKEY key) {
  std::vector<std::string> names;
  for (unsigned long i = 0;; ++i) {
    char name[256];
    long rc = reg::RegEnumKey(key, i, name, sizeof name);
    if (rc == reg::ERROR_NO_MORE_ITEMS) return names;
    EXPECT_EQ(rc, reg::ERROR_SUCCESS);
    if (rc != reg::ERROR_SUCCESS) return names;
    // The size went in by value here, so the name's end is its NUL.
    names.emplace_back(name);
  }
}

// Runs a shell command (qvreg as the other process); its exit status and standard output.
struct Ran {
  int status;
  std::string out;
};

inline Ran Shell(const std::string& command) {
  Ran ran{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return ran;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) ran.out.append(buf, n);
  int status = ::pclose(pipe);
  // A shell ended by a signal gives -1, like a pipe that never opened.
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

inline std::string Qvreg(const fs::path& file, const std::string& args) {
  return shell::Quote(QVREG_PATH) + " --registry '" + file.string() + "' " + args;
}

}  // namespace regtest
