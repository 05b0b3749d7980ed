/*
 * Turns environment variables into a list of SDL video drivers to try and, beside it, the words
 * that describe them. chooseDisplay fills both in one DisplayChoice, and noDisplayMessage builds
 * its error line from the description alone. The two can differ: a display may be described
 * although no driver is listed for it.
 */
#include "platform/display_select.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace lesson {

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    // An unset variable and one set to nothing both come back empty, so callers need only one
    // test.
    return v ? v : "";
}

bool isSocket(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

void add(DisplayChoice& c, const std::string& driver, const std::string& what) {
    c.drivers += (c.drivers.empty() ? "" : ",") + driver;
    c.description += (c.description.empty() ? "" : " nor ") + what;
}

}  // namespace

DisplayChoice chooseDisplay() {
    DisplayChoice c;
    if (std::string user = env("SDL_VIDEODRIVER"); !user.empty()) {
        c.userChoice = true;
        c.drivers = user;
        c.description = "the SDL_VIDEODRIVER \"" + user + "\"";
        return c;
    }
    std::string x = env("DISPLAY"), wayland = env("WAYLAND_DISPLAY");
    if (!x.empty()) add(c, "x11", "the X server at DISPLAY \"" + x + "\"");
    if (!wayland.empty()) {
        std::string runtime = env("XDG_RUNTIME_DIR");
        // An absolute name is used as it is. Otherwise "wayland-0" under "/run/user/1000" gives
        // "/run/user/1000/wayland-0", and without a runtime directory there is no path to check.
        std::string socket = wayland[0] == '/' ? wayland : runtime.empty() ? "" : runtime + "/" + wayland;
        std::string what = "the Wayland compositor at WAYLAND_DISPLAY \"" + wayland + "\"";
        if (!socket.empty() && isSocket(socket)) add(c, "wayland", what);
        else c.description += (c.description.empty() ? "" : " nor ") + what;
    }
    std::error_code ec;
    // Passing `ec` makes a failed lookup count as absent instead of throwing.
    if (x.empty() && wayland.empty() && std::filesystem::exists("/dev/dri", ec))
        add(c, "kmsdrm", "the console's graphics device");
    return c;
}

std::string noDisplayMessage(const DisplayChoice& choice) {
    std::string why;
    // The " nor " that joins descriptions also tells one display from several here, so both places
    // must keep the same wording.
    if (choice.description.empty()) why = "DISPLAY and WAYLAND_DISPLAY are not set";
    else if (choice.description.find(" nor ") == std::string::npos) why = choice.description + " does not answer";
    else why = "neither " + choice.description + " answers";
    return "lesson: cannot open a window: no display available (" + why + ")";
}

}  // namespace lesson
