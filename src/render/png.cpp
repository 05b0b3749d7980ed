#include "render/png.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace lesson {

namespace {

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// One chunk: length, type, data, and the CRC of type and data.
void chunk(std::FILE* f, const char* type, const std::uint8_t* data, std::size_t size, bool& ok) {
    std::vector<std::uint8_t> head;
    put32(head, std::uint32_t(size));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (size) crc = crc32(crc, data, uInt(size));
    std::vector<std::uint8_t> tail;
    put32(tail, std::uint32_t(crc));
    ok = ok && std::fwrite(head.data(), 1, head.size(), f) == head.size();
    ok = ok && (size == 0 || std::fwrite(data, 1, size, f) == size);
    ok = ok && std::fwrite(tail.data(), 1, tail.size(), f) == tail.size();
}

// One row as a PNG scanline: a filter byte, then R, G, B of each pixel minus
// the pixel above ("up" filter, type 2), which turns the flat and vertically
// smooth areas of the lesson's screens into runs of zeros.
void scanline(const std::uint32_t* row, const std::uint32_t* above, int w, std::uint8_t* o) {
    *o++ = 2;
    for (int x = 0; x < w; ++x) {
        std::uint32_t p = row[x], q = above ? above[x] : 0;
        *o++ = std::uint8_t((p >> 16) - (q >> 16));
        *o++ = std::uint8_t((p >> 8) - (q >> 8));
        *o++ = std::uint8_t(p - q);
    }
}

}  // namespace

// The rows are filtered and deflated one at a time into a small buffer that
// is written out as an IDAT chunk whenever it fills: no copy of the whole
// picture is made, so a screenshot costs no more memory than a row and the
// buffer.
PngRows::PngRows(std::FILE* out, int width, int height)
    : out_(out), width_(width), height_(height), row_(1 + 3 * std::size_t(width)), packed_(std::size_t(1) << 16),
      above_(std::size_t(width)) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ok_ = std::fwrite(signature, 1, 8, out_) == 8;
    std::vector<std::uint8_t> header;
    put32(header, std::uint32_t(width));
    put32(header, std::uint32_t(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
    chunk(out_, "IHDR", header.data(), header.size(), ok_);
    open_ = deflateInit(&z_, 1) == Z_OK;
    ok_ = ok_ && open_;
    z_.next_out = packed_.data();
    z_.avail_out = uInt(packed_.size());
}

PngRows::~PngRows() {
    if (open_) deflateEnd(&z_);
}

bool PngRows::drain(int flush) {
    int status = Z_OK;
    do {
        status = deflate(&z_, flush);
        if (status == Z_STREAM_ERROR) return false;
        if (z_.avail_out == 0 || status == Z_STREAM_END) {
            chunk(out_, "IDAT", packed_.data(), packed_.size() - z_.avail_out, ok_);
            z_.next_out = packed_.data();
            z_.avail_out = uInt(packed_.size());
        }
    } while (z_.avail_in > 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    return true;
}

bool PngRows::add(cairo_surface_t* band, int rows) {
    if (!ok_) return false;
    if (cairo_image_surface_get_format(band) != CAIRO_FORMAT_RGB24 || cairo_image_surface_get_width(band) < width_ ||
        rows < 0 || rows > cairo_image_surface_get_height(band) || rows > height_ - done_)
        return ok_ = false;
    cairo_surface_flush(band);
    const int stride = cairo_image_surface_get_stride(band);
    const unsigned char* data = cairo_image_surface_get_data(band);
    for (int y = 0; y < rows && ok_; ++y, ++done_) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        scanline(line, done_ ? above_.data() : nullptr, width_, row_.data());
        std::copy(line, line + width_, above_.begin());
        z_.next_in = row_.data();
        z_.avail_in = uInt(row_.size());
        ok_ = drain(Z_NO_FLUSH);
    }
    return ok_;
}

bool PngRows::finish() {
    if (!open_) return false;
    ok_ = ok_ && done_ == height_ && drain(Z_FINISH);
    deflateEnd(&z_);
    open_ = false;
    chunk(out_, "IEND", nullptr, 0, ok_);
    return ok_;
}

bool writePng(cairo_surface_t* surface, std::FILE* out) {
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24) return false;
    PngRows png(out, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
    png.add(surface, cairo_image_surface_get_height(surface));
    return png.finish();
}

bool writePng(cairo_surface_t* surface, const std::string& file) {
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24) return false;
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    bool ok = writePng(surface, f);
    return std::fclose(f) == 0 && ok;
}

}  // namespace lesson
