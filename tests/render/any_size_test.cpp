// The lesson at any window size: the stage letterboxed with its aspect ratio
// kept, every screen drawn, the focus ring visible down to a tiny window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <cairo.h>

#include "support/lesson_session.h"
#include "support/named_cases.h"

namespace lesson::testing {
namespace {

// Runs the lesson at several window sizes, down to a single pixel, and judges the larger ones by
// their screenshots. On each screen a picture without the focus ring gives the size, the black
// bands and a count of orange pixels; Tab then brings up the ring, and a second picture must hold
// more orange. One driver walks through the screens in order, each script starting where the one
// before ended.
struct SizeCase {
    const char* name;
    int width, height;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class AnySize : public ::testing::TestWithParam<SizeCase> {
protected:
    // A screenshot at the case's size, read back.
    cairo_surface_t* shot(Driver& d) {
        // The process id keeps test runs going on at once from sharing the file.
        std::string file = (std::filesystem::temp_directory_path() /
                            ("lesson-any-size-" + std::to_string(::getpid()) + ".png")).string();
        EXPECT_TRUE(succeeded(d.run("screenshot " + file)));
        // Cairo returns an error surface, not null, for a file it can't read, so a failure shows
        // in the status. The caller destroys the surface.
        cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
        std::filesystem::remove(file);
        return s;
    }
};

std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    // The stride counts bytes, so the row is found before the cast to 32-bit pixels.
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
}

// Pixels of the focus ring's orange.
int ringPixels(cairo_surface_t* s) {
    int n = 0, w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = pixel(s, x, y);
            int r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // The comparison adds 1 or 0: 0xE07020 splits into 224, 112 and 32 and counts, while
            // white fails on green.
            n += r > 180 && g > 50 && g < 140 && b < 80;
        }
    return n;
}

TEST_P(AnySize, EveryScreenDrawsLetterboxedWithAVisibleFocusRing) {
    const SizeCase& c = GetParam();
    std::ostringstream out;
    Driver d(realLesson(), embeddedAssets(), out, c.width, c.height);
    double scale = std::min(c.width / 1024.0, c.height / 768.0);
    // At 1200 x 300 the scale is 0.390625, the stage 400 pixels wide and bandX 400, with bandY 0.
    // At 300 x 900 the stage is 225 high and bandY 337.
    int bandX = int((c.width - 1024 * scale) / 2), bandY = int((c.height - 768 * scale) / 2);
    for (const std::vector<std::string>& screen : std::vector<std::vector<std::string>>{
             {"tick 41"}, {"click sce2", "tick 5"}, {"key PageDown", "tick 5"}, {"click MainB", "click s", "tick 2"}}) {
        for (const std::string& line : screen) ASSERT_TRUE(succeeded(d.run(line))) << line;
        ASSERT_TRUE(succeeded(d.run("down -5 -5")));  // no ring
        cairo_surface_t* plain = shot(d);
        ASSERT_EQ(cairo_surface_status(plain), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(cairo_image_surface_get_width(plain), c.width);
        EXPECT_EQ(cairo_image_surface_get_height(plain), c.height);
        if (bandX > 1) {
            EXPECT_EQ(pixel(plain, 0, c.height / 2), 0u) << "a black band beside the stage";
        }
        if (bandY > 1) {
            EXPECT_EQ(pixel(plain, c.width / 2, 0), 0u) << "a black band above the stage";
        }
        // The screen's own art may hold such orange, so the ring is proved by an increase, not by
        // a fixed count.
        int before = ringPixels(plain);
        cairo_surface_destroy(plain);
        ASSERT_TRUE(succeeded(d.run("key Tab")));
        cairo_surface_t* focused = shot(d);
        EXPECT_GT(ringPixels(focused), before) << "the ring shows at " << c.name << " after " << screen.front();
        cairo_surface_destroy(focused);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, AnySize,
                         ::testing::Values(SizeCase{"Tiny", 200, 150}, SizeCase{"Wide", 1200, 300},
                                           SizeCase{"Tall", 300, 900}, SizeCase{"Dense", 2048, 1536}),
                         lesson::testing::byName);

// At 1 x 1 the scale is 1/1024 and the stage is 0.75 of a pixel high; the commands need only
// succeed.
TEST(AnySize, APixelOfAWindowStillDraws) {
    std::ostringstream out;
    Driver d(realLesson(), embeddedAssets(), out, 1, 1);
    for (const char* line : {"tick 41", "key Tab", "draw", "click sce2", "tick 3", "key Tab", "draw"})
        EXPECT_TRUE(succeeded(d.run(line))) << line;
}

}  // namespace
}  // namespace lesson::testing
