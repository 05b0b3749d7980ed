// The Previous/Next rule in its three forms: the exercises' 28 pages (two-ended,
// with the widget restart as page change step), a two-page viewer (two-ended)
// and a one-page viewer (single-page).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/named_cases.h"
#include "support/lesson_session.h"

namespace lesson::testing {
namespace {

// The real content, with a root whose one frame shows a two-page and a
// one-page viewer side by side.
const char* kViewerRoot = R"({"classes": [
  {"class": "LessonRoot", "type": "clip", "scenes": [{"name": "main", "frames": 1}],
   "timeline": [
     {"scene": "main", "child": "two", "class": "Viewer2_1", "at": [0, 0]},
     {"scene": "main", "child": "one", "class": "Viewer1_1", "at": [500, 0]}]},
  {"class": "Viewer2_1", "type": "clip", "behaviour": "PictureViewer", "params": {"pages": 2, "size": [400, 340]}, "frames": 2,
   "timeline": [{"child": "P_Pic", "class": "PrevB_11", "at": [10, 300]},
                {"child": "N_Pic", "class": "PrevB_11", "at": [200, 300]}]},
  {"class": "Viewer1_1", "type": "clip", "behaviour": "PictureViewer", "params": {"pages": 1, "form": "singlePage", "size": [400, 340]},
   "frames": 2, "timeline": [{"child": "P_Pic", "class": "PrevB_11", "at": [10, 300]},
                             {"child": "N_Pic", "class": "PrevB_11", "at": [200, 300]}]}
]})";

// Puts kViewerRoot under shell/root.json, so a session built on this content starts from the two
// viewers instead of the lesson's own screens. The static is built on the first call and shared by
// the cases after it, which only take it by const reference.
const EditedContent& viewerContent() {
    static const EditedContent c({{"shell/root.json", std::string(kViewerRoot)}});
    return c;
}

// Active is opacity 1 with the enabled flag, inactive 0.5 without it.
std::string look(const nlohmann::json& control) {
    // This test must come first: indexing a const null JSON value by key throws in nlohmann::json,
    // while "absent" gives a readable mismatch in the expectation.
    if (control.is_null()) return "absent";
    // Opacity and flag must agree. The comparison is exact, which holds because 1.0 and 0.5 have
    // exact binary forms.
    bool active = control["opacity"] == 1.0 && control["enabled"] == true;
    bool inactive = control["opacity"] == 0.5 && control["enabled"] == false;
    // "mixed" stands in no row of the tables, so a control that is dimmed but still enabled (0.5
    // with true), or the reverse, fails its case.
    return active ? "active" : inactive ? "inactive" : "mixed";
}

// The exercises' 28 pages, paged from page 27 to the last one.
std::vector<std::string> toLast(std::vector<std::string> tail = {}) {
    std::vector<std::string> s;
    // The 27 presses lead from page 1 to page 28: the first round turns 1 to 2, the last 27 to 28.
    // Each round ticks before it presses, so the list ends on a press and page 28 has not yet had
    // a tick.
    for (int i = 0; i < 27; ++i) s.insert(s.end(), {"tick 1", "press N"});
    // The tail starts in that untouched state: {"press N"} presses Next before the tick that would
    // dim it, {"tick 1", "press N"} presses it after.
    s.insert(s.end(), tail.begin(), tail.end());
    return s;
}

// One row: the lines to run, then the page (counted from 1) and the looks of both buttons, in the
// words look() returns.
struct PagerCase {
    const char* name;
    std::vector<std::string> script;  // after the clip is first shown, before any tick
    int page;
    const char* previous;
    const char* next;
    // googletest finds this by argument-dependent lookup and prints the case by its name. Without
    // it the struct would print as raw bytes, pointers included, which change from run to run.
    friend void PrintTo(const PagerCase& c, std::ostream* os) { *os << c.name; }
};

// Holds no state: each case builds its own Session, so no page or button look carries over from
// one row to the next.
class ExercisesPaging : public ::testing::TestWithParam<PagerCase> {};

TEST_P(ExercisesPaging, TwoEndedFormOverTwentyEightPages) {
    const PagerCase& c = GetParam();
    Session s;
    // Opens the exercises without a tick, so a row with an empty script sees the buttons as they
    // were placed, before the per-tick check has touched them.
    s.run("click sce2");
    for (const std::string& line : c.script) s.run(line);
    // The exercise pages are frames of the root's scene q1, so the frame number is the page
    // number. The scene is checked as well, since the same frame number could belong to another
    // scene.
    EXPECT_EQ(s.frame(), c.page);
    EXPECT_EQ(s.scene(), "q1");
    EXPECT_EQ(look(s.control("P")), c.previous);
    EXPECT_EQ(look(s.control("N")), c.next);
}

