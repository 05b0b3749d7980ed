// An opaque raster kept as runs: each row a sequence of runs of one colour and
// spans of pixels as they are. A backdrop made of gradients that change only
// from row to row, flat fills and a few edges packs into a small fraction of
// its pixels (at 3840 x 2160 about a megabyte instead of 24), and unpacking a
// row writes its long runs as fills, about as fast as a copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lesson {

class PackedPixels {
public:
    // Packs the `width` x `height` pixels at `data`, rows `stride` bytes apart.
    // False (and empty) when the packed form would take more than `most` bytes.
    bool pack(const unsigned char* data, int stride, int width, int height, std::size_t most);
    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t bytes() const { return (words_.size() + rows_.size()) * sizeof(std::uint32_t); }
    // Writes the pixels of columns [x0, x1) of rows [y0, y1) to `out`, whose
    // first row is row y0 and first column x0, rows `stride` bytes apart.
    void unpack(int x0, int y0, int x1, int y1, unsigned char* out, int stride) const;

private:
    // A token with this bit set is a run: its count of pixels, then the one
    // pixel; without it, a span: its count, then that many pixels.
    static constexpr std::uint32_t kRun = 0x80000000u;
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> words_;
    std::vector<std::uint32_t> rows_;  // where each row's tokens start in words_
};

}  // namespace lesson
