// A throwaway PostgreSQL server for tests: a new cluster in a temporary folder with password
// authentication, listening on a free loopback port (its socket in that folder), stopped and
// removed when the object goes, also after a failure. Under root the server runs as "nobody",
// which owns the folder.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

namespace qvtest {

class PostgresServer {
 public:
  static constexpr const char* User = "qvtest";
  static constexpr const char* Password = "Pg-Secret-1";

  // Whether the server's programs are installed.
  static bool Installed() { return std::system("command -v initdb >/dev/null 2>&1 && command -v pg_ctl >/dev/null 2>&1") == 0; }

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

  PostgresServer() {
    std::random_device rd;
    folder_ = std::filesystem::temp_directory_path() / ("qv-pg-" + std::to_string(rd()));
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "pw") << Password << "\n";
    Port = FreePort();
    const std::string as = geteuid() == 0 ? "runuser -u nobody -- " : "";
    if (geteuid() == 0) Shell("chown -R nobody '" + folder_.string() + "'");
    const std::string data = (folder_ / "data").string();
    Shell(as + "initdb -D '" + data + "' -U " + User + " --pwfile='" + (folder_ / "pw").string() +
          "' --auth=scram-sha-256 >'" + (folder_ / "initdb.log").string() + "' 2>&1");
    Shell(as + "pg_ctl -D '" + data + "' -w -l '" + (folder_ / "server.log").string() + "' -o \"-p " +
          std::to_string(Port) + " -k '" + folder_.string() + "' -c listen_addresses=127.0.0.1\" start >/dev/null");
    started_ = true;
  }
  ~PostgresServer() {
    const std::string as = geteuid() == 0 ? "runuser -u nobody -- " : "";
    if (started_)
      std::system((as + "pg_ctl -D '" + (folder_ / "data").string() + "' -m immediate -w stop >/dev/null 2>&1").c_str());
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  int Port = 0;

 private:
  void Shell(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
      std::error_code ec;
      if (started_) std::filesystem::remove_all(folder_, ec);
      throw std::runtime_error("failed: " + command);
    }
  }

  std::filesystem::path folder_;
  bool started_ = false;
};

}  // namespace qvtest
