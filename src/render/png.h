// Writes a cairo image surface as a PNG file: 8-bit RGB, each row filtered
// with the "up" filter and deflated at a fast level. The picture is exactly
// cairo's own PNG writer's; it is written several times faster, which the
// headless driver's screenshots (tests, benchmarks, scripts) live on.
#pragma once

#include <cairo.h>

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace lesson {

// A PNG written row by row as the picture is drawn, a band of rows at a time:
// only the last row of the band before is kept, so a picture never needs to
// be held whole.
class PngRows {
public:
    // Writes the signature and the header of a `width` x `height` picture.
    PngRows(std::FILE* out, int width, int height);
    ~PngRows();
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;
    // The next rows of the picture: the first `rows` rows of `band`, an RGB24
    // surface at least as wide as the picture. False once anything failed.
    bool add(cairo_surface_t* band, int rows);
    // Ends the picture; true when every row was given and everything was written.
    bool finish();

private:
    bool drain(int flush);

    std::FILE* out_;
    int width_, height_, done_ = 0;
    bool ok_ = true, open_ = false;
    z_stream z_{};
    std::vector<std::uint8_t> row_, packed_;
    std::vector<std::uint32_t> above_;  // the last row written, for the filter
};

// False when the file cannot be written or the surface is not RGB24.
bool writePng(cairo_surface_t* surface, const std::string& file);
// The same into an open stream, left open (the caller flushes and closes it).
bool writePng(cairo_surface_t* surface, std::FILE* out);

}  // namespace lesson
