// libcurl's multi interface, driven from the main thread: Poll lets curl move every transfer
// on without blocking (name resolution runs on curl's own resolver thread) and collects the
// finished ones. No thread of ours touches game state.
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace engine {

// [SECTION] Results

const char* HttpErrorKindName(HttpErrorKind kind) {
  switch (kind) {
    case HttpErrorKind::None: return "none";
    case HttpErrorKind::Timeout: return "timeout";
    case HttpErrorKind::Refused: return "refused";
    case HttpErrorKind::Dns: return "dns";
    case HttpErrorKind::Other: return "other";
  }
  // Reached only by a value outside the enum's named ones.
  return "other";
}

// A specific message wins; without one, a finished transfer with a bad status is described by its
// number and a failed one by its kind.
std::string HttpResult::ErrorText() const {
  if (ok()) return {};
  if (!message.empty()) return message;
  if (error == HttpErrorKind::None) return "HTTP status " + std::to_string(status);
  return std::string("transfer failed (") + HttpErrorKindName(error) + ")";
}

// [SECTION] Transfers

namespace {

// Past this an answer is not something the game asked for; stop rather than fill memory.
constexpr std::size_t kMaxBodyBytes = 32u << 20;

// curl's global setup has to happen before its other calls, so every Impl passes through here and
// call_once lets only the first do the work.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpErrorKind KindOf(CURLcode code) {
  switch (code) {
    case CURLE_OK: return HttpErrorKind::None;
    case CURLE_OPERATION_TIMEDOUT: return HttpErrorKind::Timeout;
    case CURLE_COULDNT_CONNECT: return HttpErrorKind::Refused;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpErrorKind::Dns;
    default: return HttpErrorKind::Other;
  }
}

struct Transfer {
  HttpRequestId id;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  std::string statusLine;  // of the last answer (after redirects)
  std::size_t maxBodyBytes = kMaxBodyBytes;
  bool tooLarge = false;
  bool cancelled = false;
  HttpCallback done;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    // curl does not copy the header list, so it is freed after the handle that refers to it.
    if (headers) curl_slist_free_all(headers);
  }
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (t->body.size() + n > t->maxBodyBytes) {
    t->tooLarge = true;
    return 0;  // curl ends the transfer with a write error
  }
  t->body.append(data, n);
  return n;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // curl passes one header line at a time without a terminating zero, hence the explicit length.
  // Each redirect's answer starts with its own status line, which overwrites the one before.
  std::string_view line(data, n);
  if (line.starts_with("HTTP/")) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    t->statusLine.assign(line);
  }
  return n;
}

}  // namespace

class HttpClient::Impl {
 public:
  Impl() {
    GlobalInit();
    multi_ = curl_multi_init();
  }
  ~Impl() {
    // The easy handles have to leave the multi handle before it is cleaned up.
    CancelAll();
    curl_multi_cleanup(multi_);
  }

  HttpRequestId Start(const HttpRequest& request, HttpCallback done);
  void Cancel(HttpRequestId id);
  void CancelAll();
  std::size_t InFlight() const { return active_.size(); }
  void Poll();
  void Wait(int milliseconds);

 private:
  void Remove(Transfer& t) { curl_multi_remove_handle(multi_, t.easy); }

  CURLM* multi_ = nullptr;
  // Starts at 1, so no transfer carries the id 0.
  std::uint64_t nextId_ = 1;
  std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> active_;
  // Borrowed pointers: the transfers belong to Poll's local list, and Cancel uses these to reach
  // one that has already left active_.
  std::vector<Transfer*> dispatching_;  // finished this Poll, callbacks still to run
};

