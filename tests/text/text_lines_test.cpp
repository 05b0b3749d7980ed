// Where lines stand: baselines, paragraph spacing, alignment and justification,
// wrapping, and the box a point block takes.
#include "support/named_cases.h"
#include "helpers.h"

namespace lesson::text {
namespace {

using namespace testing;
using nlohmann::json;

constexpr const char* kLongStem =
    "يسمى انشطار جزيئات الماء بفعل الطاقة الضوئية داخل البلاستيدة الخضراء إلى أكسجين وهيدروجين ..........";

// The first-line ascent of a face at a run size: its hhea ascent at the size it is drawn.
double ascentOf(const char* id, double size) {
    const Typeface* f = faces().byId(id);
    return f->ascent() * size * f->sizeAdjust();
}

TEST(TextLines, FiveParagraphChoicesPutFirstAndLastBaselines133Apart) {
    json ps = json::array();
    for (const char* text : {"غير ذاتية التغذية", "", "ذاتية التغذية", "", "رمية التغذية"})
        ps.push_back(para("end", json::array({run("choice", text)})));
    Layout l = lay(blockJson("paragraph", 328, 192, ps));
    ASSERT_EQ(l.lines.size(), 5u) << "each choice fits one line and each empty paragraph takes one";
    EXPECT_NEAR(l.lines.back().baseline - l.lines.front().baseline, 4 * 33.25, 1e-4);
    for (std::size_t k = 1; k < 5; ++k) EXPECT_NEAR(l.lines[k].baseline - l.lines[k - 1].baseline, 33.25, 1e-4);
    EXPECT_NEAR(l.lines.front().baseline, 2 + ascentOf("Font1_8", 26), 1e-9);
}

TEST(TextLines, EmptyParagraphsTakeALineOfTheirRunsHeight) {
    json ps = json::array({para("end", json::array({run("stem", "")})), para("end", json::array({run("stem", "")})),
                           para("end", json::array({run("stem", ".")}))});
    Layout l = lay(blockJson("paragraph", 673.8, 85, ps));
    ASSERT_EQ(l.lines.size(), 3u);
    EXPECT_TRUE(l.lines[0].visual.empty());
    EXPECT_TRUE(l.lines[0].runs.empty());
    EXPECT_NEAR(l.lines[0].baseline, 2 + ascentOf("Font1_8", 26), 1e-9) << "an empty first line has its run's ascent";
    EXPECT_NEAR(l.lines[2].baseline - l.lines[0].baseline, 2 * 26 * 1.2792, 1e-9);
    EXPECT_EQ(utf8(l.lines[2].visual), ".");
    EXPECT_NEAR(l.lines[2].right, 673.8 - 2, 1e-6);
}

TEST(TextLines, SpacesArePreservedAndTakeWidth) {
    Layout one = lay(blockJson("point", 50, 30, json::array({para("start", json::array({run("artLabel", " ")}))})));
    Layout five = lay(blockJson("point", 50, 30, json::array({para("start", json::array({run("artLabel", "     ")}))})));
    ASSERT_EQ(five.lines.size(), 1u);
    EXPECT_EQ(utf8(five.lines[0].visual), "     ");
    double space = one.lines[0].right - one.lines[0].left;
    EXPECT_GT(space, 0);
    EXPECT_NEAR(five.lines[0].right - five.lines[0].left, 5 * space, 1e-9);
    EXPECT_NEAR(five.width, 5 * space + 4, 1e-9);
}

class TextSpaceBefore : public ::testing::TestWithParam<double> {};

TEST_P(TextSpaceBefore, DoesNotMoveABlocksFirstLine) {
    json p = para("end", json::array({run("artLabel", "المعدة")}), {{"spaceBefore", GetParam()}});
    for (const char* kind : {"point", "paragraph"}) {
        Layout l = lay(blockJson(kind, 120, 30, json::array({p})));
        EXPECT_NEAR(l.lines[0].baseline, 2 + ascentOf("Font_5", 20), 1e-9) << kind;
        if (std::string(kind) == "point") {
            EXPECT_NEAR(l.height, 2 + ascentOf("Font_5", 20) + 2, 1e-9);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TextValues, TextSpaceBefore, ::testing::Values(0.0, 5.0), [](const auto& info) {
    return info.param == 0 ? std::string("NoSpaceBefore") : "SpaceBefore" + std::to_string(int(info.param));
});

TEST(TextSpaceBefore, SeparatesALaterParagraph) {
    json ps = json::array({para("end", json::array({run("artLabel", "المعدة")})),
                           para("end", json::array({run("artLabel", "المرىء")}), {{"spaceBefore", 5}})});
    Layout l = lay(blockJson("point", 120, 30, ps));
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_NEAR(l.lines[1].baseline - l.lines[0].baseline, 20 * 1.2792 + 5, 1e-9);
}

// The room between two paragraphs: the line height, plus the earlier one's
// space after and the later one's space before; lines of one paragraph get
// neither, and no space after the last paragraph makes a point block taller.
constexpr double kLastSpaceAfter = 11;

struct SpacingCase {
    const char* name;
    double after, before;  // the first paragraph's spaceAfter, the second's spaceBefore
    // (the second's own spaceAfter, kLastSpaceAfter, adds nothing: no paragraph follows it)
    friend void PrintTo(const SpacingCase& c, std::ostream* os) { *os << c.name; }
};

class TextParagraphSpacing : public ::testing::TestWithParam<SpacingCase> {};

TEST_P(TextParagraphSpacing, AddsBetweenParagraphsOnly) {
    const SpacingCase& c = GetParam();
    json ps = json::array({para("end", json::array({run("artLabel", "المعدة")}), {{"spaceAfter", c.after}}),
                           para("end", json::array({run("artLabel", "المرىء")}),
                                {{"spaceBefore", c.before}, {"spaceAfter", kLastSpaceAfter}})});
    Layout l = lay(blockJson("point", 120, 30, ps));
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_NEAR(l.lines[1].baseline - l.lines[0].baseline, 20 * 1.2792 + c.after + c.before, 1e-9);
    EXPECT_NEAR(l.height, l.lines[1].baseline + 2, 1e-9) << "nothing below the last baseline but the inset";

    json wrapped = para("end", json::array({run("stem", kLongStem)}), {{"spaceBefore", c.before}, {"spaceAfter", c.after}});
    Layout w = lay(blockJson("paragraph", 420, 120, json::array({wrapped})));
    ASSERT_GE(w.lines.size(), 2u);
    EXPECT_NEAR(w.lines[1].baseline - w.lines[0].baseline, 26 * 1.2792, 1e-9) << "within one paragraph";
}

INSTANTIATE_TEST_SUITE_P(TextTable, TextParagraphSpacing,
                         ::testing::Values(SpacingCase{"NoSpacing", 0, 0}, SpacingCase{"SpaceBeforeTheLater", 0, 5},
                                           SpacingCase{"SpaceAfterTheEarlier", 7, 0},
                                           SpacingCase{"BothAddUp", 7, 5}),
                         lesson::testing::byName);

struct JustifyCase {
    const char* name;
    const char* align;
    const char* lastLineAlign;
    bool firstLineStretched;
    friend void PrintTo(const JustifyCase& c, std::ostream* os) { *os << c.name; }
};

class TextJustify : public ::testing::TestWithParam<JustifyCase> {};

TEST_P(TextJustify, WrappedStem) {
    const JustifyCase& c = GetParam();
    json p = para(c.align, json::array({run("stem", kLongStem)}), {{"lastLineAlign", c.lastLineAlign}});
    Layout l = lay(blockJson("paragraph", 420, 120, json::array({p})));
    ASSERT_GE(l.lines.size(), 2u);
    const Line& first = l.lines.front();
    const Line& last = l.lines.back();
    EXPECT_NEAR(first.right, 418, 1e-6);
    EXPECT_NEAR(last.right, 418, 1e-6) << "last line against the right edge";
    EXPECT_GT(last.left, 2 + 1);
    if (c.firstLineStretched) {
        EXPECT_NEAR(first.left, 2, 1e-6) << "stretched to the full width";
    }
    // Compared with the same paragraph set flush right, lines differ only when stretched.
    json flush = para("end", json::array({run("stem", kLongStem)}));
    Layout ref = lay(blockJson("paragraph", 420, 120, json::array({flush})));
    ASSERT_EQ(ref.lines.size(), l.lines.size());
    EXPECT_GT(ref.lines.front().left, 2 + 1) << "the first line does not fill the width on its own";
    if (!c.firstLineStretched) {
        EXPECT_EQ(layoutJson(l), layoutJson(ref));
    }
    EXPECT_EQ(utf8(last.visual), utf8(ref.lines.back().visual));
}

INSTANTIATE_TEST_SUITE_P(
    TextTable, TextJustify,
    ::testing::Values(JustifyCase{"JustifyLastLineEnd", "justify", "end", true},
                      JustifyCase{"EndWithLastLineJustifyIsNotStretched", "end", "justify", false}),
    lesson::testing::byName);

TEST(TextJustify, WidensOnlyTheSpacesBetweenWords) {
    json p = para("justify", json::array({run("stem", kLongStem)}), {{"lastLineAlign", "end"}});
    Layout l = lay(blockJson("paragraph", 420, 120, json::array({p})));
    json q = para("start", json::array({run("stem", kLongStem)}));
    Layout ref = lay(blockJson("paragraph", 420, 120, json::array({q})));
    // The first line's leftmost and rightmost glyph runs keep their own widths; only the gaps grow.
    ASSERT_EQ(l.lines[0].runs.size(), ref.lines[0].runs.size());
    EXPECT_EQ(utf8(l.lines[0].visual), utf8(ref.lines[0].visual));
    double stretched = l.lines[0].right - l.lines[0].left, natural = ref.lines[0].right - ref.lines[0].left;
    EXPECT_NEAR(stretched, 416, 1e-6);
    EXPECT_GT(stretched, natural);
}

// How far justification may open a line. Each case is a justified paragraph
// (last line at the right) laid out against the same paragraph set flush right;
// `shape` says, line by line, what the justified one must be: 'F' filling the
// width, 'R' at the right edge with the flush line's own spacing (a line of one
// word, or its last line), 'T' filling the width after taking the last word
// of the line above it (so that line holds one word less than the flush one),
// 'K' filling the width with tatweels drawn into its words (too loose for its
// spaces alone, and no word to take).
struct JustifyLimitCase {
    const char* name;
    const char* text;
    double width;
    const char* shape;
    friend void PrintTo(const JustifyLimitCase& c, std::ostream* os) { *os << c.name; }
};

class TextJustifyLimit : public ::testing::TestWithParam<JustifyLimitCase> {};

TEST_P(TextJustifyLimit, NoLineOpensIntoHoles) {
    const JustifyLimitCase& c = GetParam();
    Layout j = lay(blockJson("paragraph", c.width, 200,
                             json::array({para("justify", json::array({run("stem", c.text)}), {{"lastLineAlign", "end"}})})));
    Layout flush = lay(blockJson("paragraph", c.width, 200, json::array({para("end", json::array({run("stem", c.text)}))})));
    const std::string shape = c.shape;
    ASSERT_EQ(j.lines.size(), shape.size());
    ASSERT_EQ(flush.lines.size(), shape.size()) << "the paragraph keeps its line count";
    auto words = [](const Line& l) {
        std::string t = utf8(l.visual);
        t.erase(t.find_last_not_of(' ') + 1);
        t.erase(0, t.find_first_not_of(' '));
        return std::count(t.begin(), t.end(), ' ') + 1;
    };
    for (std::size_t k = 0; k < shape.size(); ++k) {
        SCOPED_TRACE("line " + std::to_string(k + 1));
        const Line &l = j.lines[k], &f = flush.lines[k];
        EXPECT_NEAR(l.right, c.width - 2, 1e-6) << "every line ends at the right edge";
        if (shape[k] == 'R') {
            EXPECT_EQ(utf8(l.visual), utf8(f.visual));
            EXPECT_NEAR(l.left, f.left, 1e-6) << "its own spacing, not stretched";
            EXPECT_GT(l.left, 2 + 10);
        } else {
            EXPECT_NEAR(l.left, 2, 1e-6) << "stretched to the full width";
        }
        if (shape[k] == 'K') {
            EXPECT_EQ(utf8(l.visual), utf8(f.visual)) << "drawn out by kashida, its words as written";
            std::size_t drawn = 0, plain = 0;
            for (const LineRun& r : l.runs) drawn += r.glyphs.size();
            for (const LineRun& r : f.runs) plain += r.glyphs.size();
            EXPECT_GT(drawn, plain) << "tatweels drawn into its words";
        }
        if (shape[k] == 'T') {
            EXPECT_EQ(words(l), words(f) + 1) << "took a word from the line above";
            ASSERT_GT(k, 0u);
            EXPECT_EQ(words(j.lines[k - 1]), words(flush.lines[k - 1]) - 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    TextTable, TextJustifyLimit,
    ::testing::Values(
        JustifyLimitCase{"ALittleStretchFillsTheLine",
                         "ينظم الجهاز العصبى والهرمونات إفراز العصارات الهاضمة فى القناة الهضمية", 300, "FR"},
        JustifyLimitCase{"ALooseLineTakesTheLastWordOfTheLineAbove",
                         "تفرز خلايا فى جدار الاثنى عشر هرمون الكوليسيستوكينين فينبه البنكرياس", 232, "FTR"},
        JustifyLimitCase{"ALooseLineThatCannotTakeAWordIsDrawnOut",
                         "ينظم الجهاز العصبى إفراز العصارات فى الفم والمعدة الكوليسيستوكينين والسكرتين معًا", 300, "FKR"},
        JustifyLimitCase{"ALineOfOneWordStandsAtTheRightNotTheLeft",
                         "يفرز جدار الاثنى عشر حين يصله الغذاء الكوليسيستوكينين والسكرتين", 200, "FKRR"}),
    lesson::testing::byName);

class TextAlignment : public ::testing::TestWithParam<const char*> {};

TEST_P(TextAlignment, PlacesTheLineInAParagraphBlock) {
    const std::string align = GetParam();
    Layout l = lay(blockJson("paragraph", 200, 30, json::array({para(align, json::array({run("artLabel", "المعدة")}))})));
    const Line& line = l.lines[0];
    double w = line.right - line.left;
    double expected = align == "start" ? 2 : align == "end" ? 198 - w : 2 + (196 - w) / 2;
    EXPECT_NEAR(line.left, expected, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(TextAligns, TextAlignment, ::testing::Values("start", "end", "center"),
                         [](const auto& info) { return std::string(info.param); });

TEST(TextAlign, IndentsNarrowTheLine) {
    json p = para("end", json::array({run("menuButton", "ملخص")}), {{"endIndent", 7}});
    Layout l = lay(blockJson("point", 123, 48.65, json::array({p})));
    EXPECT_NEAR(l.lines[0].right, l.width - 2 - 7, 1e-6);
    EXPECT_NEAR(l.width, l.lines[0].right - l.lines[0].left + 7 + 4, 1e-6);
}

TEST(TextPointBox, FitsItsLines) {
    Layout l = lay(blockJson("point", 250.15, 21.85, json::array({para("start", json::array({run("imprintMain", "دار الوسائط التعليمية")}), {{"endIndent", 7}})})));
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_NEAR(l.height, 2 + 0.9 * 20 + 2, 1e-3) << "FreeSerif Bold: ascent 0.9 em";
    EXPECT_NEAR(l.width, (l.lines[0].right - l.lines[0].left) + 7 + 4, 1e-9);
    EXPECT_EQ(l.storedWidth, 250.15);
    EXPECT_EQ(l.storedHeight, 21.85);
}

TEST(TextPointBox, LinesOfSeveralParagraphsAlignAgainstEachOther) {
    json ps = json::array({para("end", json::array({run("chapterLine", "الفصل الأول")})),
                           para("end", json::array({run("chapterLine", "التغذية والهضم عند الكائنات")}))});
    Layout l = lay(blockJson("point", 300, 60, ps));
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_NEAR(l.lines[0].right, l.lines[1].right, 1e-6);
    EXPECT_NEAR(l.lines[1].left, 2, 1e-6) << "the widest line sets the box";
    EXPECT_GT(l.lines[0].left, 2 + 1);
    EXPECT_NEAR(l.height, 2 + ascentOf("Font_5", 30) + 30 * 1.28 + 2, 1e-9);
}

TEST(TextPointBox, NeverWraps) {
    Layout l = lay(blockJson("point", 40, 40, json::array({para("start", json::array({run("stem", kLongStem)}))})));
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_GT(l.width, 400);
}

TEST(TextVerticalAlign, MiddleCentresTheLinesInTheBox) {
    json p = para("end", json::array({run("buttonLabel", "خروج")}));
    json top = blockJson("paragraph", 49.05, 30, json::array({p}));
    json middle = top;
    middle["verticalAlign"] = "middle";
    Layout t = lay(top), m = lay(middle);
    const Typeface* f = faces().byId("Font_7");
    EXPECT_NEAR(t.lines[0].baseline, 2 + f->ascent() * 28, 1e-9);
    double lineTop = m.lines[0].baseline - f->ascent() * 28, lineBottom = m.lines[0].baseline + f->descent() * 28;
    EXPECT_NEAR((lineTop + lineBottom) / 2, 15, 1e-9);
}

TEST(TextVerticalAlign, MiddleHasNoEffectOnAPointBlock) {
    json p = para("end", json::array({run("chapterLine", "الفصل الأول")}));
    json top = blockJson("point", 210, 40.2, json::array({p}));
    json middle = top;
    middle["verticalAlign"] = "middle";
    EXPECT_EQ(layoutJson(lay(top)), layoutJson(lay(middle)));
}

TEST(TextColumns, AutoLaysOutOneColumnLikeOne) {
    json b = blockJson("paragraph", 420, 120, json::array({para("end", json::array({run("stem", kLongStem)}))}));
    json autoCols = b;
    autoCols["columnCount"] = "auto";
    b["columnCount"] = "1";
    EXPECT_EQ(layoutJson(lay(b)), layoutJson(lay(autoCols)));
}

TEST(TextColour, UnsetIsBlackAndSetIsKept) {
    json runs = json::array({{{"family", "Times New Roman"}, {"weight", "bold"}, {"size", 20}, {"lineHeight", 127.92}, {"text", "الهضم"}}});
    Layout unset = lay(blockJson("point", 80, 22, json::array({para("start", runs)})));
    EXPECT_EQ(unset.lines[0].runs[0].color, 0x000000u);
    EXPECT_EQ(layoutJson(unset)["lines"][0]["runs"][0]["color"], "#000000");
    Layout navy = lay(blockJson("paragraph", 300, 40, json::array({para("end", json::array({run("stem", "الهضم")}))})));
    EXPECT_EQ(layoutJson(navy)["lines"][0]["runs"][0]["color"], "#000099");
}

class TextWrapWidth : public ::testing::TestWithParam<double> {};

TEST_P(TextWrapWidth, LinesStayInsideTheTextArea) {
    const double width = GetParam();
    Layout l = lay(blockJson("paragraph", width, 200, json::array({para("end", json::array({run("stem", kLongStem)}))})));
    std::size_t chars = 0;
    for (const Line& line : l.lines) {
        EXPECT_LE(line.right - line.left, width - 4 + 1e-6) << width;
        EXPECT_GE(line.left, 2 - 1e-6) << width;
        chars += line.visual.size();
    }
    EXPECT_GT(l.lines.size(), 1u) << width;
    EXPECT_EQ(chars, decodeUtf8(kLongStem)->size()) << "every character is on exactly one line";
}

INSTANTIATE_TEST_SUITE_P(TextWrap, TextWrapWidth, ::testing::Values(200.0, 300.0, 587.9), [](const auto& info) {
    std::string w = std::to_string(info.param);
    w = w.substr(0, w.find_last_not_of('0') + 1);
    if (w.back() == '.') w.pop_back();
    for (char& c : w)
        if (c == '.') c = '_';
    return "Width" + w;  // "Width587_9"
});

TEST(TextWrap, AWordWiderThanTheLineStandsWholeOnALineOfItsOwn) {
    // Beh with fathatan, repeated: a word with no break opportunity, far wider than the line.
    std::string word;
    for (int i = 0; i < 12; ++i) word += "بً";
    Layout l = lay(blockJson("paragraph", 50, 200,
                             json::array({para("end", json::array({run("stem", "من " + word + " فى")}))})));
    ASSERT_EQ(l.lines.size(), 3u);
    std::u32string middle = l.lines[1].visual;
    middle.erase(std::remove(middle.begin(), middle.end(), U' '), middle.end());  // its hanging space
    EXPECT_EQ(middle.size(), decodeUtf8(word)->size()) << "the long word is not split";
    EXPECT_GT(l.lines[1].right - l.lines[1].left, 46) << "it overflows its line";
    EXPECT_LE(l.lines[0].right - l.lines[0].left, 46 + 1e-6);
    EXPECT_LE(l.lines[2].right - l.lines[2].left, 46 + 1e-6);
}

// A one-letter word standing apart (the «و» before a Latin term, the «أ» that
// names a chlorophyll) never starts or ends a line: at every width it stays on
// the line of the words on both sides of it.
struct OneLetterCase {
    const char* name;
    const char* text;
    const char* letter;
    friend void PrintTo(const OneLetterCase& c, std::ostream* os) { *os << c.name; }
};

class TextOneLetterWord : public ::testing::TestWithParam<OneLetterCase> {};

TEST_P(TextOneLetterWord, NeverStandsAtALineEdge) {
    const OneLetterCase& c = GetParam();
    int wrapped = 0;
    for (double width = 150; width <= 480; width += 3) {
        Layout l = lay(blockJson("paragraph", width, 400,
                                 json::array({para("justify", json::array({run("summaryBody", c.text)}),
                                                   {{"lastLineAlign", "end"}})})));
        if (l.lines.size() > 1) ++wrapped;
        for (const Line& line : l.lines) {
            std::string t = utf8(line.visual);
            t.erase(t.find_last_not_of(' ') + 1);
            t.erase(0, t.find_first_not_of(' '));
            const std::string first = t.substr(0, t.find(' ')), last = t.substr(t.rfind(' ') + 1);
            EXPECT_NE(first, c.letter) << "width " << width << ": «" << t << "»";
            EXPECT_NE(last, c.letter) << "width " << width << ": «" << t << "»";
        }
    }
    EXPECT_GT(wrapped, 50) << "the widths wrap the paragraph";
}

INSTANTIATE_TEST_SUITE_P(
    TextTable, TextOneLetterWord,
    ::testing::Values(
        OneLetterCase{"WawBeforeALatinTerm",
                      "فى الجرانا يتحلل الماء ضوئيًا وينطلق الأكسجين ويتكون ATP و NADPH، ثم تثبت دورة كالفن ثانى أكسيد "
                      "الكربون، وتحتاج إلى ATP و NADPH أيضًا، ويعود ADP و NADP إلى الجرانا",
                      "و"},
        OneLetterCase{"TheLetterThatNamesAChlorophyll",
                      "يمتص كلوروفيل أ الضوء الأحمر والأزرق، ويمتص كلوروفيل ب الضوء الأزرق أكثر، ويوجد كلوروفيل أ "
                      "فى مركز التفاعل وينقل كلوروفيل ب الطاقة إليه",
                      "أ"}),
    lesson::testing::byName);

TEST(TextWrap, SpacesAtAWrapHangPastTheEdge) {
    Layout l = lay(blockJson("paragraph", 420, 120, json::array({para("start", json::array({run("stem", kLongStem)}))})));
    ASSERT_GE(l.lines.size(), 2u);
    const Line& first = l.lines[0];
    EXPECT_EQ(first.visual.back(), U' ') << "UAX #9 L1: the trailing space stands at the right end";
    EXPECT_LE(first.right, 418 + 1e-6);
}

TEST(TextLayoutJson, GivesBoxLinesAndRuns) {
    Layout l = lay(blockJson("paragraph", 300, 30, json::array({para("end", json::array({run("instruction", ":اختر")}))})));
    json j = layoutJson(l);
    EXPECT_EQ(j["box"], json({300, 30}));
    ASSERT_EQ(j["lines"].size(), 1u);
    const json& line = j["lines"][0];
    EXPECT_EQ(line["text"], ":رتخا") << "visual order, left to right";
    EXPECT_DOUBLE_EQ(line["right"].get<double>(), 298);
    EXPECT_EQ(line["runs"][0]["typeface"], "Font_5");
    EXPECT_EQ(line["runs"][0]["color"], "#990000");
    EXPECT_EQ(line["runs"][0]["size"], 26);
    EXPECT_TRUE(line.contains("baseline") && line.contains("left") && line["runs"][0].contains("x"));
}

TEST(TextLayoutCache, LaysOutABlockOnce) {
    BlockDesc a = block(blockJson("point", 80, 22, json::array({para("start", json::array({run("artLabel", "المعدة")}))})));
    BlockDesc b = a;
    LayoutCache cache(faces());
    std::shared_ptr<const Layout> first = cache.get(a);
    EXPECT_EQ(cache.get(a), first);
    EXPECT_NE(cache.get(b), first);
    EXPECT_EQ(layoutJson(*cache.get(b)), layoutJson(*first));
    EXPECT_EQ(cache.size(), 2u);
}

}  // namespace
// Characters the line breaker's library cannot take (U+FFFF, which it reads as
// the end of its text; a regional indicator, newer than its tables) still wrap
// with every character of the paragraph on a line.
struct BreakerCase {
    const char* name;
    const char* text;
    friend void PrintTo(const BreakerCase& c, std::ostream* os) { *os << c.name; }
};
class TextBreaker : public ::testing::TestWithParam<BreakerCase> {};
TEST_P(TextBreaker, KeepsEveryCharacterOfAParagraphWithAnOddCharacter) {
    const std::string text = GetParam().text;
    Layout l = lay(blockJson("paragraph", 120, 200, json::array({para("end", json::array({run("stem", text)}))})));
    std::size_t chars = 0;
    for (const Line& line : l.lines) chars += line.visual.size();
    EXPECT_GT(l.lines.size(), 1u);
    EXPECT_EQ(chars, decodeUtf8(text)->size());
}
INSTANTIATE_TEST_SUITE_P(OddCharacters, TextBreaker,
                         ::testing::Values(BreakerCase{"Noncharacter", "من \xEF\xBF\xBF الماء فى الكبد"},
                                           BreakerCase{"RegionalIndicator", "من \xF0\x9F\x87\xA6 الماء فى الكبد"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace lesson::text

namespace lesson::text {
namespace {

using testing::lay;
using testing::para;
using testing::run;

// The line breaker follows the run's language: in German "»" opens a quotation,
// so no line may start after the space that follows it; in English it may.
struct BreakLanguage {
    const char* name;
    const char* locale;
    std::size_t lines;
    friend void PrintTo(const BreakLanguage& c, std::ostream* os) { *os << c.name; }
};

class TextBreakLanguage : public ::testing::TestWithParam<BreakLanguage> {};

TEST_P(TextBreakLanguage, DecidesWhereALineMayEnd) {
    nlohmann::json r = run("artLabel", "ab» cd", {{"locale", GetParam().locale}});
    Layout l = lay(testing::blockJson("paragraph", 30, 60, {para("start", {r})}));
    EXPECT_EQ(l.lines.size(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(TextLocales, TextBreakLanguage,
                         ::testing::Values(BreakLanguage{"English", "en_US", 2}, BreakLanguage{"German", "de_DE", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lesson::text

namespace lesson::text {
namespace {

using namespace testing;
using nlohmann::json;

// The prose of a summary page, as its generator stores it: Arabic in a right-to-left embedding.
constexpr const char* kRle = "\u202b";
constexpr const char* kPdf = "\u202c";
constexpr const char* kBulletText =
    "ينقل الوريد البابى الكبدى الدم المحمل بالجلوكوز والأحماض الأمينية من الأمعاء الدقيقة إلى الكبد أولًا، "
    "فيخزن الكبد الزائد من الجلوكوز فى صورة جليكوجين.";

// The width a text takes on one line, in a style.
double naturalWidth(const std::string& style, const std::string& text) {
    Layout l = lay(blockJson("point", 10, 10, json::array({para("end", json::array({run(style, text)}))})));
    return l.lines.at(0).right - l.lines.at(0).left;
}

// A bullet paragraph, justified with its last line at the right: the bullet stands at
// the right end of the first line, every further line ends under the text after it,
// and every line but the last fills its room (in the summary column's width, 470 px,
// where every line but the last is full enough to justify).
TEST(TextHangingIndent, BulletParagraphLinesStandUnderTheTextAfterTheBullet) {
    const std::string bullet = std::string(kRle) + "• ";
    const double indent = naturalWidth("summaryBullet", bullet);
    json runs = json::array({run("summaryBullet", bullet), run("summaryBody", kBulletText + std::string(kPdf))});
    json p = para("justify", runs, {{"lastLineAlign", "end"}, {"hangingIndent", indent}});
    Layout l = lay(blockJson("paragraph", 470, 200, json::array({p})));
    ASSERT_GE(l.lines.size(), 3u);
    const Line& first = l.lines.front();
    // The bullet's run (its colour is the bullet style's): read first, so rightmost but
    // for the space that hangs at the wrap, which rule L1 of UAX #9 puts at the right end.
    // (The embedding's zero-width opening mark is of the bullet's run too, at the left end.)
    auto bulletAt = std::find_if(first.runs.rbegin(), first.runs.rend(), [](const LineRun& r) { return r.color == 0x3c8d5a; });
    ASSERT_NE(bulletAt, first.runs.rend());
    EXPECT_NEAR(first.right, 468, 1e-6);
    EXPECT_NEAR(first.left, 2, 1e-6) << "justified: the first line fills the box";
    EXPECT_NEAR(bulletAt->x + bulletAt->width, 468, 1e-6) << "the bullet ends the line on the right";
    // Where the text after the bullet and its space begins: the right end of the body text.
    double textStart = 0;
    for (const LineRun& r : first.runs)
        if (r.color != 0x3c8d5a && !r.glyphs.empty() && r.x + r.width <= 468 + 1e-6) textStart = std::max(textStart, r.x + r.width);
    EXPECT_NEAR(textStart, 468 - indent, 1e-6) << "the bullet and its space keep their width";
    for (std::size_t k = 1; k < l.lines.size(); ++k) {
        EXPECT_NEAR(l.lines[k].right, textStart, 1e-6) << "line " << k << " ends under the text, not the bullet";
        if (k + 1 < l.lines.size()) {
            EXPECT_NEAR(l.lines[k].left, 2, 1e-6) << "line " << k << " is justified";
        }
    }
    EXPECT_GT(l.lines.back().left, 2 + 1) << "the last line stands at the right, not stretched";
}

struct HangCase {
    const char* name;
    const char* text;
    bool right;  // the further lines are indented on the right
    friend void PrintTo(const HangCase& c, std::ostream* os) { *os << c.name; }
};

class TextHangingSide : public ::testing::TestWithParam<HangCase> {};

TEST_P(TextHangingSide, IsTheSideTheTextIsReadFrom) {
    json p = para("start", json::array({run("summaryBody", GetParam().text)}), {{"hangingIndent", 30}});
    json same = para("start", json::array({run("summaryBody", GetParam().text)}));
    Layout hung = lay(blockJson("paragraph", 300, 300, json::array({p})));
    Layout flat = lay(blockJson("paragraph", 300, 300, json::array({same})));
    ASSERT_GE(hung.lines.size(), 2u);
    EXPECT_NEAR(hung.lines[0].left, 2, 1e-6) << "the first line is not indented";
    for (std::size_t k = 1; k < hung.lines.size(); ++k) {
        EXPECT_NEAR(hung.lines[k].left, GetParam().right ? 2 : 2 + 30, 1e-6) << k;
        EXPECT_LE(hung.lines[k].right, GetParam().right ? 298 - 30 + 1e-6 : 298 + 1e-6) << k;
    }
    EXPECT_EQ(utf8(hung.lines[0].visual), utf8(flat.lines[0].visual));
}

INSTANTIATE_TEST_SUITE_P(
    TextTable, TextHangingSide,
    ::testing::Values(HangCase{"ArabicHangsOnTheRight", kBulletText, true},
                      // digits and white space before the first letter do not decide the side
                      HangCase{"ArabicAfterANumberHangsOnTheRight", "١٢ ينقل الوريد البابى الكبدى الدم المحمل بالجلوكوز والأحماض الأمينية من الأمعاء الدقيقة إلى الكبد أولًا، فيخزن الكبد الزائد من الجلوكوز فى صورة جليكوجين.", true},
                      HangCase{"LatinHangsOnTheLeft",
                               "Chlorophyll absorbs red and blue light and reflects green light, so leaves look green.",
                               false}),
    lesson::testing::byName);

// A wrapped paragraph whose last line would hold one word: the box is just too narrow
// for all but its last word to share the first line.
struct LastLineCase {
    const char* name;
    const char* text;
    const char* lastWords;  // what the last line holds, in logical order
    friend void PrintTo(const LastLineCase& c, std::ostream* os) { *os << c.name; }
};

class TextLastLine : public ::testing::TestWithParam<LastLineCase> {};

TEST_P(TextLastLine, TakesAWordFromTheLineBeforeWhenThatLineKeepsTwo) {
    const std::string text = GetParam().text;
    const std::string allButLast = text.substr(0, text.rfind(' '));
    const double width = naturalWidth("summaryBody", allButLast) + 4 + 1;
    Layout l = lay(blockJson("paragraph", width, 200, json::array({para("end", json::array({run("summaryBody", text)}))})));
    ASSERT_EQ(l.lines.size(), 2u) << "as many lines as filling each line would give";
    std::u32string last = l.lines[1].visual;
    std::reverse(last.begin(), last.end());  // Arabic: visual order is the logical order reversed
    EXPECT_EQ(utf8(last), GetParam().lastWords);
    for (const Line& line : l.lines) EXPECT_LE(line.right - line.left, width - 4 + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    TextTable, TextLastLine,
    ::testing::Values(LastLineCase{"OneWordLastLineTakesTheWordBefore",
                                   "تنتشر الثغور فى البشرة السفلى للورقة وتقل فى البشرة العليا", "البشرة العليا"},
                      // The break before the word taken is after a hyphen, not a space: the hyphen stays.
                      LastLineCase{"TheWordTakenAfterAHyphenLeavesTheHyphen",
                                   "تنتشر الثغور فى البشرة السفلى للورقة وتقل فى-البشرة العليا", "البشرة العليا"},
                      LastLineCase{"TwoWordParagraphKeepsItsOneWordLines", "البلاستيدات الخضراء", "الخضراء"},
                      LastLineCase{"LineBeforeWouldKeepOneWord", "فى البلاستيدات الخضراء", "الخضراء"}),
    lesson::testing::byName);

}  // namespace
}  // namespace lesson::text
