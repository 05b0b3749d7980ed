// The pictures of the plant pages (summary pages 1 to 16) name the parts their prose
// teaches, each label tied to the part it names, as a text block or an artwork text;
// the pigment bands of the paper chromatogram stand in the order they rise; the
// spectrum bar of page 9 names its seven colours in the order of their wavelengths.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/lesson_session.h"

namespace lesson::testing {
namespace {

// The text of a block or an artwork text, its lines joined by a space, without the
// embedding marks the summary's own texts carry.
std::u32string textOf(const Element& e) {
    std::u32string out;
    for (const text::Paragraph& p : e.block->paragraphs) {
        if (!out.empty()) out += U' ';
        for (const text::Run& r : p.runs)
            for (char32_t c : r.text)
                if (!(c >= 0x202a && c <= 0x202e) && c != 0x200e && c != 0x200f) out += c;
    }
    return out;
}

bool isText(const Element& e) { return e.kind == ElementKind::Block || e.kind == ElementKind::ArtText; }

// The label of `cls` that names `target`, or null.
const Element* labelOf(const ClassDesc& cls, const std::string& target) {
    for (const Element& e : cls.timeline)
        if (isText(e) && e.label && e.label->target == target) return &e;
    return nullptr;
}

struct NamedPart {
    const char* name;
    const char* cls;
    const char32_t* label;
    const char* target;
};

std::ostream& operator<<(std::ostream& os, const NamedPart& p) { return os << p.name; }

const NamedPart kParts[] = {
    {"AutotrophicPlant", "Pictuer01_47", U"نبات أخضر ذاتى التغذية", "plant"},
    {"HeterotrophicAnimal", "Pictuer01_47", U"حيوان غير ذاتى التغذية", "animal"},
    {"LeafCuticle", "Pictuer03_51", U"الكيوتين", "cuticle"},
    {"LeafStoma", "Pictuer03_51", U"ثغر", "stoma"},
    {"LeafVascularBundle", "Pictuer03_51", U"حزمة وعائية", "vein"},
    {"LeafXylem", "Pictuer03_51", U"الخشب", "xylem"},
    {"LeafPhloem", "Pictuer03_51", U"اللحاء", "phloem"},
    {"OpenStoma", "Pictuer04_53", U"ثغر مفتوح", "open-stoma"},
    {"ClosedStoma", "Pictuer04_53", U"ثغر مغلق", "closed-stoma"},
    {"GuardCell", "Pictuer04_53", U"خلية حارسة", "guard-cell"},
    {"GuardCellThickInnerWall", "Pictuer04_53", U"جدار داخلى سميك", "inner-wall"},
    {"GuardCellChloroplast", "Pictuer04_53", U"بلاستيدة خضراء", "chloroplast"},
    {"CellWall", "Pictuer05_55", U"جدار الخلية", "wall"},
    {"CellNucleus", "Pictuer05_55", U"نواة", "nucleus"},
    {"CellVacuole", "Pictuer05_55", U"فجوة عصارية", "vacuole"},
    {"CellChloroplasts", "Pictuer05_55", U"بلاستيدة خضراء", "chloroplasts"},
    {"GranumDiscByItsProseTerm", "Pictuer06_57", U"قرص غشائى", "thylakoid"},
    {"LamellaeBetweenGrana", "Pictuer06_57", U"الصفائح البينية", "lamellae"},
    {"Carotene", "Pictuer07_59", U"الكاروتين", "carotene"},
    {"Xanthophyll", "Pictuer07_59", U"الزانثوفيل", "xanthophyll"},
    {"ChlorophyllA", "Pictuer07_59", U"كلوروفيل أ", "chlorophyll-a"},
    {"ChlorophyllB", "Pictuer07_59", U"كلوروفيل ب", "chlorophyll-b"},
    {"StartLine", "Pictuer07_59", U"خط البداية", "start-line"},
    {"SolventFront", "Pictuer07_59", U"حد وصول المذيب", "front"},
    {"StarchTestDarkStrip", "Pictuer08_63", U"شريط معتم", "strip"},
    {"StarchTestIodine", "Pictuer08_63", U"محلول اليود", "iodine"},
    {"StarchTestBlueBlackWithStarch", "Pictuer08_63", U"أزرق داكن: نشا", "starch-part"},
    {"StarchTestBrownWithout", "Pictuer08_63", U"بنى: لا نشا", "no-starch-part"},
    {"GranumWithItsChlorophyll", "Pictuer12_70", U"أغشية الجرانا بها الكلوروفيل", "granum"},
    {"AtpAsChemicalEnergy", "Pictuer12_70", U"ATP طاقة كيميائية", "atp"},
    {"Nadph", "Pictuer12_70", U"NADPH", "acceptor"},
    {"GlucoseMadeInTheLeaf", "Pictuer15_75", U"جلوكوز يصنع فى الورقة", "glucose"},
    {"Respiration", "Pictuer15_75", U"التنفس الخلوى يطلق الطاقة", "respiration"},
    {"Starch", "Pictuer15_75", U"نشا يختزن فى الدرنة", "starch"},
    {"Sucrose", "Pictuer15_75", U"سكروز ينتقل فى اللحاء", "sucrose"},
    {"Cellulose", "Pictuer15_75", U"سليلوز يبنى جدر الخلايا", "cellulose"},
    {"FatsAndProteins", "Pictuer15_75", U"دهون وبروتينات تختزن فى البذرة", "fats"},
    {"SchemeWaterIntoTheGranum", "Pictuer16_77", U"الماء", "water"},
    {"SchemeOxygenOutOfTheGranum", "Pictuer16_77", U"الأكسجين", "o2"},
    {"SchemeLightReactionsInTheGrana", "Pictuer16_77", U"التفاعلات الضوئية فى الجرانا", "granum"},
    {"SchemeCalvinCycleInTheStroma", "Pictuer16_77", U"دورة كالفن فى الحشوة", "cycle"},
    {"SchemeAtpToTheCycle", "Pictuer16_77", U"ATP", "atp"},
    {"SchemeNadphToTheCycle", "Pictuer16_77", U"NADPH", "nadph"},
    {"SchemeAdpBackToTheGrana", "Pictuer16_77", U"ADP", "adp"},
    {"SchemeNadpBackToTheGrana", "Pictuer16_77", U"NADP", "nadp"},
    {"SchemeCarbonDioxideIntoTheCycle", "Pictuer16_77", U"ثانى أكسيد الكربون", "co2"},
    {"SchemeGlucoseOutOfTheCycle", "Pictuer16_77", U"الجلوكوز", "glucose"},
};

class PlantFigure : public ::testing::TestWithParam<NamedPart> {};

TEST_P(PlantFigure, NamesThePartItsProseTeaches) {
    const NamedPart& p = GetParam();
    const ClassDesc* cls = realLesson().find(p.cls);
    ASSERT_TRUE(cls) << p.cls;
    const Element* label = labelOf(*cls, p.target);
    ASSERT_TRUE(label) << p.cls << ": no label names \"" << p.target << "\"";
    EXPECT_EQ(textOf(*label), p.label) << p.cls << " " << p.target;
}

INSTANTIATE_TEST_SUITE_P(Plant, PlantFigure, ::testing::ValuesIn(kParts),
                         [](const ::testing::TestParamInfo<NamedPart>& info) { return std::string(info.param.name); });

// On the paper the least soluble pigment stays lowest: from the top, carotene,
// xanthophyll, chlorophyll a, chlorophyll b, then the start line the extract was put on.
TEST(PlantFigures, PigmentBandsStandInTheOrderTheyRiseAboveTheStartLine) {
    const ClassDesc* cls = realLesson().find("Pictuer07_59");
    ASSERT_TRUE(cls);
    double above = -1;
    for (const char* target : {"carotene", "xanthophyll", "chlorophyll-a", "chlorophyll-b", "start-line"}) {
        const Element* label = labelOf(*cls, target);
        ASSERT_TRUE(label) << target;
        EXPECT_GT(label->label->y, above) << target << " stands below the one before it";
        EXPECT_GT(label->placementAt(label->first).y, above) << target << ": its name too";
        above = label->label->y;
    }
}

// The bar runs from 400 nm on the left to 700 nm on the right, so the colours the prose
// lists stand left to right from violet to red, indigo between violet and blue.
TEST(PlantFigures, TheSpectrumBarNamesItsSevenColoursFromVioletToRed) {
    const std::u32string order[] = {U"بنفسجى", U"نيلى", U"أزرق", U"أخضر", U"أصفر", U"برتقالى", U"أحمر"};
    const ClassDesc* summary = realLesson().find("Summary1_46");
    ASSERT_TRUE(summary);
    std::vector<double> centres;
    for (const std::u32string& colour : order) {
        const Element* found = nullptr;
        for (const Element& e : summary->timeline)
            if (e.kind == ElementKind::ArtText && e.shownOn(9) && textOf(e) == colour) found = &e;
        ASSERT_TRUE(found) << "page 9 names colour " << std::distance(order, &colour) + 1;
        centres.push_back(found->placementAt(9).x + found->block->width / 2);
    }
    EXPECT_TRUE(std::is_sorted(centres.begin(), centres.end())) << "violet at the left, red at the right";
    EXPECT_EQ(std::adjacent_find(centres.begin(), centres.end()), centres.end()) << "each colour has its own place";
}

}  // namespace
}  // namespace lesson::testing
