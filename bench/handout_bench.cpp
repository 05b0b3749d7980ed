// The printable handout as a teacher makes it: the whole `--export-pdf` of
// every page and the answer sheet, one process per iteration, with its peak
// resident size (peak_rss_mb) and the size of the PDF it wrote (pdf_mb).
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "lesson_process.h"

namespace lesson {
namespace {

void BM_ExportWholeHandout(benchmark::State& state) {
    const std::string file = "/dev/shm/lesson-bench-handout-" + std::to_string(::getpid()) + ".pdf";
    long peakKb = 0;
    for (auto _ : state) {
        long kb = LessonLauncher::get().run({"--export-pdf", file, "--answers"});
        peakKb = std::max(peakKb, kb);
        if (kb < 0) state.SkipWithError("the export failed");
    }
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) state.counters["pdf_mb"] = double(st.st_size) / (1024.0 * 1024.0);
    state.counters["peak_rss_mb"] = double(peakKb) / 1024.0;
    std::remove(file.c_str());
}
BENCHMARK(BM_ExportWholeHandout)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

}  // namespace
}  // namespace lesson
