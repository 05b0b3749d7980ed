// Speed and memory of the runtime: whole-process start to the first drawn frame,
// drawing one frame of the main menu, the start against the floor program, and
// the title's frames as the window draws them.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "content/loader.h"
#include "runtime/behaviour.h"
#include "shell/behaviours.h"
#include "driver/driver.h"
#include "lesson_process.h"

namespace lesson {
namespace {

const Lesson& lessonOnce() {
    static std::unique_ptr<Lesson> lesson = [] {
        return loadLesson(embeddedAssets(), lessonBehaviours()).release();
    }();
    return *lesson;
}

// The whole program: start, load the embedded content, build the stage and
// draw its first frame (as a window would, without writing a file), then exit. The peak
// resident size of those runs is reported as peak_rss_mb.
void BM_ProcessStartToFirstFrame(benchmark::State& state) { runLessonProcesses(state, "start", "draw\n"); }
BENCHMARK(BM_ProcessStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(3)->ReportAggregatesOnly(true);

namespace {

// Runs a program to its end; its wall time in milliseconds, or -1 when it failed.
double runMs(const std::vector<const char*>& argv) {
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        // Headless as in a build machine: no display for SDL to connect to.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        execv(argv[0], const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

// The lesson's start to the PNG of its first exercise page, headless, paired
// run by run with the floor program (bench/floor): the same page drawn with the
// same libraries, typefaces and PNG writer, without the runtime or any content
// record. Reports both medians and their ratio.
void BM_StartToFirstExercisePageAgainstFloor(benchmark::State& state) {
    const char* script = "/dev/shm/lesson-bench-exercise.txt";
    FILE* f = std::fopen(script, "w");
    std::fputs("click sce2\ntick 6\nscreenshot /dev/shm/lesson-bench-exercise.png\n", f);
    std::fclose(f);
    std::vector<double> lesson, floor;
    for (auto _ : state) {
        double l = runMs({LESSON_BINARY, "--headless", "--script", script, nullptr});
        double fl = runMs({LESSON_FLOOR, "/dev/shm/lesson-bench-floor.png", nullptr});
        if (l < 0 || fl < 0) state.SkipWithError("a program failed");
        lesson.push_back(l);
        floor.push_back(fl);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    state.counters["lesson_ms"] = median(lesson);
    state.counters["floor_ms"] = median(floor);
    state.counters["lesson_over_floor"] = median(floor) > 0 ? median(lesson) / median(floor) : 0;
    for (const char* file : {script, "/dev/shm/lesson-bench-exercise.png", "/dev/shm/lesson-bench-floor.png"})
        std::remove(file);
}
BENCHMARK(BM_StartToFirstExercisePageAgainstFloor)->Unit(benchmark::kMillisecond)->Iterations(30);

// One 1024 x 768 frame of the held main menu (artwork and text caches warm).
void BM_DrawMainMenuFrame(benchmark::State& state) {
    std::ostringstream out;
    Driver driver(lessonOnce(), embeddedAssets(), out);
    (void)driver.run("tick 41");
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1024, 768);
    cairo_t* cr = cairo_create(s);
    driver.renderer().draw(cr, driver.stage(), 1024, 768);
    for (auto _ : state) {
        driver.renderer().draw(cr, driver.stage(), 1024, 768);
        cairo_surface_flush(s);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}
BENCHMARK(BM_DrawMainMenuFrame)->Unit(benchmark::kMillisecond);

// A page change of the exercises: BM_PageChange/Exercises in screens_bench.cpp.

// The title animation as the window draws it: each of its 41 frames after the
// start drawn with drawChanges onto a surface that keeps its pixels, for the
// first play (cold caches: every artwork parsed and rasterised as it first
// appears) and for a replay (after going to the exercises and back). Each
// frame's cost is its least over the iterations, which leaves out the time
// other processes took the core; reported: the heaviest frame and the mean,
// and the same for each whole tick: the frame with the work done before it
// between ticks (rasters and poses made ready ahead, the tick itself).
// range(0) is the target's width (4:3 heights).
void titleFrames(benchmark::State& state, bool replay) {
    int w = int(state.range(0)), h = w * 3 / 4;
    std::vector<double> least(41, 1e9), leastTick(41, 1e9);
    for (auto _ : state) {
        std::ostringstream out;
        Driver driver(lessonOnce(), embeddedAssets(), out);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cairo_t* cr = cairo_create(s);
        auto frame = [&]() {
            auto t0 = std::chrono::steady_clock::now();
            driver.renderer().drawChanges(cr, driver.stage(), w, h);
            cairo_surface_flush(s);
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        };
        frame();  // the start: part of the first present, measured by the window run
        if (replay)
            for (const char* line : {"tick 41", "click sce2", "tick 6", "click MainB"}) {
                (void)driver.run(line);
                frame();
            }
        for (std::size_t i = 0; i < least.size(); ++i) {
            // The window makes ready, in the time between two ticks, what the
            // coming frames draw: not part of the frame, but of the tick's cost.
            auto t0 = std::chrono::steady_clock::now();
            driver.renderer().prepareAhead(driver.stage(), w, h, [] { return true; });
            (void)driver.run("tick 1");
            double between = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            double drawn = frame();
            least[i] = std::min(least[i], drawn);
            leastTick[i] = std::min(leastTick[i], between + drawn);
        }
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }
    double total = 0, totalTick = 0;
    for (double t : least) total += t;
    for (double t : leastTick) totalTick += t;
    state.counters["heaviest_frame_ms"] = *std::max_element(least.begin(), least.end());
    state.counters["mean_frame_ms"] = total / double(least.size());
    // Each tick whole: what was made ready after the previous frame, the tick, and the frame.
    state.counters["heaviest_tick_ms"] = *std::max_element(leastTick.begin(), leastTick.end());
    state.counters["mean_tick_ms"] = totalTick / double(leastTick.size());
}
void BM_TitleFirstPlay(benchmark::State& state) { titleFrames(state, false); }
void BM_TitleReplay(benchmark::State& state) { titleFrames(state, true); }
BENCHMARK(BM_TitleFirstPlay)->Arg(1024)->Arg(1920)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TitleReplay)->Arg(1024)->Arg(1920)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace lesson
