/*
 * Strokes an orange rounded rectangle around the focused control, or draws nothing when no control
 * has focus.
 */
#include "render/focus_ring.h"

#include <algorithm>
#include <cmath>

#include "runtime/display.h"
#include "runtime/focus.h"

namespace lesson {

void drawFocusRing(cairo_t* cr, const Focus& focus) {
    Button* b = focus.current();
    if (!b) return;
    double px = 1, py = 1;
    // One device pixel measured in user units, so focusRing can place the band for the current
    // scale.
    cairo_device_to_user_distance(cr, &px, &py);
    RingBand band = focusRing(*b, std::max(std::fabs(px), std::fabs(py)));
    // A stroke is centred on its path, so the path runs midway through the band: 4 wide, it lies 2
    // outside the inner edge.
    double width = band.inner.x0 - band.outer.x0, half = width / 2;
    double x = band.inner.x0 - half, y = band.inner.y0 - half;
    double w = band.inner.x1 - band.inner.x0 + width, h = band.inner.y1 - band.inner.y0 + width;
    double r = std::min({6.0, w / 2, h / 2});
    cairo_save(cr);
    // cairo_save does not set aside the current path; leftovers would be stroked too.
    cairo_new_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_set_line_width(cr, width);
    // On a dimmed control the ring is dimmed as the control is.
    double alpha = Focus::active(*b) ? 1 : b->opacity();
    cairo_set_source_rgba(cr, 0xe0 / 255.0, 0x5a / 255.0, 0x00 / 255.0, alpha);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace lesson
