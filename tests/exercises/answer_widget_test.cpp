// The answer widget frame by frame, in both classes, on real exercise pages.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>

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

// The real lesson with the answer key of every page moved: the correct answer's
// button onto choice row `keyRow` (1, 3 or 5), the two wrong answers' buttons onto
// the other two rows in their order, each with the offsets that carry it there.
std::unique_ptr<Lesson> lessonWithKeyOnRow(int keyRow) {
    auto loaded = loadLesson(embeddedAssets(), lessonBehaviours());
    if (loaded.isError()) return nullptr;
    std::unique_ptr<Lesson> lesson = loaded.release();
    ClassDesc& root = lesson->classes.at("LessonRoot");
    for (Element& e : root.timeline) {
        if (e.kind != ElementKind::Child || e.name != "Options") continue;
        const ClassDesc& widget = lesson->classes.at(e.childClass);
        auto classY = [&](const std::string& button) {
            for (const Element& w : widget.timeline)
                if (w.kind == ElementKind::Child && w.name == button) return w.placementAt(1).y;
            ADD_FAILURE() << "no " << button << " in " << widget.name;
            return 0.0;
        };
        // Where each row stands on this page: under the button that covers it now.
        std::map<int, double> rowY;
        for (const char* b : {"MQ_True", "MQ_A", "MQ_B"}) rowY[e.args["rows"][b]] = classY(b) + e.offsets[b].second;
        std::vector<int> others;
        for (int r : {1, 3, 5})
            if (r != keyRow) others.push_back(r);
        const std::map<std::string, int> rows = {{"MQ_True", keyRow}, {"MQ_A", others[0]}, {"MQ_B", others[1]}};
        for (const auto& [b, r] : rows) {
            e.args["rows"][b] = r;
            e.offsets[b] = {e.offsets[b].first, rowY.at(r) - classY(b)};
        }
    }
    return lesson;
}

// One frame of the whole stage as the learner sees it.
std::vector<unsigned char> picture(Driver& d) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 768);
    cairo_t* cr = cairo_create(surface);
    d.renderer().draw(cr, d.stage(), 1024, 768);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> out(data, data + cairo_image_surface_get_stride(surface) * 768);
    cairo_surface_destroy(surface);
    return out;
}

// Every picture of the exercises before the first click: each page's entry frame
// by frame up to and past its wait frame, then with the pointer over the middle
// row and away again. The pointer stands at the same stage points in every run.
std::vector<std::vector<unsigned char>> picturesBeforeAnyClick(const Lesson& lesson) {
    std::ostringstream out;
    Driver d(lesson, embeddedAssets(), out);
    std::vector<std::vector<unsigned char>> pictures;
    auto run = [&](const std::string& line) {
        EXPECT_TRUE(succeeded(d.run(line))) << line;
    };
    run("click sce2");
    for (int page = 1; page <= 28; ++page) {
        for (int tick = 0; tick < 6; ++tick) {
            pictures.push_back(picture(d));
            run("tick 1");
        }
        Clip* widget = d.stage().find("Options")->asClip();
        double x = 182, y = 66.5 + 22;  // the middle of the second row's band, in the widget
        widget->stageMatrix().apply(x, y);
        run("move " + std::to_string(x) + " " + std::to_string(y));
        pictures.push_back(picture(d));
        run("move 20 300");
        pictures.push_back(picture(d));
        run("press N");
    }
    return pictures;
}

// Before the learner answers, nothing on the screen may depend on which row holds
// the correct answer: the entry animation and the faces stand on rows, not on buttons.
TEST(AnswerWidget, NothingDrawnBeforeAClickDependsOnTheKey) {
    std::vector<std::vector<std::vector<unsigned char>>> runs;
    for (int row : {1, 3, 5}) {
        std::unique_ptr<Lesson> lesson = lessonWithKeyOnRow(row);
        ASSERT_NE(lesson, nullptr);
        runs.push_back(picturesBeforeAnyClick(*lesson));
    }
    ASSERT_EQ(runs[0].size(), 28u * 8);
    for (std::size_t k = 0; k < runs[0].size(); ++k) {
        const int page = int(k / 8) + 1, shot = int(k % 8);
        for (int v : {1, 2}) {
            EXPECT_TRUE(runs[v][k] == runs[0][k]) << "page " << page << ", picture " << shot << " (ticks 0-5, then hover)"
                                                  << ": the key on row " << 2 * v + 1 << " shows differently from row 1";
        }
    }
}

}  // namespace
}  // namespace lesson::testing
