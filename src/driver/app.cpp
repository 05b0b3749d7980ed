/*
 * Runs the program from its command line: it reads the options, refuses combinations that do not
 * go together, loads the lesson embedded in the binary, and then exports a PDF, opens the window
 * or runs a script. The options are checked before the lesson is loaded, so a mistaken command
 * fails early and writes no file. Status 2 marks a refused command, an unreadable script or a
 * failed export, and status 1 a lesson or title that cannot be had. Otherwise the window or the
 * script driver decides the status.
 */
#include "driver/app.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "content/compiled.h"
#include "content/loader.h"
#include "runtime/behaviour.h"
#include "base/assets.h"
#include "driver/answer_sheet.h"
#include "driver/driver.h"
#include "driver/handout.h"
#include "platform/window.h"

namespace lesson {

namespace {

// The command as the user typed it (installed, "lesson-nutrition"; in the build tree, "lesson").
std::string commandName = "lesson-nutrition";

// The name and its padding fill 30 columns, so a name of 16 letters gets 14 spaces, and a longer
// one still gets one. The size is compared first because it is unsigned: 30 minus a longer name
// would wrap round to a huge count.
std::string usage() {
    std::string pad(commandName.size() < 30 ? 30 - commandName.size() : 1, ' ');
    return "usage: " + commandName + pad + "open the lesson in a window\n"
           "       " + commandName + " --headless [--size WxH] --script FILE|-\n"
           "                              run a script of commands without a window\n"
           "       " + commandName + " --export-pdf FILE [--pages summary|exercises|all] [--answers]\n"
           "                              write the lesson's pages as a PDF to print, A4 landscape,\n"
           "                              without the buttons (default: all pages, no answers);\n"
           "                              --answers adds a last page with each question's correct choice\n"
           "                              and the summary page that teaches it\n"
           "       " + commandName + " --help | --version\n"
           "\n"
           "keys in the window: Tab and Shift+Tab move the focus, Enter or Space act on it,\n"
           "Page Down or Left: next page, Page Up or Right: previous page, 1 2 3: the answer rows,\n"
           "Ctrl+Q: quit, F11: full screen\n"
           "\n"
           "script commands, one per line:\n" +
           Driver::help();
}

// The full usage text follows the message, both on standard error, so standard output carries
// nothing but what was asked for.
int usageError(const std::string& message) {
    std::fprintf(stderr, "lesson: %s\n%s", message.c_str(), usage().c_str());
    return 2;
}

// A handout that cannot be made: one line, status 2.
int exportError(const std::string& message) {
    std::fprintf(stderr, "lesson: %s\n", message.c_str());
    return 2;
}

// Prints each error itself and returns null, which the caller only has to turn into status 1.
std::unique_ptr<Lesson> loadEmbedded(const BehaviourRegistry& behaviours) {
    // The records as the build read and checked them, compiled: no text is parsed.
    ErrorOr<std::unique_ptr<Lesson>> lesson = loadCompiledLesson(embeddedAssets(), behaviours);
    if (!lesson.isError()) return lesson.release();
    // The image is written by the build that made this binary; this only guards
    // against a binary assembled by other means, or damaged.
    for (const Error& e : lesson.errors()) std::fprintf(stderr, "lesson: %s\n", e.text().c_str());
    return nullptr;
}

}  // namespace

int runApplication(int argc, char** argv, const BehaviourRegistry& behaviours) {
    // Done before the options are read, because the usage and version texts print this name. An
    // absent or empty argv[0] leaves the default.
    if (argc > 0 && argv[0] && *argv[0]) {
        std::string typed = argv[0];
        // Without a slash rfind gives npos, and npos + 1 is 0, so "lesson" stays whole, while
        // "build/lesson" becomes "lesson".
        commandName = typed.substr(typed.rfind('/') + 1);
    }
    bool headless = false;
    std::string script, size = "1024x768";
    bool haveScript = false;
    std::string pdf, pages;
    // These flags record that an option was given, apart from its value, so an empty file name
    // after --export-pdf is still seen as an export and refused below.
    bool exporting = false, havePages = false, answers = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Help and version act as soon as they are reached: a wrong option before them is reported
        // instead, and one after them is not looked at.
        if (a == "--help" || a == "-h") {
            std::fputs(usage().c_str(), stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("%s %s\n", commandName.c_str(), LESSON_VERSION);
            return 0;
        }
        // An option that takes a value matches only when another argument follows, so a --size at
        // the very end is reported as unknown. When an option is repeated, the last value holds.
        if (a == "--headless") headless = true;
        else if (a == "--size" && i + 1 < argc) size = argv[++i];
        else if (a == "--script" && i + 1 < argc) script = argv[++i], haveScript = true;
        else if (a == "--answers") answers = true;
        else if (a == "--export-pdf" && i + 1 < argc) pdf = argv[++i], exporting = true;
        else if (a == "--pages" && i + 1 < argc) pages = argv[++i], havePages = true;
        else return usageError("unknown option \"" + a + "\"");
    }
    HandoutOptions handout;
    // Entered for any of the three export options, so that --pages or --answers alone is refused
    // rather than silently ignored.
    if (exporting || havePages || answers) {
        if (!exporting) return exportError("--pages and --answers go with --export-pdf FILE");
        if (headless) return exportError("--export-pdf writes a file without a window: leave out --headless");
        if (pdf.empty()) return exportError("--export-pdf needs a file name");
        if (havePages) {
            std::optional<HandoutPages> which = parseHandoutPages(pages);
            if (!which) return exportError("--pages takes summary, exercises or all, not \"" + pages + "\"");
            handout.pages = *which;
        }
        handout.answers = answers;
        // Tested after --pages has been worked out, since it depends on the pages chosen.
        if (answers && handout.pages == HandoutPages::Summary)
            return exportError("--answers lists the exercises' answers: use it with --pages exercises or --pages all");
    }

    int width = 0, height = 0;
    // The size is parsed in every mode, but only the script driver is given the width and height.
    if (!parseSize(size, width, height)) return usageError("--size takes WxH, for example 1280x720");
    // After these two tests --headless and --script are either both given or both absent, so the
    // code below asks only about headless.
    if (!headless && haveScript) return usageError("--script goes with --headless");
    if (headless && !haveScript) return usageError("--headless needs --script FILE or --script -");

    std::unique_ptr<Lesson> lesson = loadEmbedded(behaviours);
    if (!lesson) return 1;
    // Must come before the window branch: an export never has --headless, so it would otherwise go
    // on to open a window.
    if (exporting) {
        ErrorOr<Handout> made = exportHandout(*lesson, embeddedAssets(), handout, pdf);
        if (made.isError()) return exportError(made.error().text());
        return 0;
    }
    if (!headless) {
        ErrorOr<std::string> title = lessonTitle(*lesson);
        if (title.isError()) return std::fprintf(stderr, "lesson: %s\n", title.error().text().c_str()), 1;
        return runWindow(*lesson, embeddedAssets(), title.value());
    }

    // Declared outside the branch that opens it, because the driver reads through the pointer
    // until the script ends. The name "-" leaves the pointer on standard input.
    std::ifstream file;
    std::istream* in = &std::cin;
    if (script != "-") {
        std::error_code ec;
        // Asked first because on Linux a directory can be opened for reading and only the reads
        // then fail, which would look like an empty script. With the error code a failed query
        // does not throw; the open below then reports the path.
        if (std::filesystem::is_directory(script, ec)) {
            std::fprintf(stderr, "lesson: cannot read script \"%s\": it is a directory\n", script.c_str());
            return 2;
        }
        file.open(script);
        if (!file) {
            std::fprintf(stderr, "lesson: cannot read script \"%s\"\n", script.c_str());
            return 2;
        }
        in = &file;
    }
    Driver driver(*lesson, embeddedAssets(), std::cout, width, height);
    int status = driver.runScript(*in, std::cerr);
    // Flushed so that the script's buffered output is handed over before the status is returned.
    std::cout.flush();
    return status;
}

}  // namespace lesson
