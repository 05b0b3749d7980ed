// The raster budget follows the stage's pixel count: at the stage's own size,
// at 1920 x 1080 and at 3840 x 2160 a tour of the summary keeps its rasters
// within the budget and keeps the backdrop every page stands on: made once,
// never pushed out by a page's pictures, nor by the contents screen's on the
// way to a page and back.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/lesson_session.h"
#include "support/named_cases.h"

namespace lesson {
namespace {

struct TargetSize {
    const char* name;
    int width, height;
    friend void PrintTo(const TargetSize& t, std::ostream* os) { *os << t.name; }
};

class RasterBudget : public ::testing::TestWithParam<TargetSize> {};

TEST_P(RasterBudget, SummaryTourKeepsTheBackdropWithinTheBudget) {
    const TargetSize& t = GetParam();
    std::ostringstream out;
    Driver driver(testing::realLesson(), embeddedAssets(), out, t.width, t.height);
    ArtCache& art = driver.renderer().art();
    // A raster of the whole stage at this size, as the backdrop's is.
    cairo_matrix_t device = stageToTarget(t.width, t.height);
    double stageBytes = 1024 * device.xx * 768 * device.yy * 4;
    EXPECT_GE(double(art.budget()), 2 * stageBytes * 0.99) << "a backdrop and a page's pictures over it";
    EXPECT_GE(art.budget(), ArtCache::kDefaultBudget);
    EXPECT_LE(art.budget(), ArtCache::kLargestBudget);

    for (const char* line : {"tick 42", "click s", "tick 2"}) ASSERT_FALSE(driver.run(line).isError()) << line;
    const std::string backdrop = "summary/art/summary-back.svg";
    for (int page = 1; page <= 36; ++page) {
        ASSERT_FALSE(driver.run("draw").isError());
        EXPECT_LE(art.rasterBytes(), art.budget()) << "page " << page;
        EXPECT_TRUE(art.holds(backdrop, device)) << "page " << page;
        if (page > 1) {  // drawn again over a new page
            EXPECT_TRUE(art.holdsLasting(backdrop, device)) << "page " << page;
        }
        // A learner's click, the pointer then taken off the button.
        ASSERT_FALSE(driver.run("click summary/N").isError());
        ASSERT_FALSE(driver.run("move 1 1").isError());
        ASSERT_FALSE(driver.run("tick 2").isError());
    }
}

TEST_P(RasterBudget, TripsThroughTheContentsRemakeNoRaster) {
    const TargetSize& t = GetParam();
    std::ostringstream out;
    Driver driver(testing::realLesson(), embeddedAssets(), out, t.width, t.height);
    ArtCache& art = driver.renderer().art();
    auto step = [&](const std::string& line) {
        ASSERT_FALSE(driver.run(line).isError()) << line;
        ASSERT_FALSE(driver.run("tick 1").isError());
        ASSERT_FALSE(driver.run("draw").isError()) << "after " << line;
        EXPECT_LE(art.rasterBytes(), art.budget()) << "after " << line;
    };
    for (const char* line : {"tick 42", "click s", "tick 2", "draw"}) ASSERT_FALSE(driver.run(line).isError()) << line;
    // Twice to page 17 and back to the contents: the second round finds every raster kept.
    for (int round = 0; round < 2; ++round) {
        step("click summary/Contents");
        step("click contents/e17");
    }
    step("click summary/Contents");
    EXPECT_EQ(art.rastersRemade(), 0u) << "a raster was given up and made again";
    EXPECT_TRUE(art.holds("summary/art/summary-back.svg", stageToTarget(t.width, t.height)));
}

INSTANTIATE_TEST_SUITE_P(ThreeStageSizes, RasterBudget,
                         ::testing::Values(TargetSize{"StageSize", 1024, 768}, TargetSize{"FullHd", 1920, 1080},
                                           TargetSize{"FourK", 3840, 2160}),
                         testing::byName);

}  // namespace
}  // namespace lesson
