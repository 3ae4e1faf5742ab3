#pragma once
// UTF-8 to code points for text that comes from files and translators. Bad input never
// stops the text: every ill-formed sequence becomes one U+FFFD for its longest valid
// prefix (the usual "maximal subpart" rule), so "\xE2\x82A" reads as U+FFFD, 'A'.
// Nothing past the end of the view is read.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bv::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at `pos` and moves `pos` past it; pos must be < text.size().
char32_t next(std::string_view text, size_t& pos);

// The whole view, appended to `out`.
void decode(std::string_view text, std::vector<char32_t>& out);
std::vector<char32_t> decode(std::string_view text);

// One code point as UTF-8 (invalid ones as U+FFFD), appended to `out`.
void append(char32_t cp, std::string& out);

}  // namespace bv::utf8
