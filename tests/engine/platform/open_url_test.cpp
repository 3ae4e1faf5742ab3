#include "engine/platform/open_url.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* url;
  bool accepted;
};

const Case kCases[] = {
    {"https://example.com/app?id=1", true},
    {"http://example.com", true},
    {"HTTPS://Example.com/x", true},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"ftp://example.com", false},
    {"example.com", false},
    {"", false},
    {"https://", false},
    {"https:///path", false},
    {"http://-n", false},
    {"https://a.com/x y", false},
    {"https://a.com/$(reboot)\n", false},
    {"https://a.com/;rm -rf ~", false},
};

TEST(OpenUrl, AcceptsOnlyWebAddressesAndRecordsThem) {
  bv::World world;
  auto& opener = world.system<bv::UrlOpener>();
  ASSERT_EQ(opener.mode(), bv::UrlOpener::Mode::Record);
  std::vector<std::string> expected;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(bv::UrlOpener::accepted(c.url), c.accepted);
    EXPECT_EQ(opener.open(c.url),
              c.accepted ? bv::UrlOpener::Result::Recorded : bv::UrlOpener::Result::Refused);
    if (c.accepted) expected.emplace_back(c.url);
  }
  EXPECT_EQ(opener.requests(), expected);
}

TEST(OpenUrl, AddressIsOneArgumentNeverAShellLine) {
  // Shell metacharacters stay inside the single argument: no "sh -c" anywhere.
  const std::string url = "https://a.com/p?q='x'&r=\"y\"|z";
  const auto argv = bv::UrlOpener::argvFor(url);
  ASSERT_EQ(argv.size(), 2u);
  EXPECT_EQ(argv[0], "xdg-open");
  EXPECT_EQ(argv[1], url);
  EXPECT_TRUE(bv::UrlOpener::accepted(url));
}

}  // namespace
