// What a reader sees of the bidirectional order and of shaping: neutrals stored
// first stand at the left end, Latin terms read left to right, words stay joined.
#include <algorithm>

#include "support/named_cases.h"
#include "helpers.h"
#include "text/tabs.h"

namespace lesson::text {
namespace {

using namespace testing;
using nlohmann::json;

// One line of Arabic whose stored text opens with neutral characters. `kind` and `width` shape the
// block, and `style` must be an id in the embedded text/styles.json, since the block is parsed
// against the real styles.
struct LeadingNeutral {
    const char* name;
    const char* kind;
    double width;
    const char* style;
    const char* text;
    const char* leftEnd;  // the characters a reader finds at the left end of the line
    // googletest finds this by argument-dependent lookup. Without it a failure would print the
    // struct as raw bytes, and the check on case names rejects a parameter printed as a "-byte
    // object".
    friend void PrintTo(const LeadingNeutral& c, std::ostream* os) { *os << c.name; }
};

class TextLeadingNeutrals : public ::testing::TestWithParam<LeadingNeutral> {};

// Lays the text out as a single end-aligned paragraph, then checks the order twice: in the
// characters of `line.visual`, and in the x positions of the glyphs that would be drawn.
TEST_P(TextLeadingNeutrals, StandAtTheLeftEndWhileTheLineSitsAgainstTheRight) {
    const LeadingNeutral& c = GetParam();
    Layout l = lay(blockJson(c.kind, c.width, 60, json::array({para("end", json::array({run(c.style, c.text)}))})));
    ASSERT_EQ(l.lines.size(), 1u);
    const Line& line = l.lines[0];
    const std::string left = c.leftEnd;
    // The prefix is cut by bytes, not characters. That works because every `leftEnd` is plain
    // ASCII, one byte per character in UTF-8.
    EXPECT_EQ(utf8(line.visual).substr(0, left.size()), left) << utf8(line.visual);
    // The right edge is taken from the layout's own width, 2 short of it: a layout 700 wide must
    // end its line at 698.
    EXPECT_NEAR(line.right, l.width - 2, 1e-6) << "the line sits against the right edge";
    // The neutrals' glyphs are the leftmost ones drawn.
    ASSERT_FALSE(line.runs.empty());
    // `glyphXs` skips runs without glyphs, so this makes sure that `xs.front()` below exists and
    // belongs to the leftmost run.
    ASSERT_FALSE(line.runs.front().glyphs.empty());
    std::vector<double> xs = glyphXs(line);
    EXPECT_NEAR(xs.front(), line.left, 0.5);
    // The first run must end by where the last one begins; the 1e-6 lets the two touch. A line
    // with a single run of any real width fails here, so the neutrals need a run apart from the
    // last word's.
    EXPECT_LT(line.runs.front().x + line.runs.front().width, line.runs.back().x + 1e-6);
}

// Each `leftEnd` repeats the characters its text starts with in storage. The first case includes
// the space after the dots, so that space must also stay between the dots and the words.
INSTANTIATE_TEST_SUITE_P(
    TextTable, TextLeadingNeutrals,
    ::testing::Values(
        LeadingNeutral{"StemDotLeader", "paragraph", 700, "stem", "........ هي العملية التي يتم فيها هضم الطعام", "........ "},
        LeadingNeutral{"InstructionColon", "paragraph", 300, "instruction", ":اختر الإجابة الصحيحة مما يلى", ":"},
        LeadingNeutral{"OverlayColon", "point", 200, "artLabel", ":الهضم الكيميائي", ":"},
        LeadingNeutral{"PointStemDots", "point", 400, "stem", "............الذى يحفز إفراز العصارة", "............"}),
    lesson::testing::byName);

// A choice stored as a tab, spaces and a word: the word stands at the right edge,
// where the block's other choices stand, and the tab and spaces take room to its left.
class TextTabbedChoice : public ::testing::TestWithParam<const char*> {};

// Runs once for each block kind; `blockJson` gives a point block explicit line breaks and a
// paragraph block breaks that fit the box.
TEST_P(TextTabbedChoice, WordStandsAtTheRightEdge) {
    // The empty middle paragraph still takes a line of its own, which is why three lines are
    // expected and the plain choice is at index 2.
    json paragraphs = json::array({para("end", json::array({run("choice", "\t   المعدة")})),
                                   para("end", json::array({run("choice", "")})),
                                   para("end", json::array({run("choice", "المعدة")}))});
    Layout l = lay(blockJson(GetParam(), 340, 190, paragraphs));
    ASSERT_EQ(l.lines.size(), 3u);
    const Line& tabbed = l.lines[0];
    const Line& plain = l.lines[2];
    // Four bytes are the tab and three spaces. They are stored first, and must come out first in
    // visual order too, at the left end.
    EXPECT_EQ(utf8(tabbed.visual).substr(0, 4), "\t   ");
    EXPECT_NEAR(tabbed.right, plain.right, 1e-6);
    EXPECT_NEAR(tabbed.right, l.width - 2, 1e-6);
    // The word's glyphs stand exactly where the plain choice's do.
    std::vector<double> a = glyphXs(tabbed), b = glyphXs(plain);
    // Also keeps the unsigned subtraction in the loop below from wrapping round.
    ASSERT_GE(a.size(), b.size());
    // The glyphs are matched from the right end, because those of the spaces come first in the
    // tabbed line. With 9 glyphs against 6, a[3] is compared with b[0] and a[8] with b[5].
    for (std::size_t i = 0; i < b.size(); ++i) EXPECT_NEAR(a[a.size() - b.size() + i], b[i], 1e-6);
    // The tab and the three spaces take room: the row reaches further left.
    EXPECT_TRUE(tabbed.runs.front().glyphs.empty()) << "a tab draws nothing";
    // The tab has no glyphs, so its room shows only in the run's width.
    EXPECT_GT(tabbed.runs.front().width, 0);
    // Taking the tab's width off the plain line's left end is not enough: the line must start
    // further left still, which leaves room for the three spaces as well.
    EXPECT_LT(tabbed.left, plain.left - tabbed.runs.front().width);
}

// The parameter is a bare string with no `name` field, so `byName` cannot serve and the kind
// itself names the case.
INSTANTIATE_TEST_SUITE_P(TextKinds, TextTabbedChoice, ::testing::Values("paragraph", "point"),
                         [](const auto& info) { return std::string(info.param); });

// A stop is a pair of alignment and position. The tab forms run 0 and the word run 1, and the
// word's left edge must stand at 2 + 172.98828125 = 174.98828125, so the position counts from 2
// inside the left edge.
TEST(TextTabs, ATabAdvancesToTheParagraphsStop) {
    json p = para("start", json::array({run("stem", "\tالهضم")}), {{"tabStops", json::array({json::array({"start", 172.98828125})})}});
    Layout l = lay(blockJson("paragraph", 600, 60, json::array({p})));
    ASSERT_EQ(l.lines[0].runs.size(), 2u);
    EXPECT_NEAR(l.lines[0].runs[1].x, 2 + 172.98828125, 1e-6);
}

// The tab opens the line, so the next default stop is the first one, a single
// `kDefaultTabInterval` from the start. Taking the constant from text/tabs.h keeps the test in
// step with the engine.
TEST(TextTabs, WithoutStopsATabAdvancesToTheNextDefaultStop) {
    Layout l = lay(blockJson("paragraph", 600, 60, json::array({para("start", json::array({run("stem", "\tالهضم")}))})));
    ASSERT_EQ(l.lines[0].runs.size(), 2u);
    EXPECT_NEAR(l.lines[0].runs[1].x, 2 + kDefaultTabInterval, 1e-6);
}

// One stop alignment, with the point of the word that must fall on the stop given as a fraction of
// the word's width.
struct StopCase {
    const char* align;
    double anchor;  // 0: the text starts at the stop, 1: it ends there, 0.5: it is centred on it
    friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.align; }
};

class TextTabStopAlignment : public ::testing::TestWithParam<StopCase> {};

TEST_P(TextTabStopAlignment, TextAfterTheTabAlignsOnTheStop) {
    json stops = json::array({json::array({GetParam().align, 200})});
    // nlohmann reads this brace list of a key and a value as an object, which `para` merges into
    // the paragraph's own fields.
    json p = para("start", json::array({run("stem", "\tالهضم")}), {{"tabStops", stops}});
    Layout l = lay(blockJson("paragraph", 600, 60, json::array({p})));
    ASSERT_EQ(l.lines[0].runs.size(), 2u);
    const LineRun& word = l.lines[0].runs[1];
    // One formula serves the three alignments. For a word 40 wide and a stop at 200, x must be 202
    // for start, 162 for end and 182 for center.
    EXPECT_NEAR(word.x + GetParam().anchor * word.width, 2 + 200, 1e-6);
}

// `align` doubles as the case name, so each alignment can appear only once in this table.
INSTANTIATE_TEST_SUITE_P(TextTable, TextTabStopAlignment,
                         ::testing::Values(StopCase{"start", 0}, StopCase{"end", 1}, StopCase{"center", 0.5}),
                         [](const auto& info) { return std::string(info.param.align); });

// The subscript makes the 2 a run of its own, yet it must still follow the Latin letters. In
// bidirectional text a European digit after Latin letters takes their direction; taken as part of
// the Arabic it would land left of CO.
TEST(TextBidi, LatinTermWithSubscriptReadsLeftToRightInsideArabic) {
    json runs = json::array({run("choice", "غاز "), run("choice", "CO"),
                             run("choice", "2", {{"baselineShift", "subscript"}}), run("choice", " ثانى أكسيد الكربون")});
    Layout l = lay(blockJson("paragraph", 340, 60, json::array({para("end", runs)})));
    ASSERT_EQ(l.lines.size(), 1u);
    const Line& line = l.lines[0];
    EXPECT_NE(utf8(line.visual).find("CO2"), std::string::npos) << utf8(line.visual);
    // The subscript is looked up by its shift because its place among the runs depends on the
    // visual order. The two asserts after it make both `*sub` and `sub - 1` valid.
    auto sub = std::find_if(line.runs.begin(), line.runs.end(), [](const LineRun& r) { return r.shift == BaselineShift::Subscript; });
    ASSERT_NE(sub, line.runs.end());
    ASSERT_NE(sub, line.runs.begin());
    const LineRun* two = &*sub;
    const LineRun* co = &*(sub - 1);  // the run just left of the subscript
    // Two glyphs show that the neighbour is the whole of CO, with no space or Arabic letter drawn
    // into its run.
    ASSERT_EQ(co->glyphs.size(), 2u);
    ASSERT_EQ(two->glyphs.size(), 1u);
    EXPECT_LT(co->glyphs[0].x, co->glyphs[1].x) << "C left of O";
    EXPECT_LT(co->glyphs[1].x, two->glyphs[0].x) << "O left of 2";
}

// The expected size and drop are worked out from the typeface's own metrics, so only the style's
// size of 26 and the typeface id are written in the test. Changing the `choice` style means
// changing them here.
TEST(TextSubscript, IsSmallerAndLowerThanItsLine) {
    json runs = json::array({run("choice", "H"), run("choice", "2", {{"baselineShift", "subscript"}}), run("choice", "O")});
    Layout l = lay(blockJson("paragraph", 340, 60, json::array({para("end", runs)})));
    ASSERT_EQ(l.lines.size(), 1u);
    const Line& line = l.lines[0];
    ASSERT_EQ(line.runs.size(), 3u);
    const Typeface* amiri = faces().byId("Font1_8");
    const LineRun& sub = line.runs[1];
    EXPECT_EQ(sub.shift, BaselineShift::Subscript);
    EXPECT_EQ(line.runs[0].shift, BaselineShift::None);
    EXPECT_LT(sub.size, line.runs[0].size);
    const double drawn = 26 * amiri->sizeAdjust();
    EXPECT_NEAR(line.runs[0].size, drawn, 1e-9);
    // Scale and offset both apply to the size after `sizeAdjust()`, and the offset to the letters'
    // size, not the reduced one. For letters at 30, scale 0.6 and offset 0.2 would give a size of
    // 18 and a drop of 6, not 3.6.
    EXPECT_NEAR(sub.size, drawn * amiri->subscriptScale(), 1e-9);
    ASSERT_EQ(sub.glyphs.size(), 1u);
    EXPECT_GT(sub.glyphs[0].y, line.baseline) << "lower: y grows downwards";
    EXPECT_NEAR(sub.glyphs[0].y - line.baseline, drawn * amiri->subscriptOffset(), 1e-9);
    EXPECT_NEAR(line.runs[0].glyphs[0].y, line.baseline, 1e-9);
    // The text keeps an ordinary digit 2; the shift changes only how it is drawn.
    EXPECT_EQ(utf8(line.visual), "H2O");
}

// A subscript must read as one: its 2 drops clearly below the letters' baseline,
// also in a face that stores a tiny offset (Amiri Bold: 0.075 em, under 2 px at the
// exercises' size, which read as a small 2 standing on the line).
struct DropCase {
    const char* name;
    const char* style;
    double leastDrop;  // px below the baseline, at the style's size
    friend void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }
};

