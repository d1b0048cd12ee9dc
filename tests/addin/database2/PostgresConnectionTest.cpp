// The database tools' connections to a PostgreSQL server reached over TLS (its own CA, verify-full,
// client certificates): the refusals as the driver tells them, a server that stops answering, and
// what the scripter's reading connection sends before it reads a row.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <thread>

#include "core/WindowTest.h"
#include "database/clsDBDataScripter.h"
#include "support/ErrorOf.h"
#include "support/OdbcSources.h"
#include "support/PostgresServer.h"
#include "support/ShellQuote.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using qvtest::PostgresServer;

void Run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// A CA of the tests' own, the server's certificate (for "localhost") and a client's (for the
// user) signed by it, and a second CA that signed neither.
struct Certificates {
  explicit Certificates(const fs::path& folder) : Folder(folder) {
    fs::create_directories(folder);
    const std::string at = shell::Quote(folder.string()) + "/";
    const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    for (const char* ca : {"ca", "other-ca"})
      Run("openssl req -x509 " + key + " -days 3650 -subj /CN=" + std::string(ca) + " -keyout " + at + ca + ".key -out " +
          at + ca + ".crt 2>/dev/null");
    std::ofstream(folder / "san.txt") << "subjectAltName=DNS:localhost\n";
    for (const auto& [name, cn] : std::initializer_list<std::pair<std::string, std::string>>{
             {"server", "localhost"}, {"client", PostgresServer::User}}) {
      Run("openssl req -new " + key + " -subj /CN=" + cn + " -keyout " + at + name + ".key -out " + at + name +
          ".csr 2>/dev/null");
      Run("openssl x509 -req -days 3650 -in " + at + name + ".csr -CA " + at + "ca.crt -CAkey " + at + "ca.key" +
          " -CAcreateserial -out " + at + name + ".crt" + (name == "server" ? " -extfile " + at + "san.txt" : "") +
          " 2>/dev/null");
      fs::permissions(folder / (name + ".key"), fs::perms::owner_read | fs::perms::owner_write);
    }
  }
  std::string File(const std::string& name) const { return (Folder / name).string(); }
  fs::path Folder;
};

class PostgresConnection : public WindowTest {
 protected:
  // One server for the program: TLS on, password logins over TLS only, and one database that
  // also wants the client's certificate.
  static void SetUpTestSuite() {
    try {
      certificates = new Certificates(vb::TempFolder() / ("qv-pg-tls-" + std::to_string(::getpid())));
      server = new PostgresServer("-c ssl=on -c ssl_cert_file=server.crt -c ssl_key_file=server.key -c ssl_ca_file=ca.crt",
                                  [](const fs::path& data) {
                                    for (const char* file : {"server.crt", "server.key", "ca.crt"})
                                      fs::copy_file(certificates->Folder / file, data / file);
                                    fs::permissions(data / "server.key", fs::perms::owner_read | fs::perms::owner_write);
                                    std::ofstream(data / "pg_hba.conf", std::ios::trunc)
                                        << "local all all scram-sha-256\n"
                                           "hostssl certified all 127.0.0.1/32 scram-sha-256 clientcert=verify-full\n"
                                           "hostssl all all 127.0.0.1/32 scram-sha-256\n";
                                  });
    } catch (const std::exception& e) {
      startError = e.what();
    }
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
    if (certificates) fs::remove_all(certificates->Folder);
    delete certificates;
    certificates = nullptr;
  }
  void SetUp() override {
    if (!server) FAIL() << "no PostgreSQL server: " << startError;
    WindowTest::SetUp();
    sources = std::make_unique<qvtest::OdbcSources>(dir_ / "odbc", qvtest::kPostgresOdbcDriver);
    sources->AddPostgres("Trusted", "localhost", server->Port, "postgres", Tls("ca.crt", true));
    // The scripter's own time-outs, short.
    vb::SaveSetting(gstrAppName, SectionOptions, "aiwera45dieuf", "2");
    vb::SaveSetting(gstrAppName, SectionOptions, "wae456faediruf", "2");
  }
  void TearDown() override {
    if (!server) return;
    WindowTest::TearDown();
    sources.reset();
  }

  // A source's lines for a TLS connection that checks the server against the CA given, with the
  // client's certificate or without.
  static std::string Tls(const std::string& ca, bool clientCertificate) {
    std::string options = "sslrootcert=" + certificates->File(ca);
    if (clientCertificate) options += " sslcert=" + certificates->File("client.crt") + " sslkey=" + certificates->File("client.key");
    return "SSLMode=verify-full\npqopt=" + options + "\n";
  }

