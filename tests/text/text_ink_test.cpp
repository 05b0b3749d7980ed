// Ink collisions inside words, with the lesson's own faces: FreeSerif draws a
// joined lam or teh into the zain after it; the Naskh face that now draws the
// Arabic of the Times New Roman typefaces does not; Amiri Bold, without its
// stylistic set, draws ر into the dots of the ي after it.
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

// Faces that join by cursive attachment (Amiri Bold, the exercises' face, and
// Scheherazade): joined letters overlap by design around their join point, at any
// height, and that is no collision; ink shared away from it is. Amiri sets ر with
// a tail that runs into the dots of a following ي; its first stylistic set, which
// the lesson's manifest turns on for that face, draws the ر clear of them.
struct CursiveCase {
    const char* name;
    const char* face;
    const char* word;
    bool ownFeatures;  // shaped with the features the manifest gives the face
    bool collides;
    friend void PrintTo(const CursiveCase& c, std::ostream* os) { *os << c.name; }
};

// The lesson's faces as the manifest lists them, but with no feature of their own.
const Typefaces& plainFaces() {
    static std::unique_ptr<Typefaces> f = [] {
        auto entries = readTypefaceManifest(embeddedAssets().text("typefaces.json"));
        EXPECT_FALSE(entries.isError());
        std::vector<TypefaceEntry> plain = entries.release();
        for (TypefaceEntry& e : plain) e.features.clear();
        auto t = Typefaces::fromEntries(embeddedAssets(), plain);
        EXPECT_FALSE(t.isError());
        return t.release();
    }();
    return *f;
}

class TextInkCursive : public ::testing::TestWithParam<CursiveCase> {};

TEST_P(TextInkCursive, CountsOnlyInkSharedAwayFromTheJoin) {
    const CursiveCase& c = GetParam();
    const Typefaces& set = c.ownFeatures ? faces() : plainFaces();
    const Typeface* face = set.byId(c.face);
    ASSERT_NE(face, nullptr) << c.face;
    InkChecker checker(set);
    std::optional<InkCollision> found = checker.checkWord(*face, *decodeUtf8(c.word));
    EXPECT_EQ(found.has_value(), c.collides) << (found ? found->overlap : 0) << " px shared";
    if (found) {
        EXPECT_EQ(found->first, U'ر');
        EXPECT_EQ(found->second, U'ي');
    }
}

INSTANTIATE_TEST_SUITE_P(
    TextTable, TextInkCursive,
    ::testing::Values(CursiveCase{"AmiriReyRunsIntoTheDotsOfTheYehAfterIt", "Font1_8", "الجاسترين", false, true},
                      CursiveCase{"AmiriFirstStylisticSetKeepsTheReyClear", "Font1_8", "الجاسترين", true, false},
                      // Joins whose strokes overlap by design: lam into hah (148 px shared
                      // at the join), kaf's top stroke onto lam's, feh into a final yeh.
                      CursiveCase{"AmiriLamJoinsHahAboveTheBaseline", "Font1_8", "الحية", true, false},
                      CursiveCase{"AmiriKafMeetsLam", "Font1_8", "كل", true, false},
                      CursiveCase{"AmiriFehJoinsFinalYeh", "Font1_8", "فى", true, false},
                      CursiveCase{"AmiriLamAlefHamza", "Font1_8", "الأخضر", true, false},
                      CursiveCase{"ScheherazadeLamJoinsHah", "Font_7", "الحية", true, false}),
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
