// Writes a cairo image surface as a PNG file: 8-bit RGB, each row filtered
// with the "up" filter and deflated at a fast level. The picture is exactly
// cairo's own PNG writer's; it is written several times faster, which the
// headless driver's screenshots (tests, benchmarks, scripts) live on.
#pragma once

#include <cairo.h>

#include <cstdio>
#include <string>

namespace lesson {

// False when the file cannot be written or the surface is not RGB24.
bool writePng(cairo_surface_t* surface, const std::string& file);
// The same into an open stream, left open (the caller flushes and closes it).
bool writePng(cairo_surface_t* surface, std::FILE* out);

}  // namespace lesson
