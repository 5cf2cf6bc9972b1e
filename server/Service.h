// The server's answers, independent of the transport: one request in, one reply out.
#pragma once

#include <cstdint>
#include <random>
#include <string>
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
  Service(Config config, Store& store) : config_(std::move(config)), store_(store) {}
  OutgoingReply Handle(const IncomingRequest& request, std::int64_t nowMs);
  const Config& config() const { return config_; }

 private:
  OutgoingReply GameAnalysis(const IncomingRequest& request, std::int64_t nowMs);
  OutgoingReply Upload(const std::string& data, int version, const std::string& peer, std::int64_t nowMs);
  OutgoingReply Competitor(const std::string& data, int version, std::int64_t nowMs);
  OutgoingReply Rank(const std::string& data, std::int64_t nowMs);
  OutgoingReply Country(const std::string& data, std::int64_t nowMs);
  OutgoingReply Analytics(const std::string& data, std::int64_t nowMs);

  OutgoingReply Signed(const std::string& json) const;
  OutgoingReply Ack() const;
  bool UserAllowed(const std::string& userId, int type);
  std::size_t Pick(std::size_t count);

  Config config_;
  Store& store_;
  RateLimiter limiter_;
  std::mutex randomMutex_;
  std::mt19937_64 random_{std::random_device{}()};
  // The key of the request being answered (replies are signed with the requester's version's).
  static thread_local std::string replyKey_;
  // The requester's app signature, noted with the player.
  static thread_local std::string signature_;
};

}  // namespace ringfall::server
