// The focus ring: an orange rounded band around the focused control's hit
// area, outside it, as focusRing() places it.
#pragma once

#include <cairo.h>

namespace lesson {

class Focus;

// Draws the ring, if a control is focused, in stage coordinates on `cr`.
void drawFocusRing(cairo_t* cr, const Focus& focus);

}  // namespace lesson
