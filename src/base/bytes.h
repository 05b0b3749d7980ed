// A little-endian byte writer and a bounds-checked byte reader, for data the
// build writes and the program reads back (the compiled content). The reader
// never reads past its span: a read beyond the end, or a count that cannot fit
// in what is left, marks it failed, and every later read returns zero or empty.
// A checksum over bytes, to tell a damaged image from a good one.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lesson {

class ByteWriter {
public:
    void u8(std::uint8_t v) { out_.push_back(v); }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out_.push_back(std::uint8_t(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) out_.push_back(std::uint8_t(v >> (8 * i)));
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u64(bits);
    }
    // Grown and copied rather than a range insert: GCC 12 at -O3 reads the range insert into an
    // empty vector as an overflow (a false -Wstringop-overflow that breaks the warnings-as-errors build).
    void raw(const void* data, std::size_t n) {
        if (n == 0) return;
        const std::size_t at = out_.size();
        out_.resize(at + n);
        std::memcpy(out_.data() + at, data, n);
    }
    // A length (u32) and the bytes.
    void str(std::string_view s) {
        u32(static_cast<std::uint32_t>(s.size()));
        raw(s.data(), s.size());
    }
    // A length in characters (u32) and each character as a u32.
    void u32str(std::u32string_view s) {
        u32(static_cast<std::uint32_t>(s.size()));
        for (char32_t c : s) u32(static_cast<std::uint32_t>(c));
    }
    // Overwrites eight bytes written earlier (a size or a checksum known only at the end).
    void patchU64(std::size_t at, std::uint64_t v) {
        for (int i = 0; i < 8; ++i) out_[at + i] = std::uint8_t(v >> (8 * i));
    }

    std::size_t size() const { return out_.size(); }
    std::vector<std::uint8_t>& bytes() { return out_; }
    std::vector<std::uint8_t> release() { return std::move(out_); }

private:
    std::vector<std::uint8_t> out_;
};

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    std::size_t offset() const { return pos_; }
    std::size_t left() const { return ok_ ? bytes_.size() - pos_ : 0; }
    bool atEnd() const { return ok_ && pos_ == bytes_.size(); }
    // Marks the reader failed (the caller found a value it cannot take).
    void fail() { ok_ = false; }

    std::uint8_t u8() {
        if (!need(1)) return 0;
        return bytes_[pos_++];
    }
    std::uint32_t u32() {
        if (!need(4)) return 0;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(bytes_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return v;
    }
    std::uint64_t u64() {
        if (!need(8)) return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= std::uint64_t(bytes_[pos_ + i]) << (8 * i);
        pos_ += 8;
        return v;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    double f64() {
        std::uint64_t bits = u64();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::string str() {
        std::uint32_t n = u32();
        if (!need(n)) return {};
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    std::u32string u32str() {
        std::uint32_t n = u32();
        if (!fits(n, 4)) return {};
        std::u32string s(n, U'\0');
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(s.data(), bytes_.data() + pos_, std::size_t(n) * 4);
            pos_ += std::size_t(n) * 4;
        } else {
            for (std::uint32_t i = 0; i < n; ++i) {
                std::uint32_t c = 0;
                for (int b = 0; b < 4; ++b) c |= std::uint32_t(bytes_[pos_ + b]) << (8 * b);
                s[i] = static_cast<char32_t>(c);
                pos_ += 4;
            }
        }
        return s;
    }
    // A count of items each at least `itemBytes` long: one that the bytes left
    // cannot hold fails the reader (so no count makes a huge allocation).
    std::uint32_t count(std::size_t itemBytes) {
        std::uint32_t n = u32();
        return fits(n, itemBytes) ? n : 0;
    }

private:
    bool need(std::size_t n) {
        if (!ok_ || n > bytes_.size() - pos_) {
            ok_ = false;
            return false;
        }
        return true;
    }
    bool fits(std::uint64_t n, std::size_t itemBytes) {
        if (!ok_ || (itemBytes && n > (bytes_.size() - pos_) / itemBytes)) {
            ok_ = false;
            return false;
        }
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// A 64-bit checksum of `bytes` (eight bytes at a time, mixed by multiplication:
// every byte changes it; made to find damage, not to withstand tampering).
inline std::uint64_t checksum64(std::span<const std::uint8_t> bytes) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes.size();
    std::size_t i = 0;
    auto mix = [&h](std::uint64_t w) {
        h ^= w * 0xFF51AFD7ED558CCDull;
        h = (h << 31 | h >> 33) * 0xC4CEB9FE1A85EC53ull;
    };
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        mix(w);
    }
    std::uint64_t tail = 0;
    for (std::size_t k = 0; i < bytes.size(); ++i, ++k) tail |= std::uint64_t(bytes[i]) << (8 * k);
    mix(tail);
    h ^= h >> 29;
    return h;
}

}  // namespace lesson
