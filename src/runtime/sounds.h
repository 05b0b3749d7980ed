// The sounds of the lesson as the runtime sees them: clips start them on the
// frames content gives, a screen silences them all at once, and the driver's
// state lists those still playing. Time is the display tick, so the account is
// the same on every run; the platform's player (platform/sound.h) also plays
// them through the audio device.
#pragma once

#include <string>
#include <vector>

namespace lesson {

class Sounds {
public:
    virtual ~Sounds() = default;
    virtual void play(const std::string& asset, long tick) = 0;
    virtual void silenceAll() = 0;
    // The sounds still playing at `tick`, in the order they were started.
    virtual std::vector<std::string> playing(long tick) const = 0;
};

}  // namespace lesson
