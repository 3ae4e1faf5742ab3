#pragma once
// The line protocol between the game and its web view helper window, over two pipes.
//
// One message a line: a verb, then optionally one space and a payload. The payload is
// text with '\' escapes (\\ \n \r \t \xHH for the other control bytes), so a page message
// holding newlines stays one line. Numbers are decimal.
//
//   helper -> game                          game -> helper
//   ready                                   load <address>
//   started <address>     load started      script <page script>
//   loaded <address>      load finished     back              one page back
//   error <text>          load failed       margins <l> <t> <r> <b>   pixels
//   progress <0..100>                       close
//   message <text>        from the page
//   hooked <address>      a link the view will not load (another scheme, a new window)
//   history <0|1>         whether the view can go back
//   key-back              the window's Back key
//   closed                the player closed the window
//
// The page controls what it sends, so parsing refuses anything malformed (unknown verb,
// missing or extra payload, bad escape, number out of range, over-long line) with a
// reason for one log line; nothing a page sends can throw or crash the game.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace brightvale::webview {

inline constexpr size_t kMaxLine = 64 * 1024;

enum class EventKind { Ready, Started, Loaded, Error, Progress, Message, Hooked, History, KeyBack, Closed };

struct Event {
  Event() = default;
  Event(EventKind k, std::string t = {}, int n = 0) : kind(k), text(std::move(t)), number(n) {}  // NOLINT
  EventKind kind = EventKind::Ready;
  std::string text;  // address, error or message
  int number = 0;    // progress 0..100, history 0 or 1
  bool operator==(const Event&) const = default;
};

enum class CommandKind { Load, Script, Back, Margins, Close };

struct Command {
  Command() = default;
  Command(CommandKind k, std::string t = {}) : kind(k), text(std::move(t)) {}  // NOLINT
  CommandKind kind = CommandKind::Close;
  std::string text;              // address or script
  std::array<int, 4> margins{};  // left, top, right, bottom
  bool operator==(const Command&) const = default;
};

std::string Escape(std::string_view text);
// None on a bad escape.
std::optional<std::string> Unescape(std::string_view text);

// Each with its trailing newline.
std::string Serialize(const Event& e);
std::string Serialize(const Command& c);

// `line` without its newline (a trailing '\r' is allowed). On refusal `why` says why.
std::optional<Event> ParseEvent(std::string_view line, std::string& why);
std::optional<Command> ParseCommand(std::string_view line, std::string& why);

// Splits a byte stream into lines. A line longer than kMaxLine is dropped whole (counted
// in dropped()), so a flood without newlines cannot grow the buffer without bound.
class LineReader {
 public:
  void feed(std::string_view bytes);
  std::optional<std::string> next();
  int dropped() const { return dropped_; }

 private:
  std::string buffer_;
  size_t scanned_ = 0;
  bool skipping_ = false;
  int dropped_ = 0;
};

}  // namespace brightvale::webview
