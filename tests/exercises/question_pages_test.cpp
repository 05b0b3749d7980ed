// The 28 question pages as the learner sees them: where the stem, the choices
// and the answer widget's buttons stand (each button over its choice row, clear
// of the stem), dot leaders, subscripts, feedback marks that leave their choice
// room. A drift here (a missing empty paragraph) would move every button off its row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "render/render.h"
#include "support/lesson_session.h"
#include "text/typefaces.h"

namespace lesson::testing {
namespace {

using text::Kind;

// The question clips of the 27 pages that ask in text (page 25 asks over a picture).
const char* const kQuestionClips[] = {
    "M1Q01_16", "M1Q02_18", "M1Q03_19", "M1Q04_20", "M1Q05_21", "M1Q06_22", "M1Q07_23", "M1Q08_24", "M1Q09_25",
    "M1Q10_26", "M1Q11_27", "M1Q12_29", "M1Q13_30", "M1Q14_31", "M1Q15_32", "M1Q16_33", "M1Q17_34", "M1Q18_35",
    "M1Q19_36", "M1Q20_37", "M1Q21_38", "M1Q22_39", "M1Q23_40", "M1Q24_41", "M1Q26_43", "M1Q27_44", "M1Q28_45",
};

std::vector<const text::BlockDesc*> blocksOf(const ClassDesc& c) {
    std::vector<const text::BlockDesc*> out;
    for (const Element& e : c.timeline)
        if (e.kind == ElementKind::Block) out.push_back(e.block.get());
    return out;
}

bool subscripted(const text::Paragraph& p) {
    return std::any_of(p.runs.begin(), p.runs.end(), [](const text::Run& r) { return r.shift == text::BaselineShift::Subscript; });
}

std::u32string textOf(const text::Paragraph& p) {
    std::u32string s;
    for (const text::Run& r : p.runs) s += r.text;
    return s;
}

// "Page07": a case name that sorts with the page number.
std::string pageName(int page) { return std::string(page < 10 ? "Page0" : "Page") + std::to_string(page); }

TEST(QuestionPages, TheQuestionClipsHoldFiftySevenBlocks) {
    int total = 0;
    for (const char* cls : kQuestionClips) total += int(blocksOf(*realLesson().find(cls)).size());
    EXPECT_EQ(total, 57);
}

// The exercises opened on one page; page 25 holds a picture, not a question clip.
class ExercisePage : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        s.run("click sce2");
        for (int page = 1; page < GetParam(); ++page) s.run({"tick 1", "press N"});
        ASSERT_EQ(s.state()["exercises"]["page"], GetParam());
    }
    Session s;
};

INSTANTIATE_TEST_SUITE_P(QuestionPages, ExercisePage, ::testing::Range(1, 29),
                         [](const auto& info) { return pageName(info.param); });

