// HTTP for the game: GET and URL-encoded form POST with a time-out. Transfers run without
// blocking the frame and their answers are handed over on the main thread, once per frame in
// the Input stage, so the code that reads them needs no locks.
//
// A task waits for an answer in one line:
//
//   engine::Task FetchTime(engine::HttpClient& http) {
//     engine::HttpResult r = co_await http.Get(url, 20.0);
//     if (!r.ok()) { LogError(r.ErrorText()); co_return; }
//     ...
//   }
//
// The task resumes in the task stage of the frame the answer came in. If the task ends before
// that (its owner was destroyed or deactivated), the transfer is cancelled and nothing is
// resumed. Failures are results, never exceptions.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/net/FormEncoding.h"

namespace engine {

enum class HttpErrorKind : std::uint8_t {
  None,     // the server answered (look at the status)
  Timeout,  // no complete answer within the time-out
  Refused,  // nothing listens there (connection refused or unreachable)
  Dns,      // the host name did not resolve
  Other,    // TLS, protocol, a cancelled transfer, an answer too large...
};

const char* HttpErrorKindName(HttpErrorKind kind);

struct HttpResult {
  int status = 0;  // the HTTP status; 0 when no answer came
  std::string body;
  HttpErrorKind error = HttpErrorKind::None;
  // What went wrong, for the log: the transfer's own message, or the status line ("HTTP/1.1
  // 404 Not Found") for a server that answered with an error status. Empty on success.
  std::string message;

  // The server answered with a 2xx status.
  bool ok() const { return error == HttpErrorKind::None && status >= 200 && status < 300; }
  // The message, or a fallback naming the status or the error kind; empty when ok().
  std::string ErrorText() const;
};

struct HttpRequest {
  enum class Method : std::uint8_t { Get, PostForm };
  Method method = Method::Get;
  std::string url;
  FormFields form;             // PostForm only
  double timeoutSeconds = 0;  // the whole transfer; 0 or less: no time-out of our own
  // A longer answer ends the transfer as a failure; 0: the client's own bound (32 MiB).
  std::size_t maxBodyBytes = 0;
};

struct HttpRequestId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const HttpRequestId&) const = default;
};

using HttpCallback = std::function<void(HttpResult)>;

// What `co_await http.Get(...)` waits on. Made by HttpClient; the transfer starts when the
// task awaits it.
class [[nodiscard]] HttpAwaiter {
 public:
  HttpAwaiter(HttpAwaiter&&) noexcept = default;
  HttpAwaiter& operator=(HttpAwaiter&&) = delete;
  HttpAwaiter(const HttpAwaiter&) = delete;
  HttpAwaiter& operator=(const HttpAwaiter&) = delete;
  // Cancels a transfer still running: the task that awaited it has ended.
  ~HttpAwaiter();

  bool await_ready() const noexcept { return false; }
  bool await_suspend(Task::Handle h);
  HttpResult await_resume();

  struct State;

 private:
  friend class HttpClient;
  explicit HttpAwaiter(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

class HttpClient : public EngineSystem {
 public:
  // Standalone: the owner calls Poll once per frame.
  HttpClient();
  // Added to the engine's systems: polled in every Input stage. The engine must outlive it.
  explicit HttpClient(Engine& engine);
  // Every transfer still running is cancelled; no callback runs and no task resumes.
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // [SECTION] Awaitable form (inside an engine::Task)
  HttpAwaiter Get(std::string_view url, double timeoutSeconds = 0);
  HttpAwaiter PostForm(std::string_view url, FormFields form, double timeoutSeconds = 0);
  HttpAwaiter Send(HttpRequest request);

  // [SECTION] Callback form: `done` runs on the main thread inside Poll, unless cancelled.
  HttpRequestId Get(std::string_view url, double timeoutSeconds, HttpCallback done);
  HttpRequestId PostForm(std::string_view url, FormFields form, double timeoutSeconds, HttpCallback done);
  HttpRequestId Send(HttpRequest request, HttpCallback done);

  // Drops a transfer; its callback never runs. Unknown or finished ids are ignored.
  void Cancel(HttpRequestId id);
  void CancelAll();
  std::size_t InFlight() const;

  // Moves the transfers on and hands over the answers that are complete. Never blocks.
  void Poll();
  // Sleeps until a transfer has something to do or `milliseconds` passed (tools and tests
  // that have nothing else to do while they wait). Returns at once with nothing in flight.
  void Wait(int milliseconds);

  void RunStage(Stage stage) override;

  class Impl;

 private:
  std::shared_ptr<Impl> impl_;
  Engine* engine_ = nullptr;
};

}  // namespace engine
