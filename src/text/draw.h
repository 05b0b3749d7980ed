// Drawing a laid-out block with cairo: glyphs of the embedded typefaces,
// anti-aliased, rendered at the device resolution of the current transform.
#pragma once

#include <cairo.h>

#include "text/layout.h"
#include "text/typefaces.h"

namespace lesson::text {

// Draws `layout` with the box's top-left corner at the current user-space origin.
// The transform may scale: glyph outlines are rasterised at the scaled size, so they stay crisp.
void drawLayout(cairo_t* cr, const Layout& layout, const Typefaces& faces);

}  // namespace lesson::text