class TextSubscriptDrop : public ::testing::TestWithParam<DropCase> {};

// Unlike the tests that compare with the face's stored offset, this one sets floors on the drop,
// so a face with too small an offset fails even when the engine applies it exactly.
TEST_P(TextSubscriptDrop, TheTwoOfH2OStandsClearlyBelowTheLine) {
    json runs = json::array({run(GetParam().style, "H"), run(GetParam().style, "2", {{"baselineShift", "subscript"}}),
                             run(GetParam().style, "O")});
    Layout l = lay(blockJson("point", 120, 60, json::array({para("end", runs)})));
    ASSERT_EQ(l.lines.size(), 1u);
    const Line& line = l.lines[0];
    ASSERT_EQ(line.runs.size(), 3u);
    const double drop = line.runs[1].glyphs.at(0).y - line.baseline;
    EXPECT_GE(drop, GetParam().leastDrop);
    // A floor relative to the letters: at a drawn size of 26 it asks for 5.2, more than the 4.0 of
    // the first case. The 1e-9 lets a drop of exactly one fifth pass.
    EXPECT_GE(drop, 0.2 * line.runs[0].size - 1e-9) << "a fifth of the letters' size at least";
    // Checks the painted extent as well as the glyph's origin, with half a pixel of slack for the
    // digit's outline.
    EXPECT_GE(line.ink.y1 - line.baseline, GetParam().leastDrop - 0.5) << "the 2's ink reaches below the line";
}

