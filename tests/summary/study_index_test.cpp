// The contents and the glossary of the summary: made from its headings and key
// terms when the content is built, each entry a way to its page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

#include "summary/study_index.h"
#include "support/lesson_session.h"
#include "text/layout.h"
#include "text/parse.h"
#include "text/styles.h"

namespace lesson::testing {
namespace {

// The summary on `page`, one press of Next at a time.
void openSummary(Session& s, int page) {
    s.run({"click s", "tick 1"});
    for (int i = 1; i < page; ++i) s.run({"press summary/N", "tick 1"});
    ASSERT_EQ(s.clip("summary")["frame"], page);
}

struct Jump {
    const char* name;
    int page;
    friend void PrintTo(const Jump& j, std::ostream* os) { *os << j.name; }
};

class ContentsJump : public ::testing::TestWithParam<Jump> {};

// A heading of the contents opens its page, with Previous and Next right at
// once and after the per-tick check, and every picture viewer on its first page.
TEST_P(ContentsJump, OpensThePageWithItsPagerRight) {
    const int page = GetParam().page;
    Session s;
    openSummary(s, 3);
    s.run("click summary/Contents");
    EXPECT_EQ(s.state()["screen"], "contents");
    EXPECT_EQ(s.clip("contents/mark")["frame"], 3) << "the page it was opened from is marked";
    char entry[32];
    std::snprintf(entry, sizeof entry, "click contents/e%02d", page);
    s.run(entry);
    EXPECT_EQ(s.state()["screen"], "summary");
    EXPECT_EQ(s.clip("summary")["frame"], page);
    for (int ticks : {0, 1}) {
        s.run("tick " + std::to_string(ticks));
        EXPECT_EQ(s.control("summary/P")["enabled"], page != 1) << ticks << " ticks after the jump";
        EXPECT_EQ(s.control("summary/N")["enabled"], page != 36) << ticks << " ticks after the jump";
    }
    const nlohmann::json after = s.state();  // kept: a range-for would free a temporary state under its loop
    for (const auto& [path, clip] : after["clips"].items()) {
        if (clip["class"].get<std::string>().rfind("Pictuer", 0) == 0) {
            EXPECT_EQ(clip["frame"], 1) << path;
        }
    }
    s.run({"press summary/P", "tick 1"});
    EXPECT_EQ(s.clip("summary")["frame"], page == 1 ? 1 : page - 1) << "one press still moves one page";
}

INSTANTIATE_TEST_SUITE_P(Summary, ContentsJump,
                         ::testing::Values(Jump{"FirstPage", 1}, Jump{"Page17", 17}, Jump{"LastPage", 36}),
                         [](const ::testing::TestParamInfo<Jump>& p) { return std::string(p.param.name); });

struct Back {
    const char* name;
    const char* fromGlossary;
    const char* fromContents;
    friend void PrintTo(const Back& b, std::ostream* os) { *os << b.name; }
};

class ContentsBack : public ::testing::TestWithParam<Back> {};

// «رجوع» and Escape go back to the page the contents were opened from; from the
// glossary they go back to the contents.
TEST_P(ContentsBack, ReturnsToThePageItWasOpenedFrom) {
    Session s;
    openSummary(s, 12);
    s.run({"click summary/Contents", "tick 1", "click contents/Glossary", "tick 1"});
    EXPECT_EQ(s.state()["screen"], "glossary");
    s.run(GetParam().fromGlossary);
    EXPECT_EQ(s.state()["screen"], "contents");
    EXPECT_EQ(s.clip("contents/mark")["frame"], 12);
    s.run({"tick 1", GetParam().fromContents});
    EXPECT_EQ(s.state()["screen"], "summary");
    EXPECT_EQ(s.clip("summary")["frame"], 12);
}

INSTANTIATE_TEST_SUITE_P(Summary, ContentsBack,
                         ::testing::Values(Back{"BackButton", "click glossary/Back", "click contents/Back"},
                                           Back{"EscapeKey", "key Escape", "key Escape"}),
                         [](const ::testing::TestParamInfo<Back>& p) { return std::string(p.param.name); });

TEST(Contents, ReenteringTheSummaryAfterAJumpStartsAtPageOne) {
    Session s;
    openSummary(s, 1);
    s.run({"click summary/Contents", "click contents/e30", "tick 1", "click summary/MainB", "tick 2", "click s",
           "tick 1"});
    EXPECT_EQ(s.clip("summary")["frame"], 1);
    EXPECT_EQ(s.control("summary/P")["enabled"], false);
}

// Every marked term once, in order, each leading to the page that defines it.
TEST(Glossary, EveryTermLeadsToItsDefiningPage) {
    auto index = indexSummary(realLesson());
    ASSERT_TRUE(!index.isError()) << index.errors()[0].text();
    const std::vector<GlossaryTerm>& terms = index.value().terms;
    ASSERT_GT(terms.size(), 100u);
    for (size_t i = 1; i < terms.size(); ++i)
        EXPECT_TRUE(glossaryBefore(terms[i - 1].text, terms[i].text)) << terms[i - 1].text << " / " << terms[i].text;
    for (const char* once : {"الكبد", "الماء", "الجرانا"})
        EXPECT_EQ(std::count_if(terms.begin(), terms.end(), [&](const GlossaryTerm& t) { return t.text == once; }), 1)
            << once;
    const char* defined = "البناء الضوئى";  // marked on page 2 as its definition
    auto it = std::find_if(terms.begin(), terms.end(), [&](const GlossaryTerm& t) { return t.text == defined; });
    ASSERT_NE(it, terms.end());
    EXPECT_EQ(it->page, 2);
    Session s;
    openSummary(s, 1);
    s.run({"click summary/Contents", "click contents/Glossary", "tick 1"});
    const size_t at = size_t(it - terms.begin());
    const int perPage = 54;
    for (size_t p = 0; p < at / perPage; ++p) s.run({"press glossary/N", "tick 1"});
    char entry[32];
    std::snprintf(entry, sizeof entry, "click glossary/g%03zu", at + 1);
    s.run(entry);
    EXPECT_EQ(s.clip("summary")["frame"], 2);
}

struct Order {
    const char* name;
    const char* before;
    const char* after;
    friend void PrintTo(const Order& o, std::ostream* os) { *os << o.name; }
};

class GlossaryOrder : public ::testing::TestWithParam<Order> {};

TEST_P(GlossaryOrder, ComesBefore) {
    EXPECT_TRUE(glossaryBefore(GetParam().before, GetParam().after));
    EXPECT_FALSE(glossaryBefore(GetParam().after, GetParam().before));
}

INSTANTIATE_TEST_SUITE_P(
    Glossary, GlossaryOrder,
    ::testing::Values(Order{"ArticleIgnored", "البلعوم", "تجويف اللب"},
                      Order{"ArticleIgnoredOnEveryWord", "الأمعاء الدقيقة", "أملاح الصفراء"},
                      Order{"HamzaOnAlifReadAsAlif", "إنزيم", "أوعية"},
                      Order{"MaddaReadAsAlif", "آلية", "أمعاء"},
                      Order{"TaMarbutaReadAsHa", "الخملة", "الخملى"},
                      Order{"AlphabetNotCodePoints", "الهضم", "الوريد"},
                      Order{"ShorterFirst", "الضوء", "الضوء الأبيض"},
                      Order{"OtherScriptsAfterArabic", "يرقة", "ATP"}),
    [](const ::testing::TestParamInfo<Order>& p) { return std::string(p.param.name); });

// The build reads the index straight from the pages; a term marked in two
// spellings, or a page without heading, fails it.
struct BadPages {
    const char* name;
    const char* pages;
    const char* expected;
    friend void PrintTo(const BadPages& b, std::ostream* os) { *os << b.name; }
};

class StudyIndexBuild : public ::testing::TestWithParam<BadPages> {};

TEST_P(StudyIndexBuild, FailsTheBuild) {
    MemoryAssetStore store;
    store.add("text/styles.json", embeddedAssets().text("text/styles.json"));
    store.add("summary/pages.json", std::string_view(GetParam().pages));
    auto index = indexSummaryPages(store);
    ASSERT_TRUE(index.isError());
    EXPECT_NE(index.errors()[0].text().find(GetParam().expected), std::string::npos) << index.errors()[0].text();
}

#define HEADING(n, t) \
    R"({"frames": [)" #n "," #n R"(], "name": "p0)" #n R"(Heading", "artText": {"box": [200, 30], "kind": "point", "lineBreak": "explicit", "paragraphs": [{"runs": [{"style": "summaryHeading", "text": ")" t R"("}]}]}})"
#define TERM(n, t) \
    R"({"frames": [)" #n "," #n R"(], "name": "p0)" #n R"(Text1", "artText": {"box": [470, 300], "kind": "paragraph", "paragraphs": [{"runs": [{"style": "summaryTerm", "text": ")" t R"("}, {"style": "summaryBody", "text": ": نص"}]}]}})"

INSTANTIATE_TEST_SUITE_P(
    Build, StudyIndexBuild,
    ::testing::Values(
        BadPages{"TermInTwoSpellings",
                 R"({"timeline": [)" HEADING(1, "أ") "," TERM(1, "الإنزيمات") "," HEADING(2, "ب") "," TERM(2, "الانزيمات") "]}",
                 "is marked as «الإنزيمات» on page 1"},
        BadPages{"PageWithoutHeading", R"({"timeline": [)" HEADING(1, "أ") "," TERM(2, "الإنزيمات") "]}",
                 "summary page 2 has no heading"}),
    [](const ::testing::TestParamInfo<BadPages>& p) { return std::string(p.param.name); });

// A term with a Latin word in it, written as a page marks it (inside the
// right-to-left embedding of its bullet, its article «الـ» drawn out with a
// tatweel): its glossary entry reads as the page does, «درجة» first at the
// right, then «الـ», then «pH» at the left, the tatweel kept.
TEST(Glossary, ATermWithALatinWordReadsFromTheRightAsItsPageWritesIt) {
    MemoryAssetStore store;
    store.add("text/styles.json", embeddedAssets().text("text/styles.json"));
    const std::string rle = "\u202B", pdf = "\u202C";  // the bullet paragraph's embedding
    const std::string pages = R"({"timeline": [)" HEADING(1, "أ") R"(, {"frames": [1, 1], "name": "p01Text1", )"
                              R"("artText": {"box": [470, 300], "kind": "paragraph", "paragraphs": [{"runs": [)"
                              R"({"style": "summaryBullet", "text": ")" + rle + R"(• "}, )"
                              R"({"style": "summaryTerm", "text": "درجة الـ pH"}, )"
                              R"({"style": "summaryBody", "text": ": لكل إنزيم وسط يناسبه.)" + pdf + R"("}]}]}}]})";
    store.add("summary/pages.json", std::string_view(pages));
    auto index = indexSummaryPages(store);
    ASSERT_FALSE(index.isError()) << index.errors()[0].text();
    ASSERT_EQ(index.value().terms.size(), 1u);
    EXPECT_EQ(index.value().terms[0].text, "درجة الـ pH") << "as the page writes it";

    const nlohmann::json records = nlohmann::json::parse(studyRecords(index.value()));
    const nlohmann::json* entry = nullptr;
    for (const nlohmann::json& c : records["classes"])
        if (c["class"] == "Glossary_115")
            for (const nlohmann::json& e : c["timeline"])
                if (e.value("name", "") == "glossaryTerm001") entry = &e["artText"];
    ASSERT_NE(entry, nullptr);
    auto styles = text::Styles::parse(nlohmann::json::parse(embeddedAssets().text("text/styles.json")));
    ASSERT_FALSE(styles.isError());
    auto block = text::parseBlock(*entry, styles.value());
    ASSERT_FALSE(block.isError()) << block.error().text();
    const nlohmann::json layout = text::layoutJson(text::layoutBlock(block.value(), *realLesson().typefaces));
    ASSERT_EQ(layout["lines"].size(), 1u);
    // The layout lists a line's characters left to right as they are drawn
    // (the embedding's controls among them, drawn by nothing).
    std::string seen = layout["lines"][0]["text"];
    for (const std::string control : {"\u202B", "\u202C"})
        for (size_t at; (at = seen.find(control)) != std::string::npos;) seen.erase(at, control.size());
    EXPECT_EQ(seen, "pH ـلا ةجرد");
}

}  // namespace
}  // namespace lesson::testing
