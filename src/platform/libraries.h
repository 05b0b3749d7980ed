// SDL2 and libvorbisfile are opened at their first use, not by the dynamic
// loader at start: the headless lesson and the handout never open a window,
// and SDL2 alone brings some forty libraries (X11, Wayland, PulseAudio, DRM,
// systemd...) that would only be mapped and relocated for nothing. The room
// calls their functions as declared by their headers; each call goes through
// one table of the library's functions, resolved when the first is made.
#pragma once

#include <string>

namespace lesson {

// Why SDL2 cannot be used (the library or one of its functions is missing),
// or empty once it is loaded. The window asks before its first SDL call.
std::string sdlUnavailable();

}  // namespace lesson
