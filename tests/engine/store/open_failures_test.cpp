#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "engine/base/log.h"
#include "engine/store/move_aside.h"
#include "engine/store/pref_store.h"
#include "tests/engine/store/temp_folder.h"

namespace bv {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempFolder;
using test::writeFile;

// A store file with enough rows to span many pages, closed cleanly (log folded in).
void fillStore(const fs::path& folder) {
  StoreOpenResult r = PrefStore::open(folder);
  ASSERT_TRUE(r.ok()) << r.message;
  for (int i = 0; i < 300; ++i)
    ASSERT_TRUE(r.store->setString("key" + std::to_string(i), std::string(200, 'v')));
}

TEST(StoreOpen, AnUnwritableFolderIsOneClearError) {
  TempFolder dir;
  writeFile(dir / "file", "not a folder");
  const fs::path below = dir / "file" / "data";
  StoreOpenResult r = PrefStore::open(below);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error, StoreError::NotWritable);
  EXPECT_NE(r.message.find("'" + below.string() + "'"), std::string::npos) << r.message;
  EXPECT_EQ(r.message.find('\n'), std::string::npos);

  StoreOpenResult f = PrefStore::open(dir / "file");
  EXPECT_EQ(f.error, StoreError::NotWritable);
  EXPECT_NE(f.message.find("'" + (dir / "file").string() + "'"), std::string::npos) << f.message;
}

TEST(StoreOpen, AReadOnlyFolderIsRefusedForOrdinaryUsers) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes through permission bits";
  TempFolder dir;
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  StoreOpenResult r = PrefStore::open(dir.path());
  EXPECT_EQ(r.error, StoreError::NotWritable);
  EXPECT_NE(r.message.find("not writable"), std::string::npos) << r.message;
}

struct Damage {
  const char* name;
  std::function<void(const fs::path& db)> apply;
};

// Test output names the case instead of dumping its bytes.
void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }

class DamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFile, IsSetAsideIntactAndAFreshStoreStarts) {
  TempFolder dir;
  fillStore(dir.path());
  const fs::path db = dir / "prefs.db";
  GetParam().apply(db);
  const bool wasFile = fs::is_regular_file(db);
  const std::string damagedBytes = wasFile ? readFile(db) : std::string();

  log::Capture logged;
  StoreOpenResult r = PrefStore::open(dir.path());
  ASSERT_TRUE(r.ok()) << r.message << "\n" << logged.text();
  ASSERT_FALSE(r.movedAside.empty());
  EXPECT_EQ(r.movedAside.parent_path(), dir.path());
  EXPECT_EQ(r.movedAside.filename().string().rfind("prefs.db.broken-", 0), 0u) << r.movedAside;
  if (wasFile) {
    EXPECT_EQ(readFile(r.movedAside), damagedBytes);  // kept for rescue, byte for byte
  }
  EXPECT_TRUE(logged.contains("is damaged")) << logged.text();
  EXPECT_TRUE(logged.contains(r.movedAside.string())) << logged.text();

  EXPECT_TRUE(r.store->entries().empty());
  EXPECT_TRUE(r.store->setInt("coin", 100));
  EXPECT_EQ(r.store->integrityCheck(), "ok");
  r.store.reset();

  StoreOpenResult again = PrefStore::open(dir.path());
  ASSERT_TRUE(again.ok()) << again.message;
  EXPECT_TRUE(again.movedAside.empty());
  EXPECT_EQ(again.store->getInt("coin"), 100);
}