  // psql on the server over its socket, as the test's own hand: its output.
  static std::string Psql(const std::string& sql) {
    const std::string command = "PGPASSWORD='" + std::string(PostgresServer::Password) + "' " + PostgresServer::Psql() +
                                " -X -q -At -h 127.0.0.1 -p " + std::to_string(server->Port) + " -U " + PostgresServer::User +
                                " -d 'dbname=postgres sslmode=require' -c " + shell::Quote(sql) + " 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[4096];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
      ::pclose(pipe);
    }
    return out;
  }

  static PostgresServer* server;
  static Certificates* certificates;
  static std::string startError;
  std::unique_ptr<qvtest::OdbcSources> sources;
};
PostgresServer* PostgresConnection::server = nullptr;
Certificates* PostgresConnection::certificates = nullptr;
std::string PostgresConnection::startError;

// Each refusal shows the tool's message for it, then the source's name and the driver's reason as
// psql gives it; no password appears anywhere. A source set up right lists its tables.
TEST_F(PostgresConnection, ARefusedConnectionNamesTheSourceAndTheDriversReason) {
  Psql("CREATE DATABASE certified");
  Psql("CREATE TABLE IF NOT EXISTS listed(id int)");
  // Signs a connection string would read, a quote and a letter beyond ASCII (as UTF-8 on the server,
  // in the code page in the tool).
  const std::string utf8 = "Se;c}r'e\xC3\xA9t-9", password = vb::Utf8ToAnsi(utf8);
  Psql("ALTER ROLE " + std::string(PostgresServer::User) + " PASSWORD '" + vb::Replace(utf8, "'", "''") + "'");
  struct Case {
    std::string dsn, server, database, options, reason;
    bool login;  // refused as a login, not as a connection
  };
  const std::string unreachable = "Can't connect to the SQL Server, the service may not be running.";
  const std::string refused = "Can't connect to the SQL Server, username or password may be incorrect.";
  const std::vector<Case> cases = {
      {"BadPassword", "localhost", "postgres", Tls("ca.crt", true), "password authentication failed for user", true},
      {"NoCertificate", "localhost", "certified", Tls("ca.crt", false), "connection requires a valid client certificate",
       false},
      {"UntrustedCA", "localhost", "postgres", Tls("other-ca.crt", true), "certificate verify failed", false},
      {"WrongHost", "127.0.0.1", "postgres", Tls("ca.crt", true), "does not match host name \"127.0.0.1\"", false},
      {"NoTls", "localhost", "postgres", "SSLMode=disable\n", "no encryption", false},
  };
  for (const Case& c : cases) sources->AddPostgres(c.dsn, c.server, server->Port, c.database, c.options);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dsn);
    transcript.clear();
    driver.Button(vb::vbOK);
    const auto tables =
        clsDBDataScripter().Get_DB_Tables(c.dsn, PostgresServer::User, c.dsn == "BadPassword" ? "Wrong;}'-1" : password);
    EXPECT_TRUE(tables.empty());
    const auto boxes = Lines("msgbox");
    ASSERT_EQ(boxes.size(), 1u);
    const std::string head = "msgbox [Qorvanette] " + (c.login ? refused : unreachable);
    EXPECT_EQ(boxes[0].rfind(head, 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find(c.dsn + ": "), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(c.reason), std::string::npos) << boxes[0];
    for (const std::string& line : transcript) {
      EXPECT_EQ(line.find("Se;c}r"), std::string::npos) << line;
      EXPECT_EQ(line.find("Wrong;}"), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(reports.empty());
  transcript.clear();
  const auto tables = clsDBDataScripter().Get_DB_Tables("Trusted", PostgresServer::User, password);
  EXPECT_NE(std::find(tables.begin(), tables.end(), "listed"), tables.end());
  EXPECT_TRUE(Lines("msgbox").empty());
  Psql("ALTER ROLE " + std::string(PostgresServer::User) + " PASSWORD '" + PostgresServer::Password + "'");
}

// A server process that stops answering (SIGSTOP: its kernel still acknowledges every packet) while
// a table is tested for the list, and while the script's rows are read: each ends in the tool's
// time-out message naming the source, within the time-out set (2 seconds), and no script is
// written. The backend is stopped as the test's own session sees it wait for a lock, or read rows.
TEST_F(PostgresConnection, AServerThatStopsAnsweringEndsInTheTimeOutNamingTheSource) {
  Psql("DROP TABLE IF EXISTS held; CREATE TABLE held(id int)");
  Psql("DROP TABLE IF EXISTS many; CREATE TABLE many AS SELECT i AS id, 'Row ' || i AS name FROM generate_series(1, "
       "400000) i");
  // The pid of the first backend but the asking one's that meets the condition, waited for.
  const auto stopWhen = [](const std::string& condition) {
    return std::async(std::launch::async, [condition] {
      const std::string pid = Psql(
          "DO $$BEGIN FOR i IN 1..4000 LOOP PERFORM pg_stat_clear_snapshot(); EXIT WHEN EXISTS (SELECT 1 FROM "
          "pg_stat_activity WHERE pid <> pg_backend_pid() AND " + condition + "); PERFORM pg_sleep(0.005); END LOOP; "
          "END$$; SELECT pid FROM pg_stat_activity WHERE pid <> pg_backend_pid() AND " + condition);
      const pid_t stopped = static_cast<pid_t>(std::atol(pid.c_str()));
      if (stopped > 0) {
        ::kill(stopped, SIGSTOP);
        // Should the tool wait on regardless, the server answers again after a while: the test
        // then fails on what the tool did, rather than waiting with it for good.
        std::thread([stopped] {
          std::this_thread::sleep_for(std::chrono::seconds(20));
          ::kill(stopped, SIGCONT);
        }).detach();
      }
      return stopped;
    });
  };
  const auto timed = [](auto&& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::steady_clock::now() - start;
  };

  // The list: the table is held by a lock, so the test of it waits; its backend is stopped there.
  {
    ado::Connection holder;
    holder.Open("DSN=Trusted", PostgresServer::User, PostgresServer::Password);
    holder.Execute("BEGIN");
    holder.Execute("LOCK TABLE held IN ACCESS EXCLUSIVE MODE");
    auto stopped = stopWhen("wait_event_type = 'Lock' AND query LIKE '%held%'");
    std::vector<std::string> tables;
    EXPECT_LT(timed([&] { tables = clsDBDataScripter().Get_DB_Tables("Trusted", PostgresServer::User, PostgresServer::Password); }),
              std::chrono::seconds(10));
    const pid_t pid = stopped.get();
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGCONT);
    EXPECT_TRUE(tables.empty());
    EXPECT_TRUE(Lines("msgbox").empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Number, ado::adErrTimeout);
    EXPECT_EQ(reports[0].Source, "Microsoft OLE DB Provider for ODBC Drivers.clsDBDataScripter.Get_DB_Tables");
    EXPECT_EQ(reports[0].Description, "Query timeout expired: the data source Trusted gave no answer within 2 seconds, "
                                      "and the connection to it was closed");
    holder.Execute("ROLLBACK");
  }

  // The script: its backend is stopped once it has handed over rows.
  reports.clear();
  const fs::path file = dir_ / "many.sql";
  auto stopped = stopWhen("query ILIKE 'fetch%' AND pid IN (SELECT pid FROM pg_locks WHERE relation = 'many'::regclass)");
  std::string description;
  long number = 0;
  EXPECT_LT(timed([&] {
              number = qvtest::ErrorOf([&] { clsDBDataScripter().ScriptDB(file.string(), PostgresServer::User,
                                                                         PostgresServer::Password, "Trusted", {"many"}, false); },
                                       &description);
            }),
            std::chrono::seconds(10));
  const pid_t pid = stopped.get();
  ASSERT_GT(pid, 0);
  ::kill(pid, SIGCONT);
  EXPECT_EQ(number, ado::adErrTimeout);
  EXPECT_EQ(description, "Query timeout expired: the data source Trusted gave no answer within 2 seconds, and the "
                         "connection to it was closed");
  EXPECT_FALSE(fs::exists(file));
}

// The scripter's reading connection turns row security off before it reads a row, so a policy
// hiding rows ends the read instead of shortening it in silence: the server's log of its session
// has the statement before any that reads the table.
TEST_F(PostgresConnection, TheReadingConnectionTurnsRowSecurityOffBeforeItReadsARow) {
  Psql("DROP TABLE IF EXISTS secured; CREATE TABLE secured(id int PRIMARY KEY); INSERT INTO secured VALUES (1), (2)");
  Psql("ALTER ROLE " + std::string(PostgresServer::User) + " SET log_statement = 'all'");
  const size_t before = server->Log().size();
  clsDBDataScripter().ScriptDB((dir_ / "secured.sql").string(), PostgresServer::User, PostgresServer::Password, "Trusted",
                               {"secured"}, false);
  Psql("ALTER ROLE " + std::string(PostgresServer::User) + " RESET log_statement");
  // The session that read the rows, by the pid in each line's prefix ("... [pid] LOG:  ...").
  std::istringstream log(server->Log().substr(before));
  std::map<std::string, std::vector<std::string>> sessions;
  std::string reader;
  for (std::string line; std::getline(log, line);) {
    const size_t open = line.find(" ["), close = line.find("] ", open);
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::string pid = line.substr(open + 2, close - open - 2);
    sessions[pid].push_back(line);
    if (reader.empty() && line.find("secured") != std::string::npos && line.find("SELECT") != std::string::npos &&
        line.find("pg_catalog") == std::string::npos && line.find("FROM") != std::string::npos)
      reader = pid;
  }
  ASSERT_FALSE(reader.empty()) << server->Log().substr(before);
  const auto& lines = sessions[reader];
  const auto off = std::find_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("SET row_security = off") != std::string::npos; });
  const auto read = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("secured") != std::string::npos && l.find("pg_catalog") == std::string::npos;
  });
  ASSERT_NE(off, lines.end()) << server->Log().substr(before);
  EXPECT_LT(off - lines.begin(), read - lines.begin()) << server->Log().substr(before);
}

}  // namespace
}  // namespace qv::test
