// Pointer dispatch and per-tick handlers of the stage, on every screen alike:
// which face a button shows, which button a point hits, what an inactive
// control does with the pointer, and when a per-tick handler acts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/named_cases.h"
#include "support/lesson_session.h"
#include "support/named_cases.h"

namespace lesson::testing {
namespace {

// The exercises opened and paged to page 28, pressing Next each time with the
// pointer kept down on it; page 28 is reached with Next still held.
std::vector<std::string> toLastPageHoldingNext() {
    std::vector<std::string> s = {"click sce2"};
    for (int i = 0; i < 27; ++i) s.insert(s.end(), {"tick 1", "press N"});
    return s;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct FaceCase {
    const char* name;
    std::vector<std::string> script;
    const char* control;
    const char* face;
    friend void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }
};

class ButtonFace : public ::testing::TestWithParam<FaceCase> {};

TEST_P(ButtonFace, FollowsThePointerAndTheControlsState) {
    Session s;
    for (const std::string& line : GetParam().script) s.run(line);
    EXPECT_EQ(s.control(GetParam().control)["face"], GetParam().face);
}

const std::vector<std::string> kPreviousHeldOnPageOne = {"click sce2", "press P", "tick 1"};

INSTANTIATE_TEST_SUITE_P(
    Pointer, ButtonFace,
    ::testing::Values(
        FaceCase{"ActiveButtonUnderThePointerShowsOver", {"click sce2", "tick 1", "release N"}, "N", "over"},
        FaceCase{"ActiveButtonHeldShowsDown", {"click sce2", "tick 1", "press N"}, "N", "down"},
        FaceCase{"ActiveButtonReleasedUnderThePointerShowsOver", {"click sce2", "tick 1", "press N", "release N", "tick 1"},
                 "N", "over"},
        FaceCase{"ButtonThePointerLeftShowsUp", {"click sce2", "tick 1", "release N", "move 600 300"}, "N", "up"},
        // Dimmed by the per-tick check while the pointer rests on it.
        FaceCase{"ButtonDimmedUnderThePointerShowsUp", {"click sce2", "release P", "tick 1"}, "P", "up"},
        FaceCase{"ButtonDimmedWhileHeldShowsUp", kPreviousHeldOnPageOne, "P", "up"},
        FaceCase{"DimmedButtonReleasedShowsUp", kPreviousHeldOnPageOne + std::vector<std::string>{"release P"}, "P",
                 "up"},
        FaceCase{"DimmedButtonThePointerLeftShowsUp",
                 kPreviousHeldOnPageOne + std::vector<std::string>{"release P", "move 600 300"}, "P", "up"},
        FaceCase{"DimmedButtonStaysUpAfterPagingOn",
                 kPreviousHeldOnPageOne + std::vector<std::string>{"release P", "move 600 300", "press N", "tick 1"},
                 "P", "up"},
        FaceCase{"NextDimmedOnTheLastPageWhileHeldShowsUp", toLastPageHoldingNext() + std::vector<std::string>{"tick 1"},
                 "N", "up"},
        FaceCase{"NextDimmedOnTheLastPageReleasedAndLeftShowsUp",
                 toLastPageHoldingNext() + std::vector<std::string>{"tick 1", "release N", "move 600 300"}, "N", "up"},
        FaceCase{"NextActiveAgainAfterPagingBackShowsUp",
                 toLastPageHoldingNext() +
                     std::vector<std::string>{"tick 1", "release N", "move 600 300", "press P", "tick 1"},
                 "N", "up"}),
    byName);

// Next's over label shows only with its over face: after a press held across
// the tick that dims Next on page 28, the up label stands again once released.
TEST(ButtonFace, DimmedNextShowsItsUpLabelAfterTheRelease) {
    Session s;
    for (const std::string& line : toLastPageHoldingNext() + std::vector<std::string>{"tick 1", "release N", "move 5 5"})
        s.run(line);
    nlohmann::json blocks = s.state()["blocks"];
    const std::string next = s.stage().find("N")->cls().name;
    EXPECT_NE(std::find(blocks.begin(), blocks.end(), faceBlock(next, Face::Up)), blocks.end()) << blocks.dump();
    EXPECT_EQ(std::find(blocks.begin(), blocks.end(), faceBlock(next, Face::Over)), blocks.end()) << blocks.dump();
}

// A dimmed control swallows the pointer: neither its press nor its click
// handlers run, whatever they check themselves.
TEST(InactiveControl, RunsNoHandlerOnItsPressOrClick) {
    Session s;
    s.run({"click sce2", "tick 1"});
    Button* previous = s.stage().find("P")->asButton();
    ASSERT_FALSE(previous->enabled());
    int presses = 0, clicks = 0;
    previous->attach(PointerEvent::Press, "countPress", [&] { ++presses; });
    previous->attach(PointerEvent::Click, "countClick", [&] { ++clicks; });
    s.run("click P");
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(clicks, 0);
    previous->setActive(true);
    s.run("click P");
    EXPECT_EQ(presses, 1) << "the same control, active, runs both";
    EXPECT_EQ(clicks, 1);
}

// Two buttons placed over each other on the main menu: the one placed later
// stands on top, takes the pointer, and swallows it while inactive.
class OverlappingButtons : public ::testing::Test {
protected:
    static const EditedContent& content() {
        static const EditedContent c({{"shell/root.json", editedRoot([](nlohmann::json& root) {
                                           root["timeline"].push_back(
                                               {{"scene", "main"}, {"child", "low"}, {"class", "Symbol4_3"}, {"at", {100, 100}}});
                                           root["timeline"].push_back(
                                               {{"scene", "main"}, {"child", "high"}, {"class", "Symbol5_2"}, {"at", {100, 100}}});
                                       })}});
        return c;
    }
};

TEST_F(OverlappingButtons, TheTopmostTakesThePointer) {
    Session s(content());
    double x, y;
    ASSERT_TRUE(Driver::controlCentre(*s.stage().find("low"), x, y));
    EXPECT_EQ(s.stage().buttonAt(x, y), s.stage().find("high"));
    int low = 0, high = 0;
    s.stage().find("low")->asButton()->attach(PointerEvent::Press, "countLow", [&] { ++low; });
    s.stage().find("high")->asButton()->attach(PointerEvent::Press, "countHigh", [&] { ++high; });
    s.stage().pointerDown(x, y);
    s.stage().pointerUp(x, y);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
    s.stage().find("high")->asButton()->setActive(false);
    s.stage().pointerDown(x, y);
    s.stage().pointerUp(x, y);
    EXPECT_EQ(high, 1) << "inactive: it runs nothing";
    EXPECT_EQ(low, 0) << "and the button beneath it gets nothing either";
}

// The main menu given a Previous and a Next of its own, named as the
// exercises' controls: the exercises' per-tick check, still attached to the
// root, must not dim them on any frame of the main menu.
TEST(TickHandler, ActsOnlyWhileItsSceneIsShown) {
    static const EditedContent content({{"shell/root.json", editedRoot([](nlohmann::json& root) {
                                             root["timeline"].push_back(
                                                 {{"scene", "main"}, {"child", "P"}, {"class", "PrevB_11"}, {"at", {700, 100}}});
                                             root["timeline"].push_back(
                                                 {{"scene", "main"}, {"child", "N"}, {"class", "NextB_10"}, {"at", {820, 100}}});
                                         })}});
    Session s(content);
    s.run({"click sce2", "tick 1"});
    ASSERT_EQ(s.control("P")["opacity"], 0.5) << "in q1 the check acts";
    s.run("click MainB");
    ASSERT_EQ(s.state()["tick_handlers"], 1);
    for (int frame = 1; frame <= 42; ++frame) {
        ASSERT_EQ(s.frame(), frame);
        EXPECT_EQ(s.control("P")["opacity"], 1.0) << "main frame " << frame;
        EXPECT_EQ(s.control("N")["opacity"], 1.0) << "main frame " << frame;
        s.run("tick 1");
    }
}

// Tree changes asked for by a handler (a scene switch, a frame to go to) wait
// until it returns: the handler runs to its end on the tree it started on.
TEST(TreeChanges, WaitUntilTheHandlerReturns) {
    Session s;
    s.run("tick 42");
    std::string sceneInside;
    bool buttonInside = false;
    s.stage().find("sce2")->asButton()->attach(PointerEvent::Press, "probe", [&] {
        s.stage().gotoScene("q1");
        sceneInside = s.stage().root().sceneName();
        buttonInside = s.stage().find("sce2") != nullptr;
    });
    s.run("press sce2");
    EXPECT_EQ(sceneInside, "main");
    EXPECT_TRUE(buttonInside) << "the pressed button stands until its handler returns";
    EXPECT_EQ(s.scene(), "q1");
    EXPECT_EQ(s.frame(), 1);
    EXPECT_FALSE(s.state()["playing"]) << "and the new scene's first-frame action ran once applied";
}

// A change asked for while a handler runs waits; what that change asks for in
// turn (as a frame action it makes run would) runs right after it, nested ones
// depth first, before the changes the handler asked after it.
TEST(TreeChanges, WhatAChangeAsksForRunsBeforeTheChangesWaitingBehindIt) {
    Session s;
    s.run("tick 42");
    Stage& stage = s.stage();
    DisplayObject& root = stage.root();
    std::vector<std::string> ran;
    auto log = [&](const char* name, std::function<void()> then = {}) {
        return [&ran, name, then] {
            ran.push_back(name);
            if (then) then();
        };
    };
    stage.find("sce2")->asButton()->attach(PointerEvent::Press, "probe", [&] {
        stage.request(root, log("first", [&] {
                          stage.request(root, log("first's own", [&] { stage.request(root, log("its own")); }));
                          stage.request(root, log("first's second"));
                      }));
        stage.request(root, log("second"));
        ran.push_back("handler returns");
    });
    s.run("press sce2");
    EXPECT_EQ(ran, (std::vector<std::string>{"handler returns", "first", "first's own", "its own", "first's second",
                                             "second"}));
}

struct OrderCase {
    const char* name;
    std::vector<std::string> asked;  // scene names, or "subject N": the subject title to its frame N
    const char* scene;
    int subjectFrame;  // 0: the subject title is gone
    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
};

class TreeChangeOrder : public ::testing::TestWithParam<OrderCase> {};

// Several changes asked for in one handler apply in the order asked; one
// aimed at a clip an earlier change discarded does nothing.
TEST_P(TreeChangeOrder, FollowsTheOrderAsked) {
    Session s;
    s.run("tick 42");
    Stage& stage = s.stage();
    stage.find("sce2")->asButton()->attach(PointerEvent::Press, "probe", [&] {
        for (const std::string& a : GetParam().asked) {
            if (a.rfind("subject ", 0) == 0) stage.find("subject")->asClip()->gotoAndStop(std::stoi(a.substr(8)));
            else stage.gotoScene(a);
        }
    });
    s.run("press sce2");
    EXPECT_EQ(s.scene(), GetParam().scene);
    nlohmann::json subject = s.clip("subject");
    if (GetParam().subjectFrame == 0) {
        EXPECT_TRUE(subject.is_null());
    } else {
        ASSERT_FALSE(subject.is_null());
        EXPECT_EQ(subject["frame"], GetParam().subjectFrame);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dispatch, TreeChangeOrder,
    ::testing::Values(OrderCase{"ExercisesThenSummary", {"q1", "summary"}, "summary", 0},
                      OrderCase{"SummaryThenExercises", {"summary", "q1"}, "q1", 0},
                      OrderCase{"SubjectThenAwayFromTheMenu", {"subject 5", "q1"}, "q1", 0},
                      OrderCase{"AwayFromTheMenuThenTheDiscardedSubject", {"q1", "subject 5"}, "q1", 0},
                      OrderCase{"SubjectTwiceLastWins", {"subject 9", "subject 5"}, "main", 5},
                      OrderCase{"SubjectTwiceTheOtherWay", {"subject 5", "subject 9"}, "main", 9},
                      OrderCase{"MenuAgainKeepsTheSubjectItStillShows", {"subject 5", "main"}, "main", 5}),
    byName);

}  // namespace
}  // namespace lesson::testing
