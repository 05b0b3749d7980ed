// A summary page change at 1024 x 768, page by page: the press on Next and the
// next drawn frame, on the page's first visit (nothing of it laid out or drawn
// before: a fresh lesson run brought to the page before it without drawing) and
// on a revisit (both pages drawn before). The goal: within one tick (41.7 ms) on
// a first visit, under 5 ms on a revisit.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include <cairo.h>

#include "base/assets.h"
#include "content/loader.h"
#include "driver/driver.h"
#include "shell/behaviours.h"

namespace lesson {
namespace {

const Lesson& summaryLesson() {
    static std::unique_ptr<Lesson> lesson = [] { return loadLesson(embeddedAssets(), lessonBehaviours()).release(); }();
    return *lesson;
}

// Brings a lesson run to summary page `page` (holding, one tick after the last press).
bool toPage(Driver& driver, int page) {
    for (const char* line : {"tick 42", "click s", "tick 1"})
        if (driver.run(line).isError()) return false;
    for (int n = 1; n < page; ++n)
        if (driver.run("press summary/N").isError() || driver.run("tick 1").isError()) return false;
    return true;
}

class Frame {
public:
    Frame() : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1024, 768)), cr_(cairo_create(surface_)) {}
    ~Frame() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    void draw(Driver& driver) {
        driver.renderer().draw(cr_, driver.stage(), 1024, 768);
        cairo_surface_flush(surface_);
    }

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// The press that shows page `range(0)` for the first time, and its frame.
void BM_SummaryPageFirstVisit(benchmark::State& state) {
    const int page = int(state.range(0));
    Frame frame;
    for (auto _ : state) {
        state.PauseTiming();
        std::ostringstream out;
        auto driver = std::make_unique<Driver>(summaryLesson(), embeddedAssets(), out);
        bool ok = toPage(*driver, page - 1);
        state.ResumeTiming();
        if (!ok || driver->run("press summary/N").isError()) {
            state.SkipWithError("could not reach the page");
            return;
        }
        frame.draw(*driver);
        state.PauseTiming();
        driver.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SummaryPageFirstVisit)->DenseRange(2, 36)->Unit(benchmark::kMillisecond)->Iterations(5);

// Back and forth between pages `range(0) - 1` and `range(0)`, both drawn before.
void BM_SummaryPageRevisit(benchmark::State& state) {
    const int page = int(state.range(0));
    std::ostringstream out;
    Driver driver(summaryLesson(), embeddedAssets(), out);
    Frame frame;
    if (!toPage(driver, page - 1)) {
        state.SkipWithError("could not reach the page");
        return;
    }
    frame.draw(driver);
    (void)driver.run("press summary/N");
    frame.draw(driver);
    bool back = true;
    for (auto _ : state) {
        (void)driver.run(back ? "press summary/P" : "press summary/N");
        frame.draw(driver);
        state.PauseTiming();
        (void)driver.run("tick 1");
        back = !back;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SummaryPageRevisit)->DenseRange(2, 36)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lesson
