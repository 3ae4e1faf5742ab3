#include "engine/platform/open_url.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>

#include "engine/base/log.h"

extern char** environ;

namespace bv {

namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool UrlOpener::accepted(std::string_view url) {
  std::string_view rest;
  if (startsWithNoCase(url, "https://"))
    rest = url.substr(8);
  else if (startsWithNoCase(url, "http://"))
    rest = url.substr(7);
  else
    return false;
  if (rest.empty() || rest.front() == '/' || rest.front() == '-') return false;
  // Spaces and control bytes have no place in an address; refusing them keeps xdg-open's
  // own parsing out of play.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

std::vector<std::string> UrlOpener::argvFor(std::string_view url) { return {"xdg-open", std::string(url)}; }

UrlOpener::Result UrlOpener::open(std::string_view url) {
  if (!accepted(url)) {
    log::warn("Open address: refused '", url, "' (only http and https addresses open)");
    return Result::Refused;
  }
  requests_.emplace_back(url);
  if (mode_ == Mode::Record) {
    log::info("Open address: recorded ", url);
    return Result::Recorded;
  }
  std::vector<std::string> args = argvFor(url);
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    log::warn("Open address: xdg-open could not start (error ", rc, "); ", url, " was not opened");
    return Result::Failed;
  }
  // xdg-open returns quickly once the browser has it; reap it off the frame.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  log::info("Open address: ", url);
  return Result::Launched;
}

}  // namespace bv
