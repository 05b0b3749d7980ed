// The 24 picture viewers as the lesson ships them, held against their catalogue: how
// many blocks each has and on which of its pages, how it pages, the typefaces it asks
// for, its titles (red, bold, their sizes) and its labels (sizes and colours).
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "../support/lesson_session.h"

namespace lesson {
namespace {

using text::Weight;

// Checks the loaded lesson against a hand-kept table with one row for each picture viewer. The
// parameterized suites take one row at a time, look up that class in the real lesson, collect its
// text blocks in timeline order and compare them with the row. Block indices in a row count text
// blocks only, so adding, removing or reordering blocks in the content shifts them. A second table
// splits the blocks of the two-page viewers by page, and the plain tests at the end pin details of
// single viewers that a row cannot express.
constexpr std::uint32_t kRed = 0xff0000, kBlack = 0x000000, kGrey = 0x333333, kBlue = 0x2175c9,
                        kPureBlue = 0x0000ff, kPurple = 0x660066;

// The expected facts for one viewer. Entries of titles and titleSizes pair up by position, so both
// lists must have the same length. Indices count from 0 over text blocks alone, so other timeline
// elements do not shift them. A viewer whose only block is its title leaves both label sets empty,
// since no label is there to be looked up in them.
struct Row {
    const char* cls;
    int blocks;
    int pages;
    const char* form;
    std::vector<std::string> typefaces;
    std::vector<int> titles;      // indices of the title blocks, in timeline order
    std::vector<double> titleSizes;
    std::set<std::uint32_t> labelColours;
    std::set<double> labelSizes;  // every size a label uses
    // GoogleTest finds this friend through the argument's type and prints the class name for a
    // failing parameter, not the raw bytes of the struct.
    friend void PrintTo(const Row& r, std::ostream* os) { *os << r.cls; }
};

// These shared values are copied into the table while it is initialized. Within one source file,
// such objects are initialized in order of definition, so they must stay above the table.
const std::set<double> kLabelSizes = {18, 20, 22};
const std::vector<std::string> kBold = {"Font_5"};
const std::vector<std::string> kRegularAndBold = {"Font2_9", "Font_5"};

// Reading a row: Pictuer27_95 has 11 blocks on 2 pages, and its blocks 0 and 10 are titles, both
// of size 20. The other nine are labels, black or grey, at 18, 20 or 22.
const Row kCatalogue[] = {
    {"Pictuer01_47", 1, 1, "singlePage", kBold, {0}, {23}, {}, {}},
    {"Pictuer03_51", 5, 1, "singlePage", kBold, {0}, {24}, {kBlack}, kLabelSizes},
    {"Pictuer04_53", 1, 1, "singlePage", kBold, {0}, {24}, {}, {}},
    {"Pictuer05_55", 1, 1, "singlePage", kBold, {0}, {24}, {}, {}},
    {"Pictuer06_57", 6, 1, "singlePage", kRegularAndBold, {0}, {24}, {kBlue, kPureBlue}, kLabelSizes},
    {"Pictuer07_59", 1, 1, "singlePage", kBold, {0}, {24}, {}, {}},
    {"Pictuer08_61", 8, 1, "singlePage", kBold, {0}, {22}, {kBlack}, kLabelSizes},
    {"Pictuer08_63", 1, 1, "singlePage", kBold, {0}, {22}, {}, {}},
    // The chart's heading, black at 24, stands among the labels.
    {"Pictuer10_66", 4, 1, "singlePage", kBold, {0}, {24}, {kBlack}, {18, 20, 22, 24}},
    {"Pictuer11_68", 7, 1, "singlePage", kBold, {0}, {22}, {kBlack}, kLabelSizes},
    {"Pictuer12_70", 8, 1, "singlePage", kBold, {0}, {24}, {kBlack}, kLabelSizes},
    {"Pictuer14_73", 11, 1, "singlePage", kRegularAndBold, {0}, {24}, {kBlack}, kLabelSizes},
    {"Pictuer15_75", 1, 1, "singlePage", kBold, {0}, {24}, {}, {}},
    {"Pictuer16_77", 6, 1, "singlePage", kBold, {0}, {24}, {kPurple}, kLabelSizes},
    {"Pictuer19_81", 6, 1, "singlePage", kBold, {0}, {22}, {kBlack}, kLabelSizes},
    {"Pictuer20_83", 16, 1, "singlePage", kBold, {2}, {18}, {kGrey}, {14, 16}},
    {"Pictuer22_86", 6, 1, "singlePage", kBold, {0}, {24}, {kBlack}, kLabelSizes},
    {"Pictuer25_90", 6, 1, "singlePage", kBold, {0}, {24}, {kBlack}, kLabelSizes},
    {"Pictuer26_93", 13, 1, "singlePage", kBold, {0}, {22}, {kBlack}, kLabelSizes},
    {"Pictuer27_95", 11, 2, "twoEnded", kBold, {0, 10}, {20, 20}, {kBlack, kGrey}, kLabelSizes},
    {"Pictuer28_97", 6, 1, "singlePage", kBold, {0}, {24}, {kBlack}, kLabelSizes},
    // Its second page is offered with the two-ended form, as the small intestine's is.
    {"Pictuer29_99", 9, 2, "twoEnded", kBold, {0, 7}, {24, 24}, {kBlack}, kLabelSizes},
    {"Pictuer32_103", 8, 1, "singlePage", kBold, {0}, {24}, {kBlack}, kLabelSizes},
    {"Pictuer35_108", 8, 1, "singlePage", kBold, {0}, {22}, {kBlack}, kLabelSizes},
};

// Keeps timeline order, which the title indices rely on. Artwork texts are another element kind
// and are left out, so they count in no total here. The pointers refer into the class's own
// timeline and hold only as long as that class does.
std::vector<const Element*> blocksOf(const ClassDesc& c) {
    std::vector<const Element*> out;
    for (const Element& e : c.timeline)
        if (e.kind == ElementKind::Block) out.push_back(&e);
    return out;
}

// Throws for an unknown class, so a misspelt or removed viewer fails its test with the class name
// in the message and no null pointer is followed. Inside namespace lesson, the unqualified testing
// means lesson::testing; GoogleTest's own needs the leading colons.
const ClassDesc& viewer(const char* cls) {
    const ClassDesc* c = testing::realLesson().find(cls);
    if (!c) throw std::runtime_error(std::string("no class ") + cls);
    return *c;
}

class ViewerCatalogue : public ::testing::TestWithParam<Row> {};

TEST_P(ViewerCatalogue, BlocksPagesAndTypefaces) {
    const Row& row = GetParam();
    const ClassDesc& c = viewer(row.cls);
    EXPECT_EQ(c.behaviour, "PictureViewer");
    EXPECT_EQ(static_cast<int>(blocksOf(c).size()), row.blocks);
    EXPECT_EQ(c.frames, row.pages);
    // The fallbacks are chosen to expose a missing parameter: 0 matches no row's page count. A
    // missing form reads as twoEnded, so it fails for the single-page rows and passes for the
    // two-page ones.
    EXPECT_EQ(c.params.value("pages", 0), row.pages);
    EXPECT_EQ(c.params.value("form", "twoEnded"), row.form);
    // Compares the lists in order, so the same typefaces listed the other way round would fail.
    EXPECT_EQ(c.typefaces, row.typefaces);
}

// Looks at each run of each paragraph in a title, not just the first. An empty second paragraph,
// as in the title of Pictuer19_81, must therefore carry the title style on its run as well.
TEST_P(ViewerCatalogue, TitlesAreRedAndBoldAtTheirSizes) {
    const Row& row = GetParam();
    std::vector<const Element*> blocks = blocksOf(viewer(row.cls));
    // Stops here on a row with unequal lists, because the loop reads titleSizes at the index it
    // uses for titles.
    ASSERT_EQ(row.titles.size(), row.titleSizes.size());
    for (std::size_t i = 0; i < row.titles.size(); ++i) {
        // Must be fatal: the next line indexes the blocks with this value.
        ASSERT_LT(row.titles[i], static_cast<int>(blocks.size()));
        const Element& title = *blocks[row.titles[i]];
        for (const text::Paragraph& p : title.block->paragraphs)
            for (const text::Run& r : p.runs) {
                EXPECT_EQ(r.color, kRed) << title.name;
                EXPECT_EQ(r.weight, Weight::Bold) << title.name;
                EXPECT_EQ(r.family, "Times New Roman") << title.name;
                EXPECT_EQ(r.size, row.titleSizes[i]) << title.name;
            }
    }
}

// Takes each block that the row does not list as a title. Colours and sizes are tested for
// membership only, so a value that is allowed but used by no label goes unnoticed. The separate
// red check gives a title missing from the row's list a failure of its own.
TEST_P(ViewerCatalogue, LabelsKeepTheirSizesAndColoursAndAreNeverRed) {
    const Row& row = GetParam();
    std::vector<const Element*> blocks = blocksOf(viewer(row.cls));
    std::set<int> titles(row.titles.begin(), row.titles.end());
    for (int i = 0; i < static_cast<int>(blocks.size()); ++i) {
        if (titles.count(i)) continue;
        for (const text::Paragraph& p : blocks[i]->block->paragraphs)
            for (const text::Run& r : p.runs) {
                EXPECT_NE(r.color, kRed) << blocks[i]->name;
                EXPECT_TRUE(row.labelColours.count(r.color)) << blocks[i]->name << " colour " << std::hex << r.color;
                EXPECT_TRUE(row.labelSizes.count(r.size)) << blocks[i]->name << " size " << r.size;
                EXPECT_EQ(r.family, "Times New Roman") << blocks[i]->name;
            }
    }
}

// The class name becomes the last part of the test name. GoogleTest needs these names unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Viewers, ViewerCatalogue, ::testing::ValuesIn(kCatalogue),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.cls); });

// How many blocks a two-page viewer shows on page 1 only, on both pages, on page 2 only.
struct PageSplit {
    const char* cls;
    int page1Only, both, page2Only;
    friend void PrintTo(const PageSplit& p, std::ostream* os) { *os << p.cls; }
};

class TwoPageViewerBlocks : public ::testing::TestWithParam<PageSplit> {};

// Sorts each block by its first and last frame, where frame 1 is the first page and frame 2 the
// second. A range that fits none of the three cases is reported with its block's name and left
// uncounted.
TEST_P(TwoPageViewerBlocks, SplitBetweenThePagesAsCatalogued) {
    int page1Only = 0, both = 0, page2Only = 0;
    for (const Element* e : blocksOf(viewer(GetParam().cls))) {
        if (e->first == 1 && e->last == 1) ++page1Only;
        else if (e->first == 1 && e->last == 2) ++both;
        else if (e->first == 2 && e->last == 2) ++page2Only;
        else ADD_FAILURE() << e->name << " on frames " << e->first << " to " << e->last;
    }
    EXPECT_EQ(page1Only, GetParam().page1Only);
    EXPECT_EQ(both, GetParam().both);
    EXPECT_EQ(page2Only, GetParam().page2Only);
}

// Each split adds up to the viewer's block count in the catalogue: 10 + 0 + 1 = 11 and 4 + 3 + 2 =
// 9.
INSTANTIATE_TEST_SUITE_P(Viewers, TwoPageViewerBlocks,
                         ::testing::Values(PageSplit{"Pictuer27_95", 10, 0, 1}, PageSplit{"Pictuer29_99", 4, 3, 2}),
                         [](const ::testing::TestParamInfo<PageSplit>& info) { return std::string(info.param.cls); });

// Counts runs, not blocks: a label split into two runs of the colour adds 2. The comparison adds 0
// or 1 for each run.
int countRuns(const ClassDesc& c, std::uint32_t colour) {
    int n = 0;
    for (const Element* e : blocksOf(c))
        for (const text::Paragraph& p : e->block->paragraphs)
            for (const text::Run& r : p.runs) n += r.color == colour;
    return n;
}

TEST(ViewerCatalogueForms, SmallIntestineHasThreeDarkGreyLabels) {
    EXPECT_EQ(countRuns(viewer("Pictuer27_95"), kGrey), 3);
}

// The viewer has 16 blocks, one of them a title at 18 that neither counter picks up. The other 15
// give one run each: 14 at size 14 and one at 16.
TEST(ViewerCatalogueForms, SchemeOfDigestionHasFifteenSmallWordsOneOfThemLarger) {
    int at14 = 0, at16 = 0;
    for (const Element* e : blocksOf(viewer("Pictuer20_83")))
        for (const text::Paragraph& p : e->block->paragraphs)
            for (const text::Run& r : p.runs) {
                at14 += r.size == 14;
                at16 += r.size == 16;
            }
    EXPECT_EQ(at14 + at16, 15);
    EXPECT_EQ(at16, 1);
}

TEST(ViewerCatalogueForms, DigestiveSystemTitleAndTwoLineLabel) {
    std::vector<const Element*> blocks = blocksOf(viewer("Pictuer19_81"));
    // The title: a fixed-width paragraph block whose second paragraph is empty.
    const text::BlockDesc& title = *blocks[0]->block;
    EXPECT_EQ(title.kind, text::Kind::Paragraph);
    ASSERT_EQ(title.paragraphs.size(), 2u);
    EXPECT_FALSE(title.paragraphs[0].runs[0].text.empty());
    ASSERT_EQ(title.paragraphs[1].runs.size(), 1u);
    EXPECT_TRUE(title.paragraphs[1].runs[0].text.empty());
    // Exactly one label holds two lines, in two paragraphs; no other block has several.
    int twoLine = 0;
    // Starts at 1 to skip the title, which is the only block here of paragraph kind.
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i]->block->kind, text::Kind::Point) << blocks[i]->name;
        if (blocks[i]->block->paragraphs.size() == 2) ++twoLine;
        else EXPECT_EQ(blocks[i]->block->paragraphs.size(), 1u) << blocks[i]->name;
    }
    EXPECT_EQ(twoLine, 1);
}