TEST(QuestionPages, SpecialPagesKeepTheirParticulars) {
    const Lesson& lesson = realLesson();
    auto blocks = [&](const char* cls) { return blocksOf(*lesson.find(cls)); };
    // Page 9: Latin capital abbreviations.
    for (int i : {0, 2, 4}) {
        std::u32string t = textOf(blocks("M1Q09_25")[1]->paragraphs[i]);
        EXPECT_TRUE(std::all_of(t.begin(), t.end(), [](char32_t c) { return c == U' ' || (c >= U'A' && c <= U'Z'); }))
            << "choice " << i / 2 + 1;
    }
    // Pages 18 and 26: subscript digits only in the formulas of choices 2 and 3 of
    // page 18 and choice 3 of page 26 (H2O), each a 2 of its own run.
    for (const char* cls : {"M1Q18_35", "M1Q26_43"}) {
        const text::BlockDesc& c = *blocks(cls)[1];
        const bool page18 = std::string(cls) == "M1Q18_35";
        EXPECT_FALSE(subscripted(c.paragraphs[0])) << cls;
        EXPECT_EQ(subscripted(c.paragraphs[2]), page18) << cls;
        EXPECT_TRUE(subscripted(c.paragraphs[4])) << cls;
        for (const text::Paragraph& p : c.paragraphs)
            for (const text::Run& r : p.runs)
                if (r.shift == text::BaselineShift::Subscript) {
                    EXPECT_EQ(r.text, U"2") << cls;
                }
    }
    // Page 21: a two-letter Latin abbreviation as a point block of its own.
    const text::BlockDesc& x21 = *blocks("M1Q21_38")[2];
    EXPECT_EQ(x21.kind, Kind::Point);
    EXPECT_DOUBLE_EQ(x21.width, 35);
    EXPECT_DOUBLE_EQ(x21.height, 47.2);
    std::u32string abbr = textOf(x21.paragraphs[0]);
    EXPECT_EQ(std::count_if(abbr.begin(), abbr.end(), [](char32_t c) { return (c | 0x20) >= U'a' && (c | 0x20) <= U'z'; }), 2);
    // Pages 27 and 28: the first choice behind its tabs and spaces.
    EXPECT_EQ(textOf(blocks("M1Q27_44")[1]->paragraphs[0]).substr(0, 30), std::u32string(U"\t").append(29, U' '));
    EXPECT_EQ(textOf(blocks("M1Q28_45")[1]->paragraphs[0]).substr(0, 21),
              std::u32string(U"\t").append(8, U' ').append(U"\t").append(11, U' '));
}

// On every page, each answer button lies over the line of its choice, and the
// rows named in the state are the rows the buttons cover.
TEST_P(ExercisePage, AnswerButtonsLieOverTheirChoiceRows) {
    nlohmann::json ex = s.state()["exercises"];
    if (GetParam() != 25) {
        const ClassDesc& cls = s.stage().find("Q")->cls();
        std::string choices = blocksOf(cls)[1]->name;
        nlohmann::json layout = s.print("layout Q/" + choices);
        double top = layout["stage_origin"][1], left = layout["stage_origin"][0];
        for (const char* b : {"MQ_True", "MQ_A", "MQ_B"}) {
            int row = ex["rows"][b];
            const nlohmann::json* line = nullptr;
            for (const nlohmann::json& l : layout["lines"])
                if (l["paragraph"] == row - 1) line = &l;
            ASSERT_NE(line, nullptr) << b;
            double x = 0, y = 0;
            ASSERT_TRUE(Driver::controlCentre(*s.stage().find(std::string("Options/") + b), x, y));
            double baseline = top + (*line)["baseline"].get<double>();
            // The button's middle stands on the letters of its line: between
            // the baseline and the top of the letters.
            EXPECT_GT(y, baseline - 20) << b;
            EXPECT_LT(y, baseline) << b;
            double lineLeft = left + (*line)["left"].get<double>(), lineRight = left + (*line)["right"].get<double>();
            const auto& hit = s.stage().find(std::string("Options/") + b)->asButton()->hitArea();
            EXPECT_LT(x - hit[2] / 2, lineLeft) << b << ": the button covers its whole choice";
            EXPECT_GT(x + hit[2] / 2, lineRight) << b;
        }
    }
}

// No text runs out of its box: every line lies within the block's width, and
// the last line's baseline within its height.
TEST_P(ExercisePage, NoQuestionTextOverflowsItsBox) {
    if (GetParam() == 25) return;
    for (const text::BlockDesc* b : blocksOf(s.stage().find("Q")->cls())) {
        nlohmann::json layout = s.print("layout Q/" + b->name);
        double width = layout["box"][0], height = layout["box"][1];
        for (const nlohmann::json& l : layout["lines"]) {
            EXPECT_GE(l["left"].get<double>(), -0.01) << b->name;
            EXPECT_LE(l["right"].get<double>(), width + 0.01) << b->name;
        }
        if (b->kind == Kind::Paragraph && !layout["lines"].empty()) {
            EXPECT_LE(layout["lines"].back()["baseline"].get<double>(), height) << b->name;
        }
    }
}

