// The two viewers with a second page, on summary pages 27 and 29, paged by their own
// arrows: which blocks each page shows, how the arrows look at once and after the next
// tick, that leaving the summary page forgets the viewer's page, the indicator of the
// page shown beside the arrows, and the arrows' hit area.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../support/lesson_session.h"
#include "../support/named_cases.h"
#include "summary/picture_viewer.h"

namespace lesson {
namespace {

using testing::Session;

struct TwoPageViewer {
    const char* name;
    const char* cls;
    int summaryPage;
    // Each block by its role in the viewer: "title N" is the heading that opens
    // viewer page N, any other entry the part of the picture a label names.
    std::vector<std::string> page1Only, shared, page2Only;
    friend void PrintTo(const TwoPageViewer& v, std::ostream* os) { *os << v.cls; }
};

// The small intestine: its title and nine labels on page 1, the wall section's title
// alone on page 2. The pancreas: title and three labels on page 1 only, three labels on
// both pages, the enzymes' title and label on page 2 only.
const TwoPageViewer kViewers[] = {
    {"SmallIntestine", "Pictuer27_95", 27,
     {"title 1", "stomach", "pylorus", "duodenum", "jejunum", "ileum", "mesentery", "colon", "caecum", "appendix"},
     {},
     {"title 2"}},
    {"Pancreas", "Pictuer29_99", 29,
     {"title 1", "pancreas-head", "pancreas-tail", "bile-duct"},
     {"pancreas", "pancreatic-duct", "duodenum"},
     {"title 2", "juice"}},
};

// The instance name of the block of viewer class `cls` that has `role`: the one
// label naming that part, or the one unlabelled block whose frames start on page N.
std::string blockByRole(const char* cls, const std::string& role) {
    const ClassDesc* c = testing::realLesson().find(cls);
    if (!c) return "no class " + std::string(cls);
    std::vector<std::string> found;
    const bool title = role.rfind("title ", 0) == 0;
    for (const Element& e : c->timeline) {
        if (e.kind != ElementKind::Block) continue;
        if (title ? !e.label && e.first == std::stoi(role.substr(6)) : e.label && e.label->target == role)
            found.push_back(e.name);
    }
    return found.size() == 1 ? found[0] : std::to_string(found.size()) + " blocks with role \"" + role + "\"";
}

std::vector<std::string> byRole(const char* cls, const std::vector<std::string>& roles) {
    std::vector<std::string> names;
    for (const std::string& r : roles) names.push_back(blockByRole(cls, r));
    return names;
}

// How a control looks: "active" (opacity 1, enabled) or "inactive" (0.5, disabled);
// anything else is a fault of its own.
std::string look(const nlohmann::json& c) {
    if (c.is_null()) return "missing";
    if (c["opacity"] == 1.0 && c["enabled"] == true) return "active";
    if (c["opacity"] == 0.5 && c["enabled"] == false) return "inactive";
    return "mixed";
}

class TwoPageViewerTest : public ::testing::TestWithParam<TwoPageViewer> {
protected:
    // Opens the summary and pages to the viewer's page with the summary's Next.
    void openItsPage() {
        s.run({"tick 45", "click s", "tick 1"});
        for (int p = 1; p < GetParam().summaryPage; ++p) s.run({"press summary/N", "release summary/N", "tick 1"});
        ASSERT_EQ(s.clip("summary")["frame"], GetParam().summaryPage);
        ASSERT_EQ(s.clip("summary/V")["class"], GetParam().cls);
    }
    std::set<std::string> shownBlocks() {
        std::set<std::string> out;
        const nlohmann::json state = s.state();
        for (const auto& b : state["blocks"]) out.insert(b.get<std::string>());
        return out;
    }
    // The viewer shows exactly the blocks of its `page`: all of them, and none of the other page's own.
    void expectPage(int page, const std::string& when) {
        const TwoPageViewer& v = GetParam();
        EXPECT_EQ(s.clip("summary/V")["frame"], page) << when;
        EXPECT_EQ(s.clip("summary")["frame"], v.summaryPage) << when << ": the viewer moved the summary";
        std::set<std::string> shown = shownBlocks();
        const auto own = byRole(v.cls, page == 1 ? v.page1Only : v.page2Only);
        const auto other = byRole(v.cls, page == 1 ? v.page2Only : v.page1Only);
        for (const std::string& b : own) EXPECT_TRUE(shown.count(b)) << when << ": " << b << " not shown";
        for (const std::string& b : byRole(v.cls, v.shared))
            EXPECT_TRUE(shown.count(b)) << when << ": shared " << b << " not shown";
        for (const std::string& b : other) EXPECT_FALSE(shown.count(b)) << when << ": " << b << " of the other page shown";
    }
    void expectArrows(const std::string& prev, const std::string& next, const std::string& when) {
        EXPECT_EQ(look(s.control("summary/V/P_Pic")), prev) << when << ": P_Pic";
        EXPECT_EQ(look(s.control("summary/V/N_Pic")), next) << when << ": N_Pic";
    }

