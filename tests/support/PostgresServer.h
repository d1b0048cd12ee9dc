// A throwaway PostgreSQL server for tests: a new cluster in a temporary folder with password
// authentication, in UTF-8 and the C locale whatever the runner's locale (initdb would otherwise
// take the runner's, and under LC_ALL=C make every database SQL_ASCII), listening on a free
// loopback port (its socket in that folder), stopped and removed when the object goes, also after
// a failure. Under root the server runs as "nobody", which owns the folder. The server's programs
// are found on the PATH or where Debian's packages put them (/usr/lib/postgresql/N/bin, the newest
// N). A server that does not start throws an error naming its log, kept beside the folder as
// qv-pg-N.log, and leaves no folder behind.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include "vbrt/files/TempFolder.h"

namespace qvtest {

class PostgresServer {
 public:
  static constexpr const char* User = "qvtest";
  static constexpr const char* Password = "Pg-Secret-1";

  // The folder holding initdb and pg_ctl, with a "/" after it; empty when they are on the PATH.
  // Nothing when they are not installed.
  static std::optional<std::string> Programs() {
    if (std::system("command -v initdb >/dev/null 2>&1 && command -v pg_ctl >/dev/null 2>&1") == 0)
      return std::string();
    std::filesystem::path newest;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
      const auto bin = entry.path() / "bin";
      if (!std::filesystem::exists(bin / "initdb") || !std::filesystem::exists(bin / "pg_ctl")) continue;
      const auto version = [](const std::filesystem::path& p) { return std::atof(p.parent_path().filename().c_str()); };
      if (newest.empty() || version(bin) > version(newest)) newest = bin;
    }
    if (newest.empty()) return std::nullopt;
    return newest.string() + "/";
  }

  // The psql client beside the server's programs.
  static std::string Psql() { return Programs().value_or("") + "psql"; }

  // A loopback port nothing listens on at the moment.
  static int FreePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
  }

  // serverOptions: more of the server's own options ("-c name=value"); prepare: called with the
  // cluster's data folder before the server starts (to put files there, lines in pg_hba.conf).
  explicit PostgresServer(const std::string& serverOptions = {},
                          const std::function<void(const std::filesystem::path&)>& prepare = {}) {
    const std::optional<std::string> programs = Programs();
    if (!programs)
      throw std::runtime_error("the PostgreSQL server's programs (initdb, pg_ctl) are not installed: "
                               "scripts/install-deps installs them");
    std::random_device rd;
    folder_ = vb::TempFolder() / ("qv-pg-" + std::to_string(rd()));
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "pw") << Password << "\n";
    Port = FreePort();
    const std::string as = geteuid() == 0 ? "runuser -u nobody -- " : "";
    as_ = as;
    pgCtl_ = *programs + "pg_ctl";
    if (geteuid() == 0) Shell("chown -R nobody '" + folder_.string() + "'", "");
    const std::string data = (folder_ / "data").string();
    Shell(as + *programs + "initdb -D '" + data + "' -E UTF8 --locale=C -U " + User + " --pwfile='" + (folder_ / "pw").string() +
              "' --auth=scram-sha-256 >'" + (folder_ / "initdb.log").string() + "' 2>&1",
          "initdb.log");
    if (prepare) {
      prepare(data);
      if (geteuid() == 0) Shell("chown -R nobody '" + folder_.string() + "'", "");
    }
    Shell(as + pgCtl_ + " -D '" + data + "' -w -l '" + (folder_ / "server.log").string() + "' -o \"-p " +
              std::to_string(Port) + " -k '" + folder_.string() + "' -c listen_addresses=127.0.0.1 " + serverOptions +
              "\" start >/dev/null 2>&1",
          "server.log");
    started_ = true;
  }
  ~PostgresServer() { Remove(); }
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  int Port = 0;

  // What the server has logged so far (statements too, where a role is set to log them).
  std::string Log() const {
    std::ifstream in(folder_ / "server.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  // Stops the server if it runs and removes its folder.
  void Remove() {
    std::system((as_ + pgCtl_ + " -D '" + (folder_ / "data").string() + "' -m immediate -w stop >/dev/null 2>&1").c_str());
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // Runs the command; when it fails, keeps its log as qv-pg-N.log beside the folder, removes the
  // folder and throws an error naming the log and quoting its end.
  void Shell(const std::string& command, const std::string& log) {
    if (std::system(command.c_str()) == 0) return;
    std::string message = "failed: " + command;
    if (!log.empty()) {
      const auto kept = folder_.parent_path() / (folder_.filename().string() + ".log");
      std::error_code ec;
      std::filesystem::copy_file(folder_ / log, kept, std::filesystem::copy_options::overwrite_existing, ec);
      std::ifstream in(kept);
      std::stringstream text;
      text << in.rdbuf();
      std::string tail = text.str();
      if (tail.size() > 2000) tail = "..." + tail.substr(tail.size() - 2000);
      message += "\nits log, " + kept.string() + ":\n" + tail;
    }
    Remove();
    throw std::runtime_error(message);
  }

  std::filesystem::path folder_;
  std::string as_, pgCtl_;
  bool started_ = false;
};

}  // namespace qvtest