// The blocks and artwork texts of a question page.
std::vector<const Element*> textsOf(const ClassDesc& c) {
    std::vector<const Element*> out;
    for (const Element& e : c.timeline)
        if (e.kind == ElementKind::Block || e.kind == ElementKind::ArtText) out.push_back(&e);
    return out;
}

// Calls `check(page, element, layout)` for every text of every question page, laid out
// as the page shows it (the layout command's JSON, with the block's stage origin).
template <class Check>
void forEveryQuestionText(Check check) {
    Session s;
    s.run("click sce2");
    for (int page = 1; page <= 28; ++page, s.run({"tick 1", "press N"})) {
        SCOPED_TRACE("page " + std::to_string(page));
        for (const Element* e : textsOf(s.stage().find("Q")->cls())) check(page, *e, s.print("layout Q/" + e->name));
    }
}

// A blank read after the stem's last word: the paragraph holding a dot leader
// is never broken, or the leader would stand before the words that end the
// sentence (in reading order) on the line above.
TEST(QuestionPages, ParagraphsHoldingALeaderStayOnOneLine) {
    int leaders = 0;
    forEveryQuestionText([&](int, const Element& e, const nlohmann::json& layout) {
        for (size_t p = 0; p < e.block->paragraphs.size(); ++p) {
            if (textOf(e.block->paragraphs[p]).find(U"........") == std::u32string::npos) continue;
            ++leaders;
            int lines = 0;
            for (const nlohmann::json& l : layout["lines"]) lines += l["paragraph"] == int(p);
            EXPECT_EQ(lines, 1) << e.name << " paragraph " << p + 1;
        }
    });
    EXPECT_EQ(leaders, 27) << "every stem but page 14's holds one leader";
}

// A blank stands one space from the word beside it, never glued to it: after
// the leader one space and then the word (or the paragraph's end), before it
// one space after a word (or only the spaces that open page 10's line).
TEST(QuestionPages, LeadersStandOneSpaceFromTheWordsBesideThem) {
    int glued = 0, spaced = 0;
    forEveryQuestionText([&](int, const Element& e, const nlohmann::json&) {
        for (const text::Paragraph& p : e.block->paragraphs) {
            const std::u32string t = textOf(p);
            const size_t a = t.find(U"........");
            if (a == std::u32string::npos) continue;
            const size_t b = t.find_first_not_of(U'.', a);
            if (b != std::u32string::npos) {
                ++spaced;
                if (!(t[b] == U' ' && b + 1 < t.size() && t[b + 1] != U' ')) ++glued;
                EXPECT_EQ(t.substr(b, 1), U" ") << e.name << ": one space after the leader";
                EXPECT_NE(t.substr(b + 1, 1), U" ") << e.name << ": and only one";
            }
            const bool onlySpacesBefore = t.find_first_not_of(U' ') == a;
            if (a > 0 && !onlySpacesBefore) {
                EXPECT_EQ(t.substr(a - 1, 1), U" ") << e.name << ": one space before the leader";
                EXPECT_NE(t.substr(a - 2, 1), U" ") << e.name << ": and only one";
            }
        }
    });
    EXPECT_EQ(glued, 0);
    EXPECT_EQ(spaced, 26) << "every leader but page 1's lone one has a word beside it";
}

// The stems of all pages end at one right margin and their choices at one right
// edge, so the answer markers stand just right of every choice on every page.
TEST(QuestionPages, StemsAndChoicesEndAtOneRightEdgeOnEveryPage) {
    std::set<long> stemEnds, choiceEnds;
    forEveryQuestionText([&](int page, const Element& e, const nlohmann::json& layout) {
        // A stem: a block in the stem's line height that holds words (not page 6's
        // full stop nor page 7's spaces); page 25 draws its stem as artwork text.
        bool words = false;
        for (const text::Paragraph& p : e.block->paragraphs)
            for (char32_t c : textOf(p)) words = words || (c >= 0x0621 && c <= 0x064A);
        const bool stem = page == 25 ? e.name == "q25Stem"
                                     : e.kind == ElementKind::Block && words &&
                                           e.block->paragraphs[0].runs[0].lineHeight == 127.92;
        const bool choices = e.block->paragraphs.size() == 5;
        if (!stem && !choices) return;
        double x = layout["stage_origin"][0];
        for (const nlohmann::json& l : layout["lines"]) {
            if (l["text"].get<std::string>().empty()) continue;
            (stem ? stemEnds : choiceEnds).insert(std::lround((x + l["right"].get<double>()) * 100));
        }
    });
    EXPECT_EQ(stemEnds, (std::set<long>{99800})) << "stems end at x 998";
    EXPECT_EQ(choiceEnds, (std::set<long>{94200})) << "choices end at x 942";
}

