// Speed and memory of every screen: one frame of each screen at the stage's
// size and at a large window's, every text of the lesson laid out from cold, a
// page change on each paged screen, the peak memory of a whole-process tour of
// every page of both activities, and how many frames a held screen draws.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <cairo.h>

#include "base/assets.h"
#include "content/loader.h"
#include "content/model.h"
#include "driver/driver.h"
#include "lesson_process.h"
#include "shell/behaviours.h"
#include "text/layout.h"

namespace lesson {
namespace {

const Lesson& lessonOnce() {
    static std::unique_ptr<Lesson> lesson = [] { return loadLesson(embeddedAssets(), lessonBehaviours()).release(); }();
    return *lesson;
}

// A screen: the script lines that reach it from the start.
struct Screen {
    const char* name;
    std::vector<std::string> script;
};

// The summary's page `n`, reached from the start with `n - 1` presses on its Next.
std::vector<std::string> summaryPage(int n) {
    std::vector<std::string> script = {"tick 42", "click s", "tick 2"};
    for (int page = 1; page < n; ++page) {
        script.push_back("press summary/N");
        script.push_back("tick 1");
    }
    script.push_back("tick 2");
    return script;
}

const std::vector<Screen>& screens() {
    static const std::vector<Screen> all = {
        {"MainMenuHeld", {"tick 42"}},
        {"TitleFrame1", {}},
        {"ExercisePage", {"tick 42", "click sce2", "tick 10"}},
        {"ExerciseFeedback", {"tick 42", "click sce2", "tick 10", "click Options/MQ_True", "tick 20"}},
        {"SummaryPage1", {"tick 42", "click s", "tick 2"}},
        {"SummaryPage26", summaryPage(26)},
    };
    return all;
}

bool reach(Driver& driver, const std::vector<std::string>& script) {
    for (const std::string& line : script)
        if (driver.run(line).isError()) return false;
    return true;
}

// One frame of a screen, drawn again with warm caches, at `width` x `height`.
void BM_DrawScreen(benchmark::State& state, const Screen& screen, int width, int height) {
    std::ostringstream out;
    Driver driver(lessonOnce(), embeddedAssets(), out, width, height);
    if (!reach(driver, screen.script)) {
        state.SkipWithError("the screen's script failed");
        return;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(s);
    driver.renderer().draw(cr, driver.stage(), width, height);
    for (auto _ : state) {
        driver.renderer().draw(cr, driver.stage(), width, height);
        cairo_surface_flush(s);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}

// Every text block and artwork text of every class, laid out with no cache.
void BM_LayoutEveryTextFromCold(benchmark::State& state) {
    const Lesson& lesson = lessonOnce();
    std::vector<const text::BlockDesc*> blocks;
    auto collect = [&](const std::vector<Element>& elements) {
        for (const Element& e : elements)
            if ((e.kind == ElementKind::Block || e.kind == ElementKind::ArtText) && e.block) blocks.push_back(e.block.get());
    };
    for (const auto& entry : lesson.classes) {
        collect(entry.second.timeline);
        for (const auto& face : entry.second.faces) collect(face);
    }
    for (auto _ : state) {
        text::LayoutCache cache(*lesson.typefaces);
        for (const text::BlockDesc* b : blocks) benchmark::DoNotOptimize(cache.get(*b));
    }
    state.counters["texts"] = double(blocks.size());
}
BENCHMARK(BM_LayoutEveryTextFromCold)->Unit(benchmark::kMillisecond);

// A page change on a paged screen: the press on its Next (or Previous), then
// the next drawn 1024 x 768 frame. Pages visited before, so caches are warm.
void BM_PageChange(benchmark::State& state, std::vector<std::string> script, std::string next, std::string previous) {
    std::ostringstream out;
    Driver driver(lessonOnce(), embeddedAssets(), out);
    if (!reach(driver, script)) {
        state.SkipWithError("the screen's script failed");
        return;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1024, 768);
    cairo_t* cr = cairo_create(s);
    bool forward = true;
    for (auto _ : state) {
        (void)driver.run("press " + (forward ? next : previous));
        driver.renderer().draw(cr, driver.stage(), 1024, 768);
        cairo_surface_flush(s);
        state.PauseTiming();
        (void)driver.run("tick 1");  // the per-tick check, as between two presses
        forward = !forward;
        state.ResumeTiming();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}

// The whole program over a tour of every page of both activities, a frame drawn
// on each: peak resident memory of the process, in MB.
// range(0) is the frame's width (16:9 heights above 1024, else 768).
std::string sizeOf(const benchmark::State& state) {
    int w = int(state.range(0));
    return w == 1024 ? "1024x768" : std::to_string(w) + "x" + std::to_string(w * 9 / 16);
}

void BM_TourPeakMemory(benchmark::State& state) {
    std::string script = "tick 42\nclick sce2\ntick 6\ndraw\n";
    for (int page = 1; page <= 28; ++page) script += "click Options/MQ_A\ntick 20\ndraw\npress N\ntick 2\ndraw\n";
    script += "click MainB\ntick 42\nclick s\ntick 2\ndraw\n";
    for (int page = 1; page <= 36; ++page) script += "press summary/N\ntick 2\ndraw\n";
    runLessonProcesses(state, "tour", script, sizeOf(state));
}
BENCHMARK(BM_TourPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(1024)->Arg(3840);

// The whole program over the 36 summary pages, a frame drawn on each, at the
// stage's size and at 3840 x 2160: the time of the tour at 4K against its time
// at 1024 x 768 is how the raster cache copes with a large screen.
void BM_SummaryTour(benchmark::State& state) {
    std::string script = "tick 42\nclick s\ntick 2\ndraw\n";
    for (int page = 1; page < 36; ++page) script += "press summary/N\ntick 2\ndraw\n";
    runLessonProcesses(state, "summary-tour", script, sizeOf(state));
}
BENCHMARK(BM_SummaryTour)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true)
    ->Arg(1024)->Arg(3840);

// Frames a held screen would draw over 240 ticks (ten seconds): the stage is
// redrawn only when it is dirty. Reported as frames_drawn; 0 is the goal on a
// held exercise page and a held summary page.
void BM_FramesDrawnWhileHeld(benchmark::State& state, std::vector<std::string> script) {
    std::ostringstream out;
    Driver driver(lessonOnce(), embeddedAssets(), out);
    if (!reach(driver, script)) {
        state.SkipWithError("the screen's script failed");
        return;
    }
    int drawn = 0;
    for (auto _ : state) {
        drawn = 0;
        driver.stage().clearDirty();
        for (int tick = 0; tick < 240; ++tick) {
            (void)driver.run("tick 1");
            if (driver.stage().dirty()) {
                ++drawn;
                driver.stage().clearDirty();
            }
        }
    }
    state.counters["frames_drawn"] = drawn;
}

int registerAll() {
    for (const Screen& screen : screens()) {
        benchmark::RegisterBenchmark((std::string("BM_DrawScreen/") + screen.name + "/1024x768").c_str(),
                                     [&screen](benchmark::State& s) { BM_DrawScreen(s, screen, 1024, 768); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_DrawScreen/") + screen.name + "/2560x1920").c_str(),
                                     [&screen](benchmark::State& s) { BM_DrawScreen(s, screen, 2560, 1920); })
            ->Unit(benchmark::kMillisecond);
    }
    std::vector<std::string> exercises = {"tick 42", "click sce2", "tick 6", "press N", "tick 1", "press P", "tick 1"};
    std::vector<std::string> summary = {"tick 42", "click s", "tick 2", "press summary/N", "tick 1", "press summary/P",
                                        "tick 1"};
    benchmark::RegisterBenchmark("BM_PageChange/Exercises", [=](benchmark::State& s) { BM_PageChange(s, exercises, "N", "P"); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PageChange/Summary",
                                 [=](benchmark::State& s) { BM_PageChange(s, summary, "summary/N", "summary/P"); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FramesDrawnWhileHeld/ExercisePage",
                                 [=](benchmark::State& s) { BM_FramesDrawnWhileHeld(s, {"tick 42", "click sce2", "tick 30"}); })
        ->Iterations(1);
    benchmark::RegisterBenchmark("BM_FramesDrawnWhileHeld/SummaryPage",
                                 [=](benchmark::State& s) { BM_FramesDrawnWhileHeld(s, {"tick 42", "click s", "tick 30"}); })
        ->Iterations(1);
    return 0;
}
const int registered = registerAll();

}  // namespace
}  // namespace lesson
