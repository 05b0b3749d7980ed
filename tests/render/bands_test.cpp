// A frame drawn a band of rows at a time (the headless driver's frames and
// screenshots) holds the pixels of the frame drawn whole: on screens with
// rasters, text, translucent groups and artwork in motion, at sizes whose
// stage edges fall between pixels, with bands that do not divide the height.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/lesson_session.h"
#include "support/named_cases.h"

namespace lesson {
namespace {

using testing::Session;

struct Picture {
    explicit Picture(int w, int h) : s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)) {}
    ~Picture() { cairo_surface_destroy(s); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    std::uint32_t* row(int y) {
        return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + std::size_t(y) * cairo_image_surface_get_stride(s));
    }
    cairo_surface_t* s;
};

// The first pixel (as "x,y") whose colour differs, or "" when none does.
std::string firstDifference(Picture& a, cairo_surface_t* b) {
    cairo_surface_flush(a.s);
    cairo_surface_flush(b);
    int w = cairo_image_surface_get_width(a.s), h = cairo_image_surface_get_height(a.s);
    if (cairo_image_surface_get_width(b) != w || cairo_image_surface_get_height(b) != h) return "size";
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* ra = a.row(y);
        auto* rb = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b) + std::size_t(y) * cairo_image_surface_get_stride(b));
        for (int x = 0; x < w; ++x)
            if ((ra[x] & 0xFFFFFF) != (rb[x] & 0xFFFFFF)) return std::to_string(x) + "," + std::to_string(y);
    }
    return "";
}

struct BandCase {
    const char* name;
    int width, height, rows;
    std::vector<std::string> script;
    friend void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }
};

class FrameInBands : public ::testing::TestWithParam<BandCase> {};

TEST_P(FrameInBands, HoldsThePixelsOfTheWholeFrame) {
    const BandCase& c = GetParam();
    Session s;
    for (const std::string& line : c.script) s.run(line);
    Picture whole(c.width, c.height), joined(c.width, c.height), band(c.width, c.rows);
    Renderer fresh(embeddedAssets());
    cairo_t* cr = cairo_create(whole.s);
    fresh.draw(cr, s.stage(), c.width, c.height);
    cairo_destroy(cr);
    int next = 0, bands = 0;
    s.driver().renderer().drawInBands(band.s, s.stage(), c.width, c.height, [&](int y0, int rows) {
        EXPECT_EQ(y0, next) << "bands in order, none left out";
        for (int y = 0; y < rows; ++y) std::copy(band.row(y), band.row(y) + c.width, joined.row(y0 + y));
        next = y0 + rows;
        ++bands;
        return true;
    });
    cairo_surface_mark_dirty(joined.s);
    EXPECT_EQ(next, c.height);
    EXPECT_EQ(bands, (c.height + c.rows - 1) / c.rows);
    EXPECT_EQ(firstDifference(joined, whole.s), "");
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, FrameInBands,
    ::testing::Values(
        // the title's artwork scaled and turned, painted from poses
        BandCase{"TitleInMotionAtAWideWindow", 1366, 700, 64, {"tick 9"}},
        BandCase{"MainMenuHeld", 1024, 768, 100, {"tick 42"}},
        // answer rows fading in: translucent groups across band edges
        BandCase{"ExerciseFeedbackFading", 1000, 700, 7,
                 {"tick 41", "click sce2", "tick 3", "click Options/MQ_True", "tick 4"}},
        BandCase{"SummaryPageWithViewer", 1920, 1080, 136,
                 {"tick 42", "click s", "tick 2", "press summary/N", "tick 1", "press summary/N", "tick 2"}},
        BandCase{"FocusRingOnTheContents", 1366, 768, 33,
                 {"tick 42", "click s", "tick 2", "click summary/Contents", "tick 1", "key Tab", "key Tab"}},
        BandCase{"OneRowBands", 333, 250, 1, {"tick 42", "click sce2", "tick 8"}}),
    testing::byName);

// The screenshot command writes the bands as they come: the file read back is
// the whole frame at 3840 x 2160, with no surface of that size held.
TEST(FrameInBands, AScreenshotAt4KIsTheWholeFrame) {
    std::ostringstream out;
    Driver driver(testing::realLesson(), embeddedAssets(), out, 3840, 2160);
    for (const char* line : {"tick 42", "click s", "tick 2", "press summary/N", "tick 2"})
        ASSERT_TRUE(testing::succeeded(driver.run(line))) << line;
    std::string file = (std::filesystem::temp_directory_path() / ("lesson-bands-" + std::to_string(getpid()) + ".png")).string();
    ASSERT_TRUE(testing::succeeded(driver.run("screenshot " + file)));
    cairo_surface_t* back = cairo_image_surface_create_from_png(file.c_str());
    std::filesystem::remove(file);
    ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
    Picture whole(3840, 2160);
    Renderer fresh(embeddedAssets());
    cairo_t* cr = cairo_create(whole.s);
    fresh.draw(cr, driver.stage(), 3840, 2160);
    cairo_destroy(cr);
    EXPECT_EQ(firstDifference(whole, back), "");
    cairo_surface_destroy(back);
}

}  // namespace
}  // namespace lesson
