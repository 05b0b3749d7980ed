// The compiled content: the program's lesson, read from the image the build
// wrote, is record for record the lesson read from the content's JSON; an image
// that is not whole, of another version or damaged is refused with one line.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "base/assets.h"
#include "content/compiled.h"
#include "shell/behaviours.h"
#include "support/lesson_session.h"
#include "support/named_cases.h"

namespace lesson {
namespace {

using Image = std::vector<std::uint8_t>;

Image embeddedImage() {
    Bytes b = embeddedAssets().find(kCompiledPath);
    return Image(b.begin(), b.end());
}

void putU32(Image& image, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) image[at + i] = std::uint8_t(v >> (8 * i));
}
void putU64(Image& image, std::size_t at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) image[at + i] = std::uint8_t(v >> (8 * i));
}
// Gives the header the length and checksum of the payload as it now stands, so
// that only the reading of the records can refuse it.
void reseal(Image& image) {
    putU64(image, 8, image.size() - kCompiledHeaderSize);
    putU64(image, 16, compiledChecksum(Bytes(image.data() + kCompiledHeaderSize, image.size() - kCompiledHeaderSize)));
}

TEST(CompiledContent, HoldsEveryRecordTheJsonContentGives) {
    const Lesson& fromJson = testing::realLesson();
    ErrorOr<std::unique_ptr<Lesson>> compiled = loadCompiledLesson(embeddedAssets(), lessonBehaviours());
    ASSERT_FALSE(compiled.isError()) << compiled.error().text();
    EXPECT_EQ(lessonDifference(fromJson, *compiled.value()), "");
    EXPECT_EQ(lessonDifference(*compiled.value(), fromJson), "");
    // And the image is read back to the bytes it was written from.
    EXPECT_TRUE(compileLesson(*compiled.value()) == embeddedImage());
}

// The image in the binary is the one the content as it stands compiles to (a
// stale one would show the learner an old lesson).
TEST(CompiledContent, IsTheImageOfTheEmbeddedContent) {
    EXPECT_TRUE(compileLesson(testing::realLesson()) == embeddedImage());
}

// The comparison the round trip rests on sees a change of one keyframe.
TEST(CompiledContent, ComparisonFindsOneMovedElement) {
    testing::EditedContent moved({{"shell/root.json", testing::editedRoot([](nlohmann::json& root) {
                                       for (nlohmann::json& e : root["timeline"])
                                           if (e.contains("keys")) {
                                               e["keys"][0]["x"] = e["keys"][0].value("x", 0.0) + 1;
                                               return;
                                           }
                                   })}});
    std::string diff = lessonDifference(testing::realLesson(), moved.lesson());
    EXPECT_NE(diff.find("class LessonRoot: timeline"), std::string::npos) << diff;
    EXPECT_NE(diff.find("key 1 differs"), std::string::npos) << diff;
}

struct BadImage {
    const char* name;
    std::function<void(Image&)> damage;
    const char* message;  // the whole line, or its start where the rest names a byte
    friend void PrintTo(const BadImage& c, std::ostream* os) { *os << c.name; }
};

class CompiledRefusal : public ::testing::TestWithParam<BadImage> {};

TEST_P(CompiledRefusal, IsOneLineNamingTheFault) {
    Image image = embeddedImage();
    ASSERT_GT(image.size(), 1000u);
    GetParam().damage(image);
    ErrorOr<std::unique_ptr<Lesson>> lesson =
        loadCompiledLesson(Bytes(image.data(), image.size()), embeddedAssets(), lessonBehaviours());
    ASSERT_TRUE(lesson.isError());
    ASSERT_EQ(lesson.errors().size(), 1u);
    const std::string text = lesson.error().text();
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    EXPECT_EQ(text.rfind(GetParam().message, 0), 0u) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Images, CompiledRefusal,
    ::testing::Values(
        BadImage{"Empty", [](Image& i) { i.clear(); },
                 "the compiled content is truncated: 0 bytes, less than its header's 24"},
        BadImage{"CutInsideTheHeader", [](Image& i) { i.resize(13); },
                 "the compiled content is truncated: 13 bytes, less than its header's 24"},
        BadImage{"NotAnImage", [](Image& i) { std::memcpy(i.data(), "{\"cl", 4); },
                 "this is not compiled lesson content"},
        BadImage{"AnOlderVersion", [](Image& i) { putU32(i, 4, kCompiledVersion - 1); },
                 "the compiled content is of format version 1; this program reads version 2"},
        BadImage{"ANewerVersion", [](Image& i) { putU32(i, 4, kCompiledVersion + 1); },
                 "the compiled content is of format version 3; this program reads version 2"},
        BadImage{"CutShort", [](Image& i) { i.erase(i.end() - 100, i.end()); },
                 "the compiled content is truncated: its header gives "},
        BadImage{"BytesAfterTheEnd", [](Image& i) { i.push_back(0); },
                 "the compiled content is overlong: its header gives "},
        BadImage{"OneByteChanged", [](Image& i) { i[i.size() / 2] ^= 0x10; },
                 "the compiled content is damaged: its checksum does not match"},
        BadImage{"TheChecksumChanged", [](Image& i) { i[16] ^= 1; },
                 "the compiled content is damaged: its checksum does not match"},
        // Sealed again after the damage: the records themselves must refuse it.
        BadImage{"RecordsCutAndResealed", [](Image& i) { i.erase(i.end() - 100, i.end()); reseal(i); },
                 "the compiled content is malformed: it ends inside a record"},
        BadImage{"AHugeTypefaceCount", [](Image& i) { putU32(i, kCompiledHeaderSize, 0xFFFFFFF0u); reseal(i); },
                 "the compiled content is malformed: it ends inside a record"},
        BadImage{"ARecordAfterTheLast", [](Image& i) { i.push_back(7); reseal(i); },
                 "the compiled content is malformed: bytes after the last record"}),
    testing::byName);

}  // namespace
}  // namespace lesson
