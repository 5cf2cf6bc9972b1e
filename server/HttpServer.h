// The HTTP side: asynchronous Boost.Beast on a pool of threads, each connection bounded in
// header and body size and in how long it may take to send a request.
#pragma once

#include <memory>
#include <string>

namespace ringfall::server {

class Service;

class HttpServer {
 public:
  // Binds at once; false with `error` when the address cannot be taken.
  HttpServer(Service& service, const std::string& host, unsigned short port);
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
