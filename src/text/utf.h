// Conversions between the UTF-8 of the content files and the UTF-32 that text
// layout indexes by (one index unit: the code point).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lesson::text {

// Null when `s` is not well-formed UTF-8 (overlong forms, surrogates and
// values above U+10FFFF are rejected).
std::optional<std::u32string> decodeUtf8(std::string_view s);
std::string encodeUtf8(std::u32string_view s);

}  // namespace lesson::text
