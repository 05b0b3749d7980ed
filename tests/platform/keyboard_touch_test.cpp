// The lesson by keyboard and by touch, through the driver's `key`, `touch` and
// `untouch` commands and the `focus` of its state, as a learner without a
// mouse meets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/lesson_session.h"
#include "support/named_cases.h"

namespace lesson::testing {
namespace {

std::string focusOf(Session& s) {
    nlohmann::json f = s.state()["focus"];
    return f.is_null() ? "" : f.get<std::string>();
}

// The answer button that covers a choice row (1, 3 or 5) on the current page.
std::string buttonOnRow(Session& s, int row) {
    nlohmann::json rows = s.state()["exercises"]["rows"];
    for (auto& [button, r] : rows.items())
        if (r == row) return "Options/" + button;
    return "";
}

// Every control Tab reaches from nothing, in order, until it comes round again.
std::vector<std::string> tabRound(Session& s, const std::string& key) {
    std::vector<std::string> seen;
    for (int i = 0; i < 80; ++i) {
        s.run("key " + key);
        std::string f = focusOf(s);
        if (!seen.empty() && f == seen.front()) break;
        seen.push_back(f);
    }
    return seen;
}

struct Screen {
    const char* name;
    std::vector<std::string> setup;
};

const Screen kMenu{"Menu", {"tick 41"}};
const Screen kExercisePage1{"ExercisePage1", {"click sce2", "tick 3"}};
const Screen kExercisePage2{"ExercisePage2", {"click sce2", "press N", "tick 5"}};
const Screen kSummaryPage1{"SummaryPage1", {"click s", "tick 2"}};
const Screen kContents{"Contents", {"click s", "tick 2", "click summary/Contents", "tick 2"}};
const Screen kGlossaryPage1{"GlossaryPage1",
                            {"click s", "tick 2", "click summary/Contents", "tick 2", "click contents/Glossary", "tick 2"}};

// `prefix` with the numbers first to last, written with `digits` digits ("contents/e01"...),
// then `after`.
std::vector<std::string> numbered(const std::string& prefix, int first, int last, int digits,
                                  std::vector<std::string> after) {
    std::vector<std::string> out;
    for (int n = first; n <= last; ++n) {
        std::string number = std::to_string(n);
        out.push_back(prefix + std::string(size_t(std::max(0, digits - int(number.size()))), '0') + number);
    }
    out.insert(out.end(), after.begin(), after.end());
    return out;
}

// Parameters print as their names, so test names stay the same from run to run.
void PrintTo(const Screen& c, std::ostream* os) { *os << c.name; }

void enter(Session& s, const Screen& screen) {
    for (const std::string& line : screen.setup) s.run(line);
}

// --------------------------------------------------------------- tab order

struct OrderCase {
    Screen screen;
    std::vector<std::string> order;  // rows are named by their row number: "row1"
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.screen.name; }

class TabOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(TabOrder, RightToLeftTopToBottomSkippingInactiveControls) {
    Session s;
    enter(s, GetParam().screen);
    EXPECT_EQ(focusOf(s), "") << "focus starts on nothing";
    std::vector<std::string> expected;
    for (const std::string& name : GetParam().order)
        expected.push_back(name.rfind("row", 0) == 0 ? buttonOnRow(s, std::stoi(name.substr(3))) : name);
    EXPECT_EQ(tabRound(s, "Tab"), expected);