// Every text of a question page, box and ink, stands inside the 1024 x 768 stage.
// One box is let out on the left: page 6's full stop keeps the 673.8 px box of
// its form, right-aligned to close the stem just left of the leader, so the
// empty start of that box reaches past the stage's left edge.
TEST(QuestionPages, EveryQuestionTextStandsInsideTheStage) {
    forEveryQuestionText([&](int page, const Element& e, const nlohmann::json& layout) {
        double x = layout["stage_origin"][0], y = layout["stage_origin"][1];
        const bool fullStopOfPage6 = page == 6 && e.block->paragraphs.size() == 3;
        if (!fullStopOfPage6) {
            EXPECT_GE(x, 0) << e.name;
        }
        EXPECT_GE(y, 0) << e.name;
        EXPECT_LE(x + layout["box"][0].get<double>(), 1024) << e.name;
        EXPECT_LE(y + layout["box"][1].get<double>(), 768) << e.name;
        for (const nlohmann::json& l : layout["lines"]) {
            if (l["ink"].is_null()) continue;
            EXPECT_GE(x + l["ink"][0].get<double>(), 0) << e.name;
            EXPECT_LE(x + l["ink"][2].get<double>(), 1024) << e.name;
        }
    });
}

// Where one artwork element of `holder` stands on the stage on its current frame.
Box artBox(Session& s, const DisplayObject& holder, const Element& e, const Placement& p) {
    double w = 0, h = 0;
    s.driver().renderer().art().size(e.asset, w, h);
    return boundsOf(placementMatrix(p).then(holder.stageMatrix()), {0, 0, w, h});
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The ink of choice row `row` on the stage: its line of the choices block, and on
// page 21 the Latin term standing in a block of its own at the end of choice 3.
Box choiceInk(Session& s, const ClassDesc& page, int row) {
    std::vector<const text::BlockDesc*> blocks = blocksOf(page);
    Box ink{1e9, 1e9, -1e9, -1e9};
    auto add = [&](const std::string& name, int paragraph) {
        nlohmann::json layout = s.print("layout Q/" + name);
        double x = layout["stage_origin"][0], y = layout["stage_origin"][1];
        for (const nlohmann::json& l : layout["lines"]) {
            if (l["paragraph"] != paragraph || l["ink"].is_null()) continue;
            const nlohmann::json& i = l["ink"];
            ink = Box{std::min(ink.x0, x + i[0].get<double>()), std::min(ink.y0, y + i[1].get<double>()),
                      std::max(ink.x1, x + i[2].get<double>()), std::max(ink.y1, y + i[3].get<double>())};
        }
    };
    add(blocks.size() > 1 ? blocks[1]->name : "q25Choices", row - 1);
    if (page.name == "M1Q21_38" && row == 5) add(blocks[2]->name, 0);
    return ink;
}

constexpr double kMargin = 3;  // clear room between a choice's ink and any mark

// Each of the 84 choices with its feedback shown, frame by frame: the band holds
// the choice's whole ink with room on every side and lies behind the text, so the
// text keeps its colour; the tick or cross stands just right of the choice, never
// on it; the row's ring stands there too before any answer.
TEST(QuestionPages, FeedbackMarksGiveTheirChoiceRoom) {
    Session s;
    s.run("click sce2");
    int checked = 0;
    for (int page = 1; page <= 28; ++page, s.run({"tick 1", "press N"})) {
        SCOPED_TRACE("page " + std::to_string(page));
        const ClassDesc& cls = s.stage().find("Q")->cls();
        std::vector<std::shared_ptr<DisplayObject>> onRoot = s.stage().root().children();
        auto at = [&](const char* name) {
            for (size_t i = 0; i < onRoot.size(); ++i)
                if (onRoot[i]->name() == name) return int(i);
            return -1;
        };
        EXPECT_LT(at("Options"), at("Q")) << "the widget lies behind the question's texts";
        // The entry, from the fresh widget of this page to its wait frame: its
        // ripples keep off every choice.
        std::vector<Box> inks;
        for (int row : {1, 3, 5}) inks.push_back(choiceInk(s, cls, row));
        Clip* entering = s.stage().find("Options")->asClip();
        for (int tick = 0; tick < 4; ++tick, s.run("tick 1"))
            for (const Element& e : entering->cls().timeline) {
                if (e.kind != ElementKind::Art || !e.shownOn(entering->frame())) continue;
                Box art = artBox(s, *entering, e, entering->placementOf(e));
                for (const Box& ink : inks) {
                    const bool apart = art.x0 >= ink.x1 + kMargin || art.x1 <= ink.x0 - kMargin ||
                                       art.y0 >= ink.y1 + kMargin || art.y1 <= ink.y0 - kMargin;
                    EXPECT_TRUE(apart) << e.asset << " on entry frame " << entering->frame();
                }
            }
        s.run("tick 2");
        for (const char* b : {"MQ_True", "MQ_A", "MQ_B"}) {
            SCOPED_TRACE(b);
            int row = s.state()["exercises"]["rows"][b];
            Box ink = choiceInk(s, cls, row);
            ASSERT_LT(ink.x0, ink.x1) << "row " << row << " draws nothing";
            // The row's ring, on the button's up face, before the answer.
            DisplayObject* button = s.stage().find(std::string("Options/") + b);
            for (const Element& e : button->cls().faces[int(Face::Up)]) {
                Box ring = artBox(s, *button, e, e.placementAt(1));
                EXPECT_GE(ring.x0 - ink.x1, kMargin) << "the ring stands right of its choice";
                EXPECT_LE(ring.x0 - ink.x1, 30) << "and next to it";
                EXPECT_LT(ring.y0, (ink.y0 + ink.y1) / 2);
                EXPECT_GT(ring.y1, (ink.y0 + ink.y1) / 2);
            }
            s.run({"move 20 300", std::string("click Options/") + b, "move 20 300"});
            Clip* widget = s.stage().find("Options")->asClip();
            for (int tick = 0; tick < 7; ++tick, s.run("tick 1")) {
                for (const Element& e : widget->cls().timeline) {
                    if (e.kind != ElementKind::Art || e.name != b || !e.shownOn(widget->frame())) continue;
                    Box mark = artBox(s, *widget, e, widget->placementOf(e));
                    if (startsWith(e.asset, "exercises/art/band-")) {
                        EXPECT_LE(mark.x0, ink.x0 - kMargin) << "band, frame " << widget->frame();
                        EXPECT_LE(mark.y0, ink.y0 - kMargin) << "band, frame " << widget->frame();
                        EXPECT_GE(mark.x1, ink.x1 + kMargin) << "band, frame " << widget->frame();
                        EXPECT_GE(mark.y1, ink.y1 + kMargin) << "band, frame " << widget->frame();
                    } else {
                        EXPECT_GE(mark.x0, ink.x1 + kMargin) << e.asset << ", frame " << widget->frame();
                        EXPECT_LE(mark.x1, 1024) << e.asset << ", frame " << widget->frame();
                    }
                    ++checked;
                }
            }
        }
    }
    EXPECT_GT(checked, 84 * 2 * 4) << "a band and a mark on most frames of every segment";
}

// The ink of every line of the text `name` of the page's question clip, on the
// stage; empty (x0 == x1) when it draws nothing.
Box textInk(Session& s, const std::string& name) {
    nlohmann::json layout = s.print("layout Q/" + name);
    double x = layout["stage_origin"][0], y = layout["stage_origin"][1];
    std::optional<Box> ink;
    for (const nlohmann::json& l : layout["lines"]) {
        if (l["ink"].is_null()) continue;
        const nlohmann::json& i = l["ink"];
        Box line{x + i[0].get<double>(), y + i[1].get<double>(), x + i[2].get<double>(), y + i[3].get<double>()};
        ink = ink ? ink->joined(line) : line;
    }
    return ink.value_or(Box{});
}

// What the form of a question page does, on each page: the stem stands above its
// choices with room between them; no answer button of the waiting widget, nor the
// ring on its face, reaches into the stem's letters; the three buttons stand one
// under the other in the order of their rows, none over another; the page's other
// texts (the empty blocks some pages keep, page 21's Latin term) draw nothing on
// the stem; and every letter of the page is drawn in a typeface its clip names.
TEST_P(ExercisePage, TheStemStandsAboveItsChoicesClearOfTheAnswerButtons) {
    const ClassDesc& cls = s.stage().find("Q")->cls();
    const std::string stemName = GetParam() == 25 ? "q25Stem" : blocksOf(cls)[0]->name;
    const Box stem = textInk(s, stemName);
    ASSERT_LT(stem.x0, stem.x1) << "the stem draws nothing";
    const Box choices = choiceInk(s, cls, 1).joined(choiceInk(s, cls, 3)).joined(choiceInk(s, cls, 5));
    EXPECT_GE(choices.y0 - stem.y1, kMargin) << "stem " << stem.text() << ", choices " << choices.text();

    s.run("tick 6");  // the widget waits on its buttons
    const nlohmann::json rows = s.state()["exercises"]["rows"];
    std::vector<std::pair<int, Box>> buttons;
    for (const char* b : {"MQ_True", "MQ_A", "MQ_B"}) {
        DisplayObject* button = s.stage().find(std::string("Options/") + b);
        ASSERT_NE(button, nullptr) << b;
        const auto& h = button->asButton()->hitArea();
        const Box hit = boundsOf(button->stageMatrix(), {h[0], h[1], h[0] + h[2], h[1] + h[3]});
        EXPECT_FALSE(hit.overlaps(stem)) << b << " " << hit.text() << " reaches the stem " << stem.text();
        for (const Element& e : button->cls().faces[int(Face::Up)]) {
            const Box ring = artBox(s, *button, e, e.placementAt(1));
            EXPECT_FALSE(ring.overlaps(stem)) << b << "'s ring " << ring.text() << " on the stem " << stem.text();
        }
        buttons.push_back({rows[b].get<int>(), hit});
    }
    std::sort(buttons.begin(), buttons.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 1; i < buttons.size(); ++i)
        EXPECT_LE(buttons[i - 1].second.y1, buttons[i].second.y0 + kEdgeSlack)
            << "the button of row " << buttons[i - 1].first << " " << buttons[i - 1].second.text()
            << " over that of row " << buttons[i].first << " " << buttons[i].second.text();

    for (const Element* e : textsOf(cls)) {
        if (e->name != stemName) {
            const Box ink = textInk(s, e->name);
            if (ink.x0 < ink.x1) {
                EXPECT_FALSE(ink.overlaps(stem)) << e->name << " " << ink.text() << " on the stem " << stem.text();
            }
        }
        const nlohmann::json layout = s.print("layout Q/" + e->name);  // kept: the loop walks into it
        for (const nlohmann::json& l : layout["lines"])
            for (const nlohmann::json& r : l["runs"])
                EXPECT_NE(std::find(cls.typefaces.begin(), cls.typefaces.end(), r["typeface"].get<std::string>()),
                          cls.typefaces.end())
                    << e->name << ": " << r["typeface"];
    }
}

}  // namespace
}  // namespace lesson::testing