// The rows follow one rule: a page turn makes the opposite button active at once, but only a tick
// dims the button at an end. For example toLast({"tick 1", "press P"}) reaches page 28, the tick
// dims Next, and the press goes to 27 with Next active again though no tick followed. A press on
// an end page before its tick finds the button still active, and the page must hold all the same.
INSTANTIATE_TEST_SUITE_P(
    Pager, ExercisesPaging,
    ::testing::Values(
        PagerCase{"BothActiveAsPlaced", {}, 1, "active", "active"},
        PagerCase{"FirstPageAfterATick", {"tick 1"}, 1, "inactive", "active"},
        PagerCase{"PreviousOnPageOneDoesNothing", {"tick 1", "press P", "tick 1"}, 1, "inactive", "active"},
        PagerCase{"PreviousOnPageOneBeforeTheTickStaysOnPageOne", {"press P"}, 1, "active", "active"},
        PagerCase{"NextFromPageOneMakesPreviousActiveAtOnce", {"tick 1", "press N"}, 2, "active", "active"},
        PagerCase{"MiddlePage", {"tick 1", "press N", "tick 1", "press N", "tick 5"}, 3, "active", "active"},
        PagerCase{"LastPageNextActiveUntilTheTick", toLast(), 28, "active", "active"},
        PagerCase{"NextOnTheLastPageBeforeTheTickStaysOnTheLastPage", toLast({"press N"}), 28, "active", "active"},
        PagerCase{"LastPageAfterATick", toLast({"tick 1"}), 28, "active", "inactive"},
        PagerCase{"NextOnTheLastPageDoesNothing", toLast({"tick 1", "press N", "tick 1"}), 28, "active", "inactive"},
        PagerCase{"BackFromTheLastPageMakesNextActiveAtOnce", toLast({"tick 1", "press P"}), 27, "active", "active"},
        PagerCase{"BackToPageOneRepeatsTheFirstFrameAction",
                  {"tick 1", "press N", "tick 1", "press P", "tick 1"}, 1, "inactive", "active"},
        PagerCase{"AfterPagingBackToOneOnePressMovesOnePage",
                  {"tick 1", "press N", "tick 1", "press P", "tick 1", "press N", "tick 1"}, 2, "active", "active"},
        PagerCase{"APressReleasedElsewhereStillPages", {"tick 1", "press N", "up 5 5", "tick 1"}, 2, "active",
                  "active"}),
    byName);

// Only the two-page viewer has an expected page here; the one-page viewer must stand on frame 1 in
// all rows, so the test body holds that number itself.
struct ViewerCase {
    const char* name;
    std::vector<std::string> script;
    int twoPage;
    const char *twoPrev, *twoNext, *onePrev, *oneNext;
    friend void PrintTo(const ViewerCase& c, std::ostream* os) { *os << c.name; }
};

class ViewerPaging : public ::testing::TestWithParam<ViewerCase> {};

TEST_P(ViewerPaging, FormsOverTwoPagesAndOnePage) {
    const ViewerCase& c = GetParam();
    Session v(viewerContent());
    for (const std::string& line : c.script) v.run(line);
    // One snapshot serves all six expectations. It is not const, so looking up a missing control
    // yields null, which look() reports as "absent".
    nlohmann::json st = v.state();
    EXPECT_EQ(st["clips"]["two"]["frame"], c.twoPage);
    // Viewer1_1 is declared with two frames but one page, so a stray page turn would have a frame
    // to go to and would show here.
    EXPECT_EQ(st["clips"]["one"]["frame"], 1);
    EXPECT_EQ(look(st["controls"]["two/P_Pic"]), c.twoPrev);
    EXPECT_EQ(look(st["controls"]["two/N_Pic"]), c.twoNext);
    EXPECT_EQ(look(st["controls"]["one/P_Pic"]), c.onePrev);
    EXPECT_EQ(look(st["controls"]["one/N_Pic"]), c.oneNext);
}

