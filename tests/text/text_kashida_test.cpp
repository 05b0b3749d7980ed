// Kashida: a justified line its spaces cannot fill within three times their
// width is drawn out with tatweels at the joins a typesetter chooses, and ends
// flush at both edges; its text stays as written.
#include <hb.h>

#include "support/named_cases.h"
#include "helpers.h"

namespace lesson::text {
namespace {

using namespace testing;
using nlohmann::json;

// What follows the tested words on the paragraph: too long to join their line,
// so that line wraps loose; it takes two further lines of one word each.
constexpr const char* kTail = " الكوليسيستوكينين والسكرتين";

bool isMark(char32_t c) { return c >= 0x064B && c <= 0x065F; }

// The joins of a line where tatweels were drawn in, each as the two letters it
// stands between (in reading order), once per tatweel: the glyphs a letter has
// on the drawn line beyond those it has on the same line set plain (a face may
// draw its tatweel in several forms, so glyphs are counted, not named).
std::vector<std::u32string> tatweelJoins(const Line& drawn, const Line& plain) {
    std::vector<std::u32string> joins;
    EXPECT_EQ(drawn.runs.size(), plain.runs.size());
    for (std::size_t r = 0; r < drawn.runs.size() && r < plain.runs.size(); ++r) {
        const LineRun &d = drawn.runs[r], &p = plain.runs[r];
        EXPECT_EQ(utf8(d.text), utf8(p.text)) << "the text stays as written";
        for (std::size_t c = 1; c < d.text.size(); ++c) {
            auto at = [c](const LineRun& run) {
                return std::count_if(run.glyphs.begin(), run.glyphs.end(),
                                     [c](const PlacedGlyph& g) { return g.cluster == c; });
            };
            std::size_t before = c - 1;
            while (before > 0 && isMark(d.text[before])) --before;
            for (auto k = at(p); k < at(d); ++k) joins.push_back(std::u32string{d.text[before], d.text[c]});
        }
    }
    return joins;
}

// The paragraph justified at `width`, and set at the right with its own spacing.
struct Both {
    Layout drawn, plain;
};
Both layBoth(const std::string& style, const std::string& text, double width) {
    auto one = [&](const char* align) {
        return lay(blockJson("paragraph", width, 300,
                             json::array({para(align, json::array({run(style, text)}), {{"lastLineAlign", "end"}})})));
    };
    return {one("justify"), one("end")};
}

double naturalWidth(const std::string& style, const std::string& text) {
    Layout l = lay(blockJson("paragraph", 2000, 100, json::array({para("end", json::array({run(style, text)}))})));
    return l.lines[0].right - l.lines[0].left;
}

struct KashidaCase {
    const char* name;
    const char* style;
    const char* word;   // set three times on the loose line
    const char* where;  // the two letters every tatweel stands between; empty: the word takes none
    friend void PrintTo(const KashidaCase& c, std::ostream* os) { *os << c.name; }
};

class TextKashida : public ::testing::TestWithParam<KashidaCase> {};

TEST_P(TextKashida, DrawsOutTheWordsBestJoin) {
    const KashidaCase& c = GetParam();
    const std::string words = std::string(c.word) + " " + c.word + " " + c.word;
    // Room for the three words with gaps of five spaces each: twice what the
    // spaces may take, so tatweels take the rest.
    const double space = (naturalWidth(c.style, words) - 3 * naturalWidth(c.style, c.word)) / 2;
    ASSERT_GT(space, 1);
    const double width = naturalWidth(c.style, words) + 8 * space + 4;
    const Both both = layBoth(c.style, words + kTail, width);
    const Layout& l = both.drawn;
    ASSERT_GE(l.lines.size(), 2u);
    ASSERT_EQ(l.lines.size(), both.plain.lines.size());
    const Line& line = l.lines[0];
    std::string text = utf8(line.visual);
    text.erase(text.find_last_not_of(' ') + 1);
    ASSERT_EQ(std::count(text.begin(), text.end(), ' '), 2) << "the three words stand on the first line: " << text;
    for (std::size_t k = 1; k < l.lines.size(); ++k)
        EXPECT_TRUE(tatweelJoins(l.lines[k], both.plain.lines[k]).empty()) << "a line of one word, and the last line, take none";

    const std::vector<std::u32string> joins = tatweelJoins(line, both.plain.lines[0]);
    if (*c.where == 0) {
        EXPECT_TRUE(joins.empty());
        EXPECT_GT(line.left, 2 + space) << "with nothing to draw out the line keeps its own spacing, at the right";
    } else {
        EXPECT_GE(joins.size(), 3u) << "each word is drawn out";
        for (const std::u32string& j : joins) EXPECT_EQ(utf8(j), c.where);
        EXPECT_NEAR(line.left, 2, 1e-6) << "flush at the left edge";
    }
    EXPECT_NEAR(line.right, width - 2, 1e-6) << "flush at the right edge";
    EXPECT_EQ(utf8(line.visual).find("\u0640"), std::string::npos) << "the tatweels are no part of the text";
}

INSTANTIATE_TEST_SUITE_P(
    TextTable, TextKashida,
    ::testing::Values(
        KashidaCase{"AfterSeenBeforeAnyOtherJoin", "summaryBody", "يستخدم", "ست"},
        KashidaCase{"AfterSeenBeforeAFinalTehMarbuta", "summaryBody", "سمكة", "سم"},
        KashidaCase{"BeforeAFinalTehMarbuta", "summaryBody", "كلمة", "مة"},
        KashidaCase{"BeforeAFinalDal", "summaryTerm", "يمتد", "تد"},
        KashidaCase{"BeforeAFinalYeh", "summaryBody", "يعطي", "طي"},
        KashidaCase{"BeforeReh", "summaryBody", "يكبر", "بر"},
        KashidaCase{"AnyJoinButTheWordsLast", "summaryTerm", "يلعب", "يل"},
        KashidaCase{"InTheExercisesFace", "stem", "يستخدم", "ست"},
        KashidaCase{"AWordWithNoJoinTakesNone", "summaryBody", "دار", ""},
        KashidaCase{"LamAlefStaysOneLigature", "summaryBody", "لا", ""},
        KashidaCase{"LatinTakesNone", "summaryBody", "ATP", ""},
        KashidaCase{"DigitsTakeNone", "summaryBody", "2024", "" }),
    lesson::testing::byName);

// A line of Arabic words around a Latin term: the Arabic words are drawn out,
// the Latin run is left as it is.
TEST(TextKashidaMixed, ALatinTermInALooseLineStaysAsItIs) {
    const std::string words = "يستخدم ATP يستخدم";
    const double width = naturalWidth("summaryBody", words) + 60;
    const Both both = layBoth("summaryBody", words + kTail, width);
    const Line& line = both.drawn.lines[0];
    ASSERT_NE(utf8(line.visual).find("ATP"), std::string::npos);
    EXPECT_FALSE(tatweelJoins(line, both.plain.lines[0]).empty());
    // The Latin letters, drawn alone, and on the line: the same glyphs, nothing drawn in.
    auto letters = [](const Line& l) {
        std::vector<std::uint32_t> ids;
        for (const LineRun& run : l.runs)
            if (run.script == "Latn")
                for (const PlacedGlyph& g : run.glyphs)
                    if (g.cluster < run.text.size() && run.text[g.cluster] != U' ') ids.push_back(g.glyph);
        return ids;
    };
    Layout alone = lay(blockJson("paragraph", 400, 100, json::array({para("end", json::array({run("summaryBody", "ATP")}))})));
    EXPECT_EQ(letters(line), letters(alone.lines[0]));
    EXPECT_NEAR(line.left, 2, 1e-6);
    EXPECT_NEAR(line.right, width - 2, 1e-6);
}

}  // namespace
}  // namespace lesson::text
