/*
 * Serves HTTP on Boost.Beast, one io_context per thread. The accepting context hands each new
 * socket to a context in turn, and a Session then reads a request, passes it to the handler and
 * writes the reply before it reads again. The handler may answer later and from another thread,
 * since the reply is brought back to the connection's own context. Run blocks until Stop, or a
 * signal, ends all the contexts.
 */
#include "server/HttpServer.h"

#include <atomic>
#include <chrono>
#include <iostream>
#include <optional>
#include <thread>
#include <utility>  // Boost 1.74's asio uses std::exchange without including it
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "server/Service.h"

namespace ringfall::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr std::size_t kMaxBody = 64 * 1024;
constexpr std::size_t kMaxHeader = 8 * 1024;

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// One connection. No list of sessions is kept: each pending operation or unanswered reply holds a
// shared pointer, and when the last is released the socket closes with the object.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, const HttpServer::Handler& handler, int readTimeoutSeconds)
      : stream_(std::move(socket)), handler_(handler), readTimeout_(readTimeoutSeconds) {
    // The peer may already be gone, and then asking for its address fails; the error code keeps
    // that from throwing and `peer_` stays empty.
    beast::error_code ec;
    const auto remote = stream_.socket().remote_endpoint(ec);
    peer_ = ec ? std::string() : remote.address().to_string();
  }

  void Start() {
    // The accept handler runs on the accepting thread, while this socket may belong to another
    // context, so the first read is moved to that one.
    asio::dispatch(stream_.get_executor(), beast::bind_front_handler(&Session::Read, shared_from_this()));
  }

 private:
  void Read() {
    // A parser handles a single message, so each request gets a new one. `buffer_` is kept, as it
    // may already hold the start of the next request.
    parser_.emplace();
    parser_->body_limit(kMaxBody);
    parser_->header_limit(kMaxHeader);
    // The limit covers the whole request, including the idle wait for the next one on a kept-alive
    // connection.
    stream_.expires_after(std::chrono::seconds(readTimeout_));
    http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::OnRead, shared_from_this()));
  }

  void OnRead(beast::error_code ec, std::size_t) {
    // The client closed the connection between two requests, which is a normal end.
    if (ec == http::error::end_of_stream) return Close();
    if (ec == http::error::body_limit || ec == http::error::header_limit) {
      // Answer and hang up: what is left of the body is never read.
      auto res = std::make_shared<http::response<http::string_body>>(http::status::payload_too_large, 11);
      res->set(http::field::connection, "close");
      res->set(http::field::cache_control, "no-store");
      // This is what makes Write close the connection once the answer is out.
      res->keep_alive(false);
      res->prepare_payload();
      return Write(res);
    }
    if (ec) return;  // a time-out or a broken request: drop the connection
    http::request<http::string_body> req = parser_->release();
    IncomingRequest in;
    in.method = std::string(req.method_string());
    in.target = std::string(req.target());
    in.contentType = std::string(req[http::field::content_type]);
    in.body = std::move(req.body());
    in.peer = peer_;
    // The answer comes back to this connection's own thread, from wherever it was finished;
    // the connection reads nothing more until it has answered.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    // Holding the session here keeps it alive while the handler works. Copies of the reply share
    // `answered`, so only the first call of any of them sends something.
    HttpServer::Reply reply = [self = shared_from_this(), answered, version = req.version(),
                               keepAlive = req.keep_alive(),
                               head = req.method() == http::verb::head](OutgoingReply out) {
      if (answered->exchange(true)) return;
      asio::dispatch(self->stream_.get_executor(), [self, version, keepAlive, head, out = std::move(out)]() mutable {
        self->Respond(std::move(out), version, keepAlive, head);
      });
    };
    try {
      // A handler that throws is answered with 503; if it had already replied, the flag drops this
      // second answer.
      handler_(in, NowMs(), reply);
    } catch (const std::exception& e) {
      std::clog << "request failed: " << e.what() << '\n';
      OutgoingReply failed;
      failed.status = 503;
      reply(std::move(failed));
    }
  }

  void Respond(OutgoingReply out, unsigned version, bool keepAlive, bool head) {
    auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(out.status), version);
    if (!out.body.empty() || out.status == 200) res->set(http::field::content_type, out.contentType);
    res->set(http::field::cache_control, out.cacheControl);
    if (!out.allow.empty()) res->set(http::field::allow, out.allow);
    res->keep_alive(keepAlive);
    if (!head) res->body() = std::move(out.body);
    res->prepare_payload();
    Write(res);
  }

  void Write(std::shared_ptr<http::response<http::string_body>> res) {
    // Sending gets a fresh limit of the same length, so a client that does not read its answer is
    // cut off as well.
    stream_.expires_after(std::chrono::seconds(readTimeout_));
    // async_write only refers to the message, so the callback holds `res` until the write is
    // finished.
    http::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code ec, std::size_t) {
      if (ec) return;
      if (!res->keep_alive()) return self->Close();
      self->Read();
    });
  }

  // Ends only the sending side; the socket itself closes when the session is destroyed.
  void Close() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  // Refers to the handler in Impl. It is declared there before the contexts and so destroyed after
  // them, along with the sessions their pending operations hold.
  const HttpServer::Handler& handler_;
  const int readTimeout_;
  std::string peer_;
};

}  // namespace

