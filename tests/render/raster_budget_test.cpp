// The raster budget follows the stage's pixel count: at the stage's own size,
// at 1920 x 1080 and at 3840 x 2160 a tour of the summary keeps its rasters
// within the budget and keeps the backdrop every page stands on: made once,
// never pushed out by a page's pictures, nor by the contents screen's on the
// way to a page and back.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/lesson_session.h"
#include "support/named_cases.h"

namespace lesson {
namespace {

struct TargetSize {
    const char* name;
    int width, height;
    int pagesReady;  // of the 35 page changes, how many draw only what was made ready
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
    EXPECT_GE(double(art.budget()), 1.5 * stageBytes * 0.99) << "a page's pictures and the next page's";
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

// While a summary page is read, the time between ticks makes the next page's
// pictures, giving up for them only rasters the target does not show: the
// press on Next then draws its page without making a raster (at 3840 x 2160
// too: the backdrop is kept packed, so the shown page's and the next page's
// pictures fit the budget beside it, once the pictures of pages left behind,
// lasting ones too, are given up), and nothing shown was given up for it.
TEST_P(RasterBudget, TheNextPageIsMadeReadyWhileAPageIsRead) {
    const TargetSize& t = GetParam();
    std::ostringstream out;
    Driver driver(testing::realLesson(), embeddedAssets(), out, t.width, t.height);
    Renderer& renderer = driver.renderer();
    ArtCache& art = renderer.art();
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, t.width, t.height);
    cairo_t* cr = cairo_create(target);
    for (const char* line : {"tick 42", "click s", "tick 2"}) ASSERT_FALSE(driver.run(line).isError()) << line;
    renderer.drawChanges(cr, driver.stage(), t.width, t.height);
    int ready = 0;
    for (int page = 1; page < 36; ++page) {
        std::vector<const PaintItem*> held;
        std::vector<PaintItem> shown = renderer.paintList(driver.stage(), t.width, t.height);
        for (const PaintItem& item : shown)
            if (item.element && item.element->kind == ElementKind::Art && art.holds(item.element->asset, item.device))
                held.push_back(&item);
        renderer.prepareAhead(driver.stage(), t.width, t.height, [] { return true; });
        for (const PaintItem* item : held)
            EXPECT_TRUE(art.holds(item->element->asset, item->device))
                << "making page " << page + 1 << " ready gave up " << item->element->asset;
        ASSERT_FALSE(driver.run("press summary/N").isError());
        std::size_t made = art.rastersMade();
        renderer.drawChanges(cr, driver.stage(), t.width, t.height);
        if (art.rastersMade() == made) ++ready;
        ASSERT_FALSE(driver.run("release summary/N").isError());
        ASSERT_FALSE(driver.run("tick 1").isError());
        renderer.drawChanges(cr, driver.stage(), t.width, t.height);
    }
    EXPECT_GE(ready, t.pagesReady) << "of 35 page changes, drawn without making a raster";
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}

INSTANTIATE_TEST_SUITE_P(ThreeStageSizes, RasterBudget,
                         ::testing::Values(TargetSize{"StageSize", 1024, 768, 35},
                                           TargetSize{"FullHd", 1920, 1080, 35},
                                           TargetSize{"FourK", 3840, 2160, 35}),
                         testing::byName);

}  // namespace
}  // namespace lesson
