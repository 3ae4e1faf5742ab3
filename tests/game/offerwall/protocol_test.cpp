// The helper window's line protocol: every message round-trips, and nothing a page or a
// broken helper sends gets past the parser.

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include "game/offerwall/webview_protocol.h"

namespace brightvale::webview::test {
namespace {

TEST(WebViewProtocol, EventsAndCommandsRoundTrip) {
  const std::string awkward = std::string("line\nbreak\r\ttab \\ back \x01\x7f end ") + "\xc3\xbc";
  const Event events[] = {
      {EventKind::Ready},
      {EventKind::Started, "https://x.example/a?b=c d"},
      {EventKind::Loaded, "about:blank"},
      {EventKind::Error, "Could not connect: Connection refused"},
      {EventKind::Progress, {}, 0},
      {EventKind::Progress, {}, 100},
      {EventKind::Message, awkward},
      {EventKind::Message, ""},
      {EventKind::Hooked, "market://details?id=com.x"},
      {EventKind::History, {}, 1},
      {EventKind::KeyBack},
      {EventKind::Closed},
  };
  for (const Event& e : events) {
    const std::string line = Serialize(e);
    ASSERT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line: " << line;
    std::string why;
    const auto back = ParseEvent(std::string_view(line).substr(0, line.size() - 1), why);
    ASSERT_TRUE(back) << line << why;
    EXPECT_EQ(*back, e);
  }
  Command margins{CommandKind::Margins};
  margins.margins = {0, 150, 0, 150};
  const Command commands[] = {{CommandKind::Load, "https://x.example/?q=a%20b"},
                              {CommandKind::Script, "Brightvale.call('a\\nb');\nnext();"},
                              {CommandKind::Back},
                              margins,
                              {CommandKind::Close}};
  for (const Command& c : commands) {
    const std::string line = Serialize(c);
    std::string why;
    const auto back = ParseCommand(std::string_view(line).substr(0, line.size() - 1), why);
    ASSERT_TRUE(back) << line << why;
    EXPECT_EQ(*back, c);
  }
  EXPECT_EQ(Serialize(margins), "margins 0 150 0 150\n");
}

TEST(WebViewProtocol, GarbageIsRefusedWithAReason) {
  const std::string cases[] = {
      "",
      " ",
      "hello",
      "READY",
      "ready now",
      "closed ",
      "started",
      "progress",
      "progress 101",
      "progress -1",
      "progress 5x",
      "progress 99999999999999999999",
      "history 2",
      "message bad \\q escape",
      "message trailing \\",
      "message \\x4",
      "message \\xZZ",
      std::string("message raw\0nul", 15),
      "message raw\x1b[31mred",
      std::string(kMaxLine + 10, 'a'),
      "message " + std::string(kMaxLine, 'b'),
      "\xff\xfe\xfd",
      "load https://x.example",  // a command is not an event
  };
  for (const std::string& line : cases) {
    std::string why;
    EXPECT_FALSE(ParseEvent(line, why)) << line.substr(0, 40);
    EXPECT_FALSE(why.empty()) << line.substr(0, 40);
  }
  const char* commands[] = {"margins 1 2 3",
                            "margins 1 2 3 4 5",
                            "margins a b c d",
                            "margins 1  2 3 4",
                            "margins -1 0 0 0",
                            "back 1",
                            "load",
                            "message hi"};
  for (const char* line : commands) {
    std::string why;
    EXPECT_FALSE(ParseCommand(line, why)) << line;
  }
  std::string why;
  EXPECT_TRUE(ParseEvent("ready\r", why)) << "a CRLF line end is accepted";
}

TEST(WebViewProtocol, LineReaderSplitsChunksAndDropsFloods) {
  LineReader r;
  r.feed("rea");
  EXPECT_FALSE(r.next());
  r.feed("dy\nprogress 5");
  EXPECT_EQ(r.next(), "ready");
  EXPECT_FALSE(r.next());
  r.feed("0\n\n");
  EXPECT_EQ(r.next(), "progress 50");
  EXPECT_EQ(r.next(), "");
  // A flood without newlines is forgotten as it grows, and the line after it survives.
  for (int i = 0; i < 40; ++i) r.feed(std::string(4096, 'x'));
  EXPECT_FALSE(r.next());
  r.feed(std::string(100, 'y') + "\nclosed\n");
  EXPECT_EQ(r.next(), "closed");
  EXPECT_FALSE(r.next());
  EXPECT_EQ(r.dropped(), 1);
}

// Whatever bytes a page sends as a message arrive unchanged, on one line.
RC_GTEST_PROP(WebViewProtocolProperty, AnyMessageRoundTrips, (const std::string& text)) {
  const std::string line = Serialize(Event{EventKind::Message, text});
  RC_ASSERT(line.find('\n') == line.size() - 1);
  std::string why;
  const auto back = ParseEvent(std::string_view(line).substr(0, line.size() - 1), why);
  RC_ASSERT(back.has_value());
  RC_ASSERT(back->text == text);
}

// Arbitrary bytes fed in arbitrary chunks: the reader and parser answer, never fail.
RC_GTEST_PROP(WebViewProtocolProperty, AnyBytesAreParsedOrRefused, (const std::vector<std::string>& chunks)) {
  LineReader r;
  for (const std::string& c : chunks) {
    r.feed(c);
    while (auto line = r.next()) {
      RC_ASSERT(line->find('\n') == std::string::npos);
      std::string why;
      const auto e = ParseEvent(*line, why);
      const auto c2 = ParseCommand(*line, why);
      RC_ASSERT(e.has_value() || c2.has_value() || !why.empty());
    }
  }
}

}  // namespace
}  // namespace brightvale::webview::test
