// The binary embeds what the running lesson reads, and nothing it does not: the
// content's documentation and the authoring data of the generators stay out.
#include <gtest/gtest.h>

#include "base/assets.h"
#include "content/embed.h"

namespace lesson {
namespace {

struct Asset {
    const char* name;
    const char* path;
    bool embedded;
    friend void PrintTo(const Asset& a, std::ostream* os) { *os << a.name; }
};

const Asset kAssets[] = {
    {"TheContentFormatsDocumentation", "README.md", false},
    {"TheAnswerKeyTheAnswerSheetReads", "exercises/answer-key.json", true},
    {"TheViewerTextsTheViewerGeneratorsRead", "summary/viewers/labels.json", false},
    {"TheTypefaceManifest", "typefaces.json", true},
    {"TheRunStyles", "text/styles.json", true},
    {"TheExercisesScene", "exercises/scene-q1.json", true},
};

class Embedding : public ::testing::TestWithParam<Asset> {};

TEST_P(Embedding, HoldsWhatTheLessonReadsOnly) {
    const Asset& a = GetParam();
    MemoryAssetStore source;
    ASSERT_FALSE(source.loadFile(a.path, std::string(LESSON_SOURCE_DIR "/content/") + a.path).isError()) << a.path;
    EXPECT_EQ(readByTheLesson(source, a.path), a.embedded) << a.path;
    EXPECT_EQ(!embeddedAssets().find(a.path).empty(), a.embedded) << a.path;
}

INSTANTIATE_TEST_SUITE_P(Assets, Embedding, ::testing::ValuesIn(kAssets),
                         [](const ::testing::TestParamInfo<Asset>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lesson
