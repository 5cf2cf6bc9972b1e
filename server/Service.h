// The server's answers, independent of the transport: one request in, one reply out through a
// completion, called once the writes the reply stands for are committed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <deque>
#include <unordered_map>
#include <vector>

#include "server/Config.h"
#include "server/RateLimiter.h"
#include "server/Store.h"

namespace ringfall::server {

struct IncomingRequest {
  std::string method;
  std::string target;
  std::string contentType;
  std::string body;
  std::string peer;  // the sender's address
};

struct OutgoingReply {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string cacheControl = "no-store";
  std::string body;
  std::string allow;  // for 405
};

class Service {
 public:
  // Called exactly once per request, on whatever thread finished it; it must not block.
  using Reply = std::function<void(OutgoingReply)>;

  Service(Config config, Store& store) : config_(std::move(config)), store_(store) {}
  void Handle(const IncomingRequest& request, std::int64_t nowMs, Reply reply);
  const Config& config() const { return config_; }

 private:
  // What the check established about the requester: the key its replies are signed with, and
  // its app signature, noted with the player.
  struct Caller {
    std::string key;
    std::string signature;
  };
  // A served run: the record as another player gets it, and what its victory is judged by.
  struct ServedRun {
    std::string json;
    IssueRow issue;
  };

  void GameAnalysis(const IncomingRequest& request, std::int64_t nowMs, Reply reply);
  void Upload(const Caller& caller, const std::string& data, int version, const std::string& peer,
              std::int64_t nowMs, Reply reply);
  void Competitor(const Caller& caller, const std::string& data, int version, std::int64_t nowMs, Reply reply);
  void Rank(const Caller& caller, const std::string& data, std::int64_t nowMs, Reply reply);
  void Country(const Caller& caller, const std::string& data, std::int64_t nowMs, Reply reply);
  void Analytics(const Caller& caller, const std::string& data, std::int64_t nowMs, Reply reply);

  bool UserAllowed(const std::string& userId, int type);
  void RefundUser(const std::string& userId, int type);
  std::shared_ptr<const ServedRun> ServedFor(std::int64_t id, int stage);
  void RememberServed(std::int64_t id, std::shared_ptr<const ServedRun> run);

  Config config_;
  Store& store_;
  RateLimiter limiter_;
  // The served form of runs by upload row (a stored run never changes): kept as a servable
  // run is stored and as one is first read, so handing one out mostly reads and blanks
  // nothing. Bounded by size (oldest out first), in shards.
  struct ServedShard {
    std::mutex mutex;
    std::unordered_map<std::int64_t, std::shared_ptr<const ServedRun>> runs;
    std::deque<std::int64_t> order;  // oldest first
    std::size_t bytes = 0;
  };
  static constexpr std::size_t kServedShards = 16;
  ServedShard served_[kServedShards];
};

}  // namespace ringfall::server
