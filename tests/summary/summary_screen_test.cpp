// The summary screen as a learner meets it: 36 pages paged by its own Next and
// Previous, the main-menu button that silences the pages' sounds first, Exit, the
// imprint lines on every page, and pages that teach what the exercises ask.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/lesson_session.h"
#include "text/utf.h"

namespace lesson {
namespace {

using nlohmann::json;
using testing::Session;

const std::string kOpeningCue = "summary/sounds/page01.ogg";
const std::string kSecondHalfCue = "summary/sounds/page18.ogg";

int page(Session& s) { return s.clip("summary")["frame"]; }
double opacity(Session& s, const std::string& control) { return s.control("summary/" + control)["opacity"]; }
std::vector<std::string> sounds(Session& s) { return s.state()["sounds"]; }

// Enters the summary from the main menu and lets one tick pass.
void enter(Session& s) { s.run({"click s", "tick 1"}); }

// `presses` presses on the summary's Next, one tick after each.
void next(Session& s, int presses) {
    for (int i = 0; i < presses; ++i) s.run({"press summary/N", "release summary/N", "tick 1"});
}

TEST(SummaryScreen, EntryShowsPageOneWithPreviousDimmed) {
    Session s;
    enter(s);
    EXPECT_EQ(s.scene(), "summary");
    EXPECT_EQ(page(s), 1);
    EXPECT_EQ(opacity(s, "P"), 0.5);
    EXPECT_FALSE(s.control("summary/P")["enabled"]);
    EXPECT_EQ(opacity(s, "N"), 1.0);
    EXPECT_FALSE(s.clip("summary")["playing"]) << "the clip holds on its page";
}

TEST(SummaryScreen, ThirtyFivePressesReachPage36WhereNextDoesNothing) {
    Session s;
    enter(s);
    next(s, 35);
    EXPECT_EQ(page(s), 36);
    EXPECT_EQ(opacity(s, "N"), 0.5);
    EXPECT_FALSE(s.control("summary/N")["enabled"]);
    next(s, 3);
    EXPECT_EQ(page(s), 36);
}

TEST(SummaryScreen, PreviousOnPage36ShowsPage35AndReactivatesNextAtOnce) {
    Session s;
    enter(s);
    next(s, 35);
    s.run("press summary/P");
    EXPECT_EQ(page(s), 35);
    EXPECT_EQ(opacity(s, "N"), 1.0) << "active in the same press, before any tick";
    EXPECT_TRUE(s.control("summary/N")["enabled"]);
}

TEST(SummaryScreen, AfterPagingBackToPageOneOnePressMovesOnePage) {
    Session s;
    enter(s);
    next(s, 1);
    s.run({"press summary/P", "release summary/P", "tick 1"});
    ASSERT_EQ(page(s), 1);
    EXPECT_EQ(s.control("summary/N")["press"], 1) << "the first-frame action ran again without wiring twice";
    s.run("press summary/N");
    EXPECT_EQ(page(s), 2);
}

TEST(SummaryScreen, MainButtonActsOnTheClickOnly) {
    Session s;
    enter(s);
    s.run({"press summary/MainB", "up 600 400", "tick 1"});
    EXPECT_EQ(s.scene(), "summary");
    s.run("click summary/MainB");
    EXPECT_EQ(s.scene(), "main");
}

TEST(SummaryScreen, NextPreviousAndExitActOnThePress) {
    Session s;
    enter(s);
    s.run("press summary/N");
    EXPECT_EQ(page(s), 2) << "paged at the press, before any release";
    s.run({"up 10 10", "tick 1", "press summary/P"});
    EXPECT_EQ(page(s), 1);
    s.run({"up 10 10", "press summary/ExitB"});
    EXPECT_TRUE(s.state()["quit"]);
}

// Page 1 starts the opening cue; paging keeps it going and page 18 adds the second
// half's cue; the main-menu button cuts both before the menu starts.
TEST(SummaryScreen, PageSoundsSurvivePagingAndTheMainButtonSilencesThem) {
    Session s;
    enter(s);
    EXPECT_EQ(sounds(s), std::vector<std::string>{kOpeningCue});
    next(s, 5);
    s.run({"press summary/P", "release summary/P", "tick 1"});
    EXPECT_EQ(sounds(s), std::vector<std::string>{kOpeningCue}) << "paging silences nothing";
    next(s, 13);
    ASSERT_EQ(page(s), 18);
    EXPECT_EQ(sounds(s), (std::vector<std::string>{kOpeningCue, kSecondHalfCue}));
    s.run("click summary/MainB");
    EXPECT_EQ(s.scene(), "main");
    EXPECT_TRUE(sounds(s).empty());
}

// Coming back to page 1 or 18 while its cue still plays starts no second copy
// (ten quick returns once left eleven copies, louder and echoing); once the
// cue has ended, coming back starts it again.
TEST(SummaryScreen, QuickReturnsToACuePageLeaveOneCopyOfItsCue) {
    Session s;
    enter(s);
    for (int i = 0; i < 10; ++i) s.run({"press summary/N", "release summary/N", "tick 1", "press summary/P",
                                        "release summary/P", "tick 1"});
    ASSERT_EQ(page(s), 1);
    EXPECT_EQ(sounds(s), std::vector<std::string>{kOpeningCue});
    next(s, 17);
    for (int i = 0; i < 5; ++i) s.run({"press summary/P", "release summary/P", "tick 1", "press summary/N",
                                       "release summary/N", "tick 1"});
    ASSERT_EQ(page(s), 18);
    EXPECT_EQ(sounds(s), (std::vector<std::string>{kOpeningCue, kSecondHalfCue}));
    s.run("tick 200");
    ASSERT_TRUE(sounds(s).empty());
    s.run({"press summary/P", "release summary/P", "tick 1", "press summary/N", "release summary/N", "tick 1"});
    EXPECT_EQ(sounds(s), std::vector<std::string>{kSecondHalfCue}) << "an ended cue starts again";
}

TEST(SummaryScreen, TheCuesEndByThemselvesAfterSomeSeconds) {
    Session s;
    enter(s);
    s.run("tick 72");  // three seconds
    EXPECT_EQ(sounds(s), std::vector<std::string>{kOpeningCue});
    s.run("tick 120");  // eight seconds in all
    EXPECT_TRUE(sounds(s).empty());
}

TEST(SummaryScreen, LeavingFromPage20AndComingBackStartsOnPageOne) {
    Session s;
    enter(s);
    next(s, 19);
    ASSERT_EQ(page(s), 20);
    s.run({"click summary/MainB", "tick 3"});
    ASSERT_EQ(s.scene(), "main");
    enter(s);
    EXPECT_EQ(page(s), 1);
    EXPECT_EQ(opacity(s, "P"), 0.5);
    EXPECT_EQ(opacity(s, "N"), 1.0);
}

// The text blocks of an overlay class, in the order it places them.
std::vector<std::string> overlayBlocks(const char* cls) {
    std::vector<std::string> names;
    if (const ClassDesc* c = testing::realLesson().find(cls))
        for (const Element& e : c->timeline)
            if (e.kind == ElementKind::Block) names.push_back(e.name);
    return names;
}

// Every page shows the root's two imprint lines, where they stand on page 1, and its
// own heading; the overlays stand on their pages.
TEST(SummaryScreen, EveryPageShowsTheImprintLinesItsHeadingAndItsOverlay) {
    Session s;
    enter(s);
    const std::vector<std::string> lines = testing::sceneBlocks("LessonRoot", "summary");  // the imprint lines
    ASSERT_EQ(lines.size(), 2u);
    auto origins = [&] { return json{s.print("layout " + lines[0])["stage_origin"], s.print("layout " + lines[1])["stage_origin"]}; };
    const json imprint = origins();
    const std::vector<std::pair<int, std::vector<std::string>>> overlays = {
        {13, overlayBlocks("TEXT13_72")}, {24, overlayBlocks("TEXT24_89")}, {28, overlayBlocks("TEXT28_98")}};
    for (const auto& [on, names] : overlays) ASSERT_FALSE(names.empty()) << "the overlay of page " << on;
    for (int n = 1; n <= 36; ++n) {
        json state = s.state();
        ASSERT_EQ(state["clips"]["summary"]["frame"], n);
        std::vector<std::string> blocks = state["blocks"], texts = state["art_texts"];
        for (const std::string& line : lines)
            EXPECT_NE(std::find(blocks.begin(), blocks.end(), line), blocks.end()) << line << " on page " << n;
        EXPECT_EQ(origins(), imprint)
            << "page " << n;
        char heading[16];
        std::snprintf(heading, sizeof heading, "p%02dHeading", n);
        EXPECT_NE(std::find(texts.begin(), texts.end(), heading), texts.end()) << "page " << n;
        for (const auto& [on, names] : overlays)
            for (const std::string& name : names)
                EXPECT_EQ(std::find(blocks.begin(), blocks.end(), name) != blocks.end(), n == on)
                    << name << " on page " << n;
        next(s, 1);
    }
}

TEST(SummaryScreen, ThePictureOfPageOneIsTheChapterEmblem) {
    Session s;
    enter(s);
    EXPECT_EQ(s.clip("summary/Pict01")["class"], "ChapterEmblem_112");
    next(s, 1);
    EXPECT_TRUE(s.clip("summary/Pict01").is_null());
}

// The percent signs of page 13 follow its three numbers on their lines, the colon of
// page 24 its term, and the empty parentheses of page 28 close the blank sentence on
// its second line: each overlay text stands on its line's baseline, just left of where
// the line ends. A sign or a colon is set as the face sets it after the character
// before (their side bearings apart, never touching, no space between); the
// parentheses keep a word's room.
struct OverlayOnItsLine {
    const char* name;
    int page;
    const char* holder;   // the overlay clip on the summary
    int nth;              // which of its blocks, from 1 in the order the clip places them
    const char* line;     // the page text it completes
    double minGap, maxGap;  // between the two inks, px
    friend void PrintTo(const OverlayOnItsLine& c, std::ostream* os) { *os << c.name; }
};

class SummaryOverlay : public ::testing::TestWithParam<OverlayOnItsLine> {};

TEST_P(SummaryOverlay, StandsJustAfterTheWordsItCompletes) {
    const OverlayOnItsLine& c = GetParam();
    Session s;
    enter(s);
    next(s, c.page - 1);
    const DisplayObject* overlay = s.stage().find(c.holder);
    ASSERT_NE(overlay, nullptr) << c.holder;
    const std::vector<std::string> blocks = overlayBlocks(overlay->cls().name.c_str());
    ASSERT_GE(int(blocks.size()), c.nth) << c.holder;
    json a = s.print(std::string("layout ") + c.holder + "/" + blocks[c.nth - 1]),
         b = s.print(std::string("layout ") + c.line);
    const json &signLine = a["lines"][0], &textLine = b["lines"].back();
    double signBaseline = a["stage_origin"][1].get<double>() + signLine["baseline"].get<double>();
    double textBaseline = b["stage_origin"][1].get<double>() + textLine["baseline"].get<double>();
    EXPECT_NEAR(signBaseline, textBaseline, 0.5);
    double gap = b["stage_origin"][0].get<double>() + textLine["ink"][0].get<double>() -
                 (a["stage_origin"][0].get<double>() + signLine["ink"][2].get<double>());
    EXPECT_GT(gap, c.minGap) << "left of the words, apart from them";
    EXPECT_LT(gap, c.maxGap) << "next to the words";
}

const OverlayOnItsLine kOverlays[] = {
    {"PercentOfTheLightReflected", 13, "summary/T13", 1, "summary/p13Figure2", 0.3, 3},
    {"PercentTurnedToHeat", 13, "summary/T13", 2, "summary/p13Figure3", 0.3, 3},
    {"PercentStoredInFood", 13, "summary/T13", 3, "summary/p13Figure4", 0.3, 3},
    {"ColonAfterTheTermEnzyme", 24, "summary/T24", 2, "summary/p24Term10", 0.3, 3},
    {"ParenthesesOfTheBlank", 28, "summary/T28", 1, "summary/p28Blank3", 2, 14},
};

INSTANTIATE_TEST_SUITE_P(Pages, SummaryOverlay, ::testing::ValuesIn(kOverlays),
                         [](const ::testing::TestParamInfo<OverlayOnItsLine>& info) { return std::string(info.param.name); });

// Every answer the exercises key is taught on some page, in the same words.
TEST(SummaryScreen, EveryKeyedAnswerIsTaughtInTheSameWords) {
    json pages = json::parse(embeddedAssets().text("summary/pages.json"));
    std::u32string all;
    for (const json& e : pages["timeline"]) {
        if (!e.contains("artText")) continue;
        for (const json& p : e["artText"]["paragraphs"]) {
            for (const json& r : p["runs"]) all += text::decodeUtf8(r["text"].get<std::string>()).value();
            all += U'\n';
        }
    }
    std::erase_if(all, [](char32_t c) { return c == 0x202B || c == 0x202C; });
    json key = json::parse(embeddedAssets().text("exercises/answer-key.json"));
    // A question that judges statements keys a verdict, which the summary never
    // states; the key names the terms its statements rest on instead.
    for (const json& p : key["pages"]) {
        json taught = p.contains("taught") ? p["taught"] : json::array({p["answer"]});
        for (const json& t : taught) {
            std::u32string term = text::decodeUtf8(t.get<std::string>()).value();
            EXPECT_NE(all.find(term), std::u32string::npos) << "question " << p["page"] << ": " << t;
        }
    }
}

}  // namespace
}  // namespace lesson
