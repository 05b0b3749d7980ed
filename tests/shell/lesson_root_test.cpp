// The lesson root, its scenes and the main menu, driven as a learner would.
#include <gtest/gtest.h>

#include "support/lesson_session.h"
#include "support/named_cases.h"

namespace lesson::testing {
namespace {

TEST(LessonRoot, StartsOnMainFrameOnePlayingAndHoldsFrame42After41Ticks) {
    Session s;
    EXPECT_EQ(s.scene(), "main");
    EXPECT_EQ(s.frame(), 1);
    EXPECT_TRUE(s.state()["playing"]);
    s.run("tick 40");
    EXPECT_EQ(s.frame(), 41);
    EXPECT_TRUE(s.state()["playing"]);
    s.run("tick 1");
    EXPECT_EQ(s.frame(), 42);
    EXPECT_FALSE(s.state()["playing"]);
    s.run("tick 200");
    EXPECT_EQ(s.scene(), "main");
    EXPECT_EQ(s.frame(), 42);
}

struct SwitchCase {
    const char* name;
    int ticks;
    const char* button;
    const char* scene;
    friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class MenuSwitch : public ::testing::TestWithParam<SwitchCase> {};

// A switch from any frame of the title animation acts at once, on the click.
TEST_P(MenuSwitch, ActsAtOnceOnAnyTitleFrame) {
    const SwitchCase& c = GetParam();
    Session s;
    s.run({"tick " + std::to_string(c.ticks), std::string("click ") + c.button});
    EXPECT_EQ(s.scene(), c.scene);
    EXPECT_EQ(s.frame(), 1);
    EXPECT_FALSE(s.state()["playing"]) << "the scene's first-frame action holds the root";
}

INSTANTIATE_TEST_SUITE_P(LessonRoot, MenuSwitch,
                         ::testing::Values(SwitchCase{"SummaryOnFrame1", 0, "s", "summary"},
                                           SwitchCase{"SummaryOnFrame11", 10, "s", "summary"},
                                           SwitchCase{"SummaryOnFrame42", 41, "s", "summary"},
                                           SwitchCase{"ExercisesOnFrame1", 0, "sce2", "q1"},
                                           SwitchCase{"ExercisesOnFrame21", 20, "sce2", "q1"},
                                           SwitchCase{"ExercisesAfterTheTitleHeld", 60, "sce2", "q1"}),
                         byName);

struct ReturnCase {
    const char* name;
    const char* enter;
    const char* back;
    friend void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.name; }
};

class ReturnToMain : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(ReturnToMain, ReplaysTheTitleAndTheButtonsRespondAgain) {
    const ReturnCase& c = GetParam();
    Session s;
    s.run({"tick 50", c.enter, "tick 3", std::string("click ") + c.back});
    EXPECT_EQ(s.scene(), "main");
    EXPECT_EQ(s.frame(), 1);
    EXPECT_TRUE(s.state()["playing"]);
    EXPECT_EQ(s.clip("subject")["frame"], 1) << "the subject title starts again at its frame 1";
    s.run("tick 41");
    EXPECT_EQ(s.frame(), 42);
    EXPECT_EQ(s.control("s")["click"], 1) << "each main-menu handler attached once";
    s.run("click sce2");
    EXPECT_EQ(s.scene(), "q1");
}

INSTANTIATE_TEST_SUITE_P(LessonRoot, ReturnToMain,
                         ::testing::Values(ReturnCase{"FromTheExercises", "click sce2", "MainB"},
                                           ReturnCase{"FromTheSummary", "click s", "summary/MainB"}),
                         byName);

TEST(LessonRoot, ClickNeedsPressAndReleaseOverTheSameButton) {
    Session s;
    s.run("tick 42");
    nlohmann::json st = s.state();
    // Pressed on the button, released outside: nothing.
    s.run({"press s", "up 5 5"});
    EXPECT_EQ(s.scene(), "main");
    // Pressed outside, released over the button: nothing either.
    s.run({"down 5 5", "release sce2"});
    EXPECT_EQ(s.scene(), "main");
    // Pressed on one button, released on the other: nothing.
    s.run({"press s", "release sce2"});
    EXPECT_EQ(s.scene(), "main");
    s.run({"press sce2", "release sce2"});
    EXPECT_EQ(s.scene(), "q1");
}

struct ExitCase {
    const char* name;
    const char* setup;
    const char* exit;
    friend void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }
};

class ExitButton : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitButton, QuitsOnThePress) {
    Session s;
    s.run({GetParam().setup, std::string("press ") + GetParam().exit});
    EXPECT_TRUE(s.state()["quit"]) << "quit at the press, before any release";
}

