// A backdrop, an opaque raster the size of the stage, is kept packed: at
// 3840 x 2160 a small fraction of its 24 MiB of pixels, and painted from that
// form it gives the very pixels of its vectors, drawn whole, through clip
// rectangles (a frame drawn in part), through a clip between pixels and
// inside a translucent group.
#include <gtest/gtest.h>

#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/assets.h"
#include "render/artwork.h"
#include "render/render.h"
#include "support/named_cases.h"

namespace lesson {
namespace {

const char* const kBackdrop = "summary/art/summary-back.svg";

enum class Paint { Whole, TwoClipRectangles, ClipBetweenPixels, TranslucentGroup };

struct PackedCase {
    const char* name;
    int width, height;
    Paint paint;
    friend void PrintTo(const PackedCase& c, std::ostream* os) { *os << c.name; }
};

// The backdrop painted into a white frame at the stage's place, by `draw`.
std::vector<cairo_rectangle_t> clipOf(const PackedCase& c);

template <typename Draw>
cairo_surface_t* frameWith(const PackedCase& c, Draw draw) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.width, c.height);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    std::vector<cairo_rectangle_t> clip = clipOf(c);
    for (const cairo_rectangle_t& r : clip) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    if (!clip.empty()) cairo_clip(cr);
    cairo_matrix_t m = stageToTarget(c.width, c.height);
    cairo_transform(cr, &m);
    if (c.paint == Paint::TranslucentGroup) cairo_push_group(cr);
    draw(cr);
    if (c.paint == Paint::TranslucentGroup) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.6);
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

// The clip rectangles a case paints through (none: the whole frame).
std::vector<cairo_rectangle_t> clipOf(const PackedCase& c) {
    if (c.paint == Paint::TwoClipRectangles)
        return {{10, 20, c.width / 3.0, c.height / 4.0}, {double(c.width / 2), double(c.height / 2), double(c.width / 3), double(c.height / 3)}};
    if (c.paint == Paint::ClipBetweenPixels) return {{100.5, 40.25, c.width / 2.0 + 0.3, c.height / 2.0 + 0.6}};
    return {};
}

// Whether the pixel (x, y) lies wholly inside the case's clip (1), wholly
// outside it (0), or on its edge (-1).
int inClip(const PackedCase& c, int x, int y) {
    std::vector<cairo_rectangle_t> clip = clipOf(c);
    if (clip.empty()) return 1;
    bool edge = false;
    for (const cairo_rectangle_t& r : clip) {
        if (x >= r.x && x + 1 <= r.x + r.width && y >= r.y && y + 1 <= r.y + r.height) return 1;
        if (x + 1 > r.x && x < r.x + r.width && y + 1 > r.y && y < r.y + r.height) edge = true;
    }
    return edge ? -1 : 0;
}

// How many of the stage's inner pixels differ: inside the clip from the
// backdrop's vectors drawn whole, outside it from the white the frame held.
long differences(cairo_surface_t* painted, cairo_surface_t* vectors, const PackedCase& c) {
    cairo_matrix_t m = stageToTarget(c.width, c.height);
    int x0 = int(std::ceil(m.x0)), y0 = int(std::ceil(m.y0));
    int x1 = int(std::floor(m.x0 + 1024 * m.xx)), y1 = int(std::floor(m.y0 + 768 * m.yy));
    long n = 0;
    for (int y = y0; y < y1; ++y) {
        auto* ra = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(painted) + std::size_t(y) * cairo_image_surface_get_stride(painted));
        auto* rb = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(vectors) + std::size_t(y) * cairo_image_surface_get_stride(vectors));
        for (int x = x0; x < x1; ++x) {
            int in = inClip(c, x, y);
            if (in < 0) continue;
            n += (ra[x] & 0xFFFFFF) != (in ? rb[x] & 0xFFFFFF : 0xFFFFFFu);
        }
    }
    return n;
}

class PackedBackdrop : public ::testing::TestWithParam<PackedCase> {};

TEST_P(PackedBackdrop, PaintsThePixelsOfItsVectors) {
    const PackedCase& c = GetParam();
    Bytes svg = embeddedAssets().find(kBackdrop);
    ASSERT_FALSE(svg.empty());
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(svg.data(), svg.size(), &error);
    ASSERT_NE(handle, nullptr);
    // The vectors drawn whole (a clip changes how librsvg renders them, not
    // what a raster holds), or in the same translucent group.
    PackedCase unclipped = c;
    if (c.paint != Paint::TranslucentGroup) unclipped.paint = Paint::Whole;
    cairo_surface_t* vectors = frameWith(unclipped, [&](cairo_t* cr) {
        RsvgRectangle viewport{0, 0, 1024, 768};
        rsvg_handle_render_document(handle, cr, &viewport, nullptr);
    });
    ArtCache art(embeddedAssets());
    // Made by one frame, painted from what is kept by the next.
    cairo_surface_destroy(frameWith(c, [&](cairo_t* cr) { art.draw(cr, kBackdrop); }));
    cairo_surface_t* kept = frameWith(c, [&](cairo_t* cr) { art.draw(cr, kBackdrop); });
    EXPECT_EQ(art.rastersMade(), 1u);
    EXPECT_EQ(differences(kept, vectors, c), 0);
    cairo_matrix_t m = stageToTarget(c.width, c.height);
    double pixels = 1024 * m.xx * 768 * m.yy * 4;
    EXPECT_LT(double(art.rasterBytes()), pixels / 8) << "kept packed";
    cairo_surface_destroy(kept);
    cairo_surface_destroy(vectors);
    g_object_unref(handle);
}

INSTANTIATE_TEST_SUITE_P(
    ArtCache, PackedBackdrop,
    ::testing::Values(PackedCase{"StageSize", 1024, 768, Paint::Whole},
                      PackedCase{"FullHdThroughClipRectangles", 1920, 1080, Paint::TwoClipRectangles},
                      PackedCase{"FourK", 3840, 2160, Paint::Whole},
                      PackedCase{"FourKThroughClipRectangles", 3840, 2160, Paint::TwoClipRectangles},
                      PackedCase{"FourKThroughAClipBetweenPixels", 3840, 2160, Paint::ClipBetweenPixels},
                      PackedCase{"FourKInATranslucentGroup", 3840, 2160, Paint::TranslucentGroup},
                      // the stage's edges between pixels: its clip is no set of whole pixels
                      PackedCase{"FractionalScale", 1000, 700, Paint::Whole}),
    testing::byName);

}  // namespace
}  // namespace lesson
