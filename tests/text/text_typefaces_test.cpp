// The five embedded typefaces: selection by family and weight, and their metrics.
#include "helpers.h"
#include "support/named_cases.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace lesson::text {
namespace {

using testing::faces;

// One row of the selection table. The id must never be null, because both the printer and the test
// read it as a string; an empty one marks a row that expects no typeface.
struct Selection {
    const char* family;
    Weight weight;
    const char* id;  // empty: nothing is selected

    // "TimesNewRomanBold": the family without spaces, then the weight.
    std::string name() const {
        // Spaces are dropped because GoogleTest does not allow them in a test name. The weight is
        // appended so that two rows of one family, such as Times New Roman in bold and in normal,
        // do not collide.
        std::string n;
        for (const char* c = family; *c; ++c)
            if (*c != ' ') n += *c;
        return n + (weight == Weight::Bold ? "Bold" : "Normal");
    }
    friend void PrintTo(const Selection& s, std::ostream* os) { *os << s.name() << " -> " << (*s.id ? s.id : "none"); }
};

class TextTypefaceSelection : public ::testing::TestWithParam<Selection> {};

// A found typeface is checked twice: by its id, and by asking byId for that id. The second check
// compares pointers, so both lookups must lead to the same object and not to equal copies.
TEST_P(TextTypefaceSelection, FamilyAndWeightSelectOneTypeface) {
    const Typeface* f = faces().select(GetParam().family, GetParam().weight);
    if (std::string(GetParam().id).empty()) {
        EXPECT_EQ(f, nullptr);
    } else {
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->id(), GetParam().id);
        EXPECT_EQ(faces().byId(GetParam().id), f);
    }
}

// Selection needs an exact match of family and weight. Tahoma is found in bold but gives null in
// normal, with no fallback to the other weight, and an unlisted family such as Arial gives null
// too.
INSTANTIATE_TEST_SUITE_P(
    TextTable, TextTypefaceSelection,
    ::testing::Values(Selection{"Times New Roman", Weight::Bold, "Font_5"},
                      Selection{"Times New Roman", Weight::Normal, "Font2_9"},  // never the bold Font_5
                      Selection{"Tahoma", Weight::Bold, "Font_6"},
                      Selection{"Arabic Typesetting", Weight::Normal, "Font_7"},
                      Selection{"Simplified Arabic", Weight::Bold, "Font1_8"},
                      Selection{"Tahoma", Weight::Normal, ""},
                      Selection{"Simplified Arabic", Weight::Normal, ""},
                      Selection{"Arial", Weight::Bold, ""}),
    [](const auto& info) { return info.param.name(); });

struct Ascent {
    const char* name;  // the typeface's id
    // A fraction of the em, so 0.900 at size 20 puts the ascent at 18.
    double ascent;     // hhea ascender / unitsPerEm of the free face that serves it
    friend void PrintTo(const Ascent& a, std::ostream* os) { *os << a.name; }
};

class TextTypefaceMetrics : public ::testing::TestWithParam<Ascent> {};

TEST_P(TextTypefaceMetrics, AscentsAreTheFacesOwn) {
    const char* id = GetParam().name;
    const double ascent = GetParam().ascent;
    const Typeface* f = faces().byId(id);
    ASSERT_NE(f, nullptr) << id;
    // The table holds three decimals, so rounding alone can put a value off by 0.0005; the
    // tolerance is just above that.
    EXPECT_NEAR(f->ascent(), ascent, 0.0006) << id;
    EXPECT_GT(f->subscriptScale(), 0.3) << id;
    EXPECT_LT(f->subscriptScale(), 1.0) << id;
    EXPECT_GT(f->subscriptOffset(), 0.0) << id << ": a subscript sits below the baseline";
}

INSTANTIATE_TEST_SUITE_P(TextTable, TextTypefaceMetrics,
                         ::testing::Values(Ascent{"Font_5", 0.900}, Ascent{"Font2_9", 0.900}, Ascent{"Font_6", 0.928},
                                           Ascent{"Font_7", 1.011}, Ascent{"Font1_8", 1.124}),
                         lesson::testing::byName);

