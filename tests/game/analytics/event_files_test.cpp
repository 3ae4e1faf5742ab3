// The local event log and the on-disk queue facing damaged files: each is moved aside
// (never deleted) with one log line and a fresh one takes its place; sound files are kept.
// Also the queue's order, attempt count and kept installation ids across reopening.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "game/analytics/event_log.h"
#include "game/analytics/event_queue.h"

namespace brightvale::test {
namespace {

namespace fs = std::filesystem;

struct Folder {
  Folder() {
    path = fs::temp_directory_path() / ("bv_evfiles_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() { fs::remove_all(path); }
  int count(const std::string& prefix) const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(path))
      n += e.path().filename().string().rfind(prefix, 0) == 0;
    return n;
  }
  fs::path path;
};

void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EventLogFiles, DamagedLogsAreMovedAsideAndSoundOnesAppendedTo) {
  const std::string good = EventLog::Line(1.5, "tenjin", "SpinWheel", {});
  struct Case {
    const char* what;
    std::string content;
    bool movedAside;
  } cases[] = {
      {"sound", good + good, false},
      {"garbage line", good + "{not json\n", true},
      {"torn last line", good + good.substr(0, 10), true},
      {"object without its fields", "{\"time\":1}\n", true},
      {"binary", std::string("\x00\xff\x01\n", 4), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder dir;
    const fs::path file = dir.path / kEventLogFile;
    Write(file, c.content);
    bv::log::Capture logs;
    {
      EventLog log(file);
      ASSERT_TRUE(log.usable());
      EXPECT_EQ(!log.movedAside().empty(), c.movedAside);
      EXPECT_TRUE(log.Append(2.0, "singular", "level_10_completed_brightvale", {{"level", "10"}}));
    }
    EXPECT_EQ(logs.lines(), c.movedAside ? 1 : 0);
    EXPECT_EQ(dir.count(std::string(kEventLogFile) + ".broken-"), c.movedAside ? 1 : 0);
    const std::string now = Read(file);
    const std::string line =
        EventLog::Line(2.0, "singular", "level_10_completed_brightvale", {{"level", "10"}});
    EXPECT_EQ(now, c.movedAside ? line : c.content + line);
    const auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j["service"], "singular");
    EXPECT_EQ(j["values"]["level"], "10");
  }
}

TEST(EventQueueFiles, DamagedQueuesAreMovedAsideAndANewOneStarts) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    bool movedAside;
  } cases[] = {
      {"absent", [](const fs::path&) {}, false},
      {"text, not a database", [](const fs::path& p) { Write(p, std::string(8192, 'x')); }, true},
      {"a database of another shape",
       [](const fs::path& p) {
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE events(a TEXT)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       true},
      {"a damaged page",
       [](const fs::path& p) {
         {
           EventQueue q(p);
           QueuedEvent e;
           e.service = "tenjin";
           e.name = "x";
           q.Push(e);
         }
         std::string bytes = Read(p);
         for (size_t i = 100; i < bytes.size() && i < 4096; ++i) bytes[i] = '\x5a';
         Write(p, bytes);
         fs::remove(fs::path(p.string() + "-wal"));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder dir;
    const fs::path file = dir.path / kEventQueueFile;
    c.make(file);
    bv::log::Capture logs;
    EventQueue q(file);
    EXPECT_TRUE(q.persistent());
    EXPECT_EQ(!q.movedAside().empty(), c.movedAside);
    EXPECT_EQ(logs.lines(), c.movedAside ? 1 : 0) << logs.text();
    QueuedEvent e;
    e.service = "tenjin";
    e.name = "SpinWheel";
    EXPECT_TRUE(q.Push(e));
    EXPECT_EQ(q.Size("tenjin"), 1u);
  }
}

TEST(EventQueueFiles, OrderAttemptsAndIdsSurviveReopening) {
  Folder dir;
  const fs::path file = dir.path / kEventQueueFile;
  std::string sdid, firstId;
  {
    EventQueue q(file);
    sdid = q.Meta("singular_sdid", EventQueue::NewUuid());
    for (const char* name : {"a", "b", "c"}) {
      QueuedEvent e;
      e.service = "tenjin";
      e.name = name;
      e.time = 1700000000.25;
      ASSERT_TRUE(q.Push(e));
      if (firstId.empty()) firstId = e.eventId;
    }
    QueuedEvent other;
    other.service = "singular";
    other.name = "z";
    q.Push(other);
    q.MarkTried(q.Front("tenjin")->id);
  }
  EventQueue q(file);
  EXPECT_EQ(q.Meta("singular_sdid", "fresh"), sdid);
  EXPECT_EQ(sdid.size(), 36u);
  auto front = q.Front("tenjin");
  ASSERT_TRUE(front);
  EXPECT_EQ(front->name, "a");
  EXPECT_EQ(front->eventId, firstId);
  EXPECT_EQ(front->attempts, 1);
  EXPECT_DOUBLE_EQ(front->time, 1700000000.25);
  q.Remove(front->id);
  EXPECT_EQ(q.Front("tenjin")->name, "b");
  EXPECT_EQ(q.Size("tenjin"), 2u);
  EXPECT_EQ(q.Size("singular"), 1u);
}

TEST(EventQueueFiles, AQueueOfTheEarlierShapeOpensInPlaceAndKeepsRefusedEvents) {
  Folder dir;
  const fs::path file = dir.path / kEventQueueFile;
  {
    // As the build before the refused-events table left it, with one event waiting.
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(
        db,
        "CREATE TABLE events(id INTEGER PRIMARY KEY AUTOINCREMENT, service TEXT NOT NULL, "
        "event_id TEXT NOT NULL UNIQUE, name TEXT NOT NULL, vals TEXT NOT NULL, time REAL NOT NULL, "
        "attempts INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
        "INSERT INTO events(service, event_id, name, vals, time) VALUES('tenjin', 'e1', 'old', '{}', 0);",
        nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  {
    EventQueue q(file);
    EXPECT_TRUE(q.movedAside().empty());
    ASSERT_EQ(q.Size("tenjin"), 1u);
    QueuedEvent next;
    next.service = "tenjin";
    next.name = "next";
    ASSERT_TRUE(q.Push(next));
    ASSERT_TRUE(q.DeadLetter(q.Front("tenjin")->id, "HTTP 400: {\"code\":400}"));
    EXPECT_EQ(q.Front("tenjin")->name, "next") << "the refused one no longer blocks";
  }
  EventQueue q(file);
  EXPECT_EQ(q.Size("tenjin"), 1u);
  EXPECT_EQ(q.DeadSize("tenjin"), 1u);
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT name, event_id, answer FROM dead_events", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "old");
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), "e1");
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), "HTTP 400: {\"code\":400}");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

}  // namespace
}  // namespace brightvale::test
