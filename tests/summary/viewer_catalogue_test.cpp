// The 24 picture viewers hold the catalogue's texts: how many blocks each has and
// on which of its frames, its pager form, the typefaces it registers in order,
// its title's size and colour, its labels' sizes, colours and weights, and the
// particular blocks of a few (the mixed-weight label, the chart heading and its
// legends, the one Latin label, the normal-weight labels). A viewer not yet in
// the content is skipped; the totals over all 24 are checked once all are there.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/lesson_session.h"
#include "text/utf.h"

namespace lesson::testing {
namespace {

constexpr std::uint32_t kRed = 0xff0000, kBlack = 0x000000, kBlue = 0x2175c9, kPurple = 0x660066, kGrey = 0x333333;

struct Range {
    int first, last, blocks;
};

struct Catalogue {
    const char* cls;
    int page;
    int blocks;
    int frames;
    const char* form;
    std::vector<std::string> typefaces;
    double titleSize;                 // 0: 22 or 24
    std::set<std::uint32_t> labelColours;
    std::set<double> labelSizes;
    std::vector<Range> ranges;        // empty: every block on frame 1
    std::function<void(const ClassDesc&)> particular;
};

std::vector<const Element*> blocksOf(const ClassDesc& c) {
    std::vector<const Element*> out;
    for (const Element& e : c.timeline)
        if (e.kind == ElementKind::Block) out.push_back(&e);
    return out;
}

const text::Run& firstRun(const Element& e) { return e.block->paragraphs.front().runs.front(); }
bool isTitle(const Element& e) { return firstRun(e).color == kRed; }

// Blocks that name parts of the picture: neither a title nor a black heading at 22 or more.
std::vector<const Element*> labelsOf(const ClassDesc& c) {
    std::vector<const Element*> out;
    for (const Element* e : blocksOf(c))
        if (!isTitle(*e) && firstRun(*e).size < 22) out.push_back(e);
    return out;
}

bool hasLatin(const text::Run& r) {
    for (char32_t ch : r.text)
        if ((ch >= U'A' && ch <= U'Z') || (ch >= U'a' && ch <= U'z')) return true;
    return false;
}

void mixedWeightLabel(const ClassDesc& c) {
    int mixed = 0;
    for (const Element* e : labelsOf(c)) {
        const auto& runs = e->block->paragraphs.front().runs;
        if (runs.size() == 1) {
            EXPECT_EQ(runs[0].weight, text::Weight::Bold) << e->name;
            continue;
        }
        ++mixed;
        ASSERT_EQ(runs.size(), 2u) << e->name;
        EXPECT_EQ(runs[0].text.size(), 1u) << e->name << ": the first letter alone is in normal weight";
        EXPECT_EQ(runs[0].weight, text::Weight::Normal) << e->name;
        EXPECT_EQ(runs[1].weight, text::Weight::Bold) << e->name;
        EXPECT_EQ(runs[0].family, "Times New Roman") << e->name;
    }
    EXPECT_EQ(mixed, 1);
}

void normalWeightLabels(const ClassDesc& c) {
    for (const Element* e : labelsOf(c))
        for (const text::Run& r : e->block->paragraphs.front().runs)
            EXPECT_EQ(r.weight, text::Weight::Normal) << e->name;
}

void chartHeadingAndLegends(const ClassDesc& c) {
    std::vector<const Element*> blocks = blocksOf(c);
    ASSERT_EQ(blocks.size(), 4u);
    const text::Run& heading = firstRun(*blocks[1]);
    EXPECT_EQ(heading.color, kBlack);
    EXPECT_EQ(heading.size, 24);
    EXPECT_EQ(heading.weight, text::Weight::Bold);
    for (const Element* legend : {blocks[2], blocks[3]}) {
        EXPECT_EQ(legend->block->paragraphs.size(), 1u) << legend->name << ": a one-line sentence";
        EXPECT_GE(firstRun(*legend).text.size(), 20u) << legend->name << ": a sentence, not a word";
        EXPECT_FALSE(legend->label) << legend->name << ": a legend points at nothing";
    }
}

void oneLatinLabel(const ClassDesc& c) {
    int latin = 0;
    for (const Element* e : labelsOf(c)) latin += hasLatin(firstRun(*e)) ? 1 : 0;
    EXPECT_EQ(latin, 1);
}

void threeGreyLabels(const ClassDesc& c) {
    int grey = 0;
    for (const Element* e : labelsOf(c)) grey += firstRun(*e).color == kGrey ? 1 : 0;
    EXPECT_EQ(grey, 3);
}

const std::vector<std::string> kBold = {"Font_5"}, kBoth = {"Font2_9", "Font_5"};
const std::set<std::uint32_t> kBlackLabels = {kBlack};
const std::set<double> kLabelSizes = {18, 20};

const Catalogue kCatalogue[] = {
    {"Pictuer01_47", 1, 1, 1, "singlePage", kBold, 23, kBlackLabels, kLabelSizes, {}, {}},
    {"Pictuer03_51", 3, 5, 1, "singlePage", kBold, 24, kBlackLabels, kLabelSizes, {}, {}},
    {"Pictuer04_53", 4, 1, 1, "singlePage", kBold, 24, kBlackLabels, kLabelSizes, {}, {}},
    {"Pictuer05_55", 5, 1, 1, "singlePage", kBold, 24, kBlackLabels, kLabelSizes, {}, {}},
    {"Pictuer06_57", 6, 6, 1, "singlePage", kBoth, 24, {kBlue}, kLabelSizes, {}, mixedWeightLabel},
    {"Pictuer07_59", 7, 1, 1, "singlePage", kBold, 24, kBlackLabels, kLabelSizes, {}, {}},
    {"Pictuer08_61", 8, 8, 1, "singlePage", kBold, 22, kBlackLabels, kLabelSizes, {}, {}},
    {"Pictuer08_63", 8, 1, 1, "singlePage", kBold, 22, kBlackLabels, kLabelSizes, {}, {}},
    {"Pictuer10_66", 10, 4, 1, "singlePage", kBold, 24, kBlackLabels, kLabelSizes, {}, chartHeadingAndLegends},
    {"Pictuer11_68", 11, 7, 1, "singlePage", kBold, 22, kBlackLabels, kLabelSizes, {}, oneLatinLabel},
    {"Pictuer12_70", 12, 8, 1, "singlePage", kBold, 24, kBlackLabels, kLabelSizes, {}, {}},
    {"Pictuer14_73", 14, 11, 1, "singlePage", kBoth, 24, kBlackLabels, kLabelSizes, {}, normalWeightLabels},
    {"Pictuer15_75", 15, 1, 1, "singlePage", kBold, 24, kBlackLabels, kLabelSizes, {}, {}},
    {"Pictuer16_77", 16, 6, 1, "singlePage", kBold, 24, {kPurple}, {18}, {}, {}},
    {"Pictuer19_81", 19, 6, 1, "singlePage", kBold, 22, kBlackLabels, kLabelSizes, {}, {}},
    {"Pictuer20_83", 20, 16, 1, "singlePage", kBold, 18, {kGrey}, {14, 16}, {}, {}},
    {"Pictuer22_86", 22, 6, 1, "singlePage", kBold, 0, kBlackLabels, kLabelSizes, {}, {}},
    {"Pictuer25_90", 25, 6, 1, "singlePage", kBold, 0, kBlackLabels, kLabelSizes, {}, {}},
    {"Pictuer26_93", 26, 13, 1, "singlePage", kBold, 0, kBlackLabels, kLabelSizes, {}, {}},
    {"Pictuer27_95", 27, 11, 2, "twoEnded", kBold, 20, {kBlack, kGrey}, kLabelSizes, {{1, 1, 10}, {2, 2, 1}},
     threeGreyLabels},
    {"Pictuer28_97", 28, 6, 1, "singlePage", kBold, 0, kBlackLabels, kLabelSizes, {}, {}},
    // Its second page is offered to the learner, paged as the other two-page viewer is.
    {"Pictuer29_99", 29, 9, 2, "twoEnded", kBold, 0, kBlackLabels, kLabelSizes, {{1, 1, 4}, {1, 2, 3}, {2, 2, 2}}, {}},
    {"Pictuer32_103", 32, 8, 1, "singlePage", kBold, 0, kBlackLabels, kLabelSizes, {}, {}},
    {"Pictuer35_108", 35, 8, 1, "singlePage", kBold, 0, kBlackLabels, kLabelSizes, {}, {}},
};

class ViewerCatalogue : public ::testing::TestWithParam<Catalogue> {};

TEST_P(ViewerCatalogue, HoldsItsTexts) {
    const Catalogue& row = GetParam();
    const ClassDesc* c = realLesson().find(row.cls);
    if (!c) GTEST_SKIP() << row.cls << " is not in the content yet";
    EXPECT_EQ(c->behaviour, "PictureViewer");
    EXPECT_EQ(c->frames, row.frames);
    EXPECT_EQ(c->params.value("pages", 0), row.frames);
    EXPECT_EQ(c->params.value("form", ""), row.form);
    EXPECT_EQ(c->typefaces, row.typefaces);

    std::vector<const Element*> blocks = blocksOf(*c);
    EXPECT_EQ(int(blocks.size()), row.blocks);
    std::vector<Range> ranges = row.ranges.empty() ? std::vector<Range>{{1, 1, row.blocks}} : row.ranges;
    for (const Range& r : ranges) {
        int n = 0;
        for (const Element* e : blocks) n += e->first == r.first && e->last == r.last ? 1 : 0;
        EXPECT_EQ(n, r.blocks) << "blocks on frames " << r.first << "-" << r.last;
    }

    // One title per page, in bold Times New Roman red; the first block but on Pictuer20_83.
    std::vector<const Element*> titles;
    for (const Element* e : blocks)
        if (isTitle(*e)) titles.push_back(e);
    ASSERT_EQ(int(titles.size()), row.frames);
    if (std::string(row.cls) != "Pictuer20_83") {
        EXPECT_EQ(titles[0], blocks[0]);
    }
    for (const Element* t : titles) {
        const text::Run& r = firstRun(*t);
        EXPECT_EQ(r.family, "Times New Roman") << t->name;
        EXPECT_EQ(r.weight, text::Weight::Bold) << t->name;
        if (row.titleSize) {
            EXPECT_EQ(r.size, row.titleSize) << t->name;
        } else {
            EXPECT_TRUE(r.size == 22 || r.size == 24) << t->name << " at " << r.size;
        }
        EXPECT_EQ(r.size, firstRun(*titles[0]).size) << "a second title in the first one's style";
    }
    for (const Element* l : labelsOf(*c))
        for (const auto& p : l->block->paragraphs)
            for (const text::Run& r : p.runs) {
                if (r.text.empty()) continue;
                EXPECT_EQ(r.family, "Times New Roman") << l->name;
                EXPECT_TRUE(row.labelColours.count(r.color)) << l->name << std::hex << " colour " << r.color;
                EXPECT_TRUE(row.labelSizes.count(r.size)) << l->name << " at size " << r.size;
                EXPECT_EQ(r.shift, text::BaselineShift::None) << l->name;
            }
    if (row.particular) row.particular(*c);
}

TEST_P(ViewerCatalogue, StandsOnItsPage) {
    const Catalogue& row = GetParam();
    const ClassDesc* c = realLesson().find(row.cls);
    if (!c) GTEST_SKIP() << row.cls << " is not in the content yet";
    int places = 0;
    for (const Element& e : realLesson().find("Summary1_46")->timeline)
        if (e.kind == ElementKind::Child && e.childClass == row.cls) {
            ++places;
            EXPECT_EQ(e.first, row.page);
            EXPECT_EQ(e.last, row.page);
        }
    EXPECT_EQ(places, 1);
}

INSTANTIATE_TEST_SUITE_P(All, ViewerCatalogue, ::testing::ValuesIn(kCatalogue),
                         [](const ::testing::TestParamInfo<Catalogue>& info) { return std::string(info.param.cls); });

int idOf(const std::string& name) { return std::stoi(name.substr(4)); }

// Block names are given out in page order: __id84_ to __id144_ for pages 1 to 16,
// __id151_ to __id239_ for pages 19 to 35.
TEST(ViewerCatalogueTotals, BlockNamesRunInPageOrder) {
    for (auto [from, to, first, last] : {std::tuple{1, 16, 84, 144}, std::tuple{19, 35, 151, 239}}) {
        std::vector<int> ids;
        bool all = true;
        for (const Catalogue& row : kCatalogue) {
            if (row.page < from || row.page > to) continue;
            const ClassDesc* c = realLesson().find(row.cls);
            if (!c) {
                all = false;
                continue;
            }
            for (const Element* e : blocksOf(*c)) ids.push_back(idOf(e->name));
        }
        if (ids.empty()) continue;
        EXPECT_EQ(ids.front(), first) << "pages " << from << "-" << to;
        for (size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i], ids[i - 1] + 1) << "pages " << from << "-" << to;
        if (all) {
            EXPECT_EQ(ids.back(), last) << "pages " << from << "-" << to;
        }
    }
}

TEST(ViewerCatalogueTotals, TitleSizesAndBlocksOverAllTwentyFour) {
    std::map<double, int> sizes;
    int blocks = 0;
    for (const Catalogue& row : kCatalogue) {
        const ClassDesc* c = realLesson().find(row.cls);
        if (!c) GTEST_SKIP() << row.cls << " is not in the content yet";
        std::vector<const Element*> b = blocksOf(*c);
        blocks += int(b.size());
        for (const Element* e : b)
            if (isTitle(*e)) {
                ++sizes[firstRun(*e).size];
                break;
            }
    }
    EXPECT_EQ(blocks, 150);
    EXPECT_EQ(sizes, (std::map<double, int>{{18, 1}, {20, 1}, {22, 6}, {23, 1}, {24, 15}}));
}

}  // namespace
}  // namespace lesson::testing