// Holds both ways: a viewer listing both typefaces must have at least one run of normal weight,
// and a viewer listing only the bold one must have none.
TEST(ViewerCatalogueForms, OnlyTheChloroplastAndCalvinCycleUseTheRegularFace) {
    for (const Row& row : kCatalogue) {
        int normal = 0;
        for (const Element* e : blocksOf(viewer(row.cls)))
            for (const text::Paragraph& p : e->block->paragraphs)
                for (const text::Run& r : p.runs) normal += r.weight == Weight::Normal;
        bool regular = row.typefaces == kRegularAndBold;
        EXPECT_EQ(normal > 0, regular) << row.cls;
    }
}

// Tighter than the test above, which is content with a single normal run. Here the title, block 0,
// is skipped and each run of the remaining blocks must be normal.
TEST(ViewerCatalogueForms, CalvinCycleLabelsAreAllOfNormalWeight) {
    std::vector<const Element*> blocks = blocksOf(viewer("Pictuer14_73"));
    for (std::size_t i = 1; i < blocks.size(); ++i)
        for (const text::Paragraph& p : blocks[i]->block->paragraphs)
            for (const text::Run& r : p.runs) EXPECT_EQ(r.weight, Weight::Normal) << blocks[i]->name;
}

// Finds the label by its shape, not its index: the one block whose first paragraph has several
// runs. Its first run is a single character of normal weight and the runs after it are bold.
TEST(ViewerCatalogueForms, ChloroplastHasOneLabelWithItsFirstLetterRegular) {
    int mixed = 0;
    for (const Element* e : blocksOf(viewer("Pictuer06_57"))) {
        const std::vector<text::Run>& runs = e->block->paragraphs[0].runs;
        if (runs.size() < 2) continue;
        ++mixed;
        EXPECT_EQ(runs[0].weight, Weight::Normal) << e->name;
        EXPECT_EQ(runs[0].text.size(), 1u) << e->name;
        for (std::size_t i = 1; i < runs.size(); ++i) EXPECT_EQ(runs[i].weight, Weight::Bold) << e->name;
    }
    EXPECT_EQ(mixed, 1);
}

// Counts the blocks in the content, not the numbers in the rows, so a block moved from one viewer
// to another passes here and fails in the row checks.
TEST(ViewerCatalogueForms, TheViewersHoldOneHundredAndFiftyBlocks) {
    int total = 0;
    for (const Row& row : kCatalogue) total += static_cast<int>(blocksOf(viewer(row.cls)).size());
    EXPECT_EQ(total, 150);
}

}  // namespace
}  // namespace lesson
