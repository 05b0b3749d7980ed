#include "platform/sound.h"
#include "runtime/ticks.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace lesson {

namespace {

// libvorbisfile reads the file from memory through these callbacks.
struct MemoryFile {
    Bytes data;
    std::size_t at = 0;
};

std::size_t readMemory(void* out, std::size_t size, std::size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    std::size_t n = std::min(size * count, f->data.size() - f->at);
    std::memcpy(out, f->data.data() + f->at, n);
    f->at += n;
    return size == 0 ? 0 : n / size;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(f->at) : ogg_int64_t(f->data.size());
    if (base + offset < 0 || base + offset > ogg_int64_t(f->data.size())) return -1;
    f->at = std::size_t(base + offset);
    return 0;
}

long tellMemory(void* source) { return long(static_cast<MemoryFile*>(source)->at); }

}  // namespace

double oggDuration(Bytes data) {
    MemoryFile file{data};
    OggVorbis_File vf;
    ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    if (data.empty() || ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) return 0;
    double seconds = ov_time_total(&vf, -1);
    ov_clear(&vf);
    return seconds > 0 ? seconds : 0;
}

namespace {

// SDL_mixer's functions the player uses. The library is loaded when a sound
// device is first opened: the headless lesson never maps it, nor the dozen
// decoder libraries it brings along (modules, MIDI, Opus, FLAC...).
struct Mixer {
    int (*openAudio)(int, Uint16, int, int);
    int (*allocateChannels)(int);
    int (*haltChannel)(int);
    void (*freeChunk)(Mix_Chunk*);
    void (*closeAudio)();
    Mix_Chunk* (*loadWAV_RW)(SDL_RWops*, int);
    int (*playChannelTimed)(int, Mix_Chunk*, int, int);
};

template <class F>
bool resolve(void* lib, const char* name, F& to) {
    to = reinterpret_cast<F>(dlsym(lib, name));
    return to != nullptr;
}

// Null when the library or one of its functions is missing.
const Mixer* mixer() {
    static const Mixer* loaded = [] () -> const Mixer* {
        void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            SDL_SetError("SDL_mixer is not installed");
            return nullptr;
        }
        static Mixer m;
        if (resolve(lib, "Mix_OpenAudio", m.openAudio) && resolve(lib, "Mix_AllocateChannels", m.allocateChannels) &&
            resolve(lib, "Mix_HaltChannel", m.haltChannel) && resolve(lib, "Mix_FreeChunk", m.freeChunk) &&
            resolve(lib, "Mix_CloseAudio", m.closeAudio) && resolve(lib, "Mix_LoadWAV_RW", m.loadWAV_RW) &&
            resolve(lib, "Mix_PlayChannelTimed", m.playChannelTimed))
            return &m;
        SDL_SetError("SDL_mixer lacks %s", "a function the lesson uses");
        return nullptr;
    }();
    return loaded;
}

// Runs `open` with standard error pointed at /dev/null: without a device the
// audio libraries (ALSA) print lines of their own, which say nothing to a learner.
bool quietly(bool (*open)()) {
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO), null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    bool ok = open();
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (null >= 0) close(null);
    return ok;
}

// Where sound could go: a sound server's socket, or a sound card. SDL tries
// PulseAudio first; with no server to talk to, the client library would only
// try to start one and leave a file under ~/.config/pulse, so then ALSA is
// asked directly. With neither a server nor a card there is nothing to open:
// SDL's audio is not even started, since its ALSA driver keeps a thread that
// looks for new cards ten times a second and takes up to 100 ms to stop.
bool somewhereToPlay() {
    if (std::getenv("SDL_AUDIODRIVER")) return true;  // the user's choice
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string dir = runtime && *runtime ? runtime : "/run/user/" + std::to_string(getuid());
    bool pulse = std::getenv("PULSE_SERVER") || access((dir + "/pulse/native").c_str(), F_OK) == 0;
    bool pipewire = access((dir + "/pipewire-0").c_str(), F_OK) == 0;
    bool card = access("/dev/snd", F_OK) == 0;
    if (!pulse && !pipewire && card) SDL_SetHint(SDL_HINT_AUDIODRIVER, "alsa");
    if (!pulse && !pipewire && !card) SDL_SetError("no sound card and no sound server");
    return pulse || pipewire || card;
}

bool openDevice() {
    return somewhereToPlay() && mixer() && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
           mixer()->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
}

}  // namespace

SoundPlayer::SoundPlayer(const AssetStore& assets, SoundOutput output) : assets_(assets), wantDevice_(output == SoundOutput::Device) {}

void SoundPlayer::openDevice() {
    if (!wantDevice_ || tried_) return;
    tried_ = true;
    // Without an audio device the lesson runs silently, and says so once. The
    // audio subsystem is left as the failed open left it: shutting it down
    // again only costs time, and SDL_Quit does it at the end.
    if (!quietly(lesson::openDevice)) {
        std::fprintf(stderr, "lesson: no sound device (%s); the lesson runs without sound\n", SDL_GetError());
        return;
    }
    mixer()->allocateChannels(8);
    device_ = true;
}

SoundPlayer::~SoundPlayer() {
    if (!device_) return;
    mixer()->haltChannel(-1);
    for (auto& [name, c] : chunks_)
        if (c) mixer()->freeChunk(c);
    mixer()->closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SoundPlayer::chunk(const std::string& asset) {
    auto it = chunks_.find(asset);
    if (it != chunks_.end()) return it->second;
    Bytes b = assets_.find(asset);
    Mix_Chunk* c = b.empty() ? nullptr : mixer()->loadWAV_RW(SDL_RWFromConstMem(b.data(), int(b.size())), 1);
    // The build checks the sounds, so this is a binary assembled by other
    // means: say so once (the failure is kept) and play on without it.
    if (!c)
        std::fprintf(stderr, "lesson: cannot decode sound \"%s\" (%s); going on without it\n", asset.c_str(),
                     b.empty() ? "no such file" : SDL_GetError());
    chunks_[asset] = c;
    return c;
}

long SoundPlayer::lengthInTicks(const std::string& asset) {
    auto [it, fresh] = lengths_.try_emplace(asset, 0);
    if (fresh) it->second = std::max(1L, long(std::ceil(oggDuration(assets_.find(asset)) * kTicksPerSecond)));
    return it->second;
}

void SoundPlayer::play(const std::string& asset, long tick) {
    long length = lengthInTicks(asset);
    // Forget the sounds that have ended, so the list stays as short as what plays.
    playing_.erase(std::remove_if(playing_.begin(), playing_.end(), [tick](const Playing& p) { return p.endTick <= tick; }),
                   playing_.end());
    int channel = -1;
    openDevice();
    if (device_)
        if (Mix_Chunk* c = chunk(asset)) channel = mixer()->playChannelTimed(-1, c, 0, -1);
    playing_.push_back({asset, tick + length, channel});
}

void SoundPlayer::silenceAll() {
    if (device_) mixer()->haltChannel(-1);
    playing_.clear();
}

std::vector<std::string> SoundPlayer::playing(long tick) const {
    std::vector<std::string> out;
    for (const Playing& p : playing_)
        if (p.endTick > tick) out.push_back(p.asset);
    return out;
}

}  // namespace lesson
