#include "engine/render/text/utf8.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace bv {
namespace {

// The bytes in a heap block of exactly their size: a read past the end is an ASan error,
// which a std::string's terminating NUL would hide.
std::vector<char32_t> decodeExact(const std::string& bytes) {
  auto block = std::make_unique<char[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), block.get());
  return utf8::decode(std::string_view(block.get(), bytes.size()));
}

constexpr char32_t R = utf8::kReplacement;

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<char32_t> expected;
};

TEST(Utf8, DecodesWellFormedAndReplacesEachMaximalBadSubpartOnce) {
  const DecodeCase cases[] = {
      {"ascii", "Hi!", {'H', 'i', '!'}},
      {"two to four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\x81", {0xE9, 0x20AC, 0x1F381}},
      {"boundaries",
       "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
       {0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF}},
      {"embedded nul", std::string("a\0b", 3), {'a', 0, 'b'}},
      {"lone continuation",
       "\x80"
       "A",
       {R, 'A'}},
      {"invalid leads", "\xC0\xC1\xF5\xFF", {R, R, R, R}},
      {"overlong two bytes", "\xC0\xAF", {R, R}},
      {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
      {"surrogate", "\xED\xA0\x80", {R, R, R}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"cut two-byte at end", "A\xC3", {'A', R}},
      {"cut three-byte at end", "\xE2\x82", {R}},
      {"cut four-byte at end", "\xF0\x9F\x8E", {R}},
      {"cut sequence then ascii",
       "\xE2\x82"
       "A",
       {R, 'A'}},
      {"cut sequence then lead", "\xE2\xC3\xA9", {R, 0xE9}},
  };
  for (const DecodeCase& c : cases) EXPECT_EQ(decodeExact(c.bytes), c.expected) << c.name;
}

TEST(Utf8, EncodesEveryScalarValueBackToItselfAndSurrogatesToReplacement) {
  for (char32_t cp : {0x00u, 0x41u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFDu, 0xFFFFu,
                      0x10000u, 0x1F381u, 0x10FFFFu}) {
    std::string s;
    utf8::append(cp, s);
    EXPECT_EQ(decodeExact(s), std::vector<char32_t>{cp}) << std::hex << static_cast<uint32_t>(cp);
  }
  for (char32_t bad : {0xD800u, 0xDFFFu, 0x110000u}) {
    std::string s;
    utf8::append(bad, s);
    EXPECT_EQ(decodeExact(s), std::vector<char32_t>{R});
  }
}

}  // namespace
}  // namespace bv
