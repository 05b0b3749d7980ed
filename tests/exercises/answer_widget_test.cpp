// The answer widget frame by frame, in both classes, on real exercise pages.
#include <gtest/gtest.h>

#include "support/lesson_session.h"

namespace lesson::testing {
namespace {

// Opens the exercises and pages forward to the first page whose widget has
// this class. Returns false when no page uses it.
bool openPageWith(Session& s, const std::string& widgetClass) {
    s.run("click sce2");
    for (int page = 1; page <= 28; ++page) {
        if (s.clip("Options")["class"] == widgetClass) return true;
        s.run({"tick 1", "press N"});
    }
    return false;
}

int widgetFrame(Session& s) { return s.clip("Options")["frame"]; }
bool widgetPlaying(Session& s) { return s.clip("Options")["playing"]; }

// Ticks one at a time, recording the widget's frame after each.
std::vector<int> frames(Session& s, int ticks) {
    std::vector<int> out;
    for (int i = 0; i < ticks; ++i) {
        s.run("tick 1");
        out.push_back(widgetFrame(s));
    }
    return out;
}

struct ClassCase {
    const char* cls;
    std::vector<int> entry;  // frames after each tick from creation, ending held on the wait frame
    friend void PrintTo(const ClassCase& c, std::ostream* os) { *os << c.cls; }
};

const ClassCase kClasses[] = {
    {"ASS_12", {2, 2, 2}},
    {"ASSS_17", {2, 3, 4, 4, 4}},
};

std::string className(const ::testing::TestParamInfo<ClassCase>& info) { return info.param.cls; }

class AnswerWidget : public ::testing::TestWithParam<ClassCase> {};

TEST_P(AnswerWidget, EntersAndWaitsOnItsWaitFrame) {
    const ClassCase& c = GetParam();
    Session s;
    ASSERT_TRUE(openPageWith(s, c.cls)) << c.cls;
    s.run({"tick 1", "press P", "press N", "press P"});  // make sure we stand at a fresh restart
    if (s.clip("Options")["class"] != c.cls) s.run("press N");
    ASSERT_EQ(s.clip("Options")["class"], c.cls);
    EXPECT_EQ(widgetFrame(s), 1) << c.cls;
    EXPECT_EQ(frames(s, int(c.entry.size())), c.entry) << c.cls;
    EXPECT_FALSE(widgetPlaying(s)) << c.cls;
}

struct Segment {
    const char* button;
    std::vector<int> frames;
    const char* sound;
    friend void PrintTo(const Segment& s, std::ostream* os) { *os << s.button; }
};

const Segment kSegments[] = {
    {"MQ_True", {6, 7, 8, 9, 9, 9}, "exercises/sounds/right.ogg"},
    {"MQ_A", {11, 12, 13, 14, 14, 14}, "exercises/sounds/wrong.ogg"},
    {"MQ_B", {16, 17, 18, 19, 20, 20, 20}, "exercises/sounds/wrong.ogg"},
};

class AnswerWidgetSegment : public ::testing::TestWithParam<std::tuple<ClassCase, Segment>> {};

TEST_P(AnswerWidgetSegment, EachButtonPlaysItsSegmentAndHoldsItsLastFrame) {
    const ClassCase& c = std::get<0>(GetParam());
    const Segment& seg = std::get<1>(GetParam());
    Session s;
    ASSERT_TRUE(openPageWith(s, c.cls));
    s.run("tick 6");
    s.run(std::string("click Options/") + seg.button);
    EXPECT_EQ(widgetFrame(s), seg.frames.front() - 1) << c.cls << " " << seg.button;
    EXPECT_EQ(s.state()["sounds"], nlohmann::json::array({seg.sound})) << c.cls << " " << seg.button;
    EXPECT_EQ(frames(s, int(seg.frames.size())), seg.frames) << c.cls << " " << seg.button;
    EXPECT_FALSE(widgetPlaying(s));
}

INSTANTIATE_TEST_SUITE_P(Widgets, AnswerWidgetSegment, ::testing::Combine(::testing::ValuesIn(kClasses),
                                                                          ::testing::ValuesIn(kSegments)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).cls) + "_" + std::get<1>(info.param).button;
                         });

TEST_P(AnswerWidget, ClicksDuringAndAfterFeedbackJumpToTheClickedSegment) {
    const ClassCase& c = GetParam();
    Session s;
    ASSERT_TRUE(openPageWith(s, c.cls));
    s.run({"tick 6", "click Options/MQ_True", "tick 10"});
    EXPECT_EQ(widgetFrame(s), 9);
    // After the correct feedback is held, a wrong answer plays its own segment.
    s.run("click Options/MQ_A");
    EXPECT_EQ(widgetFrame(s), 10);
    s.run("tick 2");
    // Mid-segment, another button cuts it short.
    s.run("click Options/MQ_B");
    EXPECT_EQ(widgetFrame(s), 15);
    s.run("tick 3");
    // The same button again starts its segment over.
    s.run("click Options/MQ_B");
    EXPECT_EQ(widgetFrame(s), 15);
    EXPECT_EQ(frames(s, 6), (std::vector<int>{16, 17, 18, 19, 20, 20}));
}

TEST_P(AnswerWidget, MQXNeverActs) {
    const ClassCase& c = GetParam();
    Session s;
    ASSERT_TRUE(openPageWith(s, c.cls));
    for (const char* when : {"tick 6", "click Options/MQ_A", "tick 2", "tick 10"}) {
        s.run(when);
        int before = widgetFrame(s);
        bool playing = widgetPlaying(s);
        s.run("click Options/MQX");
        EXPECT_EQ(widgetFrame(s), before) << c.cls << " after " << when;
        EXPECT_EQ(widgetPlaying(s), playing);
    }
    EXPECT_EQ(s.control("Options/MQX")["click"], 0);
}

INSTANTIATE_TEST_SUITE_P(Widgets, AnswerWidget, ::testing::ValuesIn(kClasses), className);

TEST(AnswerWidgetEntry, ButtonsDoNothingBeforeTheFirstWait) {
    Session s;
    ASSERT_TRUE(openPageWith(s, "ASSS_17"));
    s.run("press P");  // on page 1 nothing; elsewhere a fresh restart
    s.run({"press N", "press P"});
    EXPECT_EQ(widgetFrame(s), 1);
    s.run("click Options/MQ_True");
    EXPECT_EQ(widgetFrame(s), 1);
    EXPECT_EQ(s.control("Options/MQ_True")["click"], 0);
}

TEST(AnswerWidgetEntry, PageChangeRestartsAndLeavesOneHandlerPerButton) {
    Session s;
    s.run({"click sce2", "tick 6", "click Options/MQ_A", "tick 2"});
    for (int i = 0; i < 5; ++i) {
        s.run("press N");
        EXPECT_EQ(widgetFrame(s), 1) << "a page change restarts the widget";
        EXPECT_TRUE(widgetPlaying(s));
        s.run({"tick 6", "click Options/MQ_True", "tick 2", "press P"});
        EXPECT_EQ(widgetFrame(s), 1);
        s.run("tick 6");
        EXPECT_FALSE(widgetPlaying(s)) << "waiting again, no feedback showing";
        EXPECT_LT(widgetFrame(s), 5);
    }
    for (const char* b : {"Options/MQ_True", "Options/MQ_A", "Options/MQ_B"}) EXPECT_EQ(s.control(b)["click"], 1) << b;
}

}  // namespace
}  // namespace lesson::testing
