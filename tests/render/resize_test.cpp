// A window dragged through many sizes, through the headless driver's `resize`
// with its time taken from the driver's ticks: while the size keeps changing no
// raster is made (each frame is the picture held from before the resize,
// scaled into place); once it has been still for a moment the frame is drawn
// again with exact rasters, the same pixels a driver started at that size draws.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <cairo.h>

#include "render/resize.h"
#include "runtime/ticks.h"
#include "support/lesson_session.h"
#include "support/named_cases.h"

namespace lesson::testing {
namespace {

// What a `draw` of a case is to show.
enum class Shows {
    Held,          // the held picture, scaled: no raster made since the resize began
    HeldMoving,    // the held picture, scaled, differing from the frame before (the stage plays on)
    Exact,         // the exact frame at this size, with rasters made for it
    ExactNoneMade  // the exact frame, and no raster made for it (the size the resize started from)
};

struct Step {
    std::string line;  // a driver command; "draw" steps are checked
    Shows shows = Shows::Held;
};

struct ResizeCase {
    const char* name;
    std::vector<std::string> before;  // the screen the resize happens on
    std::vector<Step> steps;
};

void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

Step draw(Shows s) { return {"draw", s}; }
Step line(const std::string& l) { return {l}; }

struct Surface {
    explicit Surface(cairo_surface_t* s) : s(s) {}
    ~Surface() { cairo_surface_destroy(s); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    cairo_surface_t* s;
    int width() const { return cairo_image_surface_get_width(s); }
    int height() const { return cairo_image_surface_get_height(s); }
    std::uint32_t at(int x, int y) const {
        const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    }
};

// The driver's frame as it stands, read back from its screenshot.
std::unique_ptr<Surface> shot(Driver& d) {
    std::string file = (std::filesystem::temp_directory_path() /
                        ("lesson-resize-" + std::to_string(::getpid()) + ".png")).string();
    EXPECT_TRUE(succeeded(d.run("screenshot " + file)));
    auto s = std::make_unique<Surface>(cairo_image_surface_create_from_png(file.c_str()));
    std::filesystem::remove(file);
    return s;
}

// Pixels that differ by more than `levels` in a channel, over all pixels.
double differing(const Surface& a, const Surface& b, int levels) {
    long n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            std::uint32_t p = a.at(x, y), q = b.at(x, y);
            for (int c = 0; c < 24; c += 8)
                if (std::abs(int((p >> c) & 0xFF) - int((q >> c) & 0xFF)) > levels) {
                    ++n;
                    break;
                }
        }
    return double(n) / (double(a.width()) * a.height());
}

class Resizing : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(Resizing, DrawsExactRastersOnlyOnceTheSizeIsStill) {
    const ResizeCase& c = GetParam();
    Session s;
    Driver& d = s.driver();
    // Every line but the resizes, for a driver started at the size reached:
    // the stage does not depend on the frame's size.
    std::vector<std::string> played;
    for (const std::string& l : c.before) {
        s.run(l);
        played.push_back(l);
    }
    s.run("draw");
    int width = 1024, height = 768;
    // Rasters made by the last exact frame, the one the resize started from first.
    std::size_t settled = d.renderer().art().rastersMade();
    std::unique_ptr<Surface> last;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        const std::string where = "step " + std::to_string(i + 1) + " (" + step.line + ")";
        if (step.line.rfind("resize ", 0) == 0) {
            std::istringstream(step.line.substr(7)) >> width >> height;
            s.run(step.line);
            continue;
        }
        if (step.line != "draw") {
            s.run(step.line);
            played.push_back(step.line);
            continue;
        }
        std::size_t madeBefore = d.renderer().art().rastersMade();
        std::unique_ptr<Surface> frame = shot(d);
        ASSERT_EQ(frame->width(), width) << where;
        ASSERT_EQ(frame->height(), height) << where;
        std::size_t made = d.renderer().art().rastersMade() - madeBefore;

