// Drawing only what changed: a target repainted frame after frame through
// drawChanges (with rasters made ahead between frames) holds the same pixels
// as a whole redraw by a fresh renderer; the artwork cache keeps to its budget
// in bytes; screenshots read back as the pixels drawn.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/lesson_session.h"
#include "support/named_cases.h"
#include "render/png.h"
#include "text/typefaces.h"

#include <filesystem>

namespace lesson {
namespace {

using testing::Session;
using testing::succeeded;

struct Surface {
    Surface(int w, int h) : s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)), cr(cairo_create(s)) {}
    ~Surface() {
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }
    cairo_surface_t* s;
    cairo_t* cr;
};

// The first row whose pixels differ, or -1.
int firstDifferentRow(cairo_surface_t* a, cairo_surface_t* b) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    int h = cairo_image_surface_get_height(a), w = cairo_image_surface_get_width(a);
    for (int y = 0; y < h; ++y) {
        auto* ra = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
        auto* rb = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < w; ++x)
            if ((ra[x] & 0xFFFFFF) != (rb[x] & 0xFFFFFF)) return y;
    }
    return -1;
}

struct Walk {
    const char* name;
    int width, height;
    std::vector<std::string> steps;  // script lines run before each compared frame
    friend void PrintTo(const Walk& w, std::ostream* os) { *os << w.name; }
};

class ChangedAreasDrawTheWholePicture : public ::testing::TestWithParam<Walk> {};

TEST_P(ChangedAreasDrawTheWholePicture, FrameAfterFrame) {
    const Walk& walk = GetParam();
    Session s;
    Surface kept(walk.width, walk.height), whole(walk.width, walk.height);
    Renderer fresh(embeddedAssets());
    long painted = 0, frames = 0;
    for (const std::string& step : walk.steps) {
        // As the window does between ticks: rasters made ahead must be the ones drawing would make.
        s.driver().renderer().prepareAhead(s.stage(), walk.width, walk.height, [] { return true; });
        s.run(step);
        for (const PixelRect& r : s.driver().renderer().drawChanges(kept.cr, s.stage(), walk.width, walk.height))
            painted += r.area();
        fresh.draw(whole.cr, s.stage(), walk.width, walk.height);
        ++frames;
        ASSERT_EQ(firstDifferentRow(kept.s, whole.s), -1) << "after \"" << step << "\" (frame " << frames << ")";
    }
    EXPECT_LT(painted, frames * long(walk.width) * walk.height) << "some frames were drawn in part";
}

std::vector<std::string> repeat(const std::string& line, int n) { return std::vector<std::string>(n, line); }

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, ChangedAreasDrawTheWholePicture,
    ::testing::Values(
        Walk{"TitleThenSubjectCycling", 1024, 768, repeat("tick 1", 120)},
        Walk{"TitleAtAWideWindow", 1366, 700, repeat("tick 1", 60)},
        Walk{"ExercisesFeedbackAndPaging", 1024, 768,
             concat({{"tick 41", "click sce2"}, repeat("tick 1", 8), {"click Options/MQ_True"}, repeat("tick 1", 24),
                     {"press N", "release N"}, repeat("tick 1", 8), {"click Options/MQ_A"}, repeat("tick 1", 24),
                     {"move 830 727", "down 830 727", "up 830 727", "move 10 10", "click MainB"},
                     repeat("tick 1", 12)})},
        // The focus ring appears, moves, follows a page change and goes.
        Walk{"FocusRingByKeys", 1024, 768,
             concat({{"tick 41", "key Tab", "key Tab", "key shift+Tab", "key Return"}, repeat("tick 1", 4),
                     repeat("key Tab", 7), {"key PageDown"}, repeat("tick 1", 4), {"key 2", "tick 3", "move 10 10",
                     "down 10 10", "up 10 10"}})},
        Walk{"SummaryPagesOneByOne", 800, 600,
             concat({{"tick 41", "click s", "tick 2"}, repeat("press summary/N", 36), {"tick 2", "press summary/P", "tick 2",
                      "click summary/MainB", "tick 3"}})}),
    testing::byName);

