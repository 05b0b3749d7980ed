// The raster an artwork is copied from is made for the device's whole linear
// transform: two transforms that share their scale but differ in a rotation or
// shear term each get their own raster, so the second draw shows the artwork
// as turned, not the first one's pixels.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <string>

#include "render/artwork.h"
#include "support/lesson_session.h"
#include "support/named_cases.h"

namespace lesson {
namespace {

// An artwork that looks different turned: the villus of exercise page 25.
constexpr const char* kAsset = "exercises/art/q25-villus.svg";
constexpr int kSide = 900;

// The pixels of `asset` drawn by `art` under `linear`, about the middle of a square target.
std::string drawn(ArtCache& art, const cairo_matrix_t& linear) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
    cairo_t* cr = cairo_create(s);
    cairo_matrix_t m = linear;
    m.x0 = m.y0 = kSide / 2.0;
    cairo_set_matrix(cr, &m);
    art.draw(cr, kAsset);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::string pixels(reinterpret_cast<const char*>(data), std::size_t(cairo_image_surface_get_stride(s)) * kSide);
    cairo_surface_destroy(s);
    return pixels;
}

struct TurnCase {
    const char* name;
    cairo_matrix_t first, second;  // xx, yx, xy, yy, x0, y0
    friend void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }
};

class RasterPerTransform : public ::testing::TestWithParam<TurnCase> {};

TEST_P(RasterPerTransform, ASecondTransformOfTheSameScaleGetsItsOwnRaster) {
    const TurnCase& c = GetParam();
    ArtCache art(embeddedAssets());
    drawn(art, c.first);
    EXPECT_FALSE(art.holds(kAsset, c.second)) << "the first transform's raster stands for the second";
    const std::string second = drawn(art, c.second);
    EXPECT_EQ(art.rasterCount(), 2u);

    ArtCache fresh(embeddedAssets());
    const std::string alone = drawn(fresh, c.second);
    EXPECT_NE(drawn(fresh, c.first), alone) << "the case's two transforms draw the same picture";
    EXPECT_TRUE(second == alone) << "drawn after the first, the second transform shows other pixels than alone";
}

INSTANTIATE_TEST_SUITE_P(
    Artwork, RasterPerTransform,
    ::testing::Values(TurnCase{"QuarterTurnEitherWay", {0, 1, -1, 0, 0, 0}, {0, -1, 1, 0, 0, 0}},
                      TurnCase{"ShearAlongX", {1, 0, 0, 1, 0, 0}, {1, 0, 0.5, 1, 0, 0}},
                      TurnCase{"ShearAlongY", {1, 0, 0, 1, 0, 0}, {1, 0.5, 0, 1, 0, 0}}),
    testing::byName);

}  // namespace
}  // namespace lesson
