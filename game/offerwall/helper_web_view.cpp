#include "game/offerwall/helper_web_view.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "engine/base/log.h"

extern char** environ;

namespace brightvale {

namespace {

constexpr size_t kMaxEventsPerPoll = 256;

bool Executable(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

}  // namespace

OpenAddress LogOnlyOpener() {
  return [](const std::string& url) {
    bv::log::info("Offer walls: no system opener is wired; would open ", url);
    return false;
  };
}

std::unique_ptr<HelperWebView> HelperWebView::Spawn(const std::filesystem::path& program) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    bv::log::error("WebView: no socket pair for the helper: ", std::strerror(errno));
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 clears close-on-exec on the copies, so only 0 and 1 reach the helper.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  const std::string path = program.string();
  std::string arg0 = path;
  char* argv[] = {arg0.data(), nullptr};
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    bv::log::error("WebView: the helper ", path, " did not start: ", std::strerror(rc));
    return nullptr;
  }
  ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  return std::unique_ptr<HelperWebView>(new HelperWebView(fds[0], pid));
}

HelperWebView::~HelperWebView() {
  if (fd_ >= 0) Send({webview::CommandKind::Close});
  Finish();
}

void HelperWebView::Finish() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (pid_ <= 0) return;
  // A helper that ignores the closed socket is ended; either way it is reaped.
  if (::waitpid(pid_, nullptr, WNOHANG) == 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

void HelperWebView::Send(const webview::Command& command) {
  if (fd_ < 0) return;
  const std::string line = webview::Serialize(command);
  size_t sent = 0;
  while (sent < line.size()) {
    const ssize_t n = ::send(fd_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A full socket means the helper stopped reading; a command is not worth a stall.
    bv::log::warn("WebView: the helper took no command (", n < 0 ? std::strerror(errno) : "closed", ")");
    return;
  }
}

std::vector<webview::Event> HelperWebView::Poll() {
  std::vector<webview::Event> events;
  bool ended = fd_ < 0;
  char buf[4096];
  while (!ended) {
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n > 0) {
      reader_.feed({buf, static_cast<size_t>(n)});
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    ended = true;
  }
  const int droppedBefore = reader_.dropped();
  while (events.size() < kMaxEventsPerPoll) {
    std::optional<std::string> line = reader_.next();
    if (!line) break;
    std::string why;
    if (auto e = webview::ParseEvent(*line, why))
      events.push_back(std::move(*e));
    else
      bv::log::warn("WebView: refused a line from the helper: ", why);
  }
  if (reader_.dropped() > droppedBefore) bv::log::warn("WebView: refused an over-long line from the helper");
  if (ended && !closedReported_) {
    closedReported_ = true;
    Finish();
    events.push_back({webview::EventKind::Closed});
  }
  return events;
}

std::optional<std::filesystem::path> FindWebViewHelper() {
  if (const char* env = std::getenv("BV_WEBVIEW_HELPER"); env && *env) {
    if (Executable(env)) return std::filesystem::path(env);
    bv::log::warn("WebView: BV_WEBVIEW_HELPER names no program; looking beside the game");
  }
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  const std::filesystem::path beside = self.parent_path() / "bv_webview";
  if (Executable(beside)) return beside;
  // Installed, the helper is a private program of the game, not a command on the PATH.
  const std::filesystem::path installed =
      (self.parent_path() / ".." / "libexec" / "brightvale" / "bv_webview").lexically_normal();
  if (Executable(installed)) return installed;
  return std::nullopt;
}

WebViewFactory HelperWebViewFactory() {
  return []() -> std::unique_ptr<WebView> {
    const auto program = FindWebViewHelper();
    if (!program) return nullptr;
    return HelperWebView::Spawn(*program);
  };
}

}  // namespace brightvale