INSTANTIATE_TEST_SUITE_P(TextTable, TextSubscriptDrop,
                         ::testing::Values(DropCase{"AmiriBoldExerciseChoice", "choice", 4.0},
                                           DropCase{"FreeSerifBoldLabel", "artLabel", 3.9}),
                         lesson::testing::byName);

// A second layout with the O alone gives the baseline that the raised digits must leave unchanged.
TEST(TextSuperscript, IsRaisedByTheFacesOwnMetricsSmallerOnTheSameLine) {
    // ¹⁸O: the mass number raised before the symbol, in a label of a picture.
    json runs = json::array({run("pictureLabel", "18", {{"baselineShift", "superscript"}}), run("pictureLabel", "O")});
    Layout l = lay(blockJson("point", 60, 30, json::array({para("end", runs)})));
    Layout plain = lay(blockJson("point", 60, 30, json::array({para("end", json::array({run("pictureLabel", "O")}))})));
    ASSERT_EQ(l.lines.size(), 1u) << "the raised digits share the symbol's line";
    const Line& line = l.lines[0];
    ASSERT_EQ(line.runs.size(), 2u);
    EXPECT_EQ(utf8(line.visual), "18O");
    const LineRun& sup = line.runs[0];
    const LineRun& symbol = line.runs[1];
    const Typeface* face = faces().byId("Font_5");
    EXPECT_EQ(sup.shift, BaselineShift::Superscript);
    EXPECT_EQ(symbol.shift, BaselineShift::None);
    // The values here multiply 20 by the face's metrics without `sizeAdjust()`, which the
    // subscript test includes. They hold only for a face whose adjustment is 1.
    EXPECT_NEAR(sup.size, 20 * face->superscriptScale(), 1e-9);
    EXPECT_LT(sup.size, symbol.size);
    ASSERT_EQ(sup.glyphs.size(), 2u);
    for (const PlacedGlyph& g : sup.glyphs) {
        EXPECT_LT(g.y, line.baseline) << "higher: y grows downwards";
        // The subtraction is the other way round from the subscript's, so that a raised glyph
        // gives a positive distance.
        EXPECT_NEAR(line.baseline - g.y, 20 * face->superscriptOffset(), 1e-9);
    }
    EXPECT_NEAR(symbol.glyphs.at(0).y, line.baseline, 1e-9);
    EXPECT_LT(sup.glyphs[1].x, symbol.glyphs[0].x) << "the 8 stands left of the O";
    EXPECT_NEAR(line.baseline, plain.lines.at(0).baseline, 1e-9) << "raising the digits does not move the line";
    EXPECT_GT(line.ink.y0, 0) << "the raised digits' ink stays inside the box";
}

