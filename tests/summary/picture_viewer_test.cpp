// The picture viewers on the summary pages, driven as a learner drives them:
// a one-page viewer's arrows are dimmed from its first tick and do nothing, its
// presses never page the summary, the summary's presses never act on a viewer,
// page 8 holds two viewers with arrows of their own, and every label's leader
// line is drawn on the page.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/label.h"
#include "support/lesson_session.h"
#include "text/layout.h"

namespace lesson::testing {
namespace {

// A session on summary page `page`, the viewers there just created (no tick since).
struct SummaryPage : Session {
    explicit SummaryPage(int page) {
        run({"tick 42", "click s"});
        for (int p = 1; p < page; ++p) run({"tick 1", "click summary/N"});
    }
    int page() { return clip("summary")["frame"]; }
};

std::string look(const nlohmann::json& control) {
    if (control.is_null()) return "absent";
    if (control["opacity"] == 1.0 && control["enabled"] == true) return "active";
    if (control["opacity"] == 0.5 && control["enabled"] == false) return "inactive";
    return "mixed";
}

// A one-page viewer: where it stands (summary page, child name).
struct OnePageViewer {
    const char* cls;
    int page;
    const char* child;
};

std::ostream& operator<<(std::ostream& os, const OnePageViewer& v) { return os << v.cls; }
std::string viewerName(const ::testing::TestParamInfo<OnePageViewer>& info) { return info.param.cls; }

const OnePageViewer kOnePageViewers[] = {
    {"Pictuer01_47", 1, "V"},  {"Pictuer03_51", 3, "V"},  {"Pictuer04_53", 4, "V"},   {"Pictuer05_55", 5, "V"},
    {"Pictuer06_57", 6, "V"},  {"Pictuer07_59", 7, "V"},  {"Pictuer08_61", 8, "V1"},  {"Pictuer08_63", 8, "V2"},
    {"Pictuer10_66", 10, "V"}, {"Pictuer11_68", 11, "V"}, {"Pictuer12_70", 12, "V"}, {"Pictuer14_73", 14, "V"},
    {"Pictuer15_75", 15, "V"}, {"Pictuer16_77", 16, "V"}, {"Pictuer19_81", 19, "V"}, {"Pictuer20_83", 20, "V"},
    {"Pictuer22_86", 22, "V"}, {"Pictuer25_90", 25, "V"}, {"Pictuer26_93", 26, "V"}, {"Pictuer28_97", 28, "V"},
    {"Pictuer32_103", 32, "V"}, {"Pictuer35_108", 35, "V"},
};

class OnePage : public ::testing::TestWithParam<OnePageViewer> {};

TEST_P(OnePage, BothArrowsDimFromTheFirstTickAndPressesDoNothing) {
    const OnePageViewer& v = GetParam();
    SummaryPage s(v.page);
    std::string at = std::string("summary/") + v.child;
    ASSERT_EQ(s.clip(at)["class"], v.cls);
    // As placed both are active; the first tick dims both.
    EXPECT_EQ(look(s.control(at + "/P_Pic")), "active");
    EXPECT_EQ(look(s.control(at + "/N_Pic")), "active");
    s.run("tick 1");
    EXPECT_EQ(look(s.control(at + "/P_Pic")), "inactive");
    EXPECT_EQ(look(s.control(at + "/N_Pic")), "inactive");
    for (const char* arrow : {"/N_Pic", "/P_Pic"}) {
        s.run({"click " + at + arrow, "tick 1"});
        EXPECT_EQ(s.clip(at)["frame"], 1) << arrow;
        EXPECT_EQ(s.page(), v.page) << arrow << " paged the summary";
        EXPECT_EQ(look(s.control(at + "/P_Pic")), "inactive") << arrow;
        EXPECT_EQ(look(s.control(at + "/N_Pic")), "inactive") << arrow;
    }
    // The summary's own arrows were not touched either.
    EXPECT_EQ(look(s.control("summary/N")), "active");
    EXPECT_EQ(look(s.control("summary/P")), v.page == 1 ? "inactive" : "active");
}

TEST_P(OnePage, APressBeforeTheFirstTickStaysOnItsOnlyPage) {
    const OnePageViewer& v = GetParam();
    SummaryPage s(v.page);
    std::string at = std::string("summary/") + v.child;
    // Still active as placed: the press runs the pager, which never steps past the last page.
    s.run("click " + at + "/N_Pic");
    EXPECT_EQ(s.clip(at)["frame"], 1);
    EXPECT_EQ(s.page(), v.page);
    s.run("tick 1");
    EXPECT_EQ(look(s.control(at + "/P_Pic")), "inactive");
    EXPECT_EQ(look(s.control(at + "/N_Pic")), "inactive");
}

TEST_P(OnePage, EachArrowHoldsOnlyItsOwnHandler) {
    const OnePageViewer& v = GetParam();
    SummaryPage s(v.page);
    s.run("tick 3");
    std::string at = std::string("summary/") + v.child;
    for (const char* control : {"/P_Pic", "/N_Pic"}) {
        EXPECT_EQ(s.control(at + control)["press"], 1) << control;
        EXPECT_EQ(s.control(at + control)["click"], 0) << control;
    }
    // The summary's Next and Previous keep one press handler each.
    EXPECT_EQ(s.control("summary/N")["press"], 1);
    EXPECT_EQ(s.control("summary/P")["press"], 1);
}

INSTANTIATE_TEST_SUITE_P(Viewers, OnePage, ::testing::ValuesIn(kOnePageViewers), viewerName);

TEST(PictureViewers, SummaryPagingDiscardsTheViewerAndComingBackMakesItAfresh) {
    SummaryPage s(3);
    s.run("tick 2");
    ASSERT_EQ(look(s.control("summary/V/N_Pic")), "inactive");
    s.run("click summary/N");
    EXPECT_EQ(s.page(), 4);
    EXPECT_EQ(s.clip("summary/V")["class"], "Pictuer04_53");
    s.run({"tick 1", "click summary/P"});
    EXPECT_EQ(s.page(), 3);
    // A fresh viewer, its arrows as placed until the next tick.
    EXPECT_EQ(s.clip("summary/V")["class"], "Pictuer03_51");
    EXPECT_EQ(look(s.control("summary/V/N_Pic")), "active");
    s.run("tick 1");
    EXPECT_EQ(look(s.control("summary/V/N_Pic")), "inactive");
}

TEST(PictureViewers, ASummaryPressThatDoesNotPageLeavesTheViewerAlone) {
    SummaryPage s(1);
    s.run("tick 1");
    DisplayObject* before = s.stage().find("summary/V");
    ASSERT_TRUE(before);
    // Previous is inactive on page 1: the press changes nothing, on the summary or its viewer.
    s.run({"click summary/P", "tick 1"});
    EXPECT_EQ(s.page(), 1);
    EXPECT_EQ(s.stage().find("summary/V"), before);
    EXPECT_EQ(s.clip("summary/V")["frame"], 1);
    for (const char* arrow : {"summary/V/P_Pic", "summary/V/N_Pic"}) {
        EXPECT_EQ(look(s.control(arrow)), "inactive") << arrow;
        EXPECT_EQ(s.control(arrow)["press"], 1) << arrow;
    }
}

TEST(PictureViewers, PageEightShowsTwoViewersEachWithItsOwnArrows) {
    SummaryPage s(8);
    s.run("tick 1");
    EXPECT_EQ(s.clip("summary/V1")["class"], "Pictuer08_61");
    EXPECT_EQ(s.clip("summary/V2")["class"], "Pictuer08_63");
    EXPECT_TRUE(s.clip("summary/V").is_null());
    for (const char* v : {"summary/V1", "summary/V2"})
        for (const char* arrow : {"/P_Pic", "/N_Pic"}) {
            EXPECT_EQ(look(s.control(std::string(v) + arrow)), "inactive") << v << arrow;
            EXPECT_EQ(s.control(std::string(v) + arrow)["press"], 1) << v << arrow;
        }
    // Different buttons: the upper viewer's arrows stand above the lower one's.
    DisplayObject* upper = s.stage().find("summary/V1/N_Pic");
    DisplayObject* lower = s.stage().find("summary/V2/N_Pic");
    ASSERT_TRUE(upper && lower);
    EXPECT_NE(upper, lower);
    EXPECT_LT(upper->stageMatrix().y0, lower->stageMatrix().y0);
    s.run({"click summary/V1/N_Pic", "click summary/V2/P_Pic", "tick 1"});
    EXPECT_EQ(s.page(), 8);
    EXPECT_EQ(s.clip("summary/V1")["frame"], 1);
    EXPECT_EQ(s.clip("summary/V2")["frame"], 1);
}

// Every leader line of every viewer and of every page's own picture is drawn on
// its page: the pixel halfway along it is dark.
struct LeaderSample {
    std::string where;
    int page;
    double x, y;  // stage coordinates
};

std::vector<LeaderSample> leaderSamples() {
    std::vector<LeaderSample> out;
    const Lesson& lesson = realLesson();
    const ClassDesc* summary = lesson.find("Summary1_46");
    if (!summary) return out;
    text::LayoutCache layouts(*lesson.typefaces);
    auto leaderOf = [&](const Element& e) {
        Placement p = e.placementAt(e.first);
        auto layout = layouts.get(*e.block);
        std::optional<LabelBox> ink = inkOf(*layout);
        if (ink) ink = ink->moved(p.x, p.y);
        return leaderLine({p.x, p.y, p.x + layout->width, p.y + layout->height}, *e.label, ink);
    };
    for (const Element& place : summary->timeline) {
        // A page's own labels on its page art (pages 9 and 33), in stage coordinates.
        if (place.label) {
            Leader l = leaderOf(place);
            out.push_back({"summary/" + place.name, place.first, (l.x0 + l.x1) / 2, (l.y0 + l.y1) / 2});
            continue;
        }
        if (place.kind != ElementKind::Child) continue;
        const ClassDesc* viewer = lesson.find(place.childClass);
        if (!viewer || viewer->behaviour != "PictureViewer") continue;
        Placement at = place.placementAt(place.first);
        for (const Element& e : viewer->timeline) {
            if (!e.label || e.first != 1) continue;
            Leader l = leaderOf(e);
            out.push_back({viewer->name + "/" + e.name, place.first, at.x + (l.x0 + l.x1) / 2, at.y + (l.y0 + l.y1) / 2});
        }
    }
    return out;
}

TEST(PictureViewers, EveryLeaderLineIsDrawnOnItsPage) {
    std::vector<LeaderSample> samples = leaderSamples();
    ASSERT_GE(samples.size(), 40u);
    std::string file = (std::filesystem::temp_directory_path() / "viewer-leaders.png").string();
    int shown = 0;
    for (int page = 1; page <= 36; ++page) {
        bool any = false;
        for (const LeaderSample& s : samples) any = any || s.page == page;
        if (!any) continue;
        SummaryPage s(page);
        s.run({"tick 1", "screenshot " + file});
        cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
        ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
        const unsigned char* data = cairo_image_surface_get_data(png);
        int stride = cairo_image_surface_get_stride(png);
        for (const LeaderSample& sample : samples) {
            if (sample.page != page) continue;
            ++shown;
            // The darkest pixel of the 3 x 3 round the midpoint (the line is 1.25 px wide).
            int darkest = 255;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int x = int(sample.x) + dx, y = int(sample.y) + dy;
                    auto px = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
                    int grey = (((px >> 16) & 0xff) + ((px >> 8) & 0xff) + (px & 0xff)) / 3;
                    darkest = std::min(darkest, grey);
                }
            EXPECT_LT(darkest, 150) << sample.where << " on page " << page << " at " << sample.x << ", " << sample.y;
        }
        cairo_surface_destroy(png);
    }
    std::remove(file.c_str());
    EXPECT_EQ(shown, int(samples.size()));
}

}  // namespace
}  // namespace lesson::testing