    Session s;
};

TEST_P(TwoPageViewerTest, PagesToItsSecondPageAndBack) {
    openItsPage();
    expectPage(1, "page 1");
    expectArrows("inactive", "active", "page 1 after a tick");

    // Each press: the viewer's page and its arrows at once, then after the release and a tick.
    struct Step {
        const char* arrow;
        int page;
        const char *prevAtOnce, *nextAtOnce, *prevAfterTick, *nextAfterTick;
    };
    const Step steps[] = {
        {"N_Pic", 2, "active", "active", "active", "inactive"},
        {"N_Pic", 2, "active", "inactive", "active", "inactive"},  // Next on the last page does nothing
        {"P_Pic", 1, "active", "active", "inactive", "active"},
        {"P_Pic", 1, "inactive", "active", "inactive", "active"},  // Previous on page 1 does nothing
        // Back on page 1 its first-frame action ran again; one press still moves one page.
        {"N_Pic", 2, "active", "active", "active", "inactive"},
    };
    for (const Step& step : steps) {
        const std::string control = std::string("summary/V/") + step.arrow;
        const std::string when = std::string(step.arrow) + " pressed, page " + std::to_string(step.page);
        s.run("press " + control);
        expectPage(step.page, when);
        expectArrows(step.prevAtOnce, step.nextAtOnce, when + ", before the tick");
        s.run({"release " + control, "tick 1"});
        expectArrows(step.prevAfterTick, step.nextAfterTick, when + ", after a tick");
    }
}

TEST_P(TwoPageViewerTest, LeavingTheSummaryPageOnPageTwoForgetsIt) {
    openItsPage();
    // Away to the next summary page and back, then to the previous one and back.
    for (const auto& [away, back] : {std::pair<std::string, std::string>{"summary/N", "summary/P"},
                                     std::pair<std::string, std::string>{"summary/P", "summary/N"}}) {
        SCOPED_TRACE(away);
        s.run({"press summary/V/N_Pic", "release summary/V/N_Pic", "tick 1"});
        expectPage(2, "before leaving");

        s.run({"press " + away, "release " + away, "tick 1"});
        EXPECT_NE(s.clip("summary/V")["class"], GetParam().cls);
        s.run("press " + back);
        expectPage(1, "coming back");
        expectArrows("active", "active", "coming back, before the tick");
        s.run({"release " + back, "tick 1"});
        expectArrows("inactive", "active", "coming back, after a tick");
    }
}

// Beside its arrows the viewer says which of its pages it shows, and the keyboard's
// focus on an arrow reads it too; it follows the page the arrow turns to.
TEST_P(TwoPageViewerTest, SaysWhichPageItShowsBesideItsArrows) {
    openItsPage();
    auto shows = [&] {
        const nlohmann::json state = s.state();  // kept: its texts are walked below
        for (const auto& t : state["art_texts"])
            if (t.get<std::string>() == kViewerPageIndicator) return true;
        return false;
    };
    EXPECT_TRUE(shows()) << "no page indicator on page 1";
    for (int i = 0; i < 40 && s.state()["focus"] != "summary/V/N_Pic"; ++i) s.run("key Tab");
    ASSERT_EQ(s.state()["focus"], "summary/V/N_Pic");
    EXPECT_EQ(s.state()["focus_reads"], "١ من ٢");
    s.run({"key Return", "tick 1"});
    ASSERT_EQ(s.clip("summary/V")["frame"], 2);
    EXPECT_TRUE(shows()) << "no page indicator on page 2";
    // Next is dimmed on the last page and keeps the focus, with the page it shows.
    EXPECT_EQ(s.state()["focus"], "summary/V/N_Pic");
    EXPECT_EQ(s.state()["focus_reads"], "٢ من ٢");
    s.run("key Tab");  // Previous stands left of Next: after it in reading order
    EXPECT_EQ(s.state()["focus"], "summary/V/P_Pic");
    EXPECT_EQ(s.state()["focus_reads"], "٢ من ٢");
    s.run({"key Return", "tick 1"});
    EXPECT_EQ(s.clip("summary/V")["frame"], 1);
    EXPECT_EQ(s.state()["focus_reads"], "١ من ٢");
}

// A press anywhere in the 44 x 44 px round an arrow (drawn 40 x 32) acts, also just
// beside the drawing; a press beyond that does nothing. Stage coordinates: both
// viewers stand at [30, 68], their Next arrow drawn at [82, 634]-[122, 666].
struct ArrowPress {
    const char* name;
    int x, y;
    bool acts;
    friend void PrintTo(const ArrowPress& p, std::ostream* os) { *os << p.name; }
};

const ArrowPress kNextArrowPresses[] = {
    {"OnTheDrawing", 102, 650, true},
    {"JustAboveTheDrawing", 102, 626, true},
    {"JustBelowTheDrawing", 102, 667, true},
    {"JustRightOfTheDrawing", 123, 650, true},
    {"JustLeftOfTheDrawing", 81, 650, true},
    {"AboveItsHitArea", 102, 622, false},
    {"RightOfItsHitArea", 126, 650, false},
};

class ViewerArrowHitArea : public ::testing::TestWithParam<ArrowPress> {};

TEST_P(ViewerArrowHitArea, NextArrowOfTheSmallIntestine) {
    Session s;
    s.run({"tick 45", "click s", "tick 1"});
    for (int p = 1; p < 27; ++p) s.run({"press summary/N", "release summary/N", "tick 1"});
    ASSERT_EQ(s.clip("summary/V")["class"], "Pictuer27_95");
    const ArrowPress& press = GetParam();
    const std::string at = std::to_string(press.x) + " " + std::to_string(press.y);
    s.run({"move " + at, "down " + at, "up " + at, "tick 1"});
    EXPECT_EQ(s.clip("summary/V")["frame"], press.acts ? 2 : 1);
    EXPECT_EQ(s.clip("summary")["frame"], 27);
}

INSTANTIATE_TEST_SUITE_P(Presses, ViewerArrowHitArea, ::testing::ValuesIn(kNextArrowPresses), testing::byName);

// The page indicator stands exactly on the viewers that have a second page.
TEST(PictureViewers, OnlyTheTwoPageViewersSayWhichPageTheyShow) {
    std::set<std::string> with, twoPage;
    for (const auto& [name, c] : testing::realLesson().classes) {
        if (c.behaviour != "PictureViewer") continue;
        if (c.frames > 1) twoPage.insert(name);
        for (const Element& e : c.timeline)
            if (e.kind == ElementKind::ArtText && e.name == kViewerPageIndicator) with.insert(name);
    }
    EXPECT_EQ(with, (std::set<std::string>{"Pictuer27_95", "Pictuer29_99"}));
    EXPECT_EQ(with, twoPage);
}

INSTANTIATE_TEST_SUITE_P(Viewers, TwoPageViewerTest, ::testing::ValuesIn(kViewers), testing::byName);

}  // namespace
}  // namespace lesson
