// Which display the window may open on, chosen from the environment before SDL
// starts, so that a display that is named but not there gives one clear line
// instead of a library's complaint and a stale error text.
#pragma once

#include <string>

namespace lesson {

struct DisplayChoice {
    // SDL video drivers to try, in order ("x11,wayland"); empty: nothing to try.
    std::string drivers;
    // What they are, for the message when none answers ("the X server at \":1\"").
    std::string description;
    // Whether the user chose the driver through SDL_VIDEODRIVER.
    bool userChoice = false;
};

// X11 when DISPLAY is set; Wayland when WAYLAND_DISPLAY names a socket that
// exists (asking libwayland about a missing one prints to stderr); the console
// (KMS/DRM) when neither is set and /dev/dri exists. SDL_VIDEODRIVER, when set,
// is the user's choice and is used as it is.
DisplayChoice chooseDisplay();

// The one line that says no window can open, after `choice` failed or was empty.
std::string noDisplayMessage(const DisplayChoice& choice);

}  // namespace lesson