TEST(ArtCacheBudget, RastersKeptStayWithinTheBudgetInBytes) {
    Session s;
    ArtCache& art = s.driver().renderer().art();
    const std::size_t budget = 6u << 20;
    art.setBudget(budget);
    // Every size draws the menu backdrop (3 MB at 1024 x 768) and the title
    // pieces anew: far more than the budget in all.
    for (int w : {1024, 900, 800, 700, 1100, 640}) {
        Surface target(w, w * 3 / 4);
        s.driver().renderer().draw(target.cr, s.stage(), w, w * 3 / 4);
        EXPECT_LE(art.rasterBytes(), budget) << "at width " << w;
        s.run("tick 5");
    }
    EXPECT_GT(art.droppedBytes(), 0u);
    art.dropRasters();
    EXPECT_EQ(art.rasterBytes(), 0u);
    EXPECT_EQ(art.rasterCount(), 0u);
}

// The title's moving pictures are painted from poses made a frame or two
// ahead; once the motion is over none of them is kept.
TEST(ArtCacheBudget, PosesLastOnlyWhileTheTitleMoves) {
    Session s;
    Renderer& renderer = s.driver().renderer();
    Surface target(1920, 1440);
    std::size_t most = 0;
    for (int tick = 0; tick < 48; ++tick) {
        renderer.prepareAhead(s.stage(), 1920, 1440, [] { return true; });
        s.run("tick 1");
        renderer.drawChanges(target.cr, s.stage(), 1920, 1440);
        most = std::max(most, renderer.art().poseBytes());
    }
    EXPECT_GT(most, 0u) << "the title's rays, leaf and sun move through poses";
    EXPECT_LE(most, std::size_t(4) << 20) << "a frame's poses at most";
    EXPECT_EQ(renderer.art().poseBytes(), 0u) << "the title holds its last frame: no pose is needed";
}

// What the window makes ready between ticks is all a title frame draws from:
// pictures that arrive transparent or from outside the stage, and the pose a
// picture holds at the end, are rasterised ahead too.
TEST(ArtCacheBudget, TitleFramesDrawOnlyWhatWasMadeAhead) {
    Session s;
    Renderer& renderer = s.driver().renderer();
    Surface target(1024, 768);
    renderer.drawChanges(target.cr, s.stage(), 1024, 768);
    for (int tick = 1; tick <= 44; ++tick) {
        renderer.prepareAhead(s.stage(), 1024, 768, [] { return true; });
        s.run("tick 1");
        std::size_t rasters = renderer.art().rasterCount();
        renderer.drawChanges(target.cr, s.stage(), 1024, 768);
        EXPECT_EQ(renderer.art().rasterCount(), rasters) << "a raster was made while drawing tick " << tick;
    }
}

// With more on screen than the budget holds (a very large window), making
// ready ahead must not push out what the next frame draws again: it makes
// only what fits.
TEST(ArtCacheBudget, MakingReadyAheadNeverPushesOutARaster) {
    Session s;
    Renderer& renderer = s.driver().renderer();
    renderer.art().setBudget(7u << 19);  // the menu backdrop (3 MB) and a little more
    Surface target(1024, 768);
    for (int tick = 0; tick < 30; ++tick) {
        s.run("tick 1");
        renderer.drawChanges(target.cr, s.stage(), 1024, 768);
        std::size_t dropped = renderer.art().droppedBytes();
        renderer.prepareAhead(s.stage(), 1024, 768, [] { return true; });
        EXPECT_EQ(renderer.art().droppedBytes(), dropped) << "after tick " << tick;
        EXPECT_LE(renderer.art().rasterBytes(), std::size_t(7) << 19);
    }
}