TEST(TextTypefaces, EveryFaceCoversArabicAndTheTab) {
    for (const auto& f : faces().all()) {
        // Arabic letters beh and yeh with the tatweel between them, then the space, stop and colon
        // that occur among Arabic words.
        for (char32_t c : {U'\u0628', U'\u0640', U'\u064A', U' ', U'.', U':'}) EXPECT_TRUE(faces().covers(*f, c)) << f->id();
        EXPECT_TRUE(faces().covers(*f, U'\t')) << f->id() << ": the tab is laid out by the engine";
        // The counter-check: covers must be able to say no. The fixture
        // cjk_ideograph_in_tahoma_run relies on this same character being absent.
        EXPECT_FALSE(faces().covers(*f, U'\u4E00')) << f->id();
    }
}

// The store has the list of typefaces but none of the font files it names. The load itself must
// fail and name the file, even though faces are opened only on first use; otherwise the gap would
// show up much later, during layout.
TEST(TextTypefaces, LoadingFromAStoreWithoutTheFaceFails) {
    MemoryAssetStore store;
    store.add("typefaces.json", embeddedAssets().text("typefaces.json"));
    ErrorOr<std::unique_ptr<Typefaces>> t = Typefaces::load(store);
    ASSERT_TRUE(t.isError());
    std::string error = t.error().text();
    EXPECT_NE(error.find("typefaces/Font_5.ttf"), std::string::npos) << error;
}

// The first run overrides the family and weight of its style and so gets Font2_9, while the second
// keeps the style's own and gets Font_5. The third run has the same style as the second, yet
// Font_5 is listed once. Sorting by id would not be enough: the order is that of the runs.
TEST(TextTypefaces, TypefacesUsedInFirstUseOrder) {
    BlockDesc b = testing::block(nlohmann::json::parse(R"({"box": [200, 30], "kind": "point", "lineBreak": "explicit",
        "paragraphs": [{"runs": [{"style": "artLabel", "family": "Times New Roman", "weight": "normal", "text": "ب"},
                                 {"style": "artLabel", "text": "ساط"}]},
                       {"runs": [{"style": "artLabel", "text": ""}]}]})"));
    EXPECT_EQ(typefacesUsed(b, faces()), (std::vector<std::string>{"Font2_9", "Font_5"}));
    EXPECT_FALSE(checkCoverage(b, faces()).isError());
}

// Loads a set of its own, since faces used by other tests may already be open. The order of the
// steps matters: the closed state is checked before unitsPerEm, the call that opens the face.
TEST(TextTypefaces, FacesOpenOnFirstUseAndReadTheStoreInPlace) {
    auto loaded = Typefaces::load(embeddedAssets());
    ASSERT_FALSE(loaded.isError());
    std::unique_ptr<Typefaces> t = loaded.release();
    for (const auto& f : t->all()) EXPECT_FALSE(f->isOpen()) << f->id() << " opened before anything asked for it";
    const Typeface* serif = t->byId("Font_5");
    ASSERT_NE(serif, nullptr);
    EXPECT_GT(serif->unitsPerEm(), 0);
    EXPECT_TRUE(serif->isOpen());
    EXPECT_FALSE(t->byId("Font2_9")->isOpen()) << "asking for one face opens no other";
    // No copy of the bytes: the face's stream is the embedded file itself.
    Bytes bytes = embeddedAssets().find("typefaces/Font_5.ttf");
    // FreeType reads a memory face straight from the caller's buffer, so equal addresses show that
    // nothing was copied. It also means the embedded bytes must outlive the open face.
    EXPECT_EQ(serif->ftFace()->stream->base, bytes.data());
    EXPECT_EQ(serif->ftFace()->stream->size, bytes.size());
}

}  // namespace
}  // namespace lesson::text