// Each serving thread runs an io_context of its own (its connections, their timers, their
// answers), so the threads share no scheduler, reactor or timer queue and take no strand; the
// first one also accepts and hands the connections round.
struct HttpServer::Impl {
  Handler handler;
  int readTimeoutSeconds;
  // Made by Run, one per further thread. Declared before the accepting context so they outlive
  // it: a pending accept holds a socket of one of them, which the accepting context's shutdown
  // still touches.
  std::vector<std::unique_ptr<asio::io_context>> others;
  asio::io_context ioc{1};
  tcp::acceptor acceptor{ioc};
  asio::signal_set signals{ioc, SIGINT, SIGTERM};
  std::string error;
  std::size_t next = 0;

  Impl(Handler h, int readTimeout) : handler(std::move(h)), readTimeoutSeconds(readTimeout) {}

  // Round robin: with two further contexts the turns go ioc, others[0], others[1], ioc. `next`
  // needs no lock, since after the first call only the accepting thread comes here.
  asio::io_context& NextContext() {
    const std::size_t i = next++ % (others.size() + 1);
    return i == 0 ? ioc : *others[i - 1];
  }

  // Each completion starts the next accept, even after a failed one; only a closed acceptor ends
  // the chain.
  void Accept() {
    acceptor.async_accept(NextContext(), [this](beast::error_code ec, tcp::socket socket) {
      if (!acceptor.is_open()) return;
      if (!ec) std::make_shared<Session>(std::move(socket), handler, readTimeoutSeconds)->Start();
      Accept();
    });
  }
};

HttpServer::Handler HttpServer::Synchronous(SyncHandler handler) {
  return [handler = std::move(handler)](const IncomingRequest& in, std::int64_t nowMs, Reply reply) {
    reply(handler(in, nowMs));
  };
}

// The service is held by reference and must outlive the server.
HttpServer::HttpServer(Service& service, const std::string& host, unsigned short port)
    : HttpServer([&service](const IncomingRequest& in, std::int64_t nowMs,
                            Reply reply) { service.Handle(in, nowMs, std::move(reply)); },
                 service.config().readTimeoutSeconds, host, port) {}

// A bad address or a busy port does not throw: the first failing step is kept as the error text
// and the later steps are skipped. Callers should check ok() before Run.
HttpServer::HttpServer(Handler handler, int readTimeoutSeconds, const std::string& host, unsigned short port)
    : impl_(std::make_unique<Impl>(std::move(handler), readTimeoutSeconds)) {
  beast::error_code ec;
  const auto address = asio::ip::make_address(host, ec);
  if (ec) {
    impl_->error = "not an address: " + host;
    return;
  }
  const tcp::endpoint endpoint(address, port);
  impl_->acceptor.open(endpoint.protocol(), ec);
  if (!ec) impl_->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) impl_->acceptor.bind(endpoint, ec);
  if (!ec) impl_->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) impl_->error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message();
}

HttpServer::~HttpServer() = default;

bool HttpServer::ok() const { return impl_->error.empty(); }
const std::string& HttpServer::error() const { return impl_->error; }
std::string HttpServer::host() const { return impl_->acceptor.local_endpoint().address().to_string(); }
// Asks the socket, so a server made with port 0 reports the port the system chose. This throws
// when the acceptor was never opened.
unsigned short HttpServer::port() const { return impl_->acceptor.local_endpoint().port(); }

// The calling thread serves the first context, so 0 and 1 both mean no further threads. The other
// contexts must exist before Accept, which picks among them.
void HttpServer::Run(unsigned threads) {
  for (unsigned i = 1; i < threads; ++i) impl_->others.push_back(std::make_unique<asio::io_context>(1));
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keep;
  // A context without work returns from run at once; the guards keep the others waiting for their
  // first connection.
  for (auto& c : impl_->others) keep.push_back(asio::make_work_guard(*c));
  impl_->signals.async_wait([this](beast::error_code, int) { Stop(); });
  impl_->Accept();
  std::vector<std::thread> pool;
  for (auto& c : impl_->others) pool.emplace_back([&c] { c->run(); });
  impl_->ioc.run();
  for (auto& t : pool) t.join();
}

// May be called from any thread: the work is posted, so the acceptor is closed on the thread that
// uses it. Stopping the contexts drops open connections without waiting for their answers, and Run
// can then join its threads.
void HttpServer::Stop() {
  asio::post(impl_->ioc, [this] {
    beast::error_code ec;
    impl_->acceptor.close(ec);
    impl_->signals.cancel(ec);
    for (auto& c : impl_->others) c->stop();
    impl_->ioc.stop();
  });
}

}  // namespace ringfall::server