// The forms part at the first tick: the two-page viewer dims only Previous, the one-page viewer
// dims both arrows for good. Pressing two/N_Pic then shows page 2 with both of its arrows active,
// and the next tick dims its Next, while the other viewer stays as it was.
INSTANTIATE_TEST_SUITE_P(
    Pager, ViewerPaging,
    ::testing::Values(
        ViewerCase{"AsPlaced", {}, 1, "active", "active", "active", "active"},
        ViewerCase{"FirstTick", {"tick 1"}, 1, "inactive", "active", "inactive", "inactive"},
        ViewerCase{"NextShowsPageTwoPreviousActiveAtOnce", {"tick 1", "press two/N_Pic"}, 2, "active", "active",
                   "inactive", "inactive"},
        ViewerCase{"PageTwoAfterATick", {"tick 1", "press two/N_Pic", "tick 1"}, 2, "active", "inactive", "inactive",
                   "inactive"},
        ViewerCase{"PreviousBackToPageOneNextActiveAtOnce",
                   {"tick 1", "press two/N_Pic", "tick 1", "press two/P_Pic"}, 1, "active", "active", "inactive",
                   "inactive"},
        ViewerCase{"PreviousInactiveAtTheNextTick",
                   {"tick 1", "press two/N_Pic", "tick 1", "press two/P_Pic", "tick 1"}, 1, "inactive", "active",
                   "inactive", "inactive"},
        ViewerCase{"PressesOnAOnePageViewerChangeNothing", {"tick 1", "press one/N_Pic", "press one/P_Pic", "tick 3"},
                   1, "inactive", "active", "inactive", "inactive"},
        ViewerCase{"OnePageViewersPressBeforeTheFirstTickStaysOnItsPage", {"press one/N_Pic", "tick 1"}, 1,
                   "inactive", "active", "inactive", "inactive"}),
    byName);

// Each user of the pager names its handlers as the lesson's screens do: NF and PF
// on the screens' Next and Previous with the per-tick check myEnterFrame, the _Pic
// forms on a picture viewer's arrows.
struct HandlerNames {
    const char* name;
    // Each setup ends with a tick after the click that opens the screen, so the names are read
    // from a screen that has already run a frame.
    std::vector<std::string> setup;
    const char* clip;  // the paged clip holding the per-tick check ("" for the root)
    const char* previous;
    const char* next;
    // The first two are looked up among the press handlers of the buttons, the last among the tick
    // handlers of the clip.
    const char *previousHandler, *nextHandler, *tick;
    friend void PrintTo(const HandlerNames& c, std::ostream* os) { *os << c.name; }
};

class PagerHandlers : public ::testing::TestWithParam<HandlerNames> {};

TEST_P(PagerHandlers, AreNamedAsTheScreensNameThem) {
    const HandlerNames& c = GetParam();
    Session s;
    for (const std::string& line : c.setup) s.run(line);
    // A wrong path or an object that is no button gives an empty list, so the expectation fails
    // and prints the path instead of dereferencing null.
    auto pressNames = [&](const char* path) {
        DisplayObject* o = s.stage().find(path);
        return o && o->asButton() ? o->asButton()->handlerNames(PointerEvent::Press) : std::vector<std::string>{};
    };
    // Asks for membership, not equality, so further handlers on the same button or clip do no
    // harm. Comparing std::string with const char* compares the text, not the pointers.
    auto has = [](const std::vector<std::string>& names, const char* name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    EXPECT_TRUE(has(pressNames(c.previous), c.previousHandler)) << c.previous;
    EXPECT_TRUE(has(pressNames(c.next), c.nextHandler)) << c.next;
    // An empty clip path selects the root itself, as in the Exercises row, where the pages are the
    // root's own frames.
    DisplayObject* holder = *c.clip ? s.stage().find(c.clip) : &s.stage().root();
    // These two are ASSERTs because the lines after them dereference the pointers; an EXPECT would
    // carry on into a null.
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->asClip(), nullptr);
    EXPECT_TRUE(has(holder->asClip()->tickHandlerNames(), c.tick)) << c.clip;
}

// The three rows hold the check at three depths: on the root, on the clip summary, and on the
// viewer V inside it. The viewer's names carry _Pic, which tells its handlers from those of the
// summary around it.
INSTANTIATE_TEST_SUITE_P(
    Pager, PagerHandlers,
    ::testing::Values(HandlerNames{"Exercises", {"click sce2", "tick 1"}, "", "P", "N", "PF", "NF", "myEnterFrame"},
                      HandlerNames{"Summary", {"click s", "tick 1"}, "summary", "summary/P", "summary/N", "PF", "NF",
                                   "myEnterFrame"},
                      HandlerNames{"PictureViewer", {"click s", "tick 1"}, "summary/V", "summary/V/P_Pic",
                                   "summary/V/N_Pic", "PF_Pic", "NF_Pic", "myEnterFrame_Pic"}),
    byName);

}  // namespace
}  // namespace lesson::testing
