// The texts of the shell's screens as the learner sees them: which blocks stand
// on which frames and faces, and in which colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "support/lesson_session.h"
#include "support/named_cases.h"

namespace lesson::testing {
namespace {

bool shows(Session& s, const std::string& block) {
    nlohmann::json blocks = s.state()["blocks"];
    return std::find(blocks.begin(), blocks.end(), block) != blocks.end();
}

// The subject title's word stands on every frame of its cycle; of its two glows,
// one on every frame but the last, the other on the last alone.
TEST(MenuTexts, SubjectTitleShowsTwoOfItsThreeBlocksOnEveryFrame) {
    Session s;
    const std::vector<std::string> blocks = sceneBlocks(s.stage().find("subject")->cls().name);
    ASSERT_EQ(blocks.size(), 3u);
    for (int tick = 0; tick < 160; ++tick) {
        int frame = s.clip("subject")["frame"];
        EXPECT_TRUE(shows(s, blocks[0])) << "frame " << frame;
        EXPECT_EQ(shows(s, blocks[1]), frame <= 74) << "frame " << frame;
        EXPECT_EQ(shows(s, blocks[2]), frame == 75) << "frame " << frame;
        s.run("tick 1");
    }
}

// The subject title reads as one clean word on every frame of its cycle: the
// blocks it shows stand exactly on one another (no ghost beside the word), and
// how strongly the word is inked changes smoothly, also from frame 75 back to
// frame 1 (no flash), never fading below a well legible strength.
TEST(MenuTexts, SubjectTitleIsOneCleanWordOnEveryFrame) {
    Session s;
    s.run("tick 20");  // past the title's entry, where the whole clip fades in
    Clip* title = s.stage().find("subject")->asClip();
    ASSERT_NE(title, nullptr);
    std::map<int, double> ink;  // frame -> the word's combined opacity
    for (int tick = 0; tick < 75; ++tick, s.run("tick 1")) {
        const int frame = title->frame();
        double clear = 1;  // share of the backdrop that shows through the stacked blocks
        std::optional<Placement> first;
        for (const Element& e : title->cls().timeline) {
            if (e.kind != ElementKind::Block || !e.shownOn(frame)) continue;
            Placement p = title->placementOf(e);
            if (!first) first = p;
            EXPECT_EQ(p.x, first->x) << e.name << " on frame " << frame;
            EXPECT_EQ(p.y, first->y) << e.name << " on frame " << frame;
            EXPECT_EQ(p.sx, 1) << e.name << " on frame " << frame;
            EXPECT_EQ(p.sy, 1) << e.name << " on frame " << frame;
            EXPECT_EQ(p.rotation, 0) << e.name << " on frame " << frame;
            clear *= 1 - p.opacity;
        }
        ink[frame] = 1 - clear;
    }
    ASSERT_EQ(ink.size(), 75u);
    for (int f = 1; f <= 75; ++f) {
        const int previous = f == 1 ? 75 : f - 1;
        EXPECT_LE(std::abs(ink[f] - ink[previous]), 0.05) << "from frame " << previous << " to frame " << f;
        EXPECT_GE(ink[f], 0.6) << "frame " << f;
    }
}

// The title names the chapter once: the one-line chapter caption of the opening gives
// way to the chapter banner as the banner arrives, so the two are never both plainly
// seen, and the held menu shows the banner alone.
TEST(MenuTexts, TheChapterIsNamedOnceOnEveryFrameOfTheTitle) {
    Session s;
    Clip& root = s.stage().root();
    const Element* line = nullptr;
    for (const Element& e : root.cls().timeline)
        if (e.kind == ElementKind::Block && e.name == "__id4_") line = &e;
    ASSERT_NE(line, nullptr);
    double lineSeen = 0, bannerSeen = 0;
    for (int frame = 1; frame <= 42; ++frame) {
        ASSERT_EQ(root.sceneFrame(), frame);
        const DisplayObject* banner = s.stage().find("chapter");
        ASSERT_NE(banner, nullptr) << "frame " << frame;
        const double l = root.placementOf(*line).opacity, b = banner->placementNow().opacity;
        EXPECT_LE(std::min(l, b), 0.5) << "frame " << frame << ": caption " << l << ", banner " << b;
        lineSeen = std::max(lineSeen, l);
        bannerSeen = std::max(bannerSeen, b);
        if (frame == 42) {
            EXPECT_EQ(l, 0) << "the held menu";
            EXPECT_EQ(b, 1) << "the held menu";
        }
        s.run("tick 1");
    }
    EXPECT_EQ(lineSeen, 1) << "the caption is read during the opening";
    EXPECT_EQ(bannerSeen, 1);
}

struct LabelCase {
    const char* name;
    std::string button;
    const char* colours[3];
    friend void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }
};

class ButtonLabels : public ::testing::TestWithParam<LabelCase> {};

// Each face shows its own label block; only the main-menu buttons change colour.
TEST_P(ButtonLabels, FollowTheFaceAndMenuLabelsChangeColour) {
    const LabelCase& c = GetParam();
    Session s;
    s.run("tick 42");
    double x, y;
    ASSERT_TRUE(Driver::controlCentre(*s.stage().find(c.button), x, y));
    const std::string cls = s.stage().find(c.button)->cls().name;
    // A press on Exit quits at once, so its down face is not looked at here.
    int faces = c.button == "ExitB" ? 2 : 3;
    for (int face = 0; face < faces; ++face) {
        if (face == 0) s.stage().pointerMove(1000, 10);  // up: the pointer is away
        if (face == 1) s.stage().pointerMove(x, y);      // over: the pointer is on it
        if (face == 2) s.stage().pointerDown(x, y);      // down: pressed on it
        EXPECT_EQ(s.control(c.button)["face"], std::vector<std::string>({"up", "over", "down"})[face]);
        const std::string label = faceBlock(cls, static_cast<Face>(face));
        EXPECT_TRUE(shows(s, label)) << c.button << " face " << face;
        nlohmann::json layout = s.print("layout " + c.button + "/" + label);
        EXPECT_EQ(layout["lines"][0]["runs"][0]["color"], c.colours[face]) << c.button << " face " << face;
    }
}

INSTANTIATE_TEST_SUITE_P(
    MenuTexts, ButtonLabels,
    ::testing::Values(LabelCase{"Summary", "s", {"#ff0000", "#990000", "#0000ff"}},
                      LabelCase{"Exercises", "sce2", {"#ff0000", "#990000", "#0000ff"}},
                      LabelCase{"Exit", "ExitB", {"#000099", "#000099", "#000099"}}),
    byName);

TEST(MenuTexts, ExerciseScreenTextsStandOnEveryPageAndNowhereElse) {
    Session s;
    const std::vector<std::string> menu = sceneBlocks("LessonRoot", "main"), exercises = sceneBlocks("LessonRoot", "q1"),
                                   summary = sceneBlocks("LessonRoot", "summary");
    ASSERT_EQ(menu.size(), 5u);
    ASSERT_EQ(exercises.size(), 3u);  // the instruction line and the two imprint lines
    ASSERT_EQ(summary.size(), 2u);
    for (const std::string& b : menu) EXPECT_TRUE(shows(s, b)) << b;
    for (const auto* screen : {&exercises, &summary})
        for (const std::string& b : *screen) EXPECT_FALSE(shows(s, b)) << b;
    s.run("click sce2");
    for (int page = 1; page <= 28; ++page) {
        for (const std::string& b : exercises) EXPECT_TRUE(shows(s, b)) << b << " on page " << page;
        for (const std::string& b : menu) EXPECT_FALSE(shows(s, b)) << b << " on page " << page;
        s.run({"tick 1", "press N"});
    }
    s.run({"click MainB", "click s"});
    for (const std::string& b : summary) EXPECT_TRUE(shows(s, b)) << b;
    for (const std::string& b : exercises) EXPECT_FALSE(shows(s, b)) << b;
}

// The instruction line stays on one line, its colon at the left end.
TEST(MenuTexts, InstructionLineIsOneLineWithTheColonAtItsLeftEnd) {
    Session s;
    s.run("click sce2");
    nlohmann::json layout = s.print("layout " + instructionLine());
    ASSERT_EQ(layout["lines"].size(), 1u);
    std::string text = layout["lines"][0]["text"];
    EXPECT_EQ(text.front(), ':');
    EXPECT_LE(layout["lines"][0]["right"].get<double>(), layout["box"][0].get<double>());
}

}  // namespace
}  // namespace lesson::testing
