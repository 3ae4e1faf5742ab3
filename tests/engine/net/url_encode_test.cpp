#include "engine/net/url_encode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UrlEncode, KeepsUnreservedAndEscapesEveryOtherByte) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      {"k=v&x+y/z?#", "k%3Dv%26x%2By%2Fz%3F%23"},
      {"100%", "100%25"},
      {std::string("a\0b", 3), "a%00b"},
      {"\xC3\xA9\xFF", "%C3%A9%FF"},
      {"com.brightvale.tiles", "com.brightvale.tiles"},
  };
  for (const Case& c : cases) EXPECT_EQ(bv::net::urlEncode(c.in), c.out) << c.in;
}

}  // namespace
