// Opening the sound device: without one the lesson says so once, in one line
// of its own, and the audio libraries' messages stay out of the way.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "base/assets.h"
#include "platform/sound.h"
#include "support/named_cases.h"

namespace lesson {
namespace {

// Starts a sound player under each of three SDL audio drivers and checks what reaches standard
// error. The driver's name is in the environment before the player exists, and the player is
// destroyed before the capture is read, so messages from its shutdown count too.
struct Case {
    const char* name;
    const char* driver;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class SoundDeviceOpen : public ::testing::TestWithParam<Case> {};

TEST_P(SoundDeviceOpen, SaysOnceInOneLineWhenThereIsNoDevice) {
    std::string before = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", GetParam().driver, 1);
    ::testing::internal::CaptureStderr();
    bool open = false;
    {
        SoundPlayer player(embeddedAssets(), SoundOutput::Device);
        EXPECT_FALSE(player.deviceOpen()) << "opened only when asked, or at the first sound";
        // Two opens and a play give three chances to complain, yet one line at most may come out.
        player.openDevice();
        player.openDevice();
        player.play("exercises/sounds/right.ogg", 0);
        open = player.deviceOpen();
    }
    std::string err = ::testing::internal::GetCapturedStderr();
    // SDL picks its audio driver when audio starts, so shutting it down lets the next case's name
    // take effect.
    SDL_Quit();
    setenv("SDL_AUDIODRIVER", before.c_str(), 1);
    if (open) {
        EXPECT_EQ(err, "");
    } else {
        // An empty capture passes here, as npos equals 0 - 1 in size_t; the next check is what
        // demands a message.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
        EXPECT_NE(err.find("the lesson runs without sound"), std::string::npos) << err;
    }
}

INSTANTIATE_TEST_SUITE_P(Sound, SoundDeviceOpen,
                         ::testing::Values(Case{"NoSuchDriver", "no-such-driver"}, Case{"Alsa", "alsa"},
                                           Case{"Dummy", "dummy"}),
                         lesson::testing::byName);

}  // namespace
}  // namespace lesson
