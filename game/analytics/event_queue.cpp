#include "game/analytics/event_queue.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <random>

#include "engine/base/log.h"
#include "engine/store/move_aside.h"
#include "engine/store/sqlite_db.h"

namespace brightvale {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, service TEXT NOT NULL, "
    "event_id TEXT NOT NULL UNIQUE, name TEXT NOT NULL, vals TEXT NOT NULL, time REAL NOT NULL, "
    "attempts INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS dead_events(id INTEGER PRIMARY KEY, service TEXT NOT NULL, "
    "event_id TEXT NOT NULL, name TEXT NOT NULL, vals TEXT NOT NULL, time REAL NOT NULL, "
    "attempts INTEGER NOT NULL, refused_at INTEGER NOT NULL, answer TEXT NOT NULL);";

// A queue file must pass sqlite's quick check and hold our two tables with our columns.
bool LooksLikeQueue(sqlite3* db) {
  int rc = 0;
  auto check = bv::sqlite::Statement::prepare(db, "PRAGMA quick_check", rc);
  if (!check || check.step() != SQLITE_ROW || check.columnText(0) != "ok") return false;
  check = {};
  auto probe = bv::sqlite::Statement::prepare(
      db, "SELECT id, service, event_id, name, vals, time, attempts FROM events LIMIT 0", rc);
  if (!probe || probe.step() != SQLITE_DONE) return false;
  auto meta = bv::sqlite::Statement::prepare(db, "SELECT key, value FROM meta LIMIT 0", rc);
  if (!meta || meta.step() != SQLITE_DONE) return false;
  auto dead = bv::sqlite::Statement::prepare(
      db,
      "SELECT id, service, event_id, name, vals, time, attempts, refused_at, answer FROM dead_events LIMIT 0",
      rc);
  return dead && dead.step() == SQLITE_DONE;
}

}  // namespace

std::string EventQueue::NewId() {
  static thread_local std::mt19937_64 gen{std::random_device{}()};
  char buf[33];
  std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(gen()),
                static_cast<unsigned long long>(gen()));
  return buf;
}

std::string EventQueue::NewUuid() {
  std::string h = NewId();
  h[12] = '4';
  h[16] = "89ab"[h[16] % 4];
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" +
         h.substr(20);
}

EventQueue::EventQueue(std::filesystem::path file) : file_(std::move(file)) {
  if (open(file_.string())) {
    persistent_ = true;
    return;
  }
  db_.reset();
  bv::MoveAsideResult r = bv::moveAside(file_, std::chrono::system_clock::now());
  if (r.ok && open(file_.string())) {
    movedAside_ = r.movedTo;
    persistent_ = true;
    bv::log::warn("Attribution: the event queue ", file_.string(), " is damaged; moved to ",
                  r.movedTo.string(), ", a new one starts");
    return;
  }
  db_.reset();
  bv::log::error("Attribution: the event queue ", file_.string(),
                 " cannot be opened or replaced; events are kept in memory for this run");
  open(":memory:");
}

bool EventQueue::open(const std::string& where) {
  // A file that is not a database fails here already; the schema check catches the rest.
  bv::sqlite::Opened opened = bv::sqlite::openDurable(where);
  db_ = std::move(opened.db);
  if (!opened.ok()) return false;
  sqlite3* raw = db_.get();
  if (bv::sqlite::exec(raw, kSchema) != SQLITE_OK) return false;
  return LooksLikeQueue(raw);
}

bool EventQueue::exec(std::string_view sql, const char* what) {
  const int rc = bv::sqlite::exec(db_.get(), sql);
  if (rc != SQLITE_OK)
    bv::log::error("Attribution: queue ", what, " failed: ", bv::sqlite::message(db_.get(), rc));
  return rc == SQLITE_OK;
}

