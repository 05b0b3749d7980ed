// SDL2 and libvorbisfile are opened at their first use: the headless lesson and
// the handout map neither, nor anything SDL2 brings (X11, Wayland, PulseAudio).
// Checked on the real program through the dynamic loader's own account of every
// library it looks for, at start and at dlopen (LD_DEBUG=libs).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/named_cases.h"

namespace lesson {
namespace {

namespace fs = std::filesystem;

struct TracedRun {
    int status = -1;
    std::set<std::string> looked_for;  // every "find library=NAME" of the loader
};

TracedRun runWithLoaderTrace(const std::string& args, const std::string& script) {
    fs::path dir = fs::temp_directory_path() / ("lesson-libraries-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "in") << script;
    std::string cmd = "cd " + dir.string() + " && LD_DEBUG=libs " + LESSON_BINARY + " " + args +
                      " <in >out 2>err";
    TracedRun r;
    int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream err(dir / "err");
    const std::string mark = "find library=";
    for (std::string line; std::getline(err, line);) {
        size_t at = line.find(mark);
        if (at == std::string::npos) continue;
        std::string name = line.substr(at + mark.size());
        r.looked_for.insert(name.substr(0, name.find_first_of(" ;")));
    }
    fs::remove_all(dir);
    return r;
}

bool anyStartsWith(const std::set<std::string>& names, const std::string& prefix) {
    for (const std::string& n : names)
        if (n.rfind(prefix, 0) == 0) return true;
    return false;
}

struct Case {
    const char* name;
    const char* args;
    const char* script;
    std::vector<const char*> loaded;      // sonames (or their starts) the run must look for
    std::vector<const char*> not_loaded;  // and those it must never look for
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// What SDL2 brings that nothing else of the lesson does (cairo itself links
// libX11 and libxcb, so those are mapped by every run).
const std::vector<const char*> kWindowLibraries = {
    "libSDL2",   "libX11-xcb", "libXcursor", "libXi",   "libXrandr",  "libxkbcommon", "libwayland", "libdecor",
    "libpulse",  "libasound",  "libsndfile", "libdrm",  "libgbm",     "libdbus",      "libsystemd"};

class LoadedLibraries : public ::testing::TestWithParam<Case> {};

TEST_P(LoadedLibraries, AreOnlyThoseTheRunUses) {
    const Case& c = GetParam();
    TracedRun r = runWithLoaderTrace(c.args, c.script);
    EXPECT_EQ(r.status, 0) << c.args;
    std::string seen;
    for (const std::string& n : r.looked_for) seen += n + " ";
    // The loader's trace was read at all: the libraries every run draws with.
    EXPECT_TRUE(anyStartsWith(r.looked_for, "libcairo")) << seen;
    for (const char* lib : c.loaded) EXPECT_TRUE(anyStartsWith(r.looked_for, lib)) << lib << " not in: " << seen;
    for (const char* lib : c.not_loaded) EXPECT_FALSE(anyStartsWith(r.looked_for, lib)) << lib << " in: " << seen;
}

std::vector<const char*> plus(std::vector<const char*> a, std::vector<const char*> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Platform, LoadedLibraries,
    ::testing::Values(
        Case{"HeadlessStartToTheFirstExercisePage", "--headless --script -",
             "tick 41\nclick sce2\ntick 6\nscreenshot page.png\n", {"libz"},
             plus(kWindowLibraries, {"libvorbis", "libogg", "libSDL2_mixer"})},
        // Pages 1 and 18 start their cue as the summary is paged through.
        Case{"HandoutOfTheSummary", "--export-pdf summary.pdf --pages summary", "", {"libvorbisfile"},
             plus(kWindowLibraries, {"libSDL2_mixer"})},
        // A sound started headless is timed from its own file: the Ogg Vorbis
        // reader is opened then, and still nothing of SDL.
        Case{"HeadlessAnswerWithItsSound", "--headless --script -",
             "tick 41\nclick sce2\ntick 6\nclick Options/MQ_True\ntick 2\nstate\n", {"libvorbisfile"},
             plus(kWindowLibraries, {"libSDL2_mixer"})},
        // Key names are SDL's own, so a key pressed headless opens SDL2: the
        // trace would show any other path that did.
        Case{"HeadlessKeyNamedBySdl", "--headless --script -", "tick 41\nkey Tab\nstate\n", {"libSDL2-2.0"},
             {"libSDL2_mixer"}}),
    lesson::testing::byName);

}  // namespace
}  // namespace lesson
