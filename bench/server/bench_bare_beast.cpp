// The yardstick of the server benchmark: the server's own transport (the same listening, the
// same sessions and limits, the same thread pool) answering every request with one fixed body,
// so the difference to the real server is what its requests cost.
//
//   bench_bare_beast [--listen HOST:PORT] [--threads N]
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "server/HttpServer.h"
#include "server/Service.h"

int main(int argc, char** argv) {
  std::string host = "127.0.0.1";
  unsigned short port = 0;
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i], value = argv[i + 1];
    if (arg == "--listen") {
      const auto colon = value.rfind(':');
      host = value.substr(0, colon);
      port = static_cast<unsigned short>(std::atoi(value.c_str() + colon + 1));
    } else if (arg == "--threads") {
      threads = static_cast<unsigned>(std::max(1, std::atoi(value.c_str())));
    } else {
      std::cerr << "usage: bench_bare_beast [--listen HOST:PORT] [--threads N]\n";
      return 2;
    }
  }
  // About the size of the server's acknowledgement of an upload.
  const std::string body = "data={\"requestOrResponseType\":0}&check=0123456789ABCDEF0123456789ABCDEF";
  // Answered at once through the same completion the server's handlers use.
  ringfall::server::HttpServer server(ringfall::server::HttpServer::Synchronous(
                                          [&body](const ringfall::server::IncomingRequest&, std::int64_t) {
                                            ringfall::server::OutgoingReply r;
                                            r.body = body;
                                            return r;
                                          }),
                                      10, host, port);
  if (!server.ok()) {
    std::cerr << "bench_bare_beast: " << server.error() << '\n';
    return 1;
  }
  std::cout << "listening on http://" << server.host() << ":" << server.port() << "/" << std::endl;
  server.Run(threads);
  return 0;
}
