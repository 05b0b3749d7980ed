// The Previous/Next rule in its three forms: the exercises' 28 pages (two-ended,
// with the widget restart as page change step), a two-page viewer (two-ended)
// and a one-page viewer (single-page).
#include <gtest/gtest.h>

#include "support/lesson_session.h"

namespace lesson::testing {
namespace {

// The real content, with a root whose one frame shows a two-page and a
// one-page viewer side by side.
const char* kViewerRoot = R"({"classes": [
  {"class": "LessonRoot", "type": "clip", "behaviour": "LessonRoot", "scenes": [{"name": "main", "frames": 1}],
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

class ViewerLesson {
public:
    ViewerLesson() {
        const AssetStore& real = embeddedAssets();
        for (const std::string& p : real.paths()) {
            Bytes b = real.find(p);
            store_.add(p, std::vector<std::uint8_t>(b.begin(), b.end()));
        }
        store_.add("shell/root.json", kViewerRoot);
        std::vector<std::string> errors;
        lesson_ = loadLesson(store_, lessonBehaviours(), errors);
        for (const std::string& e : errors) ADD_FAILURE() << e;
        driver_ = std::make_unique<Driver>(*lesson_, store_, out_);
    }
    void run(const std::string& line) {
        std::string error;
        ASSERT_TRUE(driver_->run(line, error)) << line << ": " << error;
    }
    nlohmann::json state() { return driver_->stage().state(); }

private:
    MemoryAssetStore store_;
    std::unique_ptr<Lesson> lesson_;
    std::ostringstream out_;
    std::unique_ptr<Driver> driver_;
};

// Active is opacity 1 with the enabled flag, inactive 0.5 without it.
std::string look(const nlohmann::json& control) {
    if (control.is_null()) return "absent";
    bool active = control["opacity"] == 1.0 && control["enabled"] == true;
    bool inactive = control["opacity"] == 0.5 && control["enabled"] == false;
    return active ? "active" : inactive ? "inactive" : "mixed";
}

struct PagerCase {
    const char* what;
    std::vector<std::string> script;  // after the clip is first shown, before any tick
    int page;
    const char* previous;
    const char* next;
};

TEST(Pager, ExercisesTwoEndedFormOverTwentyEightPages) {
    std::vector<std::string> toLast;
    for (int i = 0; i < 27; ++i) toLast.insert(toLast.end(), {"tick 1", "press N"});
    auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> s = toLast;
        s.insert(s.end(), tail.begin(), tail.end());
        return s;
    };
    const std::vector<PagerCase> cases = {
        {"both active as placed", {}, 1, "active", "active"},
        {"first page after a tick", {"tick 1"}, 1, "inactive", "active"},
        {"Previous on page 1 does nothing", {"tick 1", "press P", "tick 1"}, 1, "inactive", "active"},
        {"Previous on page 1 before the tick dims it", {"press P"}, 1, "active", "active"},
        {"Next from page 1: Previous active at once", {"tick 1", "press N"}, 2, "active", "active"},
        {"middle page", {"tick 1", "press N", "tick 1", "press N", "tick 5"}, 3, "active", "active"},
        {"last page: Next active until the tick", with({}), 28, "active", "active"},
        {"Next on the last page before the tick dims it", with({"press N"}), 28, "active", "active"},
        {"last page after a tick", with({"tick 1"}), 28, "active", "inactive"},
        {"Next on the last page does nothing", with({"tick 1", "press N", "tick 1"}), 28, "active", "inactive"},
        {"back from the last page: Next active at once", with({"tick 1", "press P"}), 27, "active", "active"},
        {"back to page 1 repeats the first-frame action", {"tick 1", "press N", "tick 1", "press P", "tick 1"}, 1,
         "inactive", "active"},
        {"after paging back to 1, one press moves one page",
         {"tick 1", "press N", "tick 1", "press P", "tick 1", "press N", "tick 1"}, 2, "active", "active"},
        {"a press released elsewhere still pages", {"tick 1", "press N", "up 5 5", "tick 1"}, 2, "active", "active"},
    };
    for (const PagerCase& c : cases) {
        Session s;
        s.run("click sce2");
        for (const std::string& line : c.script) s.run(line);
        EXPECT_EQ(s.frame(), c.page) << c.what;
        EXPECT_EQ(s.scene(), "q1") << c.what;
        EXPECT_EQ(look(s.control("P")), c.previous) << c.what;
        EXPECT_EQ(look(s.control("N")), c.next) << c.what;
    }
}

TEST(Pager, ViewerFormsOverTwoPagesAndOnePage) {
    struct ViewerCase {
        const char* what;
        std::vector<std::string> script;
        int twoPage;
        const char *twoPrev, *twoNext, *onePrev, *oneNext;
    };
    const std::vector<ViewerCase> cases = {
        {"as placed", {}, 1, "active", "active", "active", "active"},
        {"first tick", {"tick 1"}, 1, "inactive", "active", "inactive", "inactive"},
        {"Next shows page 2, Previous active at once", {"tick 1", "press two/N_Pic"}, 2, "active", "active",
         "inactive", "inactive"},
        {"page 2 after a tick", {"tick 1", "press two/N_Pic", "tick 1"}, 2, "active", "inactive", "inactive",
         "inactive"},
        {"Previous back to page 1, Next active at once", {"tick 1", "press two/N_Pic", "tick 1", "press two/P_Pic"},
         1, "active", "active", "inactive", "inactive"},
        {"and Previous inactive at the next tick",
         {"tick 1", "press two/N_Pic", "tick 1", "press two/P_Pic", "tick 1"}, 1, "inactive", "active", "inactive",
         "inactive"},
        {"presses on a one-page viewer change nothing",
         {"tick 1", "press one/N_Pic", "press one/P_Pic", "tick 3"}, 1, "inactive", "active", "inactive",
         "inactive"},
        {"a one-page viewer's press before the first tick stays on its page", {"press one/N_Pic", "tick 1"}, 1,
         "inactive", "active", "inactive", "inactive"},
    };
    for (const ViewerCase& c : cases) {
        ViewerLesson v;
        for (const std::string& line : c.script) v.run(line);
        nlohmann::json st = v.state();
        EXPECT_EQ(st["clips"]["two"]["frame"], c.twoPage) << c.what;
        EXPECT_EQ(st["clips"]["one"]["frame"], 1) << c.what;
        EXPECT_EQ(look(st["controls"]["two/P_Pic"]), c.twoPrev) << c.what;
        EXPECT_EQ(look(st["controls"]["two/N_Pic"]), c.twoNext) << c.what;
        EXPECT_EQ(look(st["controls"]["one/P_Pic"]), c.onePrev) << c.what;
        EXPECT_EQ(look(st["controls"]["one/N_Pic"]), c.oneNext) << c.what;
    }
}

}  // namespace
}  // namespace lesson::testing
