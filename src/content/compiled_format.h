// What the compiled lesson's writer and reader agree on beyond the public header:
// the magic, the mark of "no block", the JSON nesting bound and the tags of JSON values.
#pragma once

#include <cstdint>

namespace lesson::compiled_format {

constexpr char kMagic[4] = {'L', 'S', 'N', 'c'};
constexpr std::uint32_t kNoBlock = 0xFFFFFFFFu;
// Deeper JSON than any params or args the content writes; a bound for the reader.
constexpr int kMaxJsonDepth = 32;

// JSON values (a class's params, a child's args) as tagged values.
enum class JsonTag : std::uint8_t { Null, False, True, Integer, Unsigned, Float, String, Array, Object };

}  // namespace lesson::compiled_format
