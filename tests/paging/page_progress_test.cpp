// Where the learner is: the progress line of every paged screen, the closing
// line of the exercises, and the room they and the focus ring keep from every
// other text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/focus.h"
#include "support/lesson_session.h"
#include "support/named_cases.h"
#include "support/shown_texts.h"

namespace lesson::testing {
namespace {

std::string arabicIndic(int n) {
    static const char* digits[] = {"٠", "١", "٢", "٣", "٤", "٥", "٦", "٧", "٨", "٩"};
    std::string out;
    for (char d : std::to_string(n)) out += digits[d - '0'];
    return out;
}

// "صفحة ٥ من ٢٨" as the layout lists it, left to right: the letters of each
// word reversed, the numbers as they are.
std::string progressSeenLeftToRight(int page, int pages) {
    return arabicIndic(pages) + " نم " + arabicIndic(page) + " ةحفص";
}

// The band the focus ring is drawn in, with a pixel each side for antialiasing.
struct Ring {
    StageBox inner, outer;
};

Ring ringOf(Session& s, const std::string& path) {
    RingBand band = focusRing(*s.stage().find(path)->asButton());
    return {grow(band.inner, -1), grow(band.outer, 1)};
}

void expectRoomAroundProgressAndRings(Session& s, const std::string& progress, const std::string& where) {
    std::vector<TextBox> texts = shownTexts(s);
    auto line = std::find_if(texts.begin(), texts.end(), [&](const TextBox& t) { return t.path == progress; });
    ASSERT_NE(line, texts.end()) << where;
    StageBox clear = grow(line->box, 4);
    ASSERT_EQ(std::count_if(texts.begin(), texts.end(), [&](const TextBox& t) { return t.path == progress; }), 1)
        << where << ": one line";
    for (const TextBox& t : texts) {
        if (t.path == progress) continue;
        EXPECT_FALSE(overlaps(clear, t.box)) << where << ": " << progress << " and " << t.path;
    }
    nlohmann::json controls = s.state()["controls"];
    for (auto& [path, c] : controls.items()) {
        StageBox hit = hitBoxOnStage(*s.stage().find(path)->asButton());
        EXPECT_FALSE(overlaps(clear, hit)) << where << ": " << progress << " and control " << path;
    }
    // Every control Tab reaches: its ring touches no text.
    s.run("key Tab");
    std::string first = s.state()["focus"];
    for (int i = 0; i < 20; ++i) {
        std::string focused = s.state()["focus"];
        Ring ring = ringOf(s, focused);
        for (const TextBox& t : texts)
            EXPECT_FALSE(overlaps(ring.outer, t.box) && !inside(t.box, ring.inner))
                << where << ": the ring of " << focused << " touches " << t.path;
        s.run("key Tab");
        if (s.state()["focus"] == first) break;
    }
    s.run("down -10 -10");  // the pointer hides the ring again
}

struct PagedScreenCase {
    const char* name;
    std::vector<std::string> enter;
    std::string progress, next;  // paths of the progress line and the Next control
    std::string pagedClip;       // the clip whose frame is the page ("" for the root's scene)
    int pages;
    friend void PrintTo(const PagedScreenCase& c, std::ostream* os) { *os << c.name; }
};

class PageProgress : public ::testing::TestWithParam<PagedScreenCase> {};

TEST_P(PageProgress, EveryPageSaysWhereTheLearnerIsClearOfEverythingElse) {
    const PagedScreenCase& c = GetParam();
    Session s;
    for (const std::string& line : c.enter) s.run(line);
    for (int page = 1; page <= c.pages; ++page) {
        std::string where = std::string(c.name) + " page " + std::to_string(page);
        ASSERT_EQ(c.pagedClip.empty() ? s.frame() : s.clip(c.pagedClip)["frame"].get<int>(), page);
        nlohmann::json j = s.print("layout " + c.progress);
        ASSERT_EQ(j["lines"].size(), 1u) << where;
        EXPECT_EQ(j["lines"][0]["text"], progressSeenLeftToRight(page, c.pages)) << where;
        expectRoomAroundProgressAndRings(s, c.progress, where);
        s.run({"press " + c.next, "tick 5"});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PageProgress,
    ::testing::Values(PagedScreenCase{"Exercises", {"click sce2", "tick 5"}, "progress", "N", "", 28},
                      PagedScreenCase{"Summary", {"click s", "tick 2"}, "summary/progress", "summary/N", "summary", 36}),
    lesson::testing::byName);

TEST(PageProgressLine, TheMainMenuHasNone) {
    Session s;
    s.run("tick 41");
    EXPECT_FALSE(s.tryPrint("layout progress"));
    std::vector<TextBox> texts = shownTexts(s);
    s.run("key Tab");
    for (int i = 0; i < 3; ++i, s.run("key Tab")) {
        std::string focused = s.state()["focus"];
        Ring ring = ringOf(s, focused);
        for (const TextBox& t : texts)
            EXPECT_FALSE(overlaps(ring.outer, t.box) && !inside(t.box, ring.inner))
                << "the ring of " << focused << " touches " << t.path;
    }
}

// The closing line is the player's own text, drawn as artwork text: the
// lesson's text blocks stay the ones its pages are made of.
TEST(PageProgressLine, TheLastExercisePageSaysTheExercisesAreDone) {
    Session s;
    s.run("click sce2");
    auto closing = [&] {
        nlohmann::json texts = s.state()["art_texts"];
        nlohmann::json blocks = s.state()["blocks"];
        EXPECT_EQ(std::find(blocks.begin(), blocks.end(), "closingLine"), blocks.end());
        return std::find(texts.begin(), texts.end(), "closingLine") != texts.end();
    };
    for (int page = 1; page < 28; ++page) {
        EXPECT_FALSE(closing()) << "page " << page;
        s.run({"press N", "tick 1"});
    }
    EXPECT_TRUE(closing());
    nlohmann::json j = s.print("layout closingLine");
    ASSERT_EQ(j["lines"].size(), 1u) << "one line";
    std::string text = j["lines"][0]["text"];
    EXPECT_NE(text.find("ةيسيئرلا"), std::string::npos) << "it names the main-menu button: " << text;
}

}  // namespace
}  // namespace lesson::testing
