// Artwork or a sound that cannot be decoded (which the build's checks keep out
// of a built lesson) is reported once on stderr, and the lesson goes on
// without it.
#include <gtest/gtest.h>

#include "platform/sound.h"
#include "support/lesson_session.h"

namespace lesson::testing {
namespace {

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(BrokenAsset, ArtworkThatIsNotSVGIsReportedOnceAndLeftOut) {
    EditedContent content(std::map<std::string, std::string>{{"shell/art/menu-back.svg", "<svg this is not a picture"}});
    Session s(content);
    ::testing::internal::CaptureStderr();
    s.run({"draw", "tick 41", "draw", "click sce2", "tick 3", "draw", "click MainB", "draw"});
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(count(err, "\n"), 1u) << err;
    EXPECT_EQ(count(err, "lesson: cannot read artwork \"shell/art/menu-back.svg\""), 1u) << err;
    EXPECT_EQ(s.scene(), "main") << "the lesson went on";
}

TEST(BrokenAsset, ASoundThatIsNotOggIsReportedOnceAndLeftOut) {
    EditedContent content(std::map<std::string, std::string>{{"exercises/sounds/right.ogg", "OggS but nothing after it"}});
    SoundPlayer player(content.store(), SoundOutput::Device);
    player.openDevice();  // the device opens at the first sound; open it before capturing stderr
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
