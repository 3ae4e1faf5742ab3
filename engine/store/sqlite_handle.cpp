#include "engine/store/sqlite_handle.h"

#include <sqlite3.h>

namespace bv::sqlite {

void ConnectionCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void Statement::Finalizer::operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }

int primary(int rc) { return rc & 0xff; }

std::string message(sqlite3* db, int rc) {
  // The connection's message is the more precise one, but only while it belongs to rc.
  if (db && sqlite3_extended_errcode(db) == rc) return sqlite3_errmsg(db);
  return sqlite3_errstr(rc);
}

int exec(sqlite3* db, std::string_view sql) {
  const std::string text(sql);
  return sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr);
}

Statement Statement::prepare(sqlite3* db, std::string_view sql, int& rc) {
  sqlite3_stmt* raw = nullptr;
  rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw,
                          nullptr);
  Statement s;
  s.stmt_.reset(raw);
  if (rc == SQLITE_OK && !raw) rc = SQLITE_MISUSE;  // empty SQL text
  return s;
}

void Statement::bindInt(int index, int64_t v) { sqlite3_bind_int64(stmt_.get(), index, v); }

void Statement::bindText(int index, std::string_view v) {
  // A null pointer would bind SQL NULL, not an empty text.
  const char* p = v.data() ? v.data() : "";
  sqlite3_bind_text64(stmt_.get(), index, p, v.size(), SQLITE_STATIC, SQLITE_UTF8);
}

int Statement::step() { return sqlite3_step(stmt_.get()); }

void Statement::reset() {
  sqlite3_reset(stmt_.get());
  sqlite3_clear_bindings(stmt_.get());
}

int Statement::columnType(int col) const { return sqlite3_column_type(stmt_.get(), col); }

int64_t Statement::columnInt(int col) const { return sqlite3_column_int64(stmt_.get(), col); }

std::string_view Statement::columnText(int col) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), col));
  const int n = sqlite3_column_bytes(stmt_.get(), col);
  return p ? std::string_view(p, static_cast<size_t>(n)) : std::string_view();
}

}  // namespace bv::sqlite
