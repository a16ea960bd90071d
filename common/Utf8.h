#pragma once
// UTF-8 text from outside the game (typed names, names from the network):
// cuts that never split a character, and a sanitised form for showing.
#include <cstddef>
#include <string>
#include <string_view>

namespace pool {

// The longest start of `text` of at most `maxBytes` bytes that ends on a
// character boundary (a cut never leaves half a character behind).
std::string_view Utf8Prefix(std::string_view text, size_t maxBytes);

// `text` fit to be shown: each byte that is not part of a well-formed
// character becomes U+FFFD, control characters (tabs and line breaks
// included) become a blank, and the result is cut to `maxCharacters`
// characters with "..." when it was longer (0: no cut).
std::string SanitizedForDisplay(std::string_view text, size_t maxCharacters = 0);

// Decodes the character starting at text[at]; returns its length in bytes
// (0 when the bytes there are not a well-formed character) and stores it.
size_t DecodeUtf8(std::string_view text, size_t at, char32_t& character);

}  // namespace pool
