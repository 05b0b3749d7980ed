// The build turns away wording that would not teach: a summary text that
// repeats six words of a question in a row (the learner would recognise a
// sentence instead of knowing the biology), and a variant of a term the
// glossary has chosen against. Each case is the real content with the
// summary's page texts, or the glossary, replaced by a small fixture.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/assets.h"
#include "content/loader.h"
#include "content/wording_checks.h"
#include "shell/behaviours.h"
#include "support/lesson_session.h"

namespace lesson {
namespace {

using nlohmann::json;

MemoryAssetStore realContent() { return testing::realContentStore(); }

std::string wordingErrors(const MemoryAssetStore& store) {
    auto lesson = loadLesson(store, lessonBehaviours());
    std::string all;
    if (lesson.isError()) {
        for (const Error& e : lesson.errors()) all += "load: " + e.text() + "\n";
        return all;
    }
    ErrorOr<void> checked = checkWording(*lesson.value(), store);
    for (const Error& e : checked.errors()) all += e.text() + "\n";
    return all;
}

// A summary page 2 whose one text is `text`; the glossary as the lesson ships it
// unless `glossary` is given.
std::string errorsFor(const std::string& text, const char* glossary) {
    MemoryAssetStore store = realContent();
    auto artText = [](const std::string& style, const std::string& t, int page) {
        json b = {{"box", {10, 10}}, {"kind", "point"}, {"lineBreak", "explicit"},
                  {"paragraphs", json::array({{{"align", "end"}, {"runs", {{{"style", style}, {"text", t}}}}}})}};
        return json{{"frames", {page, page}}, {"artText", b}, {"at", {600, 100}}};
    };
    // a heading in bold on page 1, so the page uses both typefaces the summary lists
    json texts = {artText("summaryBody", text, 2), artText("summaryHeading", "التغذية", 1)};
    store.add("summary/pages.json", json{{"timeline", texts}}.dump());
    if (glossary) store.add("text/glossary.json", std::string_view(glossary));
    return wordingErrors(store);
}

struct Case {
    const char* name;
    const char* text;
    const char* glossary;  // null: the shipped one
    const char* expected;  // a part of an error line, or "" when the text is sound
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class WordingCheck : public ::testing::TestWithParam<Case> {};

TEST_P(WordingCheck, FindsTheFaultOrNone) {
    const Case& c = GetParam();
    std::string errors = errorsFor(c.text, c.glossary);
    if (std::string(c.expected).empty()) EXPECT_EQ(errors, "");
    else EXPECT_NE(errors.find(c.expected), std::string::npos) << "expected: " << c.expected << "\ngot: " << errors;
}

const char* kBubbles = R"({"terms": [{"term": "فقاعات", "rejected": ["فقاقيع"]}]})";

const Case kCases[] = {
    // The question of exercise 1 holds «الكائنات الحية التى تصنع غذاءها بنفسها من مواد غير عضوية».
    {"SummaryRepeatingSixWordsOfAQuestion", "النباتات هى الكائنات الحية التى تصنع غذاءها بنفسها", nullptr,
     "pages.json#/timeline/0/artText: repeats «الكائنات الحية التى تصنع غذاءها بنفسها» of the question of M1Q01_16"},
    {"RepeatWithOtherMarksHamzaAndFinalYa", "الكائناتُ الحيـة التي تصنع غذاءَها بنفسها", nullptr, "of M1Q01_16"},
    {"RepeatAcrossPunctuation", "الكائنات الحية، التى تصنع: غذاءها بنفسها", nullptr, "of M1Q01_16"},
    {"FiveWordsOfAQuestionAreNoRepeat", "الكائنات الحية التى تصنع غذاءها", nullptr, ""},
    {"RejectedVariant", "تتصاعد فقاقيع الغاز", kBubbles, "writes «فقاقيع» where the lesson's term is «فقاعات»"},
    {"RejectedVariantAfterAProclitic", "يزداد عدد الفقاقيع", kBubbles, "writes «فقاقيع»"},
    {"RejectedVariantWithAVowelMark", "تتصاعد فُقاقيع", kBubbles, "writes «فقاقيع»"},
    {"RejectedVariantInsideAnotherWordIsNone", "فقاقيعية", kBubbles, ""},
    {"ShippedGlossaryTurnsAwayAnOuterEnvelope", "الغلاف الخارجى للبلاستيدة", nullptr,
     "where the lesson's term is «الغشاء الخارجى»"},
    {"GlossaryNotATermList", "فقاعات", R"({"terms": {"فقاعات": "فقاقيع"}})", "content/text/glossary.json: not an object"},
    {"GlossaryTermWithoutRejects", "فقاعات", R"({"terms": [{"term": "فقاعات", "rejected": []}]})",
     "glossary.json#/terms/0: a term is"},
    {"GlossaryTermHoldingItsOwnReject", "فقاعات", R"({"terms": [{"term": "حمض حامضى", "rejected": ["حامضى"]}]})",
     "holds its own rejected variant"},
};

INSTANTIATE_TEST_SUITE_P(Wording, WordingCheck, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The shipped content passes, so the cases above fail for their fault alone.
TEST(WordingCheckRealContent, HasNoFault) { EXPECT_EQ(wordingErrors(realContent()), ""); }

}  // namespace
}  // namespace lesson
