#pragma once
// Ownership of sqlite3 connections and prepared statements. Every handle is closed or
// finalised exactly once by its owner; errors come back as sqlite result codes plus the
// connection's message, never as exceptions.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace bv::sqlite {

struct ConnectionCloser {
  void operator()(sqlite3* db) const;
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

// Primary result code (the low byte of an extended code).
int primary(int rc);
std::string message(sqlite3* db, int rc);

// Runs SQL text that returns no rows of interest. Returns the result code.
int exec(sqlite3* db, std::string_view sql);

class Statement {
 public:
  Statement() = default;
  // Returns an empty statement and sets rc on failure.
  static Statement prepare(sqlite3* db, std::string_view sql, int& rc);

  explicit operator bool() const { return stmt_ != nullptr; }

  void bindInt(int index, int64_t v);
  void bindText(int index, std::string_view v);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step();
  // Ready for the next run; drops bindings so no text outlives its caller's buffer.
  void reset();

  int columnType(int col) const;  // SQLITE_INTEGER, SQLITE_TEXT, ...
  int64_t columnInt(int col) const;
  std::string_view columnText(int col) const;

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* s) const;
  };
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

}  // namespace bv::sqlite
