// The HTTP side: asynchronous Boost.Beast on a pool of threads, each connection bounded in
// header and body size and in how long it may take to send a request.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ringfall::server {

class Service;
struct IncomingRequest;
struct OutgoingReply;

class HttpServer {
 public:
  // Answers a request through its completion, which may be called later from any thread (a
  // request waiting for a commit holds none of the serving threads). Called on the serving
  // threads at once.
  using Reply = std::function<void(OutgoingReply)>;
  using Handler = std::function<void(const IncomingRequest&, std::int64_t nowMs, Reply reply)>;
  // A handler that answers at once (the benchmark's fixed answer), adapted.
  using SyncHandler = std::function<OutgoingReply(const IncomingRequest&, std::int64_t nowMs)>;
  static Handler Synchronous(SyncHandler handler);
  // Binds at once; false with `error` when the address cannot be taken.
  HttpServer(Service& service, const std::string& host, unsigned short port);
  // The same transport around another handler (the benchmark's fixed answer).
  HttpServer(Handler handler, int readTimeoutSeconds, const std::string& host, unsigned short port);
  ~HttpServer();
  bool ok() const;
  const std::string& error() const;
  std::string host() const;
  unsigned short port() const;
  // Serves until Stop (or SIGTERM / SIGINT) on `threads` threads, then returns.
  void Run(unsigned threads);
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ringfall::server
