// A soak of the whole lesson through the headless driver: a seeded random walk
// of ticks, pointer, key and touch input over every screen, checked after
// every step (the keyboard focus too: on a shown control, or none). It
// fails (status 1, with the step and what broke) when a clip's frame leaves its
// range or its scene, a control holds a handler twice, a control's look and its
// enabled flag disagree, or the memory in use keeps growing once every screen
// has been seen. Now and then a frame is drawn. A press on Exit ends a run; the
// walk then starts the lesson anew.
//   lesson_soak [--ticks N] [--seed S]      (default 1000000 ticks, seed 1)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include <malloc.h>

// Under AddressSanitizer, malloc's own statistics are empty: ask the sanitizer's
// allocator (its interface header comes with clang only, so it is declared here).
#if defined(__SANITIZE_ADDRESS__) || defined(LESSON_SANITIZE)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#define LESSON_SOAK_ASAN 1
#endif

#include "base/assets.h"
#include "content/loader.h"
#include "content/model.h"
#include "driver/driver.h"
#include "runtime/display.h"
#include "runtime/stage.h"
#include "shell/behaviours.h"

namespace lesson {
namespace {

// Bytes the program has allocated and not freed.
std::size_t bytesInUse() {
#ifdef LESSON_SOAK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;  // small blocks in use, and large ones mapped on their own
#endif
}

// Every invariant of one clip and its subtree; the first broken one, or "".
std::string check(const Clip& clip) {
    if (clip.frame() < 1 || clip.frame() > clip.frameCount())
        return clip.path() + ": frame " + std::to_string(clip.frame()) + " outside 1.." + std::to_string(clip.frameCount());
    if (!clip.cls().scenes.empty()) {
        const SceneDesc* scene = clip.scene();
        if (!scene) return clip.path() + ": frame outside every scene";
        if (clip.sceneFrame() < 1 || clip.sceneFrame() > scene->length) return clip.path() + ": frame outside its scene";
    }
    std::set<std::string> ticks;
    for (const std::string& t : clip.tickHandlerNames())
        if (!ticks.insert(t).second) return clip.path() + ": per-tick handler " + t + " attached twice";
    for (const auto& child : clip.children()) {
        if (const Button* b = child->asButton()) {
            for (PointerEvent e : {PointerEvent::Press, PointerEvent::Click}) {
                std::set<std::string> names;
                for (const std::string& n : b->handlerNames(e))
                    if (!names.insert(n).second) return b->path() + ": handler " + n + " attached twice";
            }
            if ((b->opacity() == 1.0) != b->enabled()) return b->path() + ": its look and its enabled flag disagree";
        } else if (const Clip* c = child->asClip()) {
            std::string broken = check(*c);
            if (!broken.empty()) return broken;
        }
    }
    return "";
}

// The focused control, if any, is one Tab reaches: shown and active, or
// shown and dimmed, keeping its place in the order.
std::string checkFocus(const Stage& stage) {
    const Button* f = stage.focus().current();
    if (!f) return "";
    std::vector<Button*> order = Focus::order(stage, f);
    if (std::find(order.begin(), order.end(), f) == order.end())
        return "the focus is on " + f->path() + ", which Tab does not reach";
    return "";
}

struct Walk {
    std::mt19937 rng;
    std::uniform_real_distribution<double> x{-60, 1084}, y{-60, 828}, bar{690, 760}, row{540, 640};

