// A raster covers the part of its artwork's box that the artwork paints: a
// thin rule drawn on a canvas the size of the stage is kept as a raster the
// size of the rule, and every artwork drawn from its raster looks as it does
// drawn from its vectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <cairo.h>

#include "base/assets.h"
#include "render/artwork.h"
#include "support/named_cases.h"

namespace lesson {
namespace {

struct Art {
    const char* name;
    const char* asset;
    double largestShare;  // the most of its whole box's raster its raster may take
    friend void PrintTo(const Art& a, std::ostream* os) { *os << a.name; }
};

class ArtworkRaster : public ::testing::TestWithParam<Art> {};

// The largest difference of a colour channel between two surfaces of one size.
int largestDifference(cairo_surface_t* a, cairo_surface_t* b) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    int h = cairo_image_surface_get_height(a), w = cairo_image_surface_get_width(a), most = 0;
    for (int y = 0; y < h; ++y) {
        auto* ra = cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a);
        auto* rb = cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b);
        for (int x = 0; x < w * 4; ++x)
            if (x % 4 != 3) most = std::max(most, std::abs(int(ra[x]) - int(rb[x])));
    }
    return most;
}

// The artwork placed at the stage's origin of a 3840 x 2160 screen, drawn onto white.
cairo_surface_t* drawn(ArtCache& art, const char* asset, bool fromVectors) {
    const int w = 2880, h = 2160;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, w / 1024.0, h / 768.0);
    if (fromVectors) {
        // Recorded, the artwork keeps its paths; replayed, they are drawn straight onto the target.
        cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
        cairo_t* rc = cairo_create(recording);
        cairo_scale(rc, w / 1024.0, h / 768.0);
        art.draw(rc, asset);
        cairo_destroy(rc);
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, recording, 0, 0);
        cairo_paint(cr);
        cairo_surface_destroy(recording);
    } else {
        art.draw(cr, asset);
    }
    cairo_destroy(cr);
    return s;
}

TEST_P(ArtworkRaster, CoversWhatTheArtworkPaintsAndLooksAsItsVectors) {
    const Art& a = GetParam();
    ArtCache art(embeddedAssets());
    art.setBudget(ArtCache::kLargestBudget);
    double w = 0, h = 0;
    art.size(a.asset, w, h);
    ASSERT_GT(w * h, 0) << "the artwork is embedded";
    cairo_surface_t* fromRaster = drawn(art, a.asset, false);
    cairo_surface_t* fromVectors = drawn(art, a.asset, true);
    double boxBytes = w * 2880 / 1024 * h * 2160 / 768 * 4;
    EXPECT_EQ(art.rasterCount(), 1u);
    EXPECT_LE(double(art.rasterBytes()), a.largestShare * boxBytes);
    EXPECT_LE(largestDifference(fromRaster, fromVectors), 2);
    cairo_surface_destroy(fromRaster);
    cairo_surface_destroy(fromVectors);
}

INSTANTIATE_TEST_SUITE_P(
    FourK, ArtworkRaster,
    ::testing::Values(Art{"OneRuleOnAStageSizedCanvas", "summary/art/contents-rules.svg", 0.01},
                      Art{"TwoRulesFarApart", "summary/art/glossary-rules.svg", 0.35},
                      Art{"BackdropFillingItsBox", "summary/art/summary-back.svg", 1.01},
                      Art{"PagePicture", "summary/art/page17.svg", 1.01}),
    testing::byName);

}  // namespace
}  // namespace lesson
