// Sounds: started by clips on the frames content gives, silenced all at once.
// The player keeps its own account of what is playing, in display ticks, so the
// headless driver reports the same thing on every run; with an audio device the
// sounds are also played through SDL_mixer.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/assets.h"
#include "runtime/sounds.h"

struct Mix_Chunk;

namespace lesson {

enum class SoundOutput { Silent, Device };

// The length of an Ogg Vorbis file in seconds, as libvorbisfile reads it; 0
// when the data is not Ogg Vorbis.
double oggDuration(Bytes data);

class SoundPlayer : public Sounds {
public:
    SoundPlayer(const AssetStore& assets, SoundOutput output);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Opens the audio device, once, when the output is a device: at the first
    // sound, or earlier when the caller has time to spare (the window does it
    // after its first present, so opening never delays the first picture).
    void openDevice();
    void play(const std::string& asset, long tick) override;
    void silenceAll() override;
    std::vector<std::string> playing(long tick) const override;
    bool deviceOpen() const { return device_; }

private:
    struct Playing {
        std::string asset;
        long endTick;
        int channel;
    };
    Mix_Chunk* chunk(const std::string& asset);
    long lengthInTicks(const std::string& asset);

    const AssetStore& assets_;
    bool wantDevice_, tried_ = false, device_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, long> lengths_;  // read from each file's headers once
    std::vector<Playing> playing_;
};

}  // namespace lesson
