/*
 * Turns the command line into one run of the embedded lesson, in a window or through a scripted
 * driver. Options are checked as a whole before any content is loaded, so a mistyped command ends
 * without touching the lesson. The exit status is 2 for a bad command or unreadable script, 1 when
 * the content fails to load, and otherwise what the window or the driver returns.
 */
#include "platform/app.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/content/loader.h"
#include "platform/runtime/behaviour.h"
#include "base/assets.h"
#include "platform/driver.h"
#include "platform/window.h"

namespace lesson {

namespace {

const char* kUsage =
    "usage: lesson                 open the lesson in a window\n"
    "       lesson --headless [--size WxH] --script FILE|-\n"
    "                              run a script of commands without a window\n"
    "       lesson --help | --version\n"
    "\n"
    "script commands, one per line:\n"
    "  tick N            advance N display ticks (24 per second)\n"
    "  press PATH        press the pointer on the centre of a control (release PATH, click PATH)\n"
    "  down X Y          press at stage coordinates (up X Y, move X Y)\n"
    "  screenshot FILE   write a PNG of the stage at the --size (default 1024x768)\n"
    "  draw              draw one frame at the --size without writing it\n"
    "  state             print the lesson's state as one JSON line\n"
    "  layout PATH       print the layout of a text block as one JSON line\n";

// Returns the exit status as well as printing, so a caller can report and leave in one statement.
int usageError(const std::string& message) {
    std::fprintf(stderr, "lesson: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// Prints each load error on its own line and gives null, which runApplication turns into status 1.
std::unique_ptr<Lesson> loadEmbedded(const BehaviourRegistry& behaviours) {
    ErrorOr<std::unique_ptr<Lesson>> lesson = loadLesson(embeddedAssets(), behaviours, ContentChecks::Records);
    if (!lesson.isError()) return lesson.release();
    // The content was checked when the program was built; this only guards
    // against a binary assembled by other means.
    for (const Error& e : lesson.errors()) std::fprintf(stderr, "lesson: %s\n", e.text().c_str());
    return nullptr;
}

}  // namespace

int runApplication(int argc, char** argv, const BehaviourRegistry& behaviours) {
    bool headless = false;
    std::string script, size = "1024x768";
    bool haveScript = false;
    // Options are taken left to right: --help after an unknown option is not reached, and a
    // repeated --size or --script keeps the last value.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("lesson %s\n", LESSON_VERSION);
            return 0;
        }
        // An option that needs a value matches only when another argument follows it; as the last
        // argument it ends in the usage error.
        if (a == "--headless") headless = true;
        else if (a == "--size" && i + 1 < argc) size = argv[++i];
        else if (a == "--script" && i + 1 < argc) script = argv[++i], haveScript = true;
        else return usageError("unknown option \"" + a + "\"");
    }
    int width = 0, height = 0;
    if (!parseSize(size, width, height)) return usageError("--size takes WxH, for example 1280x720");
    if (!headless && haveScript) return usageError("--script goes with --headless");
    if (headless && !haveScript) return usageError("--headless needs --script FILE or --script -");

    std::unique_ptr<Lesson> lesson = loadEmbedded(behaviours);
    if (!lesson) return 1;
    if (!headless) return runWindow(*lesson, embeddedAssets());

    // Declared outside the branch because the driver reads through a pointer to it until the
    // script ends.
    std::ifstream file;
    std::istream* in = &std::cin;
    if (script != "-") {
        file.open(script);
        if (!file) {
            std::fprintf(stderr, "lesson: cannot read script \"%s\"\n", script.c_str());
            return 2;
        }
        in = &file;
    }
    Driver driver(*lesson, embeddedAssets(), std::cout, width, height);
    int status = driver.runScript(*in, std::cerr);
    std::cout.flush();
    return status;
}

}  // namespace lesson