INSTANTIATE_TEST_SUITE_P(LessonRoot, ExitButton,
                         ::testing::Values(ExitCase{"OnTheMainMenu", "tick 5", "ExitB"},
                                           ExitCase{"OnTheExercises", "click sce2", "ExitB"},
                                           ExitCase{"OnTheSummary", "click s", "summary/ExitB"}),
                         byName);

TEST(LessonRoot, AttachingTwiceKeepsOneHandlerPerEvent) {
    Session s;
    // Enter the exercises three times and page back to page 1 each time.
    for (int i = 0; i < 3; ++i) s.run({"click sce2", "tick 2", "press N", "tick 1", "press P", "tick 1", "click MainB"});
    s.run({"click sce2", "tick 1"});
    for (const char* name : {"N", "P", "ExitB"}) EXPECT_EQ(s.control(name)["press"], 1) << name;
    EXPECT_EQ(s.control("MainB")["click"], 1);
    EXPECT_EQ(s.state()["tick_handlers"], 1) << "one per-tick check, however often q1 was entered";
}

TEST(LessonRoot, ChildrenLiveExactlyWhileTheirFramesAreShown) {
    Session s;
    EXPECT_FALSE(s.control("s").is_null());
    EXPECT_FALSE(s.clip("subject").is_null());
    s.run("click sce2");
    // The main menu's controls and clips are gone with their frames; q1's exist.
    EXPECT_TRUE(s.control("s").is_null());
    EXPECT_TRUE(s.clip("subject").is_null());
    for (const char* name : {"N", "P", "MainB", "ExitB"}) EXPECT_FALSE(s.control(name).is_null()) << name;
    EXPECT_FALSE(s.clip("Options").is_null());
    // A name whose control is not on the current frame names nothing.
    EXPECT_TRUE(s.driver().run("click s").isError());
}

// The exercises' per-tick check stays attached to the root but acts only in q1:
// on frames 1 and 28 of main, after a visit, nothing is dimmed.
TEST(LessonRoot, ExercisesTickCheckIsSilentOutsideItsScene) {
    Session s;
    s.run({"click sce2", "tick 3", "click MainB"});
    for (int frame : {1, 28, 42}) {
        while (s.frame() < frame) s.run("tick 1");
        nlohmann::json controls = s.state()["controls"];
        for (auto& [path, c] : controls.items()) EXPECT_EQ(c["opacity"], 1) << path << " on frame " << frame;
    }
    EXPECT_EQ(s.state()["tick_handlers"], 1);
    s.run("click s");
    s.run("tick 30");
    nlohmann::json controls = s.state()["controls"];
    // The summary's own pager dims its Previous on page 1, and the one-page viewer
    // there its two arrows; nothing else is dimmed.
    for (auto& [path, c] : controls.items()) {
        bool dimmedByItsPager = path == "summary/P" || path == "summary/V/P_Pic" || path == "summary/V/N_Pic";
        EXPECT_EQ(c["opacity"], dimmedByItsPager ? 0.5 : 1.0) << path << " in the summary";
    }
}

TEST(LessonRoot, SubjectTitleCyclesItsFramesWhileTheMenuHolds) {
    Session s;
    s.run("tick 42");
    EXPECT_FALSE(s.state()["playing"]);
    int before = s.clip("subject")["frame"];
    s.run("tick 75");
    EXPECT_EQ(s.clip("subject")["frame"], before) << "75 ticks are one whole cycle";
    EXPECT_TRUE(s.clip("subject")["playing"]);
}

}  // namespace
}  // namespace lesson::testing
