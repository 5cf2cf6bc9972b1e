/*
 * Runs the real server binary as a child process on a temporary folder and lets tests talk to it
 * over HTTP and look straight into its SQLite file. The constructor writes the configuration, and
 * Start spawns the child and learns the host and port that the requests need, so it has to come
 * first. Kill and Terminate collect the child and clear pid_, after which Start can run again on
 * the same data. The free functions build form bodies, check replies and make up plausible match
 * records.
 */
#include "server/ServerHarness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <httplib.h>
#include <sqlite3.h>

#include "QuillCommonDll/WebCommonDefine.h"
#include "QuillCommonDll/WebEquipment.h"
#include "QuillCommonDll/WebSigning.h"
#include "server/Form.h"

extern char** environ;

namespace ringfall::server::testing {

namespace {

constexpr int kStartTimeoutMs = 60000;  // a slow, busy CI machine

std::string MakeTempDir() {
  // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer. An
  // empty result means failure, which Start reports later.
  std::string pattern = (std::filesystem::temp_directory_path() / "ringfall-server-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace

ServerProcess::ServerProcess(std::string configJson) {
  root_ = MakeTempDir();
  dataDir_ = root_ + "/data";
  configPath_ = root_ + "/config.json";
  logPath_ = root_ + "/server.log";
  // Only an empty argument gets this default. Its rate limits are set very high so that tests
  // sending in quick bursts are not turned away; a test of the limits passes its own
  // configuration.
  if (configJson.empty())
    configJson = std::string(R"({"signKeys":{"12":")") + kKey12 + R"(","13":")" + kKey13 +
                 R"("},"minProtocolVersion":13,"cryptKey":")" + kCryptKey +
                 R"(","updateLog":"New & better = <b>","threads":2,)"
                 R"("rateLimits":{"address":{"perSecond":100000,"burst":100000},)"
                 R"("0":{"perSecond":100000,"burst":100000},"1":{"perSecond":100000,"burst":100000},)"
                 R"("2":{"perSecond":100000,"burst":100000},"3":{"perSecond":100000,"burst":100000},)"
                 R"("4":{"perSecond":100000,"burst":100000}}})";
  std::ofstream(configPath_) << configJson;
  // Gives the test process the key the default configuration gives the server. It is written only
  // when it differs, because the key is a static shared by the whole process.
  if (WebCommonDefine::CryptKey() != kCryptKey) WebCommonDefine::SetCryptKey(kCryptKey);
}

ServerProcess::~ServerProcess() {
  // The child is stopped before its folder is removed, and the log is printed in between because
  // it lies in that folder. The remove_all overload with an error code keeps a failed removal from
  // throwing out of the destructor.
  if (pid_ > 0) Kill();
  // The server's own account of what it refused and why, next to the failure it explains.
  if (::testing::Test::HasFailure() || ::testing::UnitTest::GetInstance()->failed_test_count() > 0)
    std::cerr << "server log:\n" << Log();
  std::error_code ec;
  if (!root_.empty()) std::filesystem::remove_all(root_, ec);
}

// Returns true once the server has printed its address. On failure it returns false with the
// reason in `why`, which must not be null, and leaves no child running. Port 0 in the arguments
// lets the system pick a free port, so servers of parallel tests do not collide.
bool ServerProcess::Start(std::string* why) {
  if (root_.empty()) {
    *why = "cannot make a temporary folder";
    return false;
  }
  int out[2];
  if (pipe(out) != 0) {
    *why = "cannot make a pipe";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // Opened for appending, so a second Start on the same folder keeps the log of the first run.
  posix_spawn_file_actions_addopen(&actions, 2, logPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  std::vector<std::string> args = {RINGFALL_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data", dataDir_,
                                   "--config", configPath_};
  std::vector<char*> argv;
  // These pointers refer to the strings in `args`, which must stay unchanged until the spawn. The
  // list ends with a null pointer, as posix_spawn requires.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int rc = posix_spawn(&pid_, RINGFALL_SERVER_BINARY, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go before reading. While it is open, a server that
  // dies early would cause no end of file, and the loop below would wait out its whole timeout.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    pid_ = -1;
    *why = std::string("cannot run ") + RINGFALL_SERVER_BINARY;
    return false;
  }
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  while (line.find('\n') == std::string::npos) {
    // The time left is worked out anew on each pass, so the limit covers the whole wait even when
    // the line arrives in pieces.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    pollfd p{out[0], POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buf[256];
    const ssize_t n = read(out[0], buf, sizeof buf);
    // Zero means the server closed its output before finishing the line; the prefix and colon
    // checks below then decide.
    if (n <= 0) break;
    line.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  const std::string prefix = "listening on http://";
  const auto colon = line.rfind(':');
  if (line.rfind(prefix, 0) != 0 || colon == std::string::npos) {
    *why = "the server did not say where it listens (got \"" + line + "\"); its log:\n" + Log();
    Kill();
    return false;
  }
  host_ = line.substr(prefix.size(), colon - prefix.size());
  port_ = std::atoi(line.c_str() + colon + 1);
  return true;
}

void ServerProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  // Waits until the process is really gone, so that the data folder can be reused or removed. With
  // pid_ at -1 a further call does nothing.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

// Asks the server to stop and returns its exit code, or 128 plus the signal number if a signal
// ended it, such as 137 for signal 9. It returns -1 when no server runs, or when it had to be
// killed after 60 seconds. waitpid has no timeout, hence the polling.
int ServerProcess::Terminate() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    const int r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Kill();
  return -1;
}

std::string ServerProcess::Log() const {
  std::ifstream in(logPath_);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {

HttpResult FromHttplib(const httplib::Result& res) {
  HttpResult r;
  // Without an answer the result keeps its default values; the crash test takes status 0 as the
  // sign that the server is gone.
  if (!res) return r;
  r.status = res->status;
  r.body = res->body;
  for (const auto& [k, v] : res->headers) r.headers[k] = v;
  return r;
}

}  // namespace

HttpResult ServerProcess::Get(const std::string& path) const {
  // A new client for each request, so threads that send at the same time share no connection.
  httplib::Client cli(host_, port_);
  cli.set_read_timeout(60, 0);
  cli.set_connection_timeout(30, 0);
  return FromHttplib(cli.Get(path));
}

HttpResult ServerProcess::Post(const std::string& path, const std::string& body, const std::string& contentType) const {
  httplib::Client cli(host_, port_);
  cli.set_read_timeout(60, 0);
  cli.set_connection_timeout(30, 0);
  return FromHttplib(cli.Post(path, body, contentType));
}

HttpResult ServerProcess::Send(int type, const std::string& data, const std::string& version, const char* key) const {
  return Post("/GameAnalysis.aspx", FormBody(type, data, version, key));
}

namespace {

// Opens the server's own file for one query. Without the create flag a missing database stays
// missing and is not made empty. The busy timeout waits up to 30 seconds for a lock the running
// server may hold.
struct Db {
  sqlite3* db = nullptr;
  explicit Db(const std::string& dir) {
    sqlite3_open_v2((dir + "/ringfall-server.sqlite").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 30000);
  }
  ~Db() { sqlite3_close(db); }
};

}  // namespace

// -1 tells a failed query apart from a count of zero. `where` is pasted in as SQL, so text values
// bring their own quotes.
std::int64_t ServerProcess::Count(const std::string& table, const std::string& where) const {
  const auto text = Text("SELECT COUNT(*) FROM " + table + " WHERE " + where);
  return text ? std::stoll(*text) : -1;
}

// Gives the first column of the first row. No value means the statement could not be prepared or
// gave no row, while an SQL NULL comes back as an empty string.
std::optional<std::string> ServerProcess::Text(const std::string& sql) const {
  Db d(dataDir_);
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(d.db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return std::nullopt;
  std::optional<std::string> out;
  if (sqlite3_step(s) == SQLITE_ROW) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    // Copied before the finalize below, which frees the text that `p` points to.
    out = p ? std::string(p) : std::string();
  }
  sqlite3_finalize(s);
  return out;
}

bool ServerProcess::Exec(const std::string& sql) const {
  Db d(dataDir_);
  return sqlite3_exec(d.db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string FormBody(int type, const std::string& data, const std::string& version, const char* key,
                     const std::string& signature) {
  // The check is computed over the raw values, while the body carries them form-encoded. Encoding
  // them before the check would give a different result.
  const std::string rt = std::to_string(type);
  return "requestType=" + rt + "&version=" + EncodeFormValue(version) + "&Signature=" + EncodeFormValue(signature) +
         "&data=" + EncodeFormValue(data) + "&check=" + quill::RequestCheck(rt, version, signature, data, key);
}

std::optional<std::string> ReplyData(const HttpResult& r, const char* key) {
  if (r.status != 200) return std::nullopt;
  return quill::VerifiedReplyData(r.body, key);
}

bool IsAck(const HttpResult& r, const char* key) {
  const auto data = ReplyData(r, key);
  // An exact comparison: an extra field or a space in the reply makes it no acknowledgement.
  return data && *data == R"({"requestOrResponseType":0})";
}

// The same seed gives the same id, so a test can work out a user's id again without storing it.
std::string Id(const std::string& seed) { return quill::Md5Upper(seed); }

PlayerMatchRecord HonestRun(const std::string& user, const std::string& match, int stage, int pieceStage, bool finished,
                      double lastT, bool isVictory) {
  // Set once: tests build runs from several threads at a time, and the key is a shared static.
  [[maybe_unused]] static const bool keyed = (WebCommonDefine::SetCryptKey(kCryptKey), true);
  PlayerMatchRecord r;
  r.userId = Id(user);
  // The user is part of the seed, so two users can each have a match "m1" without sharing an id.
  r.matchId = Id(user + "/" + match);
  r.nickname = "Player\xC2\xA0" + user.substr(0, 6);
  r.cid = 3;
  r.matchStage = stage;
  std::vector<WebEquipment> pieces;
  for (int type = 0; type < 4; ++type) {
    WebEquipment e;
    e.equipmentId = 100 + type;
    e.equipmentType = static_cast<enEquipmentType>(type);
    e.equipmentStage = pieceStage;
    e.isEquip = true;
    e.enhanceLevel(2);
    pieces.push_back(e);
    r.eq.push_back(WebEquipmentToJson(e));
  }
  // Computed from the finished pieces, so it has to follow the loop: 50 plus their bonus.
  const std::int64_t hp = 50 + WebCommonDefine::GetEquipEquipmentHpBonus(pieces);
  // With `lastT` 90 the times are 0, 30, 30 and 90. Two entries share the time 30, and one hit
  // point is lost between them. The last entry has half the hit points, rounded down, for a
  // finished run and 0 for an unfinished one; `isVictory` is set separately and does not change
  // it.
  r.fd = {{0, hp, 0, 0}, {lastT / 3, hp, 3, 4}, {lastT / 3, hp - 1, 3, 5}, {lastT, finished ? hp / 2 : 0, 9, 12}};
  r.rc = {{0, 1}, {3, 2}};
  r.isVictory = isVictory;
  r.tl = 4;
  r.mp = 20;
  r.ft = 1767225600;
  r.skd = {{1, {{1, 300}, {2, 500}}}};
  return r;
}

}  // namespace ringfall::server::testing
