// Makes the registry file refuse some writes, as a full disk or a damaged file would: a trigger on
// the store's value table, added through SQLite itself (already loaded by the registry library).
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qv::test {

// Every later write of a value with that name fails with the store's error.
inline void RefuseValuesNamed(const std::filesystem::path& store, const std::string& name) {
  using Open = int (*)(const char*, void**);
  using Exec = int (*)(void*, const char*, void*, void*, char**);
  using Close = int (*)(void*);
  auto open = reinterpret_cast<Open>(dlsym(RTLD_DEFAULT, "sqlite3_open"));
  auto exec = reinterpret_cast<Exec>(dlsym(RTLD_DEFAULT, "sqlite3_exec"));
  auto close = reinterpret_cast<Close>(dlsym(RTLD_DEFAULT, "sqlite3_close"));
  ASSERT_TRUE(open && exec && close);
  void* db = nullptr;
  ASSERT_EQ(open(store.c_str(), &db), 0);
  const std::string sql = "CREATE TRIGGER refuse_" + std::to_string(std::hash<std::string>{}(name)) +
                          " BEFORE INSERT ON vals WHEN CAST(NEW.name AS TEXT) = '" + name +
                          "' BEGIN SELECT RAISE(ABORT, 'disk full'); END;";
  EXPECT_EQ(exec(db, sql.c_str(), nullptr, nullptr, nullptr), 0);
  close(db);
}

}  // namespace qv::test