// Both shifts, in every face: the shifted run is smaller than its line's and stands
// off its baseline by the face's own offset, in the direction of the shift.
struct ShiftCase {
    // `family` and `weight` override those of the style and so decide the typeface. `shift` is
    // passed on as the run's `baselineShift`, and the test treats anything but "subscript" as a
    // superscript.
    const char* name;
    const char* family;
    const char* weight;
    const char* shift;
    friend void PrintTo(const ShiftCase& c, std::ostream* os) { *os << c.name; }
};

class TextBaselineShift : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(TextBaselineShift, StandsOffTheBaselineByTheFacesOwnOffset) {
    const ShiftCase& c = GetParam();
    json over = {{"family", c.family}, {"weight", c.weight}};
    json shifted = over;
    shifted["baselineShift"] = c.shift;
    // All three runs carry the same override, so the letters and the shifted 2 are set in one face
    // and their sizes can be compared.
    json runs = json::array({run("artLabel", "H", over), run("artLabel", "2", shifted), run("artLabel", "O", over)});
    Layout l = lay(blockJson("point", 80, 30, json::array({para("start", runs)})));
    ASSERT_EQ(l.lines.size(), 1u);
    const Line& line = l.lines[0];
    ASSERT_EQ(line.runs.size(), 3u);
    // The face is looked up by the id the layout chose, so the metrics are those of the typeface
    // really used, and no id needs to be listed per case.
    const Typeface* face = faces().byId(line.runs[1].typeface);
    ASSERT_NE(face, nullptr);
    const bool sub = std::string(c.shift) == "subscript";
    const double drawn = 20 * face->sizeAdjust();
    const double drop = line.runs[1].glyphs.at(0).y - line.baseline;
    EXPECT_NEAR(line.runs[1].size, drawn * (sub ? face->subscriptScale() : face->superscriptScale()), 1e-9);
    // `drop` is positive below the baseline and negative above it, hence the minus for a
    // superscript: drawn at 20 with an offset of 0.3, it must be -6.
    EXPECT_NEAR(drop, sub ? drawn * face->subscriptOffset() : -drawn * face->superscriptOffset(), 1e-9);
    EXPECT_LT(line.runs[1].size, line.runs[0].size);
    EXPECT_NEAR(line.runs[0].glyphs.at(0).y, line.baseline, 1e-9);
    EXPECT_NEAR(line.runs[2].glyphs.at(0).y, line.baseline, 1e-9);
}

