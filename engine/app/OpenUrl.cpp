/*
 * Checks a web address, turns it into an argument list and starts the opener as a child process.
 * OpenUrl runs the chain: OpenUrlArgv asks CheckWebUrl for a reason to refuse, and an empty list
 * stops the launch before SpawnProgram is reached. SpawnProgram itself checks no address, so
 * callers with a URL go through OpenUrl or OpenUrlArgv.
 */
#include "engine/app/OpenUrl.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/Log.h"

extern char** environ;

namespace engine {
namespace {

constexpr std::size_t kMaxUrlLength = 8192;

// Folds ASCII capitals in `s` alone, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string CheckWebUrl(std::string_view url) {
  if (url.empty()) return "the address is empty";
  if (url.size() > kMaxUrlLength) return "the address is longer than " + std::to_string(kMaxUrlLength) + " bytes";
  std::size_t rest = 0;
  if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else
    return "only http and https addresses are opened";
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7F) return "the address holds a space, a control or a non-ASCII byte";
  const std::size_t hostEnd = url.find_first_of("/?#", rest);
  const std::string_view authority = url.substr(rest, hostEnd == std::string_view::npos ? url.npos : hostEnd - rest);
  const std::size_t at = authority.rfind('@');
  const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  if (host.empty() || host.front() == ':') return "the address has no host";
  return {};
}

std::vector<std::string> OpenUrlArgv(std::string_view url, std::string* reason) {
  std::string why = CheckWebUrl(url);
  if (!why.empty()) {
    if (reason) *reason = std::move(why);
    return {};
  }
  return {"xdg-open", std::string(url)};
}

bool SpawnProgram(const std::vector<std::string>& argv, std::string* error, int* pid) {
  if (argv.empty()) {
    if (error) *error = "nothing to start";
    return false;
  }
  // These pointers borrow the strings in `argv`, which must stay unchanged until the spawn call
  // returns; the closing null marks the end of the list.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t child = 0;
  const int rc = posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ);
  // posix_spawnp returns the error number itself, so strerror takes `rc` and not errno.
  if (rc != 0) {
    if (error) *error = "could not start " + argv[0] + ": " + std::strerror(rc);
    return false;
  }
  if (pid) {
    *pid = child;
  } else {
    // Nobody waits for the opener; reap it so it leaves no zombie behind.
    std::thread([child] {
      // `child` is captured by value because this thread outlives the call. A signal can interrupt
      // waitpid before the child ends, hence the retry on EINTR.
      int status = 0;
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  return true;
}

bool OpenUrl(std::string_view url) {
  std::string reason;
  const std::vector<std::string> argv = OpenUrlArgv(url, &reason);
  if (argv.empty()) {
    LogWarning("not opening \"" + std::string(url.substr(0, 200)) + "\": " + reason);
    return false;
  }
  std::string error;
  if (!SpawnProgram(argv, &error)) {
    LogError("could not open a web address: " + error);
    return false;
  }
  return true;
}

}  // namespace engine