    Session back;
    enter(back, GetParam().screen);
    std::vector<std::string> reversed(expected.rbegin(), expected.rend());
    EXPECT_EQ(tabRound(back, "shift+Tab"), reversed);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TabOrder,
    ::testing::Values(OrderCase{kMenu, {"s", "sce2", "ExitB"}},
                      // P is inactive on page 1, and MQX answers to nothing.
                      OrderCase{kExercisePage1, {"row1", "row3", "row5", "N", "MainB", "ExitB"}},
                      // Previous stands to the right of Next: the pair reads as the arrows point.
                      OrderCase{kExercisePage2, {"row1", "row3", "row5", "P", "N", "MainB", "ExitB"}},
                      OrderCase{kSummaryPage1, {"summary/N", "summary/Contents", "summary/MainB", "summary/ExitB"}},
                      // Entries set in columns are read down the right column, then the next:
                      // the headings by page, the terms alphabetically, not across the rows.
                      OrderCase{kContents,
                                numbered("contents/e", 1, 36, 2, {"contents/Glossary", "contents/Back", "contents/ExitB"})},
                      OrderCase{kGlossaryPage1,
                                numbered("glossary/g", 1, 54, 3, {"glossary/N", "glossary/Back", "glossary/ExitB"})}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.screen.name); });

// The summary on `page`, paged there with the pointer.
std::vector<std::string> summaryOn(int page) {
    std::vector<std::string> lines{"click s", "tick 2"};
    for (int p = 1; p < page; ++p) lines.insert(lines.end(), {"press summary/N", "tick 1"});
    return lines;
}

struct StartCase {
    const char* name;
    std::vector<std::string> setup;
    std::string key;      // the key pressed once the screen is up ("" for none)
    std::string focused;  // where the focus is then
    std::string nextTab;  // and where one more Tab takes it
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class FocusStart : public ::testing::TestWithParam<StartCase> {};

// The contents start the focus on the entry of the page they were opened from,
// whether they were opened by pointer (then on the first Tab) or by Enter on
// their button (at once); the order from there is the reading order. A screen
// that marks nothing starts on its first control.
TEST_P(FocusStart, OnTheEntryOfThePageTheLearnerCameFrom) {
    Session s;
    for (const std::string& line : GetParam().setup) s.run(line);
    if (!GetParam().key.empty()) s.run("key " + GetParam().key);
    EXPECT_EQ(focusOf(s), GetParam().focused);
    s.run("key Tab");
    EXPECT_EQ(focusOf(s), GetParam().nextTab);
}

std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FocusStart,
    ::testing::Values(
        StartCase{"ContentsFromPage29ByPointer", plus(summaryOn(29), {"click summary/Contents", "tick 2"}), "Tab",
                  "contents/e29", "contents/e30"},
        StartCase{"ContentsFromPage36ByPointer", plus(summaryOn(36), {"click summary/Contents", "tick 2"}), "Tab",
                  "contents/e36", "contents/Glossary"},
        StartCase{"ContentsFromPage29ByEnter",
                  plus(summaryOn(29), {"key Tab", "key Tab", "key Tab", "key Tab", "key Return", "tick 2"}), "",
                  "contents/e29", "contents/e30"},
        StartCase{"ContentsFromPage29ShiftTabStillFromTheEnd",
                  plus(summaryOn(29), {"click summary/Contents", "tick 2"}), "shift+Tab", "contents/ExitB",
                  "contents/e01"},
        StartCase{"GlossaryMarksNothing",
                  plus(summaryOn(29), {"click summary/Contents", "tick 2", "click contents/Glossary", "tick 2"}),
                  "Tab", "glossary/g001", "glossary/g002"}),
    lesson::testing::byName);

// ------------------------------------------------- Enter and Space as a click

struct RowCase {
    const char* name;
    int row;
    const char* key;
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class ActivateKey : public ::testing::TestWithParam<RowCase> {};

TEST_P(ActivateKey, OnAFocusedAnswerRowGivesTheFeedbackOfAClick) {
    Session byKey, byPointer;
    enter(byKey, kExercisePage1);
    enter(byPointer, kExercisePage1);
    std::string row = buttonOnRow(byKey, GetParam().row);
    while (focusOf(byKey) != row) byKey.run("key Tab");
    byKey.run({std::string("key ") + GetParam().key, "tick 2"});
    byPointer.run({"click " + row, "tick 2"});
    EXPECT_EQ(byKey.clip("Options"), byPointer.clip("Options"));
    EXPECT_EQ(byKey.state()["sounds"], byPointer.state()["sounds"]);
    EXPECT_EQ(byKey.control(row)["click"], 1) << "the same handler, attached once";
    byKey.run("tick 10");
    byPointer.run("tick 10");
    EXPECT_EQ(byKey.clip("Options")["frame"], byPointer.clip("Options")["frame"]);
}

INSTANTIATE_TEST_SUITE_P(Rows, ActivateKey,
                         ::testing::Values(RowCase{"Row1Return", 1, "Return"}, RowCase{"Row3Space", 3, "Space"},
                                           RowCase{"Row5KeypadEnter", 5, "Keypad Enter"}),
                         lesson::testing::byName);

TEST(Keyboard, EnterOnTheExercisesButtonOpensThemAndFocusesTheFirstRow) {
    Session s;
    enter(s, kMenu);
    s.run({"key Tab", "key Tab"});
    ASSERT_EQ(focusOf(s), "sce2");
    s.run("key Return");
    EXPECT_EQ(s.scene(), "q1");
    EXPECT_EQ(focusOf(s), buttonOnRow(s, 1));
}

int pageOf(Session& s);

// A clip without a behaviour (a decoration) standing before a screen's own clips
// hides none of the screen's keyboard roles: the focus it gives on entry, the
// controls Tab goes round (in the screen's declared sequence) and the page Page
// Down turns to are those of the screen without it.
struct DecoratedCase {
    const char* name;
    const char* scene;      // where the decoration stands, first of the root's timeline
    int tabs;               // Tab presses on the menu that reach the button opening the screen
    friend void PrintTo(const DecoratedCase& c, std::ostream* os) { *os << c.name; }
};

class DecoratedScreen : public ::testing::TestWithParam<DecoratedCase> {};

TEST_P(DecoratedScreen, KeepsItsKeyboardRoles) {
    const DecoratedCase& c = GetParam();
    const EditedContent decorated({{"shell/root.json", editedRoot([&](nlohmann::json& root) {
        const nlohmann::json emblem = {{"scene", c.scene}, {"child", "emblem"}, {"class", "ChapterEmblem_112"}, {"at", {0, 0}}};
        root["timeline"].insert(root["timeline"].begin(), emblem);
    })}});
    Session s(decorated), plain;
    for (Session* session : {&s, &plain}) {
        enter(*session, kMenu);
        for (int i = 0; i < c.tabs; ++i) session->run("key Tab");
        session->run({"key Return", "tick 2"});
    }
    ASSERT_TRUE(s.stage().find("emblem")) << "the decoration stands on the screen";
    EXPECT_EQ(focusOf(s), focusOf(plain));
    EXPECT_EQ(tabRound(s, "Tab"), tabRound(plain, "Tab"));
    for (Session* session : {&s, &plain}) session->run({"key PageDown", "tick 1"});
    EXPECT_EQ(pageOf(s), pageOf(plain));
    EXPECT_EQ(pageOf(s), 2);
}

INSTANTIATE_TEST_SUITE_P(Keyboard, DecoratedScreen,
                         ::testing::Values(DecoratedCase{"ExercisePage", "q1", 2},
                                           DecoratedCase{"SummaryPage", "summary", 1}),
                         lesson::testing::byName);

TEST(Keyboard, EnterWithNothingFocusedActsOnNothing) {
    Session s;
    enter(s, kMenu);
    s.run("key Return");
    EXPECT_EQ(s.scene(), "main");
    EXPECT_EQ(s.frame(), 42);
}

// ------------------------------------------------------------- paging keys

struct PagingCase {
    const char* name;
    Screen screen;
    std::string key;
    int before, after;  // pages
};

int pageOf(Session& s) {
    return s.scene() == "q1" ? s.frame() : s.clip("summary")["frame"].get<int>();
}

void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.name; }

class PagingKey : public ::testing::TestWithParam<PagingCase> {};

TEST_P(PagingKey, ActsAsTheScreensNextOrPrevious) {
    const PagingCase& c = GetParam();
    Session s;
    enter(s, c.screen);
    ASSERT_EQ(pageOf(s), c.before);
    s.run({"key " + c.key, "tick 1"});
    EXPECT_EQ(pageOf(s), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PagingKey,
    ::testing::Values(PagingCase{"PageDownOnExercises", kExercisePage1, "PageDown", 1, 2},
                      PagingCase{"LeftOnExercises", kExercisePage1, "Left", 1, 2},
                      PagingCase{"PageUpOnExercises", kExercisePage2, "PageUp", 2, 1},
                      PagingCase{"RightOnExercises", kExercisePage2, "Right", 2, 1},
                      // Previous is inactive on page 1: the key is ignored.
                      PagingCase{"PageUpOnFirstExercise", kExercisePage1, "PageUp", 1, 1},
                      PagingCase{"PageDownOnSummary", kSummaryPage1, "PageDown", 1, 2},
                      PagingCase{"RightOnFirstSummaryPage", kSummaryPage1, "Right", 1, 1},
                      PagingCase{"TabPagesNothing", kExercisePage1, "Tab", 1, 1}),
    lesson::testing::byName);

TEST(Keyboard, PreviousKeyOnTheFirstPageLeavesTheWidgetAsItIs) {
    Session s;
    enter(s, kExercisePage1);
    s.run({"click Options/MQ_B", "tick 3"});
    nlohmann::json widget = s.clip("Options");
    s.run("key PageUp");
    EXPECT_EQ(s.clip("Options"), widget);
}

// The focus stays on the control the learner used, as desktop toolkits keep
// it: after Enter on Previous, on Next or on an answer row, and after a page
// change by the pointer, on both paged screens. A focused row that the new
// page no longer shows hands the focus to the new page's first row.
struct StayCase {
    const char* name;
    Screen screen;
    std::string focus;               // the control focused by Tab before the step
    std::vector<std::string> step;   // what the learner does
    int page;                        // the page afterwards
    std::string after;               // the focused control afterwards ("row1": the first answer row)
    std::string sound = "";          // a sound that must not be playing afterwards
};

void PrintTo(const StayCase& c, std::ostream* os) { *os << c.name; }

class FocusStays : public ::testing::TestWithParam<StayCase> {};

const Screen kExercisePage5{"ExercisePage5", {"click sce2", "tick 3", "press N", "tick 1", "press N", "tick 1",
                                              "press N", "tick 1", "press N", "tick 3"}};
const Screen kSummaryPage5{"SummaryPage5", {"click s", "tick 2", "press summary/N", "tick 1", "press summary/N",
                                            "tick 1", "press summary/N", "tick 1", "press summary/N", "tick 2"}};

TEST_P(FocusStays, OnTheControlTheLearnerUsed) {
    const StayCase& c = GetParam();
    Session s;
    enter(s, c.screen);
    for (int i = 0; i < 12 && focusOf(s) != (c.focus == "row1" ? buttonOnRow(s, 1) : c.focus); ++i) s.run("key Tab");
    ASSERT_EQ(focusOf(s), c.focus == "row1" ? buttonOnRow(s, 1) : c.focus);
    for (const std::string& line : c.step) s.run(line);
    EXPECT_EQ(pageOf(s), c.page);
    EXPECT_EQ(focusOf(s), c.after == "row1" ? buttonOnRow(s, 1) : c.after);
    if (!c.sound.empty()) {
        std::vector<std::string> playing = s.state()["sounds"].get<std::vector<std::string>>();
        EXPECT_EQ(std::count(playing.begin(), playing.end(), c.sound), 0) << "an answer the learner never chose";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FocusStays,
    ::testing::Values(
        StayCase{"EnterThriceOnPreviousOfExercises", kExercisePage5, "P",
                 {"key Return", "tick 1", "key Return", "tick 1", "key Return", "tick 1"}, 2, "P",
                 "exercises/sounds/wrong.ogg"},
        StayCase{"EnterThriceOnNextOfExercises", kExercisePage5, "N",
                 {"key Return", "tick 1", "key Return", "tick 1", "key Return", "tick 1"}, 8, "N"},
        StayCase{"EnterThriceOnPreviousOfSummary", kSummaryPage5, "summary/P",
                 {"key Return", "tick 1", "key Return", "tick 1", "key Return", "tick 1"}, 2, "summary/P"},
        StayCase{"EnterThriceOnNextOfSummary", kSummaryPage5, "summary/N",
                 {"key Return", "tick 1", "key Return", "tick 1", "key Return", "tick 1"}, 8, "summary/N"},
        StayCase{"EnterOnAnAnswerRow", kExercisePage5, "row1", {"key Return", "tick 6"}, 5, "row1"},
        // The ring goes with the pointer and comes back where it was with the next key.
        StayCase{"PointerPageChangeOnExercises", kExercisePage5, "N", {"click P", "tick 1", "key Return"}, 4, "N"},
        StayCase{"PointerPageChangeOnSummary", kSummaryPage5, "summary/P",
                 {"click summary/N", "tick 1", "key Return"}, 6, "summary/P"},
        StayCase{"PageKeyOnSummary", kSummaryPage5, "summary/P", {"key PageDown", "tick 1"}, 6, "summary/P"},
        // The focused row is gone with its page: the new page's first row.
        StayCase{"PageKeyFromAnAnswerRow", kExercisePage5, "row1", {"key PageDown", "tick 1"}, 6, "row1"},
        StayCase{"PointerPageChangeFromAnAnswerRow", kExercisePage5, "row1", {"click N", "tick 1", "key Return"}, 6,
                 "row1"}),
    lesson::testing::byName);

TEST(Keyboard, ThePointerHidesTheRingAndTheNextEnterOnlyShowsIt) {
    Session s;
    enter(s, kSummaryPage5);
    s.run({"key Tab", "key Tab"});
    std::string focused = focusOf(s);
    ASSERT_NE(focused, "");
    s.run({"click summary/N", "tick 1"});
    EXPECT_EQ(focusOf(s), "") << "the pointer hides the ring";
    s.run({"key Return", "tick 1"});
    EXPECT_EQ(focusOf(s), focused);
    EXPECT_EQ(pageOf(s), 6) << "the first key after the pointer acts on nothing unseen";
}

// A dimmed control keeps the focus and ignores Enter: Enter again and again
// on Next from page 35 stays on page 36, on Previous from page 2 on page 1.
TEST(Keyboard, ADimmedControlKeepsTheFocusAndIgnoresEnter) {
    Session s;
    enter(s, kSummaryPage1);
    for (int page = 1; page < 35; ++page) s.run({"key PageDown", "tick 1"});
    ASSERT_EQ(s.clip("summary")["frame"], 35);
    ASSERT_EQ(focusOf(s), "summary/N");
    for (int i = 0; i < 4; ++i) s.run({"key Return", "tick 1"});
    EXPECT_EQ(s.clip("summary")["frame"], 36);
    EXPECT_EQ(s.control("summary/N")["enabled"], false);
    EXPECT_EQ(focusOf(s), "summary/N") << "the dimmed Next keeps the focus";
    s.run("key Tab");
    EXPECT_NE(focusOf(s), "summary/N") << "Tab leaves the dimmed control";
    s.run("key shift+Tab");
    EXPECT_NE(focusOf(s), "summary/N") << "and never comes back to it";
    EXPECT_NE(focusOf(s), "");

    Session ex;
    enter(ex, kExercisePage2);
    for (int i = 0; i < 12 && focusOf(ex) != "P"; ++i) ex.run("key Tab");
    ASSERT_EQ(focusOf(ex), "P");
    for (int i = 0; i < 3; ++i) ex.run({"key Return", "tick 1"});
    EXPECT_EQ(ex.frame(), 1);
    EXPECT_EQ(focusOf(ex), "P");
    EXPECT_EQ(ex.clip("Options")["frame"], ex.clip("Options")["wait_frame"]) << "no answer was given";
}

TEST(Keyboard, PagingKeysActOnAPictureViewerWhoseArrowHasTheFocus) {
    Session s;
    enter(s, kSummaryPage1);
    for (int page = 1; page < 27; ++page) s.run({"key PageDown", "tick 1"});
    ASSERT_EQ(s.clip("summary")["frame"], 27);
    ASSERT_EQ(s.clip("summary/V")["class"], "Pictuer27_95") << "the viewer with a second page";
    ASSERT_EQ(focusOf(s), "summary/N");
    s.run("key shift+Tab");
    ASSERT_EQ(focusOf(s), "summary/P") << "Previous stands to the right of Next";
    s.run("key shift+Tab");
    ASSERT_EQ(focusOf(s), "summary/V/N_Pic") << "the viewer's arrows come before the bottom bar";
    s.run({"key PageDown", "tick 1"});
    EXPECT_EQ(s.clip("summary/V")["frame"], 2);
    EXPECT_EQ(s.clip("summary")["frame"], 27) << "the summary stays on its page";
    EXPECT_EQ(focusOf(s), "summary/V/N_Pic") << "the dimmed arrow keeps the focus";
    s.run({"key Right", "tick 1"});
    EXPECT_EQ(s.clip("summary/V")["frame"], 1);
    EXPECT_EQ(focusOf(s), "summary/V/N_Pic");
    s.run({"key Tab", "key Right", "tick 1"});
    EXPECT_EQ(s.clip("summary")["frame"], 26) << "from a screen control the keys page the screen";
}

TEST(Keyboard, ThePointerHidesTheFocus) {
    Session s;
    enter(s, kExercisePage1);
    s.run("key Tab");
    ASSERT_NE(focusOf(s), "");
    s.run("down 500 500");
    EXPECT_EQ(focusOf(s), "");
    s.run({"up 500 500", "key PageDown"});
    EXPECT_EQ(s.frame(), 2);
    EXPECT_EQ(focusOf(s), buttonOnRow(s, 1)) << "a key shows the focus again";
}

// -------------------------------------------------------- keys 1, 2 and 3

struct ChoiceCase {
    const char* key;
    int row;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << "key " << c.key; }

class ChoiceKey : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceKey, ChoosesTheAnswerRowsFromTheTop) {
    for (const Screen& page : {kExercisePage1, kExercisePage2}) {
        Session byKey, byPointer;
        enter(byKey, page);
        enter(byPointer, page);
        std::string button = buttonOnRow(byKey, GetParam().row);
        byKey.run({std::string("key ") + GetParam().key, "tick 6"});
        byPointer.run({"click " + button, "tick 6"});
        EXPECT_EQ(byKey.clip("Options")["frame"], byPointer.clip("Options")["frame"]) << page.name;
        EXPECT_EQ(focusOf(byKey), button) << page.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, ChoiceKey,
                         ::testing::Values(ChoiceCase{"1", 1}, ChoiceCase{"2", 3}, ChoiceCase{"3", 5},
                                           ChoiceCase{"Keypad 2", 3}),
                         [](const ::testing::TestParamInfo<ChoiceCase>& info) {
                             std::string n = info.param.key;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return "Key_" + n;
                         });

TEST(Keyboard, ChoiceKeysOffAnExercisePageDoNothing) {
    Session s;
    enter(s, kMenu);
    s.run("key 1");
    EXPECT_EQ(s.scene(), "main");
    EXPECT_EQ(focusOf(s), "s") << "the key is used: the focus shows";
}

// ------------------------------------------------------ quitting and window

class QuitKey : public ::testing::TestWithParam<Screen> {};

TEST_P(QuitKey, CtrlQQuitsAsExitDoes) {
    Session s;
    enter(s, GetParam());
    s.run("key q");
    EXPECT_FALSE(s.state()["quit"]) << "q alone is no command";
    s.run("key ctrl+Q");
    EXPECT_TRUE(s.state()["quit"]);
}

INSTANTIATE_TEST_SUITE_P(Screens, QuitKey, ::testing::Values(kMenu, kExercisePage1, kSummaryPage1),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

TEST(Keyboard, WindowKeysLeaveTheLessonAsItIs) {
    Session s;
    enter(s, kExercisePage1);
    nlohmann::json before = s.state();
    s.run({"key F11", "key Escape", "key ctrl+shift+F11"});
    EXPECT_EQ(s.state(), before);
}

TEST(Keyboard, BadKeyNamesAreScriptErrors) {
    Session s;
    auto errorOf = [&](const std::string& line) {
        ErrorOr<void> r = s.driver().run(line);
        return r.isError() ? r.error().text() : std::string("(accepted)");
    };
    std::string unknown = errorOf("key NoSuchKey");
    EXPECT_NE(unknown.find("unknown key \"NoSuchKey\""), std::string::npos) << unknown;
    // A character of no key in SDL's table, which SDL would take as a key code of its own.
    std::string arabic = errorOf("key \u0645");
    EXPECT_NE(arabic.find("unknown key \"\u0645\""), std::string::npos) << arabic;
    EXPECT_NE(errorOf("key ctrl+\u0645"), "(accepted)");
    EXPECT_NE(errorOf("key ctrl+"), "(accepted)");
    EXPECT_EQ(errorOf("key"), "usage: key NAME");
}

// ------------------------------------------------------------------- touch

struct Centre {
    double x, y;
};

Centre centreOf(Session& s, const std::string& path) {
    Centre c{};
    EXPECT_TRUE(Driver::controlCentre(*s.stage().find(path), c.x, c.y)) << path;
    return c;
}

std::string at(Centre c) { return std::to_string(c.x) + " " + std::to_string(c.y); }

TEST(Touch, ATapIsAClick) {
    Session s;
    enter(s, kMenu);
    s.run({"touch " + at(centreOf(s, "sce2")), "untouch " + at(centreOf(s, "sce2"))});
    EXPECT_EQ(s.scene(), "q1");
    s.run("tick 3");
    std::string row = buttonOnRow(s, 1);
    Centre c = centreOf(s, row);
    s.run({"touch " + at(c), "untouch " + at(c), "tick 2"});
    Session byPointer;
    enter(byPointer, kExercisePage1);
    byPointer.run({"click " + row, "tick 2"});
    EXPECT_EQ(s.clip("Options"), byPointer.clip("Options"));
    EXPECT_EQ(s.control(row)["face"], "up") << "a lifted finger leaves nothing hovered";
}

TEST(Touch, APressOnExitQuits) {
    Session s;
    enter(s, kExercisePage1);
    s.run("touch " + at(centreOf(s, "ExitB")));
    EXPECT_TRUE(s.state()["quit"]);
}

TEST(Touch, ATapThatEndsOffTheButtonIsNoClick) {
    Session s;
    enter(s, kExercisePage1);
    s.run({"touch " + at(centreOf(s, "MainB")), "untouch 500 400"});
    EXPECT_EQ(s.scene(), "q1");
}

TEST(Touch, HidesTheFocusAsThePointerDoes) {
    Session s;
    enter(s, kExercisePage1);
    s.run({"key Tab", "touch 500 400", "untouch 500 400"});
    EXPECT_EQ(focusOf(s), "");
}

}  // namespace
}  // namespace lesson::testing
