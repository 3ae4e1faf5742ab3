// The offer walls' addresses, the http/https rule and the provider settings.

#include <gtest/gtest.h>

#include <map>

#include "engine/base/log.h"
#include "game/offerwall/offerwall_address.h"
#include "game/offerwall/offerwall_settings.h"

namespace brightvale::test {
namespace {

OfferwallSettings Configured() {
  OfferwallSettings s;
  s.bitlabs = {"https://web.bitlabs.example/", "6f1c2e4a-0b7d-4c59-9e3a-2d8f71b0c6aa"};
  s.torox = {"https://torox.example", "12345", "67890"};
  s.ayet = {"https://ayet.example", "54321"};
  return s;
}

TEST(OfferwallAddress, ThreeWallsWithIdsAndTokensEncoded) {
  struct Case {
    const char* deviceId;
    const char* token;  // BitLabs token; null keeps the configured one
    const char* bitlabs;
    const char* torox;
    const char* ayet;
  };
  const Case cases[] = {
      {"a1b2c3", nullptr, "https://web.bitlabs.example?uid=a1b2c3&token=6f1c2e4a-0b7d-4c59-9e3a-2d8f71b0c6aa",
       "https://torox.example/ifr/show/12345/a1b2c3/67890",
       "https://ayet.example/offers/web_offerwall/54321?external_identifier=a1b2c3"},
      // Characters that would change the address's shape are percent-encoded.
      {"id&token=x/../#frag",
       "tok en+&=", "https://web.bitlabs.example?uid=id%26token%3Dx%2F..%2F%23frag&token=tok%20en%2B%26%3D",
       "https://torox.example/ifr/show/12345/id%26token%3Dx%2F..%2F%23frag/67890",
       "https://ayet.example/offers/web_offerwall/54321?external_identifier=id%26token%3Dx%2F..%2F%23frag"},
      {"Jürgen ~_.-", nullptr,
       "https://web.bitlabs.example?uid=J%C3%BCrgen%20~_.-&token=6f1c2e4a-0b7d-4c59-9e3a-2d8f71b0c6aa",
       "https://torox.example/ifr/show/12345/J%C3%BCrgen%20~_.-/67890",
       "https://ayet.example/offers/web_offerwall/54321?external_identifier=J%C3%BCrgen%20~_.-"},
      {"", nullptr, "https://web.bitlabs.example?uid=&token=6f1c2e4a-0b7d-4c59-9e3a-2d8f71b0c6aa",
       "https://torox.example/ifr/show/12345//67890",
       "https://ayet.example/offers/web_offerwall/54321?external_identifier="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deviceId);
    OfferwallSettings s = Configured();
    if (c.token) s.bitlabs.token = c.token;
    EXPECT_EQ(BitlabsAddress(s, c.deviceId), c.bitlabs);
    EXPECT_EQ(ToroxAddress(s, c.deviceId), c.torox);
    EXPECT_EQ(AyetAddress(s, c.deviceId), c.ayet);
    for (const auto& a :
         {BitlabsAddress(s, c.deviceId), ToroxAddress(s, c.deviceId), AyetAddress(s, c.deviceId)})
      EXPECT_TRUE(IsWebAddress(*a)) << *a;
  }
}

TEST(OfferwallAddress, AnyMissingValueLeavesThatWallUnavailable) {
  OfferwallSettings s = Configured();
  s.bitlabs.token.clear();
  s.torox.second.clear();
  s.ayet.root.clear();
  EXPECT_FALSE(BitlabsAddress(s, "id"));
  EXPECT_FALSE(ToroxAddress(s, "id"));
  EXPECT_FALSE(AyetAddress(s, "id"));
  EXPECT_FALSE(BitlabsAddress(OfferwallSettings{}, "id"));
}

TEST(OfferwallAddress, OnlyHttpAndHttpsLeaveTheGame) {
  const std::pair<const char*, bool> cases[] = {
      {"https://offers.example/x?a=1", true},
      {"http://offers.example", true},
      {"HTTPS://Offers.Example/", true},
      {"market://details?id=com.x", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"about:blank", false},
      {"data:text/html,hi", false},
      {"https://", false},
      {"https:///path", false},
      {"http:offers.example", false},
      {"https://a b.example", false},
      {"https://offers.example/\n--flag", false},
      {" https://offers.example", false},
      {"-https://offers.example", false},
      {"", false},
  };
  for (const auto& [address, web] : cases) EXPECT_EQ(IsWebAddress(address), web) << address;
  EXPECT_EQ(EncodeSpaces("https://x.example/a b?c= d"), "https://x.example/a%20b?c=%20d");
}

struct FakeEnv {
  std::map<std::string, std::string> values;
  OfferwallEnv Lookup() const {
    return [this](const char* name) -> std::optional<std::string> {
      auto it = values.find(name);
      if (it == values.end()) return std::nullopt;
      return it->second;
    };
  }
};

TEST(OfferwallSettings, FileThenEnvironmentAndBadValuesRefused) {
  const char* file = R"({"bitlabs": {"root": "https://bl.example", "token": "secret-token-1"},
                         "torox": {"root": "https://tx.example", "first": 12345, "second": "6789x"},
                         "ayet": {"root": "ftp://ay.example", "wall": "11111"},
                         "youmi": {"appId": "1234567"}})";
  FakeEnv env;
  env.values = {{"BV_TOROX_SECOND", "67890"},
                {"BV_BITLABS_URL", "https://override.example"},
                {"BV_AYET_WALL", "not-a-number"}};
  bv::log::Capture log;
  const OfferwallSettings s = ParseOfferwallSettings(file, "offerwall.json", env.Lookup());
  EXPECT_EQ(s.bitlabs.root, "https://override.example");
  EXPECT_EQ(s.bitlabs.token, "secret-token-1");
  EXPECT_EQ(s.torox.first, "12345");
  EXPECT_EQ(s.torox.second, "67890");
  EXPECT_TRUE(s.torox.configured());
  EXPECT_FALSE(s.ayet.configured()) << "an ftp root is refused";
  EXPECT_EQ(s.ayet.wall, "11111");
  EXPECT_EQ(s.youmiAppId, "1234567");
  EXPECT_TRUE(log.contains("torox.second = '6789x'"));
  EXPECT_TRUE(log.contains("ayet.root"));
  EXPECT_TRUE(log.contains("BV_AYET_WALL"));
  EXPECT_FALSE(log.contains("secret-token-1"));
}

TEST(OfferwallSettings, GarbageFilesConfigureNothing) {
  const char* files[] = {"",
                         "{",
                         "[1,2]",
                         "null",
                         R"({"bitlabs": 7})",
                         R"({"bitlabs": {"root": 1, "token": []}})",
                         R"({"bitlabs": {"root": "https://x.example?q=1", "token": "t"}})",
                         R"({"torox": {"root": "https://x.example", "first": -5, "second": 1e3}})",
                         R"({"bitlabs": {"root": "https://x.example", "token": "a\u0000b"}})"};
  for (const char* f : files) {
    SCOPED_TRACE(f);
    bv::log::Capture log;
    const OfferwallSettings s = ParseOfferwallSettings(f, "offerwall.json", {});
    EXPECT_FALSE(s.bitlabs.configured());
    EXPECT_FALSE(s.torox.configured());
    EXPECT_FALSE(s.ayet.configured());
    if (*f) {
      EXPECT_GT(log.lines(), 0);
    }
  }
}

}  // namespace
}  // namespace brightvale::test
