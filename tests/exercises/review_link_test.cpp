// After a wrong answer, the exercise page leads to the summary page that teaches
// the question, and from there back to the same question.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "render/render.h"
#include "runtime/focus.h"
#include "summary/study_index.h"
#include "support/lesson_session.h"
#include "support/shown_texts.h"

namespace lesson::testing {
namespace {

// Opens the exercises on `page`, one press of Next at a time, and waits for the
// page's widget to reach its wait frame.
void openExercise(Session& s, int page) {
    s.run({"click sce2", "tick 1"});
    for (int i = 1; i < page; ++i) s.run({"press N", "tick 1"});
    s.run("tick 4");
    ASSERT_EQ(s.frame(), page);
}

bool reviewShown(Session& s) { return s.clip("Review").value("shown", false); }

class ReviewLinkOnEveryPage : public ::testing::TestWithParam<int> {};

// Absent before any click and after a right answer (also one that follows a
// wrong answer); shown after either wrong answer.
TEST_P(ReviewLinkOnEveryPage, ShowsOnlyAfterAWrongChoice) {
    Session s;
    openExercise(s, GetParam());
    EXPECT_FALSE(reviewShown(s)) << "before any click";
    EXPECT_EQ(s.control("Review/ReviewB"), nlohmann::json()) << "no review button to reach before a wrong click";
    s.run({"click Options/MQ_True", "tick 6"});
    EXPECT_FALSE(reviewShown(s)) << "after a right answer";
    s.run({"click Options/MQ_A", "tick 6"});
    EXPECT_TRUE(reviewShown(s)) << "after the first wrong answer";
    s.run({"click Options/MQ_True", "tick 6"});
    EXPECT_FALSE(reviewShown(s)) << "a right answer after a wrong one";
    s.run({"click Options/MQ_B", "tick 7"});
    EXPECT_TRUE(reviewShown(s)) << "after the second wrong answer";
    EXPECT_EQ(s.control("Review/ReviewB")["click"], 1) << "its button is wired once";
}

// The drawn face of a button on the stage: its hit area and every artwork of
// its current face.
StageBox drawnBox(Session& s, const Button& button) {
    StageBox box = hitBoxOnStage(button);
    for (const Element& e : button.cls().faces[int(button.face())]) {
        if (e.kind != ElementKind::Art) continue;
        double w = 0, h = 0;
        s.driver().renderer().art().size(e.asset, w, h);
        Box art = boundsOf(placementMatrix(e.placementAt(1)).then(button.stageMatrix()), {0, 0, w, h});
        box = {std::min(box.x0, art.x0), std::min(box.y0, art.y0), std::max(box.x1, art.x1), std::max(box.y1, art.y1)};
    }
    return box;
}

// Shown after a wrong choice, the review button and its label cover no other
// text of the page: not the question, not its choices, not the last page's
// closing line, not the bottom bar. A few pixels of room all round.
TEST_P(ReviewLinkOnEveryPage, StandsClearOfEveryOtherTextOfItsPage) {
    Session s;
    openExercise(s, GetParam());
    const std::vector<TextBox> before = shownTexts(s);
    s.run({"click Options/MQ_A", "tick 6"});
    ASSERT_TRUE(reviewShown(s));
    const Button* button = s.stage().find("Review/ReviewB")->asButton();
    ASSERT_NE(button, nullptr);
    const StageBox face = grow(drawnBox(s, *button), 3);
    int others = 0;
    for (const TextBox& t : shownTexts(s)) {
        if (t.path.rfind("Review/", 0) == 0) {
            EXPECT_TRUE(inside(t.box, face)) << t.path << ": the label stays on its button";
            continue;
        }
        ++others;
        EXPECT_FALSE(overlaps(face, t.box))
            << "the review button [" << face.x0 << ", " << face.y0 << ", " << face.x1 << ", " << face.y1 << "] covers "
            << t.path << " [" << t.box.x0 << ", " << t.box.y0 << ", " << t.box.x1 << ", " << t.box.y1 << "]";
    }
    EXPECT_GE(others, int(before.size())) << "every text shown before the click is still there";
}

INSTANTIATE_TEST_SUITE_P(Exercises, ReviewLinkOnEveryPage, ::testing::Range(1, 29),
                         [](const ::testing::TestParamInfo<int>& p) { return "Page" + std::to_string(p.param); });

struct RoundTrip {
    const char* name;
    int question;
    friend void PrintTo(const RoundTrip& r, std::ostream* os) { *os << r.name; }
};

class ReviewRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// The review button opens the summary on the page the question names, with the
// way back to that question; the way back shows the same exercise page with
// its widget started again and its Previous and Next as on any visit.
TEST_P(ReviewRoundTrip, LeadsToItsPageAndBackToTheSameQuestion) {
    const int q = GetParam().question;
    Session s;
    openExercise(s, q);
    const int teaching = s.clip("Review")["review_page"];
    s.run({"click Options/MQ_A", "tick 6", "click Review/ReviewB"});
    EXPECT_EQ(s.scene(), "summary");
    EXPECT_EQ(s.clip("summary")["frame"], teaching);
    EXPECT_EQ(s.state()["returns_to_question"], q);
    EXPECT_EQ(s.clip("summary/Return")["frame"], q) << "the way back names question " << q;
    EXPECT_EQ(s.control("summary/P")["enabled"], teaching != 1) << "at once, before any tick";
    EXPECT_EQ(s.control("summary/N")["enabled"], teaching != 36);
    s.run({"tick 1", "click summary/Return/ReturnB"});
    EXPECT_EQ(s.scene(), "q1");
    EXPECT_EQ(s.frame(), q);
    EXPECT_FALSE(reviewShown(s)) << "a fresh page: no wrong answer clicked on it yet";
    EXPECT_EQ(s.clip("Options")["frame"], 1) << "the widget started again";
    EXPECT_EQ(s.control("P")["opacity"], q == 1 ? 0.5 : 1.0);
    EXPECT_EQ(s.control("N")["opacity"], q == 28 ? 0.5 : 1.0);
    s.run("tick 1");
    EXPECT_EQ(s.control("P")["opacity"], q == 1 ? 0.5 : 1.0);
    EXPECT_EQ(s.control("N")["opacity"], q == 28 ? 0.5 : 1.0);
    s.run({"press N", "tick 1"});
    EXPECT_EQ(s.frame(), q == 28 ? 28 : q + 1) << "one press still moves one page";
}

INSTANTIATE_TEST_SUITE_P(Exercises, ReviewRoundTrip,
                         ::testing::Values(RoundTrip{"FirstQuestion", 1}, RoundTrip{"FifthQuestion", 5},
                                           RoundTrip{"LastQuestion", 28}),
                         [](const ::testing::TestParamInfo<RoundTrip>& p) { return std::string(p.param.name); });

// The summary entered from the menu offers no way back to a question, also
// after a review trip that went back to the menu instead.
TEST(ReviewLink, SummaryFromTheMenuHasNoWayBack) {
    Session s;
    openExercise(s, 3);
    s.run({"click Options/MQ_B", "tick 7", "click Review/ReviewB", "tick 1", "click summary/MainB", "tick 2",
           "click s", "tick 1"});
    EXPECT_EQ(s.clip("summary")["frame"], 1);
    EXPECT_EQ(s.clip("summary/Return")["frame"], 29) << "the absent frame";
    EXPECT_EQ(s.control("summary/Return/ReturnB"), nlohmann::json());
    EXPECT_FALSE(s.state().contains("returns_to_question"));
}

// The build checks that each question's key term is written on the page it
// leads to, and that the page exists.
struct BadLink {
    const char* name;
    const char* from;
    const char* to;
    const char* expected;
    friend void PrintTo(const BadLink& b, std::ostream* os) { *os << b.name; }
};

class ReviewLinkCheck : public ::testing::TestWithParam<BadLink> {};

TEST_P(ReviewLinkCheck, FailsTheBuild) {
    std::string q1(embeddedAssets().text("exercises/scene-q1.json"));
    size_t at = q1.find(GetParam().from);
    ASSERT_NE(at, std::string::npos);
    q1.replace(at, std::string(GetParam().from).size(), GetParam().to);
    EditedContent content({{"exercises/scene-q1.json", q1}});
    ErrorOr<void> checked = checkReviewLinks(content.lesson());
    ASSERT_TRUE(checked.isError());
    EXPECT_NE(checked.errors()[0].text().find(GetParam().expected), std::string::npos) << checked.errors()[0].text();
}

INSTANTIATE_TEST_SUITE_P(
    Build, ReviewLinkCheck,
    ::testing::Values(BadLink{"TermNotOnItsPage", "\"page\": 1, \"term\": \"كائنات ذاتية التغذية\"",
                              "\"page\": 1, \"term\": \"الجرانا\"", "is not written on summary page 1"},
                      BadLink{"TermMarkedOnNoPage", "\"page\": 1, \"term\": \"كائنات ذاتية التغذية\"",
                              "\"page\": 1, \"term\": \"الغذاء\"", "is marked on no summary page"},
                      BadLink{"PageTheSummaryLacks", "\"page\": 1, \"term\": \"كائنات ذاتية التغذية\"",
                              "\"page\": 37, \"term\": \"كائنات ذاتية التغذية\"", "which the summary lacks"}),
    [](const ::testing::TestParamInfo<BadLink>& p) { return std::string(p.param.name); });

TEST(ReviewLinkCheck, RealContentPasses) { EXPECT_TRUE(succeeded(checkReviewLinks(realLesson()))); }

// The review and the return buttons carry a label whose words change from page
// to page; it moves with the button's face as the label of the lesson's Next
// button moves between its faces: up with the pointer over it, down while pressed.
struct FacedLabel {
    const char* name;
    std::vector<std::string> setup;
    const char* button;
    const char* label;  // as a layout path
    friend void PrintTo(const FacedLabel& c, std::ostream* os) { *os << c.name; }
};

class ChangingLabel : public ::testing::TestWithParam<FacedLabel> {};

// How far the label of Next's `face` stands from that of its up face.
std::pair<double, double> nextLabelShift(Face face) {
    const ClassDesc* next = realLesson().find("NextB_10");
    auto labelAt = [&](Face f) {
        for (const Element& e : next->faces[int(f)])
            if (e.kind == ElementKind::Block) return std::pair{e.placementAt(1).x, e.placementAt(1).y};
        return std::pair{0.0, 0.0};
    };
    return {labelAt(face).first - labelAt(Face::Up).first, labelAt(face).second - labelAt(Face::Up).second};
}

TEST_P(ChangingLabel, MovesWithItsButtonsFaceAsTheOtherButtonsLabelsDo) {
    const FacedLabel& c = GetParam();
    Session s;
    for (const std::string& line : c.setup) s.run(line);
    auto origin = [&] {
        nlohmann::json o = s.print(std::string("layout ") + c.label)["stage_origin"];
        return std::pair{o[0].get<double>(), o[1].get<double>()};
    };
    s.run("move 1 1");
    ASSERT_EQ(s.control(c.button)["face"], "up");
    const auto up = origin();
    double x = 0, y = 0;
    ASSERT_TRUE(Driver::controlCentre(*s.stage().find(c.button), x, y));
    s.stage().pointerMove(x, y);
    ASSERT_EQ(s.control(c.button)["face"], "over");
    const auto over = origin();
    s.stage().pointerDown(x, y);
    ASSERT_EQ(s.control(c.button)["face"], "down");
    const auto down = origin();
    ASSERT_NE(nextLabelShift(Face::Down), (std::pair{0.0, 0.0})) << "Next's label moves when pressed";
    EXPECT_EQ((std::pair{over.first - up.first, over.second - up.second}), nextLabelShift(Face::Over));
    EXPECT_EQ((std::pair{down.first - up.first, down.second - up.second}), nextLabelShift(Face::Down));
    s.stage().pointerMove(1, 1);
    EXPECT_EQ(origin(), up) << "back in its place once the pointer is away";
}

INSTANTIATE_TEST_SUITE_P(
    Exercises, ChangingLabel,
    ::testing::Values(FacedLabel{"Review", {"click sce2", "tick 5", "click Options/MQ_A", "tick 6"}, "Review/ReviewB",
                                 "Review/reviewLabel"},
                      FacedLabel{"Return",
                                 {"click sce2", "tick 5", "click Options/MQ_A", "tick 6", "click Review/ReviewB", "tick 2"},
                                 "summary/Return/ReturnB", "summary/Return/returnLabel"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lesson::testing