        std::ostringstream out;
        Driver fresh(realLesson(), embeddedAssets(), out, width, height);
        for (const std::string& l : played) ASSERT_TRUE(succeeded(fresh.run(l))) << l;
        std::unique_ptr<Surface> exact = shot(fresh);
        double apart = differing(*frame, *exact, 0);
        switch (step.shows) {
        case Shows::HeldMoving:
            if (last && last->width() == width && last->height() == height) {
                EXPECT_GT(differing(*frame, *last, 0), 0.0) << where << ": the stage plays on while resizing";
            }
            [[fallthrough]];
        case Shows::Held:
            if (step.shows == Shows::Held) {
                EXPECT_EQ(d.renderer().art().rastersMade(), settled) << where << ": a raster made while resizing";
            }
            EXPECT_GT(apart, 0.0) << where << ": the exact frame while the size still moves";
            // The stage in its place at this size, only resampled: it differs from
            // the exact frame along edges, not where whole areas lie.
            EXPECT_LT(differing(*frame, *exact, 96), 0.03) << where << ": the held picture out of place";
            break;
        case Shows::Exact:
            EXPECT_GT(made, 0u) << where << ": no raster made for the size it settled at";
            EXPECT_EQ(apart, 0.0) << where << ": not the frame drawn at this size from the start";
            settled = d.renderer().art().rastersMade();
            break;
        case Shows::ExactNoneMade:
            EXPECT_EQ(d.renderer().art().rastersMade(), settled) << where << ": a raster made again";
            EXPECT_EQ(apart, 0.0) << where << ": not the frame drawn at this size from the start";
            break;
        }
        last = std::move(frame);
    }
}

// 200 ms of still size are 4.8 ticks of the driver: exact after the fifth.
const std::vector<std::string> kSummary = {"tick 42", "click s", "tick 2"};

std::vector<Step> dragged() {
    std::vector<Step> steps;
    for (int i = 1; i <= 12; ++i) {
        steps.push_back(line("resize " + std::to_string(1024 + 37 * i) + " " + std::to_string(768 + 19 * i)));
        steps.push_back(draw(Shows::Held));
    }
    steps.push_back(line("tick 5"));
    steps.push_back(draw(Shows::Exact));
    return steps;
}

INSTANTIATE_TEST_SUITE_P(
    Resize, Resizing,
    ::testing::Values(
        ResizeCase{"ExactOnlyAfterTheSizeIsStill",
                   kSummary,
                   {line("resize 1280 900"), draw(Shows::Held), line("tick 4"), draw(Shows::Held), line("tick 1"),
                    draw(Shows::Exact), line("tick 3"), draw(Shows::ExactNoneMade)}},
        ResizeCase{"ASizeChangeDuringTheWaitStartsItAgain",
                   kSummary,
                   {line("resize 1280 900"), line("tick 4"), line("resize 1360 1000"), line("tick 4"),
                    draw(Shows::Held), line("tick 1"), draw(Shows::Exact)}},
        ResizeCase{"BackToTheFirstSizeNeedsNoNewRaster",
                   kSummary,
                   {line("resize 1600 1000"), draw(Shows::Held), line("resize 700 500"), draw(Shows::Held),
                    line("resize 1024 768"), line("tick 5"), draw(Shows::ExactNoneMade)}},
        ResizeCase{"ADragThroughManySizesMakesNoRaster", kSummary, dragged()},
        ResizeCase{"ShrinkingToATinyWindow",
                   kSummary,
                   {line("resize 300 200"), draw(Shows::Held), line("tick 5"), draw(Shows::Exact)}},
        ResizeCase{"TheTitlePlaysOnWhileResizing",
                   {"tick 8"},
                   {line("resize 1400 900"), draw(Shows::HeldMoving), line("tick 1"), draw(Shows::HeldMoving),
                    line("tick 1"), draw(Shows::HeldMoving), line("tick 3"), draw(Shows::Exact)}}),
    byName);

// The frame's pixels are taken once and kept while a resize passes through
// smaller sizes: memory is not allocated again for every size.
TEST(ResizeFramePixels, GrowOnlyAndGivenBack) {
    FramePixels pixels;
    ASSERT_NE(pixels.at(800, 600), nullptr);
    std::size_t first = pixels.capacity();
    EXPECT_GE(first, std::size_t(800) * 600 * 4);
    const unsigned char* data = cairo_image_surface_get_data(pixels.surface());
    for (auto [w, h] : std::vector<std::pair<int, int>>{{640, 480}, {799, 600}, {300, 1500}, {800, 600}}) {
        cairo_surface_t* s = pixels.at(w, h);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(cairo_image_surface_get_width(s), w);
        EXPECT_EQ(cairo_image_surface_get_height(s), h);
        EXPECT_EQ(cairo_image_surface_get_data(s), data) << w << " x " << h << " fits the block held";
        EXPECT_EQ(pixels.capacity(), first);
    }
    ASSERT_NE(pixels.at(1600, 1200), nullptr);
    EXPECT_GE(pixels.capacity(), std::size_t(1600) * 1200 * 4);
    pixels.release();
    EXPECT_EQ(pixels.capacity(), 0u);
    EXPECT_EQ(pixels.surface(), nullptr);
}

}  // namespace
}  // namespace lesson::testing