bool EventQueue::Push(QueuedEvent& e) {
  if (e.eventId.empty()) e.eventId = NewId();
  int rc = 0;
  auto st = bv::sqlite::Statement::prepare(
      db_.get(), "INSERT INTO events(service, event_id, name, vals, time, attempts) VALUES(?,?,?,?,?,0)", rc);
  if (!st) {
    bv::log::error("Attribution: queue insert failed: ", bv::sqlite::message(db_.get(), rc));
    return false;
  }
  st.bindText(1, e.service);
  st.bindText(2, e.eventId);
  st.bindText(3, e.name);
  if (e.valuesJson.empty()) e.valuesJson = "{}";  // bound without a copy: must outlive step()
  st.bindText(4, e.valuesJson);
  // Milliseconds as an integer: the statement wrapper binds integers and text only.
  st.bindInt(5, static_cast<int64_t>(e.time * 1000.0));
  if ((rc = st.step()) != SQLITE_DONE) {
    bv::log::error("Attribution: queue insert failed: ", bv::sqlite::message(db_.get(), rc));
    return false;
  }
  e.id = sqlite3_last_insert_rowid(db_.get());
  e.attempts = 0;
  return true;
}

std::optional<QueuedEvent> EventQueue::Front(std::string_view service) {
  int rc = 0;
  auto st = bv::sqlite::Statement::prepare(db_.get(),
                                           "SELECT id, service, event_id, name, vals, time, attempts FROM "
                                           "events WHERE service = ? ORDER BY id LIMIT 1",
                                           rc);
  if (!st) return std::nullopt;
  st.bindText(1, service);
  if (st.step() != SQLITE_ROW) return std::nullopt;
  QueuedEvent e;
  e.id = st.columnInt(0);
  e.service = st.columnText(1);
  e.eventId = st.columnText(2);
  e.name = st.columnText(3);
  e.valuesJson = st.columnText(4);
  e.time = static_cast<double>(st.columnInt(5)) / 1000.0;
  e.attempts = static_cast<int>(st.columnInt(6));
  return e;
}

bool EventQueue::MarkTried(int64_t id) {
  return exec("UPDATE events SET attempts = attempts + 1 WHERE id = " + std::to_string(id), "update");
}

bool EventQueue::Remove(int64_t id) {
  return exec("DELETE FROM events WHERE id = " + std::to_string(id), "delete");
}

bool EventQueue::DeadLetter(int64_t id, const std::string& answer) {
  const long long refusedAt =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  if (!exec("BEGIN IMMEDIATE", "dead letter")) return false;
  int rc = 0;
  auto move = bv::sqlite::Statement::prepare(
      db_.get(),
      "INSERT OR REPLACE INTO dead_events(id, service, event_id, name, vals, time, attempts, refused_at, "
      "answer) "
      "SELECT id, service, event_id, name, vals, time, attempts, ?, ? FROM events WHERE id = ?",
      rc);
  bool ok = static_cast<bool>(move);
  if (ok) {
    move.bindInt(1, refusedAt);
    move.bindText(2, answer);
    move.bindInt(3, id);
    ok = move.step() == SQLITE_DONE;
  }
  move = {};
  ok = ok && exec("DELETE FROM events WHERE id = " + std::to_string(id), "dead letter");
  if (!ok) {
    exec("ROLLBACK", "dead letter");
    bv::log::error("Attribution: moving event ", id, " to the refused events failed");
    return false;
  }
  return exec("COMMIT", "dead letter");
}

size_t EventQueue::DeadSize(std::string_view service) {
  int rc = 0;
  auto st =
      bv::sqlite::Statement::prepare(db_.get(), "SELECT COUNT(*) FROM dead_events WHERE service = ?", rc);
  if (!st) return 0;
  st.bindText(1, service);
  return st.step() == SQLITE_ROW ? static_cast<size_t>(st.columnInt(0)) : 0;
}

size_t EventQueue::Size(std::string_view service) {
  int rc = 0;
  auto st = bv::sqlite::Statement::prepare(db_.get(), "SELECT COUNT(*) FROM events WHERE service = ?", rc);
  if (!st) return 0;
  st.bindText(1, service);
  return st.step() == SQLITE_ROW ? static_cast<size_t>(st.columnInt(0)) : 0;
}

std::string EventQueue::Meta(const std::string& key, const std::string& fallback) {
  int rc = 0;
  auto get = bv::sqlite::Statement::prepare(db_.get(), "SELECT value FROM meta WHERE key = ?", rc);
  if (get) {
    get.bindText(1, key);
    if (get.step() == SQLITE_ROW) return std::string(get.columnText(0));
  }
  auto put =
      bv::sqlite::Statement::prepare(db_.get(), "INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)", rc);
  if (put) {
    put.bindText(1, key);
    put.bindText(2, fallback);
    put.step();
  }
  return fallback;
}

}  // namespace brightvale
