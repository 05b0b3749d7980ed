// What the catalogue table of the picture viewers (viewer_catalogue_test.cpp) does
// not hold: each viewer stands once on the summary page its name carries, the block
// names run in page order, the titles' sizes over all 24 viewers, the chart's black
// heading and its two legend sentences, and the one label in Latin letters.
// Viewers not yet in the content are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "support/lesson_session.h"

namespace lesson::testing {
namespace {

// Reads the loaded lesson to check where the viewers stand on the summary timeline and how their
// texts are named, sized and worded. One table gives each viewer's summary page and drives the
// placement, naming and title-size tests. Another lists parts of a figure, and its test looks for
// each part twice: in the prose of the summary page and among the labels of the viewer's own page.
// The two kinds of page number are separate, since a viewer on summary page 27 still counts its
// own pages from 1.
constexpr std::uint32_t kRed = 0xff0000, kBlack = 0x000000;

// The page is a frame number on the summary timeline, not one of the viewer's own pages.
struct Placed {
    const char* cls;
    int page;
};

// GoogleTest uses this operator to print a parameter, so failures show the class name.
std::ostream& operator<<(std::ostream& os, const Placed& p) { return os << p.cls; }

// Keep the rows in page order, with the two viewers of page 8 in this order: the block name test
// joins their ids as they stand here and expects no gap.
const Placed kViewers[] = {
    {"Pictuer01_47", 1},   {"Pictuer03_51", 3},   {"Pictuer04_53", 4},   {"Pictuer05_55", 5},
    {"Pictuer06_57", 6},   {"Pictuer07_59", 7},   {"Pictuer08_61", 8},   {"Pictuer08_63", 8},
    {"Pictuer10_66", 10},  {"Pictuer11_68", 11},  {"Pictuer12_70", 12},  {"Pictuer14_73", 14},
    {"Pictuer15_75", 15},  {"Pictuer16_77", 16},  {"Pictuer19_81", 19},  {"Pictuer20_83", 20},
    {"Pictuer22_86", 22},  {"Pictuer25_90", 25},  {"Pictuer26_93", 26},  {"Pictuer27_95", 27},
    {"Pictuer28_97", 28},  {"Pictuer29_99", 29},  {"Pictuer32_103", 32}, {"Pictuer35_108", 35},
};

// Returns pointers into the class's timeline, in its order, so they last only as long as the
// class.
std::vector<const Element*> blocksOf(const ClassDesc& c) {
    std::vector<const Element*> out;
    for (const Element& e : c.timeline)
        if (e.kind == ElementKind::Block) out.push_back(&e);
    return out;
}

// Needs an element with a block that has at least one paragraph with at least one run; front() on
// an empty vector is undefined.
const text::Run& firstRun(const Element& e) { return e.block->paragraphs.front().runs.front(); }

class ViewerPlace : public ::testing::TestWithParam<Placed> {};

TEST_P(ViewerPlace, StandsOnceOnThePageItsNameCarries) {
    const Placed& v = GetParam();
    if (!realLesson().find(v.cls)) GTEST_SKIP() << v.cls << " is not in the content yet";
    int places = 0;
    for (const Element& e : realLesson().find("Summary1_46")->timeline)
        if (e.kind == ElementKind::Child && e.childClass == v.cls) {
            // The count catches a viewer that is missing (0) or placed twice (2), while the frame
            // checks below make each placement start and end on the same single page.
            ++places;
            EXPECT_EQ(e.first, v.page);
            EXPECT_EQ(e.last, v.page);
        }
    EXPECT_EQ(places, 1);
}

INSTANTIATE_TEST_SUITE_P(All, ViewerPlace, ::testing::ValuesIn(kViewers),
                         [](const ::testing::TestParamInfo<Placed>& info) { return std::string(info.param.cls); });

// Skips the four characters of "__id" and lets stoi stop at the closing underscore: "__id84_"
// gives 84. A name with no number at that place makes stoi throw, which fails the test.
int idOf(const std::string& name) { return std::stoi(name.substr(4)); }

// Block names are given out in page order: __id84_ to __id144_ for pages 1 to 16,
// __id151_ to __id239_ for pages 19 to 35.
TEST(ViewerTexts, BlockNamesRunInPageOrder) {
    // Each tuple holds a page range and the ids expected at its two ends. The ranges are checked
    // apart because the ids jump from 144 to 151 between them. The first covers 144 - 84 + 1 = 61
    // blocks, the second 239 - 151 + 1 = 89, together 150.
    for (auto [from, to, first, last] : {std::tuple{1, 16, 84, 144}, std::tuple{19, 35, 151, 239}}) {
        std::vector<int> ids;
        bool all = true;
        for (const Placed& v : kViewers) {
            if (v.page < from || v.page > to) continue;
            const ClassDesc* c = realLesson().find(v.cls);
            if (!c) {
                // With a viewer absent, the last id found need not be the end of the range, so
                // that check is dropped.
                all = false;
                continue;
            }
            for (const Element* e : blocksOf(*c)) ids.push_back(idOf(e->name));
        }
        if (ids.empty()) continue;
        EXPECT_EQ(ids.front(), first) << "pages " << from << "-" << to;
        // Neighbours must differ by exactly 1 across viewers too: if Pictuer08_61 ends at 106,
        // Pictuer08_63 starts at 107. A repeated, skipped or swapped id fails here.
        for (size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i], ids[i - 1] + 1) << "pages " << from << "-" << to;
        if (all) {
            EXPECT_EQ(ids.back(), last) << "pages " << from << "-" << to;
        }
    }
}

// 24 on 15 viewers, 22 on 6, 23, 20 and 18 on one each.
TEST(ViewerTexts, TitleSizesOverAllTwentyFour) {
    std::map<double, int> sizes;
    for (const Placed& v : kViewers) {
        const ClassDesc* c = realLesson().find(v.cls);
        if (!c) GTEST_SKIP() << v.cls << " is not in the content yet";
        // Only the first red block counts, hence the break. Pictuer27_95 and Pictuer29_99 have a
        // title on each page and would otherwise be counted twice, giving 26 titles for 24
        // viewers.
        for (const Element* e : blocksOf(*c))
            if (firstRun(*e).color == kRed) {
                ++sizes[firstRun(*e).size];
                break;
            }
    }
    EXPECT_EQ(sizes, (std::map<double, int>{{18, 1}, {20, 1}, {22, 6}, {23, 1}, {24, 15}}));
}

TEST(ViewerTexts, TheChartHasABlackHeadingAndTwoLegendSentences) {
    const ClassDesc* c = realLesson().find("Pictuer10_66");
    ASSERT_TRUE(c);
    std::vector<const Element*> blocks = blocksOf(*c);
    // Fatal, because blocks 1 to 3 are read by index below: the heading, then the two legends.
    ASSERT_EQ(blocks.size(), 4u);
    const text::Run& heading = firstRun(*blocks[1]);
    EXPECT_EQ(heading.color, kBlack);
    EXPECT_EQ(heading.size, 24);
    EXPECT_EQ(heading.weight, text::Weight::Bold);
    for (const Element* legend : {blocks[2], blocks[3]}) {
        EXPECT_EQ(legend->block->paragraphs.size(), 1u) << legend->name << ": one line";
        // The text is held as char32_t, so this counts code points, not bytes; Arabic letters
        // would count double in UTF-8.
        EXPECT_GE(firstRun(*legend).text.size(), 20u) << legend->name << ": a sentence, not a word";
        EXPECT_EQ(firstRun(*legend).color, kBlack) << legend->name;
        EXPECT_FALSE(legend->label) << legend->name << ": a legend points at nothing";
    }
}

// Recognizes the isotope label by a capital from A to Z in its first paragraph. Digits do not
// count, so the "18" alone would not mark it; the "O" does. The whole paragraph is kept so that
// both runs can be checked.
TEST(ViewerTexts, TheHeavyOxygenExperimentNamesTheIsotopeWithARaisedMassNumber) {
    const ClassDesc* c = realLesson().find("Pictuer11_68");
    ASSERT_TRUE(c);
    std::vector<const text::Paragraph*> latin;
    for (const Element* e : blocksOf(*c)) {
        bool any = false;
        for (const text::Run& r : e->block->paragraphs.at(0).runs)
            for (char32_t ch : r.text) any = any || (ch >= U'A' && ch <= U'Z');
        if (any) latin.push_back(&e->block->paragraphs.at(0));
    }
    ASSERT_EQ(latin.size(), 1u) << "one label in Latin letters: the isotope";
    const std::vector<text::Run>& runs = latin[0]->runs;
    ASSERT_EQ(runs.size(), 2u) << "18O written as its mass number raised before the symbol";
    EXPECT_EQ(runs[0].text, U"18");
    EXPECT_EQ(runs[0].shift, text::BaselineShift::Superscript);
    EXPECT_EQ(runs[1].text, U"O");
    EXPECT_EQ(runs[1].shift, text::BaselineShift::None);
}

// What a figure names, as its labels read (paragraphs of a label joined by a space).
std::u32string textOf(const Element& e) {
    std::u32string out;
    for (const text::Paragraph& p : e.block->paragraphs) {
        // Puts the space only between paragraphs, so "small" and "intestine" on two lines read
        // "small intestine" and can equal a part written on one line. Runs are joined without a
        // space because a word may be split between them.
        if (!out.empty()) out += U' ';
        for (const text::Run& r : p.runs) out += r.text;
    }
    return out;
}

// The page's prose, without the direction marks its paragraphs are wrapped in.
std::u32string proseOf(int page) {
    std::u32string out;
    for (const Element& e : realLesson().find("Summary1_46")->timeline) {
        // Takes only artwork texts shown on this page.
        if (e.kind != ElementKind::ArtText || !e.block || !e.shownOn(page)) continue;
        // Drops the marks U+202A to U+202E, U+200E and U+200F. They are invisible, but one
        // standing inside a phrase would keep the search from finding it.
        for (char32_t ch : textOf(e))
            if (!(ch >= 0x202A && ch <= 0x202E) && ch != 0x200E && ch != 0x200F) out += ch;
        // The line break keeps the end of one text and the start of the next from forming a phrase
        // that neither contains.
        out += U'\n';
    }
    return out;
}

// A viewer may appear in several rows, one for each of its pages: Pictuer27_95 has one for page 1
// and one for page 2, both read against summary page 27.
struct NamedParts {
    const char* name;
    const char* cls;
    int viewerPage;  // the viewer's own page the labels stand on
    int summaryPage;
    std::vector<const char32_t*> parts;
};

// Prints the row's name, since the class name alone would not tell the two rows of Pictuer27_95
// apart.
std::ostream& operator<<(std::ostream& os, const NamedParts& c) { return os << c.name; }

// Parts the prose of each digestion page names, in its words: each must be a label of
// the page's figure (a text block or an artwork text), worded as the prose words it.
const NamedParts kNamedParts[] = {
    {"DigestiveSystem", "Pictuer19_81", 1, 19,
     {U"الفم", U"البلعوم", U"المرىء", U"المعدة", U"الأمعاء الدقيقة", U"الأمعاء الغليظة", U"الغدد اللعابية",
      U"الكبد", U"البنكرياس", U"فتحة الشرج"}},
    {"ToothSection", "Pictuer22_86", 1, 22, {U"التاج", U"الجذر", U"الميناء", U"العاج", U"تجويف اللب", U"الأعصاب والأوعية الدموية"}},
    {"Stomach", "Pictuer25_90", 1, 25, {U"المرىء", U"فتحة الفؤاد", U"فتحة البواب", U"الغدد المعدية", U"الاثنى عشر"}},
    {"SmallIntestine", "Pictuer27_95", 1, 27, {U"الاثنى عشر", U"الصائم", U"اللفائفى"}},
    {"IntestineWall", "Pictuer27_95", 2, 27,
     {U"الغشاء المخاطى", U"الخملات", U"الغدد المعوية", U"الطبقة تحت المخاطية", U"الأوعية الدموية", U"الأعصاب", U"الغشاء المصلى"}},
    {"Pancreas", "Pictuer29_99", 1, 29, {U"البنكرياس", U"الاثنى عشر"}},
    {"AbsorptionRoutes", "Pictuer35_108", 1, 35,
     {U"الوريد البابى الكبدى", U"الكبد", U"الأوعية الليمفاوية", U"القناة الصدرية", U"الوريد تحت الترقوى الأيسر"}},
};

class FigureNamesItsParts : public ::testing::TestWithParam<NamedParts> {};

// The prose only has to contain the part somewhere, while a label must equal it in full, so a
// label with an extra word does not count.
TEST_P(FigureNamesItsParts, AsItsProseNamesThem) {
    const NamedParts& c = GetParam();
    const ClassDesc* viewer = realLesson().find(c.cls);
    ASSERT_TRUE(viewer);
    std::vector<std::u32string> labels;
    // Tests for a block and a label, not for an element kind, so text blocks and labelled artwork
    // texts both qualify.
    for (const Element& e : viewer->timeline)
        if (e.block && e.label && e.shownOn(c.viewerPage)) labels.push_back(textOf(e));
    std::u32string prose = proseOf(c.summaryPage);
    // Stops with one clear failure when the page has no prose, where the loop would report each
    // part as missing.
    ASSERT_FALSE(prose.empty());
    for (size_t i = 0; i < c.parts.size(); ++i) {
        std::u32string want(c.parts[i]);
        EXPECT_NE(prose.find(want), std::u32string::npos)
            << "page " << c.summaryPage << "'s prose no longer names part " << i + 1 << " of the list";
        EXPECT_NE(std::find(labels.begin(), labels.end(), want), labels.end())
            << c.cls << " page " << c.viewerPage << " has no label for part " << i + 1 << " of the prose's list";
    }
}

// Test names come from the row's name, because they must be unique and one class appears in two
// rows.
INSTANTIATE_TEST_SUITE_P(Digestion, FigureNamesItsParts, ::testing::ValuesIn(kNamedParts),
                         [](const ::testing::TestParamInfo<NamedParts>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lesson::testing
