#include "engine/store/schema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

namespace bv {
namespace {

using schema::Migration;

struct Db {
  Db() { sqlite3_open(":memory:", &raw); }
  ~Db() { sqlite3_close(raw); }
  bool hasTable(const char* name) const {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    return found;
  }
  sqlite3* raw = nullptr;
};

TEST(Schema, RunsOnlyPendingStepsAndAFailingStepLeavesTheFileAsItWas) {
  Db db;
  // A re-run of step 1 would fail ("table t1 already exists"), so re-running shows.
  const std::vector<Migration> v1 = {{1, "CREATE TABLE t1(x)"}};
  const std::vector<Migration> v2 = {{1, "CREATE TABLE t1(x)"}, {2, "CREATE TABLE t2(x)"}};
  const std::vector<Migration> v4 = {{1, "CREATE TABLE t1(x)"},
                                     {2, "CREATE TABLE t2(x)"},
                                     {3, "CREATE TABLE t3(x)"},
                                     {4, "CREATE TABLE t4(x); INSERT INTO missing VALUES(1)"}};

  schema::MigrateResult r = schema::migrate(db.raw, v1);
  EXPECT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.fromVersion, 0);
  EXPECT_EQ(r.version, 1);

  r = schema::migrate(db.raw, v2);
  EXPECT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.fromVersion, 1);
  EXPECT_EQ(r.version, 2);
  EXPECT_TRUE(db.hasTable("t2"));

  r = schema::migrate(db.raw, v4);  // step 3 succeeds, step 4 fails half-way: all undone
  EXPECT_FALSE(r.error.empty());
  EXPECT_NE(r.rc, SQLITE_OK);
  EXPECT_NE(r.error.find("schema step 4"), std::string::npos) << r.error;
  EXPECT_FALSE(db.hasTable("t3"));
  EXPECT_FALSE(db.hasTable("t4"));
  EXPECT_EQ(schema::migrate(db.raw, v2).version, 2);

  r = schema::migrate(db.raw, v1);  // a program older than the file
  EXPECT_EQ(r.rc, SQLITE_OK);
  EXPECT_NE(r.error.find("newer"), std::string::npos) << r.error;
  EXPECT_EQ(r.version, 2);
}

TEST(Schema, TheStoreHistoryIsOrderedAndStartsAtOne) {
  const auto steps = schema::storeMigrations();
  ASSERT_FALSE(steps.empty());
  for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].version, static_cast<int>(i) + 1);
}

}  // namespace
}  // namespace bv
