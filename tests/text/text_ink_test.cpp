// Ink collisions inside words, with the lesson's own faces: FreeSerif draws a
// joined lam or teh into the zain after it; the Naskh face that now draws the
// Arabic of the Times New Roman typefaces does not.
#include "support/named_cases.h"
#include "helpers.h"
#include "text/ink.h"

namespace lesson::text {
namespace {

using namespace testing;

struct WordCase {
    const char* name;
    const char* face;  // typeface id
    const char* word;
    bool collides;
    friend void PrintTo(const WordCase& c, std::ostream* os) { *os << c.name; }
};

class TextInk : public ::testing::TestWithParam<WordCase> {};

TEST_P(TextInk, FindsWhereOneLetterIsDrawnIntoTheNext) {
    const WordCase& c = GetParam();
    const Typeface* face = faces().byId(c.face);
    ASSERT_NE(face, nullptr) << c.face;
    InkChecker checker(faces());
    std::optional<InkCollision> found = checker.checkWord(*face, *decodeUtf8(c.word));
    EXPECT_EQ(found.has_value(), c.collides) << (found ? found->overlap : 0) << " px shared";
    if (found) {
        EXPECT_EQ(found->typeface, c.face);
        EXPECT_GT(found->overlap, kInkOverlapAllowed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    TextTable, TextInk,
    ::testing::Values(WordCase{"FreeSerifBoldXanthophyll", "FreeSerifBold", "والزانثوفيل", true},
                      WordCase{"FreeSerifBoldReduction", "FreeSerifBold", "الاختزال", true},
                      WordCase{"FreeSerifBoldAppendix", "FreeSerifBold", "الزائدة", true},
                      WordCase{"FreeSerifBoldSurplus", "FreeSerifBold", "الزائد", true},
                      WordCase{"NaskhBoldXanthophyll", "Font_5", "والزانثوفيل", false},
                      WordCase{"NaskhBoldReduction", "Font_5", "الاختزال", false},
                      WordCase{"NaskhBoldAppendix", "Font_5", "الزائدة", false},
                      WordCase{"NaskhBoldSurplus", "Font_5", "الزائد", false},
                      WordCase{"NaskhXanthophyll", "Font2_9", "والزانثوفيل", false},
                      WordCase{"NaskhReduction", "Font2_9", "الاختزال", false},
                      WordCase{"NaskhSurplus", "Font2_9", "الزائد", false},
                      WordCase{"NaskhVermiform", "Font2_9", "الدودية", false},
                      // Letters that only touch where they join are no collision.
                      WordCase{"FreeSerifBoldJoinsOnItsStroke", "FreeSerifBold", "البناء", false}),
    lesson::testing::byName);

TEST(TextInkBlock, ChecksEachWordOfABlockOnceInTheFaceThatDrawsIt) {
    InkChecker checker(faces());
    BlockDesc b = block(blockJson("paragraph", 400, 60, nlohmann::json::array({para("end", nlohmann::json::array({
        run("summaryTerm", "الزائدة الدودية"), run("summaryBody", " الزائدة CO"), run("summaryBody", "2", {{"baselineShift", "subscript"}})}))})));
    EXPECT_TRUE(checker.check(b).empty()) << "the Naskh face draws the Arabic, FreeSerif the formula";
    const std::size_t words = checker.checked();
    EXPECT_EQ(words, 5u) << "two words in bold, one in the regular face, CO and 2 in FreeSerif";
    checker.check(b);
    EXPECT_EQ(checker.checked(), words) << "a word seen before is not checked again";
}

// What draws what: the Naskh face its Arabic, with the spaces and the Arabic
// punctuation between; FreeSerif the Latin stretch whole (its digits too) and the
// characters the Naskh face lacks (parentheses, the bullet).
TEST(TextFallback, LatinAndWhatTheNaskhFaceLacksComeFromFreeSerif) {
    Layout l = lay(blockJson("point", 400, 40, nlohmann::json::array({para("end", nlohmann::json::array({
        run("summaryBody", "\u202b• غاز (الأكسجين) و CO"), run("summaryBody", "2", {{"baselineShift", "subscript"}}),
        run("summaryBody", "\u202c")}))})));
    ASSERT_EQ(l.lines.size(), 1u);
    int latin = 0, naskh = 0, lacking = 0;
    for (const LineRun& r : l.lines[0].runs) {
        if (r.glyphs.empty() || r.width <= 0) continue;  // the invisible embedding marks
        if (r.script == "Latn") {
            ++latin;
            EXPECT_EQ(r.typeface, "FreeSerif") << "a Latin stretch, its subscript digit too";
        } else if (r.typeface == "Font2_9") {
            ++naskh;
        } else {
            EXPECT_EQ(r.typeface, "FreeSerif");
            ++lacking;
        }
    }
    EXPECT_EQ(latin, 2) << "CO and its 2";
    EXPECT_GE(naskh, 2) << "the Arabic on either side of the parentheses";
    EXPECT_EQ(lacking, 3) << "two parentheses and the bullet";
    EXPECT_NEAR(faces().byId("Font2_9")->ascent(), faces().byId("FreeSerif")->ascent(), 1e-12) << "line metrics are the fallback's";
}

}  // namespace
}  // namespace lesson::text