    // One random step: a script line (or two) for the driver, and the ticks it makes.
    std::string step(long& ticks) {
        double px = x(rng);
        double py = rng() % 3 == 0 ? bar(rng) : rng() % 4 == 0 ? row(rng) : y(rng);
        // The Exit buttons sit at the left of the bottom bar: a run ends there
        // now and then, not at every other press.
        if (py > 690 && px < 120 && rng() % 20 != 0) px += 200;
        std::string at = std::to_string(px) + " " + std::to_string(py);
        if (rng() % 200 == 0) return "draw";
        // Ctrl+Q ends a run as Exit does: rarely.
        static const char* keys[] = {"Tab", "shift+Tab", "Return", "Space", "PageDown", "PageUp", "Left",
                                     "Right", "1", "2", "3", "F11", "Escape", "q", "ctrl+Q"};
        switch (rng() % 8) {
        case 0: return "move " + at;
        case 1: return "down " + at;
        case 2: return "up " + at;
        case 3: return "down " + at + "\nup " + at;
        case 4: return std::string("key ") + keys[rng() % (rng() % 30 == 0 ? 15 : 14)];
        case 5: return rng() % 4 == 0 ? "touch " + at : "touch " + at + "\nuntouch " + at;
        default: {
            int n = 1 + int(rng() % 30);
            ticks += n;
            return "tick " + std::to_string(n);
        }
        }
    }
};

int soak(long totalTicks, unsigned seed) {
    auto loaded = loadLesson(embeddedAssets(), lessonBehaviours(), ContentChecks::Records);
    if (loaded.isError()) {
        for (const Error& e : loaded.errors()) std::fprintf(stderr, "%s\n", e.text().c_str());
        return 1;
    }
    std::unique_ptr<Lesson> lesson = loaded.release();
    Walk walk{std::mt19937(seed)};
    long ticks = 0, steps = 0, runs = 0;
    std::size_t firstHalf = 0, secondHalf = 0;
    std::set<std::string> seen;
    // Every scene of the root is a screen the walk must reach.
    const std::size_t screens = lesson->find("LessonRoot") ? lesson->find("LessonRoot")->scenes.size() : 0;
    while (ticks < totalTicks) {
        std::ostringstream out;
        Driver driver(*lesson, embeddedAssets(), out);
        ++runs;
        while (ticks < totalTicks && !driver.stage().quitRequested()) {
            std::istringstream lines(walk.step(ticks));
            std::string line;
            while (std::getline(lines, line))
                if (ErrorOr<void> done = driver.run(line); done.isError()) {
                    std::fprintf(stderr, "step %ld: %s: %s\n", steps, line.c_str(), done.error().text().c_str());
                    return 1;
                }
            ++steps;
            std::string broken = check(driver.stage().root());
            if (broken.empty()) broken = checkFocus(driver.stage());
            if (!broken.empty()) {
                std::fprintf(stderr, "step %ld (tick %ld, seed %u): %s\n", steps, ticks, seed, broken.c_str());
                return 1;
            }
            seen.insert(driver.stage().root().sceneName());
            out.str("");
            // Memory: measured once every screen has been visited. A run starts
            // with nothing laid out or drawn, so single readings swing with
            // where the walk is; the peak of the walk's second half may exceed
            // the peak of its first by a margin only.
            if (steps % 5000 == 0 && seen.size() == screens) {
                std::size_t now = bytesInUse();
                std::size_t& half = ticks < totalTicks / 2 ? firstHalf : secondHalf;
                half = std::max(half, now);
            }
        }
    }
    const double growthMb = (double(secondHalf) - double(firstHalf)) / (1024.0 * 1024.0);
    std::printf("soak: %ld ticks, %ld steps, %ld runs, screens seen %zu, memory in use at most %.1f MB in the "
                "first half, %.1f MB in the second\n",
                ticks, steps, runs, seen.size(), firstHalf / 1048576.0, secondHalf / 1048576.0);
    if (seen.size() != screens) {
        std::fprintf(stderr, "soak: the walk did not reach every screen\n");
        return 1;
    }
    if (growthMb > 16) {
        std::fprintf(stderr, "soak: memory in use grew by %.1f MB after every screen was seen\n", growthMb);
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace lesson

int main(int argc, char** argv) {
    long ticks = 1000000;
    unsigned seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string opt = argv[i];
        if (opt == "--ticks") ticks = std::atol(argv[i + 1]);
        else if (opt == "--seed") seed = unsigned(std::atol(argv[i + 1]));
    }
    return lesson::soak(ticks, seed);
}
