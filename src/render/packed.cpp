/*
 * Packs rows of 32-bit pixels into runs and literal spans, and writes a chosen rectangle of them
 * back. Packing records where each row's tokens begin, so unpacking can jump straight to a row but
 * must walk that row from its left edge.
 */
#include "render/packed.h"

#include <algorithm>
#include <cstring>

namespace lesson {

bool PackedPixels::pack(const unsigned char* data, int stride, int width, int height, std::size_t most) {
    // Runs shorter than this stay in spans: a run costs two words, a span one word more.
    constexpr int kShortestRun = 3;
    const std::size_t mostWords = most / sizeof(std::uint32_t);
    words_.clear();
    rows_.clear();
    width_ = width;
    height_ = height;
    rows_.reserve(std::size_t(height));
    for (int y = 0; y < height; ++y) {
        rows_.push_back(std::uint32_t(words_.size()));
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        std::size_t span = 0;  // where the open span's count is, 0 when none is open
        for (int x = 0; x < width;) {
            int n = 1;
            while (x + n < width && row[x + n] == row[x]) ++n;
            if (n >= kShortestRun) {
                words_.push_back(kRun | std::uint32_t(n));
                words_.push_back(row[x]);
                span = 0;
            } else {
                // Neighbouring short stretches share one span: A A B C C C C becomes a count of 3
                // with A A B, then a run of 4, six words in all. The position is kept as an index
                // plus one because words_ may reallocate as it grows.
                if (!span) {
                    span = words_.size() + 1;
                    words_.push_back(0);
                }
                words_[span - 1] += std::uint32_t(n);
                words_.insert(words_.end(), row + x, row + x + n);
            }
            x += n;
        }
        // Tested once per row, so the words can overshoot the limit by one row before packing is
        // given up.
        if (words_.size() + rows_.size() > mostWords) {
            *this = PackedPixels();
            return false;
        }
    }
    words_.shrink_to_fit();
    return true;
}

void PackedPixels::unpack(int x0, int y0, int x1, int y1, unsigned char* out, int stride) const {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width_), y1 = std::min(y1, height_);
    for (int y = y0; y < y1; ++y) {
        auto* to = reinterpret_cast<std::uint32_t*>(out + std::size_t(y - y0) * stride);
        const std::uint32_t* w = words_.data() + rows_[std::size_t(y)];
        for (int x = 0; x < x1;) {
            bool run = *w & kRun;
            int n = int(*w & ~kRun);
            // The token's part inside the wanted columns: with x0 = 5 and x1 = 9, a token of 4 at
            // x = 3 gives 5 to 7, and a span is read from its third pixel.
            int from = std::max(x, x0), to1 = std::min(x + n, x1);
            if (from < to1) {
                if (run) std::fill(to + (from - x0), to + (to1 - x0), w[1]);
                else std::memcpy(to + (from - x0), w + 1 + (from - x), std::size_t(to1 - from) * sizeof(std::uint32_t));
            }
            w += run ? 2 : 1 + n;
            x += n;
        }
    }
}

}  // namespace lesson
