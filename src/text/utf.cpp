/*
 * Converts between UTF-8 and code points. decodeUtf8 gives up the whole string at the first
 * malformed sequence, while encodeUtf8 has no failure path and does not check its input for
 * surrogates or values above U+10FFFF.
 */
#include "text/utf.h"

#include <cstdint>

namespace lesson::text {

namespace {

// Length of the sequence a lead byte starts, 0 for a byte that cannot lead.
int sequenceLength(unsigned char b) {
    if (b < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII.
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

// Indexed by sequence length; a smaller value is overlong.
constexpr char32_t kMinForLength[5] = {0, 0, 0x80, 0x800, 0x10000};

}  // namespace

std::optional<std::u32string> decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto lead = static_cast<unsigned char>(s[i]);
        int len = sequenceLength(lead);
        // The length test also keeps s[i + k] below within the string.
        if (len == 0 || i + len > s.size()) return std::nullopt;
        // The mask strips the length bits. E2 82 AC starts as 2, then becomes 0x82 and 0x20AC.
        char32_t c = len == 1 ? lead : lead & (0x7F >> len);
        for (int k = 1; k < len; ++k) {
            auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (b & 0x3F);
        }
        // E0 80 80 decodes to 0, below 0x800, and is refused.
        if (c < kMinForLength[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        out.push_back(c);
        i += len;
    }
    return out;
}

std::string encodeUtf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size() * 2);
    for (char32_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // U+00E9 becomes C3 A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace lesson::text
