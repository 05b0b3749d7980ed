// The lesson as a whole process: the headless binary run over a script once per
// benchmark iteration; the peak resident size of those runs is reported as
// peak_rss_mb.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace lesson {

inline void runLessonProcesses(benchmark::State& state, const std::string& name, const std::string& script) {
    const std::string file = "/dev/shm/lesson-bench-" + name + ".txt";
    if (FILE* f = std::fopen(file.c_str(), "w")) {
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    for (auto _ : state) {
        pid_t pid = fork();
        if (pid == 0) {
            execl(LESSON_BINARY, LESSON_BINARY, "--headless", "--script", file.c_str(), (char*)nullptr);
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("lesson failed");
    }
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
    std::remove(file.c_str());
}

}  // namespace lesson
