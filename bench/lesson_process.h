// The lesson as a whole process: the headless binary run over a script once per
// benchmark iteration; the peak resident size of those runs is reported as
// peak_rss_mb (each run's own).
#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace lesson {

// Writes `script` where a lesson run reads it; returns the file's name.
inline std::string writeLessonScript(const std::string& name, const std::string& script) {
    const std::string file = "/dev/shm/lesson-bench-" + name + "-" + std::to_string(getpid()) + ".txt";
    if (FILE* f = std::fopen(file.c_str(), "w")) {
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    return file;
}

// The lesson runs are started by a small process forked when the benchmark
// program starts, before any benchmark has loaded a lesson of its own: a run's
// peak resident size (from wait4) counts the memory of the process it was
// forked from, so a run forked from the grown benchmark program would report
// that program's size whenever it is the larger.
class LessonLauncher {
public:
    static LessonLauncher& get() {
        static LessonLauncher launcher;
        return launcher;
    }
    // Runs the lesson with these arguments (none may hold a tab or a line
    // break) to its end; its peak in kB, or -1 when it failed.
    long run(const std::vector<std::string>& args) {
        if (pid_ <= 0) return -1;
        std::string request;
        for (const std::string& a : args) request += a + "\t";
        request += "\n";
        if (write(toLauncher_, request.data(), request.size()) != ssize_t(request.size())) return -1;
        long kb = -1;
        if (read(fromLauncher_, &kb, sizeof kb) != ssize_t(sizeof kb)) return -1;
        return kb;
    }
    ~LessonLauncher() {
        if (pid_ <= 0) return;
        close(toLauncher_);
        close(fromLauncher_);
        waitpid(pid_, nullptr, 0);
    }

private:
    LessonLauncher() {
        int up[2], down[2];
        if (pipe(up) != 0) return;
        if (pipe(down) != 0) {
            close(up[0]);
            close(up[1]);
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(up[1]);
            close(down[0]);
            serve(up[0], down[1]);
            _exit(0);
        }
        close(up[0]);
        close(down[1]);
        toLauncher_ = up[1];
        fromLauncher_ = down[0];
    }
    // One request a line, the arguments each followed by a tab; the answer is
    // the run's peak in kB (-1: failed).
    static void serve(int in, int out) {
        std::string pending;
        char buffer[512];
        for (ssize_t n; (n = read(in, buffer, sizeof buffer)) > 0;) {
            pending.append(buffer, std::size_t(n));
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                std::vector<std::string> args;
                for (std::size_t from = 0, tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
                    args.push_back(line.substr(from, tab - from));
                long kb = runOnce(args);
                if (write(out, &kb, sizeof kb) != ssize_t(sizeof kb)) return;
            }
        }
    }
    static long runOnce(const std::vector<std::string>& args) {
        std::vector<char*> argv = {const_cast<char*>(LESSON_BINARY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            execv(LESSON_BINARY, argv.data());
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return -1;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
        return usage.ru_maxrss;
    }

    pid_t pid_ = -1;
    int toLauncher_ = -1, fromLauncher_ = -1;
};
// Started while the benchmark program is still small.
inline const bool kLauncherStarted = (LessonLauncher::get(), true);

// One run of the headless lesson over the script `file`; its peak in kB, or -1 when it failed.
inline long peakOfLessonScript(const std::string& file, const std::string& size) {
    if (size.empty()) return LessonLauncher::get().run({"--headless", "--script", file});
    return LessonLauncher::get().run({"--headless", "--size", size, "--script", file});
}

// One run over `script`, its peak in kB (-1 when it failed).
inline long peakOfLessonRun(const std::string& name, const std::string& script, const std::string& size = "") {
    const std::string file = writeLessonScript(name, script);
    long kb = peakOfLessonScript(file, size);
    std::remove(file.c_str());
    return kb;
}

// The lesson run over `script` once per benchmark iteration; the largest peak
// of those runs is reported as peak_rss_mb.
inline void runLessonProcesses(benchmark::State& state, const std::string& name, const std::string& script,
                               const std::string& size = "") {
    const std::string file = writeLessonScript(name, script);
    long peakKb = 0;
    for (auto _ : state) {
        long kb = peakOfLessonScript(file, size);
        if (kb < 0) state.SkipWithError("lesson failed");
        peakKb = std::max(peakKb, kb);
    }
    state.counters["peak_rss_mb"] = double(peakKb) / 1024.0;
    std::remove(file.c_str());
}

}  // namespace lesson