// The names speak of the typeface expected to stand in for each family. The test does not check
// that, so a changed substitution would still pass under the old name.
INSTANTIATE_TEST_SUITE_P(TextTable, TextBaselineShift,
                         ::testing::Values(ShiftCase{"FreeSerifBoldSubscript", "Times New Roman", "bold", "subscript"},
                                           ShiftCase{"FreeSerifBoldSuperscript", "Times New Roman", "bold", "superscript"},
                                           ShiftCase{"FreeSerifSuperscript", "Times New Roman", "normal", "superscript"},
                                           ShiftCase{"DejaVuBoldSuperscript", "Tahoma", "bold", "superscript"},
                                           ShiftCase{"AmiriBoldSubscript", "Simplified Arabic", "bold", "subscript"},
                                           ShiftCase{"AmiriBoldSuperscript", "Simplified Arabic", "bold", "superscript"}),
                         lesson::testing::byName);

// Isolated form of `letter` in typeface `family`/`weight`, shaped alone.
std::uint32_t isolatedGlyph(const char* letter, const char* family, const char* weight) {
    // A letter alone in its paragraph has no neighbour to join, so shaping gives its isolated
    // form. Glyph numbers mean something only within one typeface, so compare the result with
    // glyphs of the same face.
    Layout l = lay(blockJson("point", 50, 30,
                             json::array({para("start", json::array({run("artLabel", letter, {{"family", family}, {"weight", weight}})}))})));
    return l.lines.at(0).runs.at(0).glyphs.at(0).glyph;
}

