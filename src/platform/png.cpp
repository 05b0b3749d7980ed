/*
 * Writes a cairo RGB24 surface as an 8-bit RGB PNG. The pixels become filtered scanlines, are
 * compressed in memory in one go, and follow the signature as a single IDAT chunk between IHDR and
 * IEND. The stream overload leaves the file open; the path overload wraps it and opens and closes
 * the file itself.
 */
#include "platform/png.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace lesson {

namespace {

// Most significant byte first, as PNG requires: 1024 is 0x400 and comes out as 00 00 04 00.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// One chunk: length, type, data, and the CRC of type and data.
void chunk(std::FILE* f, const char* type, const std::uint8_t* data, std::size_t size, bool& ok) {
    std::vector<std::uint8_t> head;
    put32(head, std::uint32_t(size));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    // An empty chunk must skip this: given a null pointer, crc32 returns its initial value, which
    // would lose the CRC of the type.
    if (size) crc = crc32(crc, data, uInt(size));
    std::vector<std::uint8_t> tail;
    put32(tail, std::uint32_t(crc));
    ok = ok && std::fwrite(head.data(), 1, head.size(), f) == head.size();
    ok = ok && (size == 0 || std::fwrite(data, 1, size, f) == size);
    ok = ok && std::fwrite(tail.data(), 1, tail.size(), f) == tail.size();
}

// The rows as PNG scanlines: a filter byte, then R, G, B of each pixel minus
// the pixel above ("up" filter, type 2), which turns the flat and vertically
// smooth areas of the lesson's screens into runs of zeros.
std::vector<std::uint8_t> scanlines(cairo_surface_t* s) {
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<std::uint8_t> out(std::size_t(h) * (1 + 3 * std::size_t(w)));
    std::uint8_t* o = out.data();
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        const auto* above = y ? reinterpret_cast<const std::uint32_t*>(data + std::size_t(y - 1) * stride) : nullptr;
        *o++ = 2;
        for (int x = 0; x < w; ++x) {
            // Differences wrap modulo 256 and the decoder's addition undoes it: 0x01 below 0x03 is
            // stored as 0xFE. The first row is taken against zeros.
            std::uint32_t p = row[x], q = above ? above[x] : 0;
            *o++ = std::uint8_t((p >> 16) - (q >> 16));
            *o++ = std::uint8_t((p >> 8) - (q >> 8));
            *o++ = std::uint8_t(p - q);
        }
    }
    return out;
}

}  // namespace

bool writePng(cairo_surface_t* surface, std::FILE* out) {
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24) return false;
    // Pending cairo drawing has to reach memory before the pixels are read directly.
    cairo_surface_flush(surface);
    std::vector<std::uint8_t> raw = scanlines(surface);
    // The worst case going in; compress2 replaces it with the real length, which IDAT must use
    // because packed may be longer.
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> packed(size);
    if (compress2(packed.data(), &size, raw.data(), uLong(raw.size()), 1) != Z_OK) return false;

    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bool ok = std::fwrite(signature, 1, 8, out) == 8;
    std::vector<std::uint8_t> header;
    put32(header, std::uint32_t(cairo_image_surface_get_width(surface)));
    put32(header, std::uint32_t(cairo_image_surface_get_height(surface)));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
    chunk(out, "IHDR", header.data(), header.size(), ok);
    chunk(out, "IDAT", packed.data(), size, ok);
    chunk(out, "IEND", nullptr, 0, ok);
    return ok;
}

bool writePng(cairo_surface_t* surface, const std::string& file) {
    // Tested before fopen, whose "wb" would already have emptied an existing file.
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24) return false;
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    bool ok = writePng(surface, f);
    // fclose comes first so the file is closed even after a failed write; its result counts
    // because buffered bytes may fail only then.
    return std::fclose(f) == 0 && ok;
}

}  // namespace lesson
