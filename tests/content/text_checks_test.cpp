// The build turns away texts that a learner could not read whole: a character its
// typeface lacks, lines that run out of their box, two texts covering each other,
// a text under a picture viewer's place or off the stage. Artwork texts are held
// to this as text blocks are. Each case is the real content with the summary's
// page texts replaced by a small page that has one fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/assets.h"
#include "content/loader.h"
#include "content/text_checks.h"
#include "shell/behaviours.h"
#include "support/lesson_session.h"

namespace lesson {
namespace {

using nlohmann::json;

json paragraphs(const std::string& text, const std::string& style = "summaryBody") {
    return json::array({{{"align", "end"}, {"runs", {{{"style", style}, {"text", text}}}}}});
}

// An artwork text on summary page `page`: a point block, or a paragraph block of `box`.
json artText(const std::string& text, double x, double y, int page = 2, json box = nullptr) {
    bool point = box.is_null();
    json b = {{"box", point ? json{10, 10} : box},
              {"kind", point ? "point" : "paragraph"},
              {"lineBreak", point ? "explicit" : "toFit"},
              {"paragraphs", paragraphs(text)}};
    return {{"frames", {page, page}}, {"artText", b}, {"at", {x, y}}};
}

// An artwork text of the paragraphs given (each a list of [style, text] runs), a
// point block on summary page 2.
json pointText(const std::vector<std::vector<std::pair<std::string, std::string>>>& paras, double x, double y) {
    json ps = json::array();
    for (const auto& runs : paras) {
        json rs = json::array();
        for (const auto& [style, text] : runs) rs.push_back({{"style", style}, {"text", text}});
        ps.push_back({{"align", "end"}, {"runs", rs}});
    }
    return {{"frames", {2, 2}},
            {"artText", {{"box", {10, 10}}, {"kind", "point"}, {"lineBreak", "explicit"}, {"paragraphs", ps}}},
            {"at", {x, y}}};
}

// A one-frame overlay clip with one block, and its place on page 2.
const char* kOverlayClass = R"({"classes": [{"class": "FixOverlay_1", "type": "clip", "frames": 1,
  "typefaces": ["Font_5"], "timeline": [{"block": {"name": "__idFix_", "box": [10, 10], "kind": "point",
  "lineBreak": "explicit", "paragraphs": [{"runs": [{"style": "summaryFigure", "text": " %"}]}]},
  "at": [600, 100]}]}]})";

MemoryAssetStore realContent() { return testing::realContentStore(); }

std::string placementErrors(const Lesson& lesson) {
    ErrorOr<void> checked = checkTextPlacement(lesson);
    std::string all;
    for (const Error& e : checked.errors()) all += e.text() + "\n";
    return all;
}

std::string errorsFor(json pageTexts, bool withOverlay = false, const json& moreClasses = nullptr) {
    MemoryAssetStore store = realContent();
    // a heading in bold, so the page uses both typefaces the summary lists
    json heading = artText("التغذية", 800, 20, 1);
    heading["artText"]["paragraphs"][0]["runs"][0]["style"] = "summaryHeading";
    pageTexts.push_back(heading);
    store.add("summary/pages.json", json{{"timeline", pageTexts}}.dump());
    if (withOverlay) store.add("fixture/overlay.json", kOverlayClass);
    if (!moreClasses.is_null()) store.add("fixture/more.json", json{{"classes", moreClasses}}.dump());
    auto lesson = loadLesson(store, lessonBehaviours());
    std::string all;
    if (lesson.isError()) {
        for (const Error& e : lesson.errors()) all += e.text() + "\n";
        return all;
    }
    return placementErrors(*lesson.value());
}

