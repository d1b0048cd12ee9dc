// ODBC data sources for tests: odbcinst.ini and odbc.ini of their own in a temporary folder
// (ODBCSYSINI and ODBCINI point there while the object lives), with a SQLite database file as the
// default source. The driver entry is named "SQL Server" so the tools list the sources; it loads
// the SQLite driver, or the one given (psqlODBC for a PostgreSQL server).
//
// unixODBC reads ODBCSYSINI once a process and keeps the folder it named, so odbcinst.ini lives in
// one folder for the whole test program, rewritten by each object: a folder of one test's own
// would be gone for the tests after it, which then find no driver once the driver manager's
// cache of what it read runs out.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ado/Ado.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/text/Text.h"

namespace qvtest {

inline constexpr const char* kSqliteOdbcDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
inline constexpr const char* kPostgresOdbcDriver = "/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so";

class OdbcSources {
 public:
  explicit OdbcSources(const std::filesystem::path& folder, const std::string& driver = kSqliteOdbcDriver)
      : folder_(folder) {
    std::filesystem::create_directories(folder_);
    Previous("ODBCSYSINI", oldSysIni_);
    Previous("ODBCINI", oldIni_);
    const std::filesystem::path& drivers = DriverFolder();
    setenv("ODBCSYSINI", drivers.c_str(), 1);
    setenv("ODBCINI", (folder_ / "odbc.ini").c_str(), 1);
    std::ofstream(drivers / "odbcinst.ini") << "[SQL Server]\nDriver=" << driver << "\n";
    Write();
  }
  ~OdbcSources() {
    Restore("ODBCSYSINI", oldSysIni_);
    Restore("ODBCINI", oldIni_);
  }

  // A SQLite source on a new database file; the file's path. options: more lines of the source's
  // entry ("StepAPI=1\n").
  std::filesystem::path AddSqlite(const std::string& dsn, const std::string& options = "") {
    auto file = folder_ / (dsn + ".db");
    sources_.push_back("[" + dsn + "]\nDriver=SQL Server\nDatabase=" + file.string() + "\n" + options);
    Write();
    return file;
  }
  // A PostgreSQL source (with psqlODBC as the driver) on a server at that socket folder or host and
  // port, set up as docs/data-sources.md shows, the driver's defaults otherwise. options: more lines of
  // the source's entry ("SSLMode=verify-full\n").
  void AddPostgres(const std::string& dsn, const std::string& server, int port, const std::string& database,
                   const std::string& options = "") {
    sources_.push_back("[" + dsn + "]\nDriver=SQL Server\nServername=" + server + "\nPort=" +
                       std::to_string(port) + "\nDatabase=" + database + "\nBoolsAsChar=0\n" + options);
    Write();
  }

  // Runs statements on a source, one after another. A statement written as UTF-8, as the tests'
  // sources are, goes to the driver as it is; any other is text of the code page set for it.
  static void Run(const std::string& dsn, const std::vector<std::string>& statements, const std::string& user = "",
                  const std::string& password = "") {
    ado::Connection connection;
    connection.Open("DSN=" + dsn, user, password);
    for (const std::string& sql : statements) {
      connection.DriverSpelt = vb::IsUtf8(sql);
      connection.Execute(sql);
    }
  }

 private:
  // The program's folder of odbcinst.ini, removed when the program ends.
  static const std::filesystem::path& DriverFolder() {
    struct Folder {
      std::filesystem::path path;
      Folder() {
        std::string pattern = (vb::TempFolder() / "qv-odbcinst-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
      }
      ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
      }
    };
    static const Folder folder;
    return folder.path;
  }
  void Write() {
    std::ofstream ini(folder_ / "odbc.ini");
    for (const std::string& s : sources_) ini << s << "\n";
  }
  static void Previous(const char* name, std::string& keep) {
    const char* v = std::getenv(name);
    keep = v ? std::string("=") + v : std::string();
  }
  static void Restore(const char* name, const std::string& kept) {
    if (kept.empty()) {
      unsetenv(name);
    } else {
      setenv(name, kept.c_str() + 1, 1);
    }
  }

  std::filesystem::path folder_;
  std::vector<std::string> sources_;
  std::string oldSysIni_, oldIni_;
};

}  // namespace qvtest
