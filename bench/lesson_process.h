// The lesson as a whole process: the headless binary run over a script once per
// benchmark iteration; the peak resident size of those runs is reported as
// peak_rss_mb.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace lesson {

// `size` ("WxH", or empty for the stage's own) is the headless screenshot size.
inline void runLessonProcesses(benchmark::State& state, const std::string& name, const std::string& script,
                               const std::string& size = "") {
    const std::string file = "/dev/shm/lesson-bench-" + name + ".txt";
    if (FILE* f = std::fopen(file.c_str(), "w")) {
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    // Each run's own peak (the children's maximum from getrusage would carry
    // the largest run of any earlier benchmark).
    long peakKb = 0;
    for (auto _ : state) {
        pid_t pid = fork();
        if (pid == 0) {
            if (size.empty())
                execl(LESSON_BINARY, LESSON_BINARY, "--headless", "--script", file.c_str(), (char*)nullptr);
            else
                execl(LESSON_BINARY, LESSON_BINARY, "--headless", "--size", size.c_str(), "--script", file.c_str(),
                      (char*)nullptr);
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        peakKb = std::max(peakKb, usage.ru_maxrss);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("lesson failed");
    }
    state.counters["peak_rss_mb"] = double(peakKb) / 1024.0;
    std::remove(file.c_str());
}

}  // namespace lesson