struct Case {
    const char* name;
    json texts;
    bool overlay;
    const char* expected;  // a part of an error line, or "" when the page is sound
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class SummaryTextCheck : public ::testing::TestWithParam<Case> {};

TEST_P(SummaryTextCheck, FindsTheFaultOrNone) {
    const Case& c = GetParam();
    std::string errors = errorsFor(c.texts, c.overlay);
    if (std::string(c.expected).empty()) EXPECT_EQ(errors, "");
    else EXPECT_NE(errors.find(c.expected), std::string::npos) << "expected: " << c.expected << "\ngot: " << errors;
}

const std::string kPages = "content/summary/pages.json#/timeline/";

// Where a two-line text stands so that its word's line ends just above the stage's
// bottom edge and its second line lies beyond it, and the step that takes the
// word's line over it too.
constexpr double kBlankLineY = 730, kLineStep = 20;
// Where a line of a body word after a heading-sized run starts a little above
// the stage, its word's own letters still on it.
constexpr double kTabLineY = -5;

const Case kCases[] = {
    {"ArtTextWithACharacterItsTypefaceLacks", {artText("ورقة \u4e2d", 600, 100)}, false,
     "pages.json#/timeline/0/artText/paragraphs/0/runs/0/text: typeface Font2_9 (nor its fallback FreeSerif) has no glyph for U+4E2D"},
    {"ParagraphTextRunningBelowItsBox",
     {artText("البناء الضوئى عملية تصنع بها النباتات الخضراء غذاءها", 600, 100, 2, {150, 30})}, false,
     "px below its box"},
    {"ParagraphLineWiderThanItsBox", {artText("الكلوروفيلالكلوروفيلالكلوروفيل", 600, 100, 2, {80, 40})}, false,
     "outside its box's width"},
    {"TwoArtTextsOverlapping", {artText("الجرانا", 600, 100), artText("الحشوة", 610, 105)}, false,
     "pages.json#/timeline/1/artText: artwork text"},
    {"OverlayBlockOverlappingAPageText",
     {artText("نحو ٢٠", 590, 98), {{"frames", {2, 2}}, {"child", "T"}, {"class", "FixOverlay_1"}, {"at", {0, 0}}}},
     true, "text \"__idFix_\" at [600.00, 100.00]-[628.42, 124.00] overlaps artwork text"},
    {"ArtTextUnderAViewersPlace", {artText("الورقة", 300, 200, 3)}, false, "stands under the place [30.00, 68.00]"},
    {"ArtTextOffTheStage", {artText("الطاقة الضوئية", 990, 100)}, false, "reaches outside the stage"},
    {"TextsSideBySideOnTwoPages", {artText("الجرانا", 600, 100, 2), artText("الحشوة", 600, 100, 9)}, false, ""},
    {"TextsTouchingEdgeToEdge", {artText("الجرانا", 600, 100), artText("الحشوة", 600, 140)}, false, ""},
    {"AWordAndItsShadow", {artText("الجرانا", 600, 100), artText("الجرانا", 602, 102)}, false, ""},
    // A line that shows nothing (white space, a direction mark) may stand off the stage;
    // the word above it may not.
    {"ABlankLineOffTheStageDrawsNothing", {pointText({{{"summaryBody", "ورقة"}}, {{"summaryBody", " "}}}, 600, kBlankLineY)},
     false, ""},
    {"ADirectionMarkOffTheStageDrawsNothing",
     {pointText({{{"summaryBody", "ورقة"}}, {{"summaryBody", "\u200F"}}}, 600, kBlankLineY)}, false, ""},
    {"AWordAboveABlankLineOffTheStage",
     {pointText({{{"summaryBody", "ورقة"}}, {{"summaryBody", " "}}}, 600, kBlankLineY + kLineStep)}, false,
     "reaches outside the stage"},
    // A tab draws nothing: the larger size of its run stretches no line's extent.
    {"ALargeTabAboveTheStageDrawsNothing",
     {pointText({{{"summaryHeading", "\t"}, {"summaryBody", "ورقة"}}}, 600, kTabLineY)}, false, ""},
    {"AWordOfTheLargeSizeAboveTheStage",
     {pointText({{{"summaryHeading", "و"}, {"summaryBody", "ورقة"}}}, 600, kTabLineY)}, false,
     "reaches outside the stage"},
};

INSTANTIATE_TEST_SUITE_P(Pages, SummaryTextCheck, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A chain of clips, each holding the next, standing on page 2.
json chainOf(int length) {
    json classes = json::array();
    for (int i = 1; i <= length; ++i) {
        json timeline = json::array();
        if (i < length) timeline.push_back({{"child", "c"}, {"class", "FixDeep_" + std::to_string(i + 1)}, {"at", {0, 0}}});
        classes.push_back({{"class", "FixDeep_" + std::to_string(i)}, {"type", "clip"}, {"frames", 1}, {"timeline", timeline}});
    }
    return classes;
}

// Classes nested deeper below the root than the checks follow are one error
// (naming the first class too deep), never a walk that stops unseen.
TEST(SummaryTextCheckNesting, AChainDeeperThanTheChecksFollowIsOneError) {
    json onPage = {{"frames", {2, 2}}, {"child", "D"}, {"class", "FixDeep_1"}, {"at", {0, 0}}};
    json page = {artText("ورقة", 600, 100), onPage};
    std::string errors = errorsFor(page, false, chainOf(20));
    EXPECT_NE(errors.find("deeper than the 16 the checks follow"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(errorsFor(page, false, chainOf(3)), "");
}

// The shipped content passes, so the cases above fail for their fault alone.
TEST(SummaryTextCheckRealContent, HasNoFault) {
    MemoryAssetStore store = realContent();
    auto lesson = loadLesson(store, lessonBehaviours());
    ASSERT_FALSE(lesson.isError());
    EXPECT_EQ(placementErrors(*lesson.value()), "");
}

}  // namespace
}  // namespace lesson
