// The ways through the summary that skip the paging: the contents opened from a
// summary page, and a jump from the contents to a page, each as the click and
// the next drawn frame. On a first visit nothing of the screen it shows was
// laid out or drawn before (a fresh lesson run); on a revisit both screens were
// drawn before. The goals: within one tick (41.7 ms) on a first visit, under
// 5 ms on a revisit, at the stage's size and at 3840 x 2160. A whole-process
// run also tells how much the trips to the contents and the glossary add to the
// peak memory of a tour of the summary (at most 5 MB).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include <cairo.h>

#include "base/assets.h"
#include "content/loader.h"
#include "driver/driver.h"
#include "lesson_process.h"
#include "shell/behaviours.h"

namespace lesson {
namespace {

const Lesson& studyLesson() {
    static std::unique_ptr<Lesson> lesson = [] { return loadLesson(embeddedAssets(), lessonBehaviours()).release(); }();
    return *lesson;
}

// range(0) is the frame's width: 1024 x 768, or 3840 x 2160.
int heightFor(int width) { return width == 1024 ? 768 : width * 9 / 16; }

std::string entry(int page) {
    char path[32];
    std::snprintf(path, sizeof path, "click contents/e%02d", page);
    return path;
}

// A lesson run with a frame of its own size, drawn as a window would after each step.
class Run {
public:
    explicit Run(int width)
        : width_(width), height_(heightFor(width)), driver_(studyLesson(), embeddedAssets(), out_, width_, height_),
          surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_)), cr_(cairo_create(surface_)) {}
    ~Run() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    bool step(const std::string& line) { return !driver_.run(line).isError(); }
    // Rasters made so far, for the counters: a revisit should make none.
    double rastersMade() { return double(driver_.renderer().art().rastersMade()); }
    void draw() {
        driver_.renderer().draw(cr_, driver_.stage(), width_, height_);
        cairo_surface_flush(surface_);
    }
    // The summary's page `page` shown and drawn, held one tick.
    bool toSummaryPage(int page) {
        if (!step("tick 42") || !step("click s") || !step("tick 2")) return false;
        for (int n = 1; n < page; ++n)
            if (!step("press summary/N") || !step("tick 1")) return false;
        draw();
        return step("tick 1");
    }

private:
    std::ostringstream out_;
    int width_, height_;
    Driver driver_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// The contents opened from summary page range(1), the first time in the run.
void BM_ContentsOpenFirstVisit(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<Run>(int(state.range(0)));
        bool ok = run->toSummaryPage(int(state.range(1)));
        state.ResumeTiming();
        if (!ok || !run->step("click summary/Contents")) {
            state.SkipWithError("could not open the contents");
            return;
        }
        run->draw();
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ContentsOpenFirstVisit)->ArgsProduct({{1024, 3840}, {1, 17}})->Unit(benchmark::kMillisecond)->Iterations(5);

// Each iteration a revisit: untimed, `away` leaves the screen, the frame is
// drawn and held a tick; timed, `back` shows the screen again and its frame is
// drawn. rasters_made: the rasters each revisit made (0 is the goal).
void timeRevisits(benchmark::State& state, Run& run, const std::string& away, const std::string& back) {
    double made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bool ok = run.step("tick 1") && run.step(away);
        run.draw();
        ok = ok && run.step("tick 1");
        double before = run.rastersMade();
        state.ResumeTiming();
        if (!ok || !run.step(back)) {
            state.SkipWithError(("could not revisit with " + back).c_str());
            return;
        }
        run.draw();
        made += run.rastersMade() - before;
    }
    state.counters["rasters_made"] = benchmark::Counter(made, benchmark::Counter::kAvgIterations);
}

// The contents opened again from the same page, after going back from them.
void BM_ContentsOpenRevisit(benchmark::State& state) {
    Run run(int(state.range(0)));
    if (!run.toSummaryPage(17) || !run.step("click summary/Contents")) {
        state.SkipWithError("could not open the contents");
        return;
    }
    run.draw();
    timeRevisits(state, run, "click contents/Back", "click summary/Contents");
}
BENCHMARK(BM_ContentsOpenRevisit)->Arg(1024)->Arg(3840)->Unit(benchmark::kMillisecond);

// A jump from the contents (opened from page 1) to page range(1), never shown before in the run
// (page 1 excepted: the contents were opened from it).
void BM_ContentsJumpFirstVisit(benchmark::State& state) {
    const int page = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<Run>(int(state.range(0)));
        bool ok = run->toSummaryPage(1) && run->step("click summary/Contents");
        run->draw();
        ok = ok && run->step("tick 1");
        state.ResumeTiming();
        if (!ok || !run->step(entry(page))) {
            state.SkipWithError("could not jump to the page");
            return;
        }
        run->draw();
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ContentsJumpFirstVisit)
    ->ArgsProduct({{1024, 3840}, {1, 2, 17, 30, 36}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A jump to page range(1) again: the contents opened from it (drawn), then its heading clicked.
void BM_ContentsJumpRevisit(benchmark::State& state) {
    const int page = int(state.range(1));
    Run run(int(state.range(0)));
    if (!run.toSummaryPage(1) || !run.step("click summary/Contents") || !run.step(entry(page))) {
        state.SkipWithError("could not jump to the page");
        return;
    }
    run.draw();
    timeRevisits(state, run, "click summary/Contents", entry(page));
}
BENCHMARK(BM_ContentsJumpRevisit)->ArgsProduct({{1024, 3840}, {1, 17, 36}})->Unit(benchmark::kMillisecond);

// The whole program over the 36 summary pages (a frame drawn on each), alone
// and with a trip to the contents from every page, a jump from them to the
// next page, and the three glossary pages: the peak memory of each run and
// what the trips add (growth_mb).
void BM_StudyTripsPeakMemory(benchmark::State& state) {
    std::string tour = "tick 42\nclick s\ntick 2\ndraw\n";
    for (int page = 1; page < 36; ++page) tour += "press summary/N\ntick 2\ndraw\n";
    std::string trips = "tick 42\nclick s\ntick 2\ndraw\n";
    for (int page = 1; page < 36; ++page)
        trips += "click summary/Contents\ntick 1\ndraw\n" + entry(page + 1) + "\ntick 2\ndraw\n";
    trips += "click summary/Contents\ntick 1\ndraw\nclick contents/Glossary\ntick 1\ndraw\n";
    trips += "press glossary/N\ntick 1\ndraw\npress glossary/N\ntick 1\ndraw\n";
    trips += "click glossary/g109\ntick 2\ndraw\n";
    const std::string size = std::to_string(state.range(0)) + "x" + std::to_string(heightFor(int(state.range(0))));
    long tourKb = 0, tripsKb = 0;
    for (auto _ : state) {
        long a = peakOfLessonRun("study-tour", tour, size), b = peakOfLessonRun("study-trips", trips, size);
        if (a < 0 || b < 0) {
            state.SkipWithError("lesson failed");
            return;
        }
        tourKb = std::max(tourKb, a);
        tripsKb = std::max(tripsKb, b);
    }
    state.counters["tour_peak_rss_mb"] = double(tourKb) / 1024.0;
    state.counters["peak_rss_mb"] = double(tripsKb) / 1024.0;
    state.counters["growth_mb"] = double(tripsKb - tourKb) / 1024.0;
}
BENCHMARK(BM_StudyTripsPeakMemory)->Arg(1024)->Arg(3840)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace lesson
