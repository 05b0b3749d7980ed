// Artwork or a sound that cannot be decoded (which the build's checks keep out
// of a built lesson) is reported once on stderr, and the lesson goes on
// without it.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/content/assets.h"
#include "platform/driver.h"
#include "platform/runtime/behaviour.h"
#include "platform/sound.h"
#include "support/lesson_session.h"

namespace lesson::testing {
namespace {

// The shipped content with one file's bytes replaced.
class ContentWithABrokenFile : public ::testing::Test {
protected:
    void replace(const std::string& path, std::string_view bytes) {
        for (const std::string& p : embeddedAssets().paths()) {
            Bytes b = embeddedAssets().find(p);
            store_.add(p, std::vector<std::uint8_t>(b.begin(), b.end()));
        }
        store_.add(path, bytes);
    }
    MemoryAssetStore store_;
};

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(ContentWithABrokenFile, ArtworkThatIsNotSVGIsReportedOnceAndLeftOut) {
    replace("shell/art/menu-back.svg", "<svg this is not a picture");
    std::vector<std::string> errors;
    std::unique_ptr<Lesson> lesson = loadLesson(store_, lessonBehaviours(), errors);
    ASSERT_TRUE(lesson) << (errors.empty() ? "" : errors[0]);
    std::ostringstream out;
    Driver driver(*lesson, store_, out, 320, 240);
    std::string error;
    ::testing::internal::CaptureStderr();
    for (const char* line : {"draw", "tick 41", "draw", "click sce2", "tick 3", "draw", "click MainB", "draw"})
        EXPECT_TRUE(driver.run(line, error)) << line << ": " << error;
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(err, "\n"), 1u) << err;
    EXPECT_EQ(count(err, "lesson: cannot read artwork \"shell/art/menu-back.svg\""), 1u) << err;
    EXPECT_EQ(driver.stage().state()["scene"], "main") << "the lesson went on";
}

TEST_F(ContentWithABrokenFile, ASoundThatIsNotOggIsReportedOnceAndLeftOut) {
    replace("exercises/sounds/right.ogg", "OggS but nothing after it");
    SoundPlayer player(store_, SoundOutput::Device);
    if (!player.deviceOpen()) GTEST_SKIP() << "no audio device (the tests set SDL_AUDIODRIVER=dummy)";
    ::testing::internal::CaptureStderr();
    player.play("exercises/sounds/right.ogg", 0);
    player.play("exercises/sounds/right.ogg", 10);
    player.play("exercises/sounds/wrong.ogg", 20);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(err, "\n"), 1u) << err;
    EXPECT_EQ(count(err, "lesson: cannot decode sound \"exercises/sounds/right.ogg\""), 1u) << err;
    EXPECT_EQ(player.playing(20), std::vector<std::string>{"exercises/sounds/wrong.ogg"}) << "the good one plays";
}

}  // namespace
}  // namespace lesson::testing
