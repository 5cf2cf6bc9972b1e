// A real game server in a temporary folder on a free loopback port, and a client that speaks
// its form protocol. The server's first stdout line names its address; nothing here sleeps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QuillCommonDll/PlayerMatchRecord.h"

namespace ringfall::server::testing {

inline constexpr const char* kKey13 = "0123456789ABCDEF0123456789ABCDEF";
inline constexpr const char* kKey12 = "FEDCBA9876543210FEDCBA9876543210";
inline constexpr const char* kCryptKey = "OpaT35v0b5YSiHu8";

struct HttpResult {
  int status = 0;  // 0: no answer (connection refused or dropped)
  std::string body;
  std::map<std::string, std::string> headers;
};

class ServerProcess {
 public:
  // `configJson` is written as the server's --config file; the keys above are the defaults.
  explicit ServerProcess(std::string configJson = "");
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Starts the server; false with the reason (and its log) when it does not come up.
  bool Start(std::string* why);
  // SIGKILL, no chance to clean up.
  void Kill();
  // SIGTERM; the exit status, or -1 when it did not exit in time.
  int Terminate();

  const std::string& host() const { return host_; }
  int port() const { return port_; }
  const std::string& dataDir() const { return dataDir_; }
  std::string Log() const;

  HttpResult Get(const std::string& path) const;
  HttpResult Post(const std::string& path, const std::string& body,
                  const std::string& contentType = "application/x-www-form-urlencoded") const;
  // A signed form post of `data` as request type `type`.
  HttpResult Send(int type, const std::string& data, const std::string& version = "13",
                  const char* key = kKey13) const;

  // Rows in a table of the server's database (read beside the running server).
  std::int64_t Count(const std::string& table, const std::string& where = "1") const;
  std::optional<std::string> Text(const std::string& sql) const;
  bool Exec(const std::string& sql) const;

 private:
  std::string root_, dataDir_, configPath_, logPath_, host_;
  int port_ = 0;
  int pid_ = -1;
};

// The form body as the game sends it.
std::string FormBody(int type, const std::string& data, const std::string& version = "13",
                     const char* key = kKey13, const std::string& signature = "");
// The verified `data` of a reply body, or nothing.
std::optional<std::string> ReplyData(const HttpResult& r, const char* key = kKey13);
bool IsAck(const HttpResult& r, const char* key = kKey13);

// A distinct 32-hex id per `n`.
std::string Id(const std::string& seed);
// An honest finished or failed run at `stage` with four pieces at `pieceStage`.
PlayerMatchRecord HonestRun(const std::string& user, const std::string& match, int stage, int pieceStage, bool finished,
                      double lastT, bool isVictory);

}  // namespace ringfall::server::testing
