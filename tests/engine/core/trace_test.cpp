// The event trace's line format and its on/off switch.

#include "engine/base/trace.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace bv {
namespace {

TEST(Trace, LinesAreJsonWithTimeEventAndFieldsInOrder) {
  const std::string line = trace::format(1.0 / 3.0, "tile_tapped",
                                         {{"tile", 12},
                                          {"big", 1LL << 40},
                                          {"size", size_t{7}},
                                          {"x", 0.5},
                                          {"name", "a\"b\\c\n\x01"},
                                          {"ok", true}});
  EXPECT_EQ(line,
            "{\"t\":0.3333,\"ev\":\"tile_tapped\",\"tile\":12,\"big\":1099511627776,\"size\":7,\"x\":0.5000,"
            "\"name\":\"a\\\"b\\\\c\\n\\u0001\",\"ok\":true}");
  const auto j = nlohmann::json::parse(line, nullptr, false);
  ASSERT_FALSE(j.is_discarded());
  EXPECT_EQ(j["name"], "a\"b\\c\n\x01");
  // JSON has no NaN: a broken number is written as 0 rather than breaking the line.
  EXPECT_EQ(trace::format(0, "e", {{"v", std::numeric_limits<double>::quiet_NaN()}}),
            "{\"t\":0.0000,\"ev\":\"e\",\"v\":0.0000}");
}

TEST(Trace, EmitsOnlyWhileOnAndRestoresWhatWasThere) {
  trace::emit("before");  // off: nothing anywhere
  EXPECT_FALSE(trace::on());
  double now = 2.5;
  {
    trace::Capture outer([&] { return now; });
    trace::emit("a", {{"n", 1}});
    {
      trace::Capture inner({});
      trace::emit("b");
      EXPECT_EQ(inner.text(), "{\"t\":0.0000,\"ev\":\"b\"}\n");
    }
    now = 3;
    trace::emit("c");
    EXPECT_EQ(outer.text(), "{\"t\":2.5000,\"ev\":\"a\",\"n\":1}\n{\"t\":3.0000,\"ev\":\"c\"}\n");
  }
  EXPECT_FALSE(trace::on());
}

}  // namespace
}  // namespace bv