HttpRequestId HttpClient::Impl::Start(const HttpRequest& request, HttpCallback done) {
  auto t = std::make_unique<Transfer>();
  t->id = HttpRequestId{nextId_++};
  t->done = std::move(done);
  if (request.maxBodyBytes > 0) t->maxBodyBytes = std::min(request.maxBodyBytes, kMaxBodyBytes);
  t->easy = curl_easy_init();
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // A form post is answered where it was sent or not at all: after a 301/302/303 libcurl would
  // send it on as a GET without its form, and the server would see a request the game never
  // made. The redirect's status comes back as a failure instead.
  const bool followRedirects = request.method == HttpRequest::Method::Get;
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, followRedirects ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  // Only the web: a URL from a server's answer must not reach files or other protocols.
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Ringfall/0.1");
  if (request.timeoutSeconds > 0) {
    const long ms = std::max(1L, static_cast<long>(std::lround(request.timeoutSeconds * 1000.0)));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
  }
  // Servers that do not know "Expect: 100-continue" would make every post wait a second.
  t->headers = curl_slist_append(nullptr, "Expect:");
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  if (request.method == HttpRequest::Method::PostForm) {
    const std::string body = EncodeForm(request.form);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str());  // curl sends the urlencoded type
  }
  const CURLMcode added = curl_multi_add_handle(multi_, e);
  if (added != CURLM_OK) {
    LogError(std::string("HTTP: could not start a transfer to ") + request.url + ": " + curl_multi_strerror(added));
    return {};
  }
  const HttpRequestId id = t->id;
  active_.emplace(id.value, std::move(t));
  return id;
}

// A transfer is either still active, and is removed and destroyed here, or finished and waiting in
// the current Poll, where only its flag is set because Poll owns it. In both cases its callback
// will not start; an unknown id does nothing.
void HttpClient::Impl::Cancel(HttpRequestId id) {
  for (Transfer* d : dispatching_)
    if (d->id == id) d->cancelled = true;
  auto it = active_.find(id.value);
  if (it == active_.end()) return;
  Remove(*it->second);
  active_.erase(it);
}

void HttpClient::Impl::CancelAll() {
  for (Transfer* d : dispatching_) d->cancelled = true;
  for (auto& [id, t] : active_) Remove(*t);
  active_.clear();
}

void HttpClient::Impl::Poll() {
  if (active_.empty()) return;
  int running = 0;
  curl_multi_perform(multi_, &running);
  std::vector<std::pair<std::unique_ptr<Transfer>, HttpResult>> finished;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* raw = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
    auto it = raw ? active_.find(raw->id.value) : active_.end();
    if (it == active_.end()) continue;
    const CURLcode code = msg->data.result;
    HttpResult r;
    long status = 0;
    curl_easy_getinfo(raw->easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    r.error = KindOf(code);
    if (raw->tooLarge) {
      r.error = HttpErrorKind::Other;
      r.message = "the answer is larger than " + std::to_string(raw->maxBodyBytes) + " bytes";
    } else if (code != CURLE_OK) {
      r.message = raw->errorBuffer[0] ? raw->errorBuffer : curl_easy_strerror(code);
    } else if (r.status < 200 || r.status >= 300) {
      r.message = raw->statusLine.empty() ? "HTTP status " + std::to_string(r.status) : raw->statusLine;
    }
    if (code == CURLE_OK) r.body = std::move(raw->body);
    Remove(*raw);
    finished.emplace_back(std::move(it->second), std::move(r));
    active_.erase(it);
  }
  // Callbacks may start, cancel or finish other work, including transfers of this batch.
  for (auto& f : finished) dispatching_.push_back(f.first.get());
  for (auto& [t, result] : finished) {
    if (t->cancelled || !t->done) continue;
    HttpCallback done = std::move(t->done);
    done(std::move(result));
  }
  dispatching_.clear();
}

// Sleeps until a transfer has something to do or the time is up. It does not move data or run
// callbacks; that takes a Poll afterwards.
void HttpClient::Impl::Wait(int milliseconds) {
  if (active_.empty() || milliseconds <= 0) return;
  curl_multi_poll(multi_, nullptr, 0, milliseconds, nullptr);
}

// [SECTION] Awaiter

struct HttpAwaiter::State {
  // Weak, so a waiting task does not keep a closed client alive.
  std::weak_ptr<HttpClient::Impl> client;
  HttpRequest request;
  HttpRequestId id;
  HttpResult result;
  bool done = false;
};

// Destroying a task in the middle of its wait ends up here and cancels its transfer. A moved-from
// awaiter, one never started and one already done have nothing to cancel.
HttpAwaiter::~HttpAwaiter() {
  if (!state_ || state_->done || !state_->id) return;
  if (auto client = state_->client.lock()) client->Cancel(state_->id);
}

