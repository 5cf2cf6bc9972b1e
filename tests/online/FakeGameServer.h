// A stand-in game server on 127.0.0.1 and a free port: it keeps every request body posted to
// the request endpoint and answers each with the next answer the test queued (a signed reply
// when none is left), and answers GETs of any path as the test set them. An answer may hold
// its reply until Release, to let a client time out.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace onlinetest {

class FakeGameServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    std::string redirectTo;  // a 302 to this path instead
    bool hold = false;       // answer only after Release (or when the server stops)
  };
  static Answer Reply(int status, std::string body) {
    Answer a;
    a.status = status;
    a.body = std::move(body);
    return a;
  }
  static Answer Redirect(std::string path) {
    Answer a;
    a.redirectTo = std::move(path);
    return a;
  }
  static Answer Held() {
    Answer a;
    a.hold = true;
    return a;
  }

  FakeGameServer() {
    server_.Post("/GameAnalysis.aspx", [this](const httplib::Request& req, httplib::Response& res) {
      Answer a;
      {
        std::unique_lock lock(mutex_);
        bodies_.push_back(req.body);
        if (!answers_.empty()) {
          a = answers_.front();
          answers_.pop_front();
        } else {
          a.body = defaultBody_;
        }
        // Bounded, so a broken test can never hang the suite.
        if (a.hold) released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
      }
      if (!a.redirectTo.empty()) {
        res.set_redirect(a.redirectTo, 302);
        return;
      }
      res.status = a.status;
      res.set_content(a.body, "text/html");
    });
    // Any GET: the next answer queued for its path (the last one stays), else 404.
    server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      Answer a;
      {
        std::unique_lock lock(mutex_);
        ++getCounts_[req.path];
        auto it = getAnswers_.find(req.path);
        if (it == getAnswers_.end() || it->second.empty()) {
          res.status = 404;
          return;
        }
        a = it->second.front();
        if (it->second.size() > 1) it->second.pop_front();
        if (a.hold) released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
      }
      res.status = a.status;
      res.set_content(a.body, "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 2000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FakeGameServer() {
    Release();
    server_.stop();
    thread_.join();
  }

  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  void Queue(Answer a) {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(a));
  }
  // GETs of `path` get `a` (after the ones queued before it; the last one stays).
  void OnGet(const std::string& path, Answer a) {
    std::lock_guard lock(mutex_);
    getAnswers_[path].push_back(std::move(a));
  }
  void ClearGet(const std::string& path) {
    std::lock_guard lock(mutex_);
    getAnswers_.erase(path);
  }
  int gets(const std::string& path) {
    std::lock_guard lock(mutex_);
    return getCounts_[path];
  }
  void SetDefaultBody(std::string body) {
    std::lock_guard lock(mutex_);
    defaultBody_ = std::move(body);
  }
  void Release() {
    std::lock_guard lock(mutex_);
    release_ = true;
    released_.notify_all();
  }
  std::vector<std::string> bodies() {
    std::lock_guard lock(mutex_);
    return bodies_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  std::deque<Answer> answers_;
  std::string defaultBody_;
  std::vector<std::string> bodies_;
  std::map<std::string, std::deque<Answer>> getAnswers_;
  std::map<std::string, int> getCounts_;
};

}  // namespace onlinetest
