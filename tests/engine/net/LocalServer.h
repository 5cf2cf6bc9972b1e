// A real HTTP server on 127.0.0.1 and a free port for the client tests, with a few routes:
//   GET  /hello          200 "hello from the test server"
//   GET  /slow           answers "late" only once Release() is called (or the server stops)
//   POST /form           echoes the raw body; the parsed fields and content type are kept
//   GET, POST /moved     302 to /hello (a POST arriving there is counted)
//   anything else        404
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace nettest {

class LocalServer {
 public:
  LocalServer() {
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello from the test server", "text/plain");
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      ++slowArrivals_;
      // Bounded, so a broken test can never hang the suite.
      released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
      res.set_content("late", "text/plain");
    });
    server_.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      lastBody_ = req.body;
      lastContentType_ = req.get_header_value("Content-Type");
      lastParams_.clear();
      for (const auto& [k, v] : req.params) lastParams_[k] = v;
      res.set_content(req.body, "text/plain");
    });
    auto moved = [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello", 302); };
    server_.Get("/moved", moved);
    server_.Post("/moved", moved);
    server_.Post("/hello", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      ++helloPosts_;
      res.set_content("posted", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // cpp-httplib 0.11 has no wait_until_ready.
    for (int i = 0; i < 2000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LocalServer() {
    Release();
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  void Release() {
    std::lock_guard lock(mutex_);
    release_ = true;
    released_.notify_all();
  }
  // How many requests reached /slow (and are held there until Release).
  int slowArrivals() {
    std::lock_guard lock(mutex_);
    return slowArrivals_;
  }

  int helloPosts() {
    std::lock_guard lock(mutex_);
    return helloPosts_;
  }

  std::string lastBody() {
    std::lock_guard lock(mutex_);
    return lastBody_;
  }
  std::string lastContentType() {
    std::lock_guard lock(mutex_);
    return lastContentType_;
  }
  std::map<std::string, std::string> lastParams() {
    std::lock_guard lock(mutex_);
    return lastParams_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  int slowArrivals_ = 0;
  int helloPosts_ = 0;
  std::string lastBody_, lastContentType_;
  std::map<std::string, std::string> lastParams_;
};

}  // namespace nettest