TEST(ArtCacheBudget, ARasterLargerThanTheBudgetIsStillDrawn) {
    Session s;
    s.driver().renderer().art().setBudget(1);
    Surface small(1024, 768), reference(1024, 768);
    s.driver().renderer().draw(small.cr, s.stage(), 1024, 768);
    Renderer fresh(embeddedAssets());
    fresh.draw(reference.cr, s.stage(), 1024, 768);
    EXPECT_EQ(firstDifferentRow(small.s, reference.s), -1);
    EXPECT_EQ(s.driver().renderer().art().rasterCount(), 1u) << "only the raster just drawn is kept";
}

struct PngCase {
    const char* name;
    int width, height;
    friend void PrintTo(const PngCase& c, std::ostream* os) { *os << c.name; }
};

class ScreenshotPng : public ::testing::TestWithParam<PngCase> {};

TEST_P(ScreenshotPng, ReadsBackAsThePixelsDrawn) {
    const PngCase& c = GetParam();
    Session s;
    s.run({"tick 41", "click sce2", "tick 8"});
    Surface drawn(c.width, c.height);
    s.driver().renderer().draw(drawn.cr, s.stage(), c.width, c.height);
    // a name of this process's own: suites run at once on one machine must not share the file
    std::string file = (std::filesystem::temp_directory_path() /
                        ("lesson-png-" + std::to_string(getpid()) + "-" + std::string(c.name) + ".png"))
                           .string();
    ASSERT_TRUE(writePng(drawn.s, file));
    cairo_surface_t* back = cairo_image_surface_create_from_png(file.c_str());
    std::filesystem::remove(file);
    ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(back), c.width);
    ASSERT_EQ(cairo_image_surface_get_height(back), c.height);
    EXPECT_EQ(firstDifferentRow(drawn.s, back), -1);
    cairo_surface_destroy(back);
}

INSTANTIATE_TEST_SUITE_P(Renderer, ScreenshotPng,
                         ::testing::Values(PngCase{"Stage", 1024, 768}, PngCase{"OnePixel", 1, 1},
                                           PngCase{"OddWidth", 333, 250}, PngCase{"Tall", 240, 900},
                                           // deflated into many chunks
                                           PngCase{"Large", 2560, 1920}),
                         testing::byName);

TEST(ScreenshotPng, ASurfaceWithAlphaOrAnUnwritableFileIsRefused) {
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    EXPECT_FALSE(writePng(argb, (std::filesystem::temp_directory_path() / "lesson-png-argb.png").string()));
    cairo_surface_destroy(argb);
    Surface rgb(4, 4);
    EXPECT_FALSE(writePng(rgb.s, "/no/such/dir/a.png"));
}

// A face opens when a screen first draws with it: the main menu and the
// exercises draw nothing in FreeSerif regular, the summary's prose does.
TEST(ScreenTypefaces, AFaceOpensWhenAScreenFirstDrawsWithIt) {
    // Loaded as the program loads it, without the build's checks (which read every face).
    auto loaded = loadLesson(embeddedAssets(), lessonBehaviours(), ContentChecks::Records);
    ASSERT_FALSE(loaded.isError());
    std::unique_ptr<Lesson> lesson = loaded.release();
    std::ostringstream out;
    Driver driver(*lesson, embeddedAssets(), out);
    for (const char* line : {"tick 41", "draw", "click sce2", "tick 8", "click Options/MQ_True", "tick 20", "draw",
                             "click MainB", "tick 41"})
        ASSERT_TRUE(succeeded(driver.run(line))) << line;
    EXPECT_TRUE(lesson->typefaces->byId("Font_5")->isOpen());
    EXPECT_FALSE(lesson->typefaces->byId("Font2_9")->isOpen()) << "neither the menu nor the exercises draw with it";
    for (const char* line : {"click s", "tick 2", "draw"}) ASSERT_TRUE(succeeded(driver.run(line))) << line;
    EXPECT_TRUE(lesson->typefaces->byId("Font2_9")->isOpen()) << "the summary's prose draws with it";
}

}  // namespace
}  // namespace lesson