// Arabic letters change form with their neighbours, so shaping each typeface run without its
// context would break the word at the change of face. The glyph numbers must therefore differ from
// the isolated forms.
TEST(TextShaping, AWordWhoseFirstLetterChangesTypefaceStaysJoined) {
    // "بسط": the first letter regular (Font2_9), the rest bold (Font_5); every letter joins.
    json runs = json::array({run("artLabel", "ب", {{"family", "Times New Roman"}, {"weight", "normal"}}), run("artLabel", "سط")});
    Layout l = lay(blockJson("point", 100, 30, json::array({para("start", runs)})));
    ASSERT_EQ(l.lines.size(), 1u);
    const Line& line = l.lines[0];
    ASSERT_EQ(line.runs.size(), 2u);
    const LineRun& bold = line.runs[0];     // left: the rest of the word, read last
    const LineRun& regular = line.runs[1];  // right: the first letter
    EXPECT_EQ(bold.typeface, "Font_5");
    EXPECT_EQ(regular.typeface, "Font2_9");
    EXPECT_GT(regular.x, bold.x);
    ASSERT_EQ(regular.glyphs.size(), 1u);
    // One glyph per letter, with no ligature, is what lets the indexes below stand for particular
    // letters.
    ASSERT_EQ(bold.glyphs.size(), 2u);
    EXPECT_NE(regular.glyphs[0].glyph, isolatedGlyph("ب", "Times New Roman", "normal")) << "initial form";
    const std::uint32_t seen = bold.glyphs[1].glyph, tah = bold.glyphs[0].glyph;  // visual order: ط then س
    EXPECT_NE(seen, isolatedGlyph("س", "Times New Roman", "bold")) << "medial form";
    EXPECT_NE(tah, isolatedGlyph("ط", "Times New Roman", "bold")) << "final form";
}

// The test above shows only that the forms are not isolated; this one pins them to those the word
// takes when no typeface change interrupts it.
TEST(TextShaping, TheSameWordInOneTypefaceUsesTheSameJoinedForms) {
    // Control for the test above: the bold part's forms equal those of the word in bold alone.
    Layout mixed = lay(blockJson("point", 100, 30, json::array({para("start", json::array({
        run("artLabel", "ب", {{"family", "Times New Roman"}, {"weight", "normal"}}), run("artLabel", "سط")}))})));
    Layout bold = lay(blockJson("point", 100, 30, json::array({para("start", json::array({run("artLabel", "بسط")}))})));
    std::vector<std::uint32_t> a, b;
    // Run 0 is the leftmost one, which in right-to-left text holds the end of the word, here the
    // bold part.
    for (const PlacedGlyph& g : mixed.lines[0].runs[0].glyphs) a.push_back(g.glyph);
    for (const PlacedGlyph& g : bold.lines[0].runs[0].glyphs) b.push_back(g.glyph);
    ASSERT_EQ(b.size(), 3u);
    // In visual order the whole word's glyphs run ط, س, ب, so the first two are the bold part and
    // the last, ب, is left out. The size check above keeps `begin() + 2` in range.
    EXPECT_EQ(a, std::vector<std::uint32_t>(b.begin(), b.begin() + 2));
}

}  // namespace
}  // namespace lesson::text