// Returning true leaves the coroutine suspended until the callback fires; returning false
// continues it at once, with the failure already stored in result for await_resume.
bool HttpAwaiter::await_suspend(Task::Handle h) {
  auto client = state_->client.lock();
  if (!client) {
    state_->result.error = HttpErrorKind::Other;
    state_->result.message = "the HTTP client is shut down";
    state_->done = true;
    return false;  // go on at once with the failure
  }
  TaskScheduler* scheduler = h.promise().scheduler;
  const TaskId root = h.promise().root;
  // The callback holds the state weakly, so it can tell that the awaiter has been destroyed and
  // leave the dead coroutine handle alone.
  std::weak_ptr<State> weak = state_;
  state_->id = client->Start(state_->request, [weak, scheduler, root, h](HttpResult r) {
    auto s = weak.lock();
    if (!s) return;  // the waiting task is gone
    s->result = std::move(r);
    s->done = true;
    // The coroutine is handed to its scheduler under its root task instead of being resumed
    // directly from this callback.
    if (scheduler) scheduler->ResumeSoon(root, h);
  });
  if (!state_->id) {
    state_->result.error = HttpErrorKind::Other;
    state_->result.message = "could not start the transfer to " + state_->request.url;
    state_->done = true;
    return false;
  }
  return true;
}

// Moves the result out, so it can be taken only once.
HttpResult HttpAwaiter::await_resume() { return std::move(state_->result); }

// [SECTION] Client

HttpClient::HttpClient() : impl_(std::make_shared<Impl>()) {}

// Registers with the engine, which then drives Poll through RunStage. A client built without an
// engine needs its owner to call Poll.
HttpClient::HttpClient(Engine& engine) : HttpClient() {
  engine_ = &engine;
  engine.AddSystem(this);
}

HttpClient::~HttpClient() {
  if (engine_) engine_->RemoveSystem(this);
  // Needed even though impl_ is about to be released: when a callback destroys the client, Poll
  // still holds the Impl, and this marks the rest of the batch as cancelled.
  impl_->CancelAll();
}

HttpAwaiter HttpClient::Get(std::string_view url, double timeoutSeconds) {
  return Send(HttpRequest{HttpRequest::Method::Get, std::string(url), {}, timeoutSeconds});
}

HttpAwaiter HttpClient::PostForm(std::string_view url, FormFields form, double timeoutSeconds) {
  return Send(HttpRequest{HttpRequest::Method::PostForm, std::string(url), std::move(form), timeoutSeconds});
}

// Only prepares the state; the request starts when the awaiter is awaited. The callback overload
// below starts it immediately.
HttpAwaiter HttpClient::Send(HttpRequest request) {
  auto state = std::make_shared<HttpAwaiter::State>();
  state->client = impl_;
  state->request = std::move(request);
  return HttpAwaiter(std::move(state));
}

HttpRequestId HttpClient::Get(std::string_view url, double timeoutSeconds, HttpCallback done) {
  return Send(HttpRequest{HttpRequest::Method::Get, std::string(url), {}, timeoutSeconds}, std::move(done));
}

HttpRequestId HttpClient::PostForm(std::string_view url, FormFields form, double timeoutSeconds, HttpCallback done) {
  return Send(HttpRequest{HttpRequest::Method::PostForm, std::string(url), std::move(form), timeoutSeconds},
              std::move(done));
}

HttpRequestId HttpClient::Send(HttpRequest request, HttpCallback done) { return impl_->Start(request, std::move(done)); }

void HttpClient::Cancel(HttpRequestId id) { impl_->Cancel(id); }
void HttpClient::CancelAll() { impl_->CancelAll(); }
std::size_t HttpClient::InFlight() const { return impl_->InFlight(); }
void HttpClient::Poll() {
  // A callback may end the game and this client with it; the transfers' state stays alive
  // until the pass is over.
  std::shared_ptr<Impl> keep = impl_;
  keep->Poll();
}
void HttpClient::Wait(int milliseconds) { impl_->Wait(milliseconds); }

void HttpClient::RunStage(Stage stage) {
  // Callbacks therefore run in the Input stage, unless Poll is also called by hand.
  if (stage == Stage::Input) Poll();
}

}  // namespace engine
