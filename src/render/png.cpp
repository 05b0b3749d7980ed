#include "render/png.h"

#include <zlib.h>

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
bool writePng(cairo_surface_t* surface, std::FILE* out) {
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24) return false;
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);

    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bool ok = std::fwrite(signature, 1, 8, out) == 8;
    std::vector<std::uint8_t> header;
    put32(header, std::uint32_t(w));
    put32(header, std::uint32_t(h));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
    chunk(out, "IHDR", header.data(), header.size(), ok);

    z_stream z{};
    if (deflateInit(&z, 1) != Z_OK) return false;
    std::vector<std::uint8_t> row(1 + 3 * std::size_t(w)), packed(std::size_t(1) << 16);
    z.next_out = packed.data();
    z.avail_out = uInt(packed.size());
    auto drain = [&](int flush) {
        int status = Z_OK;
        do {
            status = deflate(&z, flush);
            if (status == Z_STREAM_ERROR) return false;
            if (z.avail_out == 0 || status == Z_STREAM_END) {
                chunk(out, "IDAT", packed.data(), packed.size() - z.avail_out, ok);
                z.next_out = packed.data();
                z.avail_out = uInt(packed.size());
            }
        } while (z.avail_in > 0 || (flush == Z_FINISH && status != Z_STREAM_END));
        return true;
    };
    bool deflated = true;
    for (int y = 0; y < h && deflated; ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        const auto* above = y ? reinterpret_cast<const std::uint32_t*>(data + std::size_t(y - 1) * stride) : nullptr;
        scanline(line, above, w, row.data());
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        deflated = drain(Z_NO_FLUSH);
    }
    deflated = deflated && drain(Z_FINISH);
    deflateEnd(&z);
    chunk(out, "IEND", nullptr, 0, ok);
    return ok && deflated;
}

bool writePng(cairo_surface_t* surface, const std::string& file) {
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24) return false;
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    bool ok = writePng(surface, f);
    return std::fclose(f) == 0 && ok;
}

}  // namespace lesson
