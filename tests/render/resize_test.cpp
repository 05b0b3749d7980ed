// A window dragged through many sizes: while the size keeps changing no raster
// is made for the sizes passed through (the held ones are drawn scaled); once
// it has been still for a moment the picture is drawn again with exact
// rasters, the same pixels a fresh renderer draws at that size.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "render/resize.h"
#include "support/lesson_session.h"

namespace lesson {
namespace {

using testing::Session;

struct Target {
    Target(int w, int h) : s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)), cr(cairo_create(s)) {}
    ~Target() {
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }
    cairo_surface_t* s;
    cairo_t* cr;
};

bool samePixels(cairo_surface_t* a, cairo_surface_t* b) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    for (int y = 0; y < h; ++y) {
        auto* ra = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
        auto* rb = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < w; ++x)
            if ((ra[x] & 0xFFFFFF) != (rb[x] & 0xFFFFFF)) return false;
    }
    return true;
}

TEST(ResizeSettling, DrawsExactRastersOnceTheSizeIsStill) {
    Session s;
    s.run("tick 42");
    s.run("click s");
    s.run("tick 2");
    Renderer& renderer = s.driver().renderer();
    ResizeSettling settling(renderer);
    settling.sized(1024, 768, 0);
    EXPECT_FALSE(settling.resizing()) << "the first size is drawn exact at once";
    {
        Target first(1024, 768);
        renderer.drawChanges(first.cr, s.stage(), 1024, 768);
        // As the window does between ticks: the buttons' other faces too.
        renderer.prepareAhead(s.stage(), 1024, 768, [] { return true; });
    }
    const std::size_t made = renderer.art().rastersMade();
    ASSERT_GT(made, 0u);

    // Dragged: a new size every 15 ms, each drawn whole on a new surface.
    double now = 0;
    int w = 1024, h = 768;
    for (int step = 1; step <= 12; ++step) {
        now += 15;
        w = 1024 + 23 * step;
        h = 768 + 17 * step;
        settling.sized(w, h, now);
        EXPECT_TRUE(settling.resizing());
        EXPECT_FALSE(settling.settle(now + 1)) << "step " << step;
        Target frame(w, h);
        renderer.forgetTarget();
        renderer.drawChanges(frame.cr, s.stage(), w, h);
        renderer.prepareAhead(s.stage(), w, h, [] { return true; });
        EXPECT_EQ(renderer.art().rastersMade(), made) << "a raster was made for the passing size " << w << " x " << h;
    }

    EXPECT_FALSE(settling.settle(now + ResizeSettling::kStillMs / 2)) << "still moving a moment ago";
    ASSERT_TRUE(settling.settle(now + ResizeSettling::kStillMs)) << "still long enough";
    EXPECT_FALSE(settling.settle(now + 2 * ResizeSettling::kStillMs)) << "one redraw per resize";
    EXPECT_FALSE(settling.resizing());

    Target settled(w, h), fresh(w, h);
    renderer.drawChanges(settled.cr, s.stage(), w, h);
    EXPECT_GT(renderer.art().rastersMade(), made) << "exact rasters for the size the window stopped at";
    Renderer reference(embeddedAssets());
    reference.draw(fresh.cr, s.stage(), w, h);
    EXPECT_TRUE(samePixels(settled.s, fresh.s)) << "the settled picture is the one drawn at that size from the start";
}

}  // namespace
}  // namespace lesson