void overwrite(const fs::path& p, size_t offset, size_t length, char byte) {
  std::string bytes = readFile(p);
  ASSERT_GE(bytes.size(), offset + length);
  bytes.replace(offset, length, std::string(length, byte));
  writeFile(p, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    ::testing::Values(
        Damage{"NotADatabase", [](const fs::path& db) { writeFile(db, std::string(10000, '\x5a')); }},
        Damage{"HeaderWiped", [](const fs::path& db) { overwrite(db, 0, 100, '\0'); }},
        Damage{"PagesOverwritten", [](const fs::path& db) { overwrite(db, 4096, 3 * 4096, '\x5a'); }},
        Damage{"Truncated", [](const fs::path& db) { fs::resize_file(db, 4096 * 3 + 100); }},
        Damage{"TableDropped",
               [](const fs::path& db) {
                 sqlite3* h = nullptr;
                 sqlite3_open(db.c_str(), &h);
                 sqlite3_exec(h, "DROP TABLE prefs", nullptr, nullptr, nullptr);
                 sqlite3_close(h);
               }},
        Damage{"FolderInItsPlace",
               [](const fs::path& db) {
                 fs::remove(db);
                 fs::create_directory(db);
               }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(StoreOpen, ANewerSchemaIsRefusedAndLeftUntouched) {
  TempFolder dir;
  {
    StoreOpenResult r = PrefStore::open(dir.path());
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(r.store->setInt("coin", 250));
  }
  const fs::path db = dir / "prefs.db";
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "INSERT INTO schema_version VALUES(99, 0)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  const std::string before = readFile(db);

  StoreOpenResult r = PrefStore::open(dir.path());
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error, StoreError::NewerSchema);
  EXPECT_NE(r.message.find("schema version 99"), std::string::npos) << r.message;
  EXPECT_EQ(readFile(db), before);
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find("broken"), std::string::npos) << e.path();
}

TEST(StoreOpen, ALookAtTheSaveWritesNothingAndNeedsNoLock) {
  TempFolder dir;
  fillStore(dir.path());
  StoreOpenResult running = PrefStore::open(dir.path());  // a running copy holds the folder
  ASSERT_TRUE(running.ok());
  ASSERT_TRUE(running.store->setInt("coin", 250));
  auto listing = [&] {
    std::string out;
    for (const auto& e : fs::directory_iterator(dir.path()))
      out += e.path().filename().string() + ":" + std::to_string(e.is_regular_file() ? fs::file_size(e) : 0) +
             " ";
    return out;
  };
  const std::string before = listing();
  StoreOpenResult look = PrefStore::openReadOnly(dir.path());
  ASSERT_TRUE(look.ok()) << look.message;
  EXPECT_EQ(look.store->getInt("coin"), 250) << "what the log holds is read too";
  EXPECT_FALSE(look.store->setInt("coin", 1));
  look.store.reset();
  EXPECT_EQ(listing(), before);

  TempFolder empty;
  StoreOpenResult none = PrefStore::openReadOnly(empty / "never-made");
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none.store->entries().empty());
  EXPECT_FALSE(fs::exists(empty / "never-made"));
}

TEST(MoveAside, TakesTheLogAlongAndNeverReusesAName) {
  TempFolder dir;
  const fs::path db = dir / "prefs.db";
  const auto now = std::chrono::system_clock::now();
  auto makeSet = [&](const std::string& tag) {
    writeFile(db, "db" + tag);
    writeFile(dir / "prefs.db-wal", "wal" + tag);
    writeFile(dir / "prefs.db-shm", "shm" + tag);
  };
  makeSet("1");
  const MoveAsideResult first = moveAside(db, now);
  ASSERT_TRUE(first.ok) << first.error;
  makeSet("2");
  const MoveAsideResult second = moveAside(db, now);  // same second: must not overwrite
  ASSERT_TRUE(second.ok) << second.error;
  ASSERT_NE(first.movedTo, second.movedTo);
  EXPECT_EQ(second.movedTo.string(), first.movedTo.string() + "-2");
  for (const auto& [moved, tag] : {std::pair{first.movedTo, "1"}, std::pair{second.movedTo, "2"}}) {
    EXPECT_EQ(readFile(moved), std::string("db") + tag);
    EXPECT_EQ(readFile(moved.string() + "-wal"), std::string("wal") + tag);
    EXPECT_EQ(readFile(moved.string() + "-shm"), std::string("shm") + tag);
  }
  EXPECT_FALSE(fs::exists(db));
  EXPECT_FALSE(fs::exists(dir / "prefs.db-wal"));
  EXPECT_FALSE(fs::exists(dir / "prefs.db-shm"));
}

}  // namespace
}  // namespace bv
