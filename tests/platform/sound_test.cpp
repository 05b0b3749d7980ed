// Sound lengths, which decide how long the player counts a sound as playing.
#include <gtest/gtest.h>

#include <string>

#include "base/assets.h"
#include "platform/sound.h"

namespace lesson {
namespace {

// Compares the length in seconds that oggDuration reads from embedded assets with known values,
// and expects 0 for data that holds no complete sound.
struct LengthCase {
    const char* name;
    const char* asset;
    double seconds;
    friend void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }
};

class SoundLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(SoundLength, IsTheFilesOwn) {
    // A missing asset takes the same path as a real one: whatever find gives for it must measure
    // 0.
    EXPECT_NEAR(oggDuration(embeddedAssets().find(GetParam().asset)), GetParam().seconds, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Shipped, SoundLength,
                         ::testing::Values(LengthCase{"RightAnswer", "exercises/sounds/right.ogg", 0.6},
                                           LengthCase{"WrongAnswer", "exercises/sounds/wrong.ogg", 0.450023},
                                           LengthCase{"NotOgg", "exercises/art/tick.svg", 0},
                                           LengthCase{"Missing", "exercises/sounds/none.ogg", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundLength, TruncatedOggIsZeroOrLess) {
    // The first page of an Ogg Vorbis stream takes 58 bytes, a 28-byte header and a 30-byte
    // packet, so 40 bytes end inside it.
    Bytes whole = embeddedAssets().find("exercises/sounds/right.ogg");
    EXPECT_EQ(oggDuration(whole.first(40)), 0);
}

}  // namespace
}  // namespace lesson
