#include "engine/store/pref_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "tests/engine/store/temp_folder.h"

namespace bv {
namespace {

using test::TempFolder;

std::unique_ptr<PrefStore> openOk(const std::filesystem::path& folder, const StoreOptions& o = {}) {
  StoreOpenResult r = PrefStore::open(folder, o);
  EXPECT_TRUE(r.ok()) << r.message;
  EXPECT_TRUE(r.movedAside.empty());
  return std::move(r.store);
}

bool put(PrefStore& s, const std::string& key, const PrefValue& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) return s.setInt(key, *i);
  return s.setString(key, std::get<std::string>(v));
}

TEST(PrefStore, ValuesKeepTheirExactTypeAndBytesAcrossReopen) {
  const struct {
    std::string key;
    PrefValue value;
  } cases[] = {
      {"zero", int64_t{0}},
      {"negative", int64_t{-1}},
      {"min", int64_t{INT64_MIN}},
      {"max", int64_t{INT64_MAX}},
      {"empty text", std::string()},
      {"digits stay text", std::string("007")},
      {"json", std::string(R"(["1_3","2_2","5_1"])")},
      {"utf-8 \xE2\x9C\x93", std::string("h\xC3\xA9llo \xF0\x9F\x8D\x8E")},
      {"embedded nul", std::string("a\0b", 3)},
      {"longer than a page", std::string(20000, 'x')},
      {"", std::string("empty key")},
  };
  TempFolder dir;
  {
    auto s = openOk(dir.path());
    for (const auto& c : cases) {
      ASSERT_TRUE(put(*s, c.key, c.value)) << c.key;
      ASSERT_NE(s->find(c.key), nullptr) << c.key;
      EXPECT_EQ(*s->find(c.key), c.value) << c.key;
    }
  }
  auto s = openOk(dir.path());
  EXPECT_EQ(s->entries().size(), std::size(cases));
  for (const auto& c : cases) {
    ASSERT_NE(s->find(c.key), nullptr) << c.key;
    EXPECT_EQ(*s->find(c.key), c.value) << c.key;
  }
}

TEST(PrefStore, TypedGettersSeeOnlyTheirTypeAndALaterWriteMayChangeIt) {
  TempFolder dir;
  {
    auto s = openOk(dir.path());
    EXPECT_FALSE(s->getInt("a").has_value());
    ASSERT_TRUE(s->setInt("a", 5));
    EXPECT_EQ(s->getInt("a"), 5);
    EXPECT_FALSE(s->getString("a").has_value());
    ASSERT_TRUE(s->setString("a", "5"));
    EXPECT_FALSE(s->getInt("a").has_value());
    EXPECT_EQ(s->getString("a"), "5");
    ASSERT_TRUE(s->setString("a", "5"));  // same value again: still fine
  }
  auto s = openOk(dir.path());
  EXPECT_FALSE(s->getInt("a").has_value());
  EXPECT_EQ(s->getString("a"), "5");
  EXPECT_FALSE(s->has("b"));
}

TEST(PrefStore, CommitsAreDurableWalWithFullSync) {
  TempFolder dir;
  auto s = openOk(dir.path());
  const PrefStore::Diagnostics d = s->diagnostics();
  EXPECT_EQ(d.journalMode, "wal");
  EXPECT_EQ(d.synchronous, 2);  // FULL: the log is synced on every commit
  EXPECT_EQ(d.schemaVersion, 1);
  EXPECT_EQ(s->integrityCheck(), "ok");
  EXPECT_EQ(s->file(), dir / "prefs.db");
}

TEST(PrefStore, AFailedWriteChangesNothingInMemoryOrOnDisk) {
  TempFolder dir;
  StoreOptions tiny;
  tiny.maxPageCount = 16;  // a full disk, as far as sqlite can tell
  {
    auto s = openOk(dir.path(), tiny);
    ASSERT_TRUE(s->setString("save", "old"));
    log::Capture logged;
    EXPECT_FALSE(s->setString("save", std::string(200000, 'n')));
    EXPECT_TRUE(logged.contains("could not save 'save'")) << logged.text();
    EXPECT_EQ(logged.lines(), 1);
    EXPECT_EQ(s->getString("save"), "old");
    EXPECT_FALSE(s->setString("other", std::string(200000, 'n')));
    EXPECT_FALSE(s->has("other"));
    EXPECT_TRUE(s->setInt("small", 7));  // the store goes on working
    EXPECT_EQ(s->integrityCheck(), "ok");
  }
  auto s = openOk(dir.path());
  EXPECT_EQ(s->getString("save"), "old");
  EXPECT_FALSE(s->has("other"));
  EXPECT_EQ(s->getInt("small"), 7);
}

TEST(PrefStore, ASecondOpenerOfTheFolderIsRefusedUntilTheFirstCloses) {
  TempFolder dir;
  auto first = openOk(dir.path());
  ASSERT_TRUE(first->setInt("coin", 100));
  StoreOpenResult second = PrefStore::open(dir.path());
  EXPECT_FALSE(second.ok());
  EXPECT_EQ(second.error, StoreError::Locked);
  EXPECT_NE(second.message.find(dir.path().string()), std::string::npos) << second.message;
  EXPECT_NE(second.message.find("in use by another running copy (pid " + std::to_string(::getpid()) + ")"),
            std::string::npos)
      << second.message;
  EXPECT_EQ(first->getInt("coin"), 100);  // the refused opener touched nothing
  first.reset();
  auto third = openOk(dir.path());
  EXPECT_EQ(third->getInt("coin"), 100);
}

}  // namespace
}  // namespace bv
