#include "platform/window.h"

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>

#include "platform/display_select.h"
#include "platform/input.h"
#include "platform/libraries.h"
#include "platform/sound.h"
#include "runtime/stage.h"
#include "platform/screen.h"

namespace lesson {

namespace {

bool isSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

int noWindow(const char* why) {
    std::fprintf(stderr, "lesson: cannot open a window: %s\n", why);
    return 1;
}

// The lesson's window, and SDL's video subsystem with it.
class Window {
public:
    ~Window() {
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    // Null with one line on stderr when there is no display to open it on.
    SDL_Window* open(const DisplayChoice& display, const std::string& title) {
        if (!display.userChoice) SDL_SetHint(SDL_HINT_VIDEODRIVER, display.drivers.c_str());
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
            std::fprintf(stderr, "%s\n", noDisplayMessage(display).c_str());
            return nullptr;
        }
        // Left to itself SDL would back the window's surface with an OpenGL
        // texture, which on a machine without a GPU means a software OpenGL
        // stack: a hundred MiB and dozens of threads to show what cairo drew.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024,
                                   768, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) noWindow(SDL_GetError());
        else SDL_SetWindowMinimumSize(window_, 200, 150);
        return window_;
    }

private:
    SDL_Window* window_ = nullptr;
};

// The fixed 24-per-second display tick, independent of drawing.
class TickClock {
public:
    TickClock() : freq_(SDL_GetPerformanceFrequency()), length_(freq_ / kTicksPerSecond),
                  next_(SDL_GetPerformanceCounter() + length_) {}
    // The first tick is due a tick after now: the animation starts with the
    // first picture on screen, however long that took to draw.
    void restart() { next_ = SDL_GetPerformanceCounter() + length_; }
    // Milliseconds to wait for input before the next tick is due, rounded up:
    // a wait that ends a fraction early would only poll again and again.
    int msToNextTick() const {
        Uint64 now = SDL_GetPerformanceCounter();
        return now >= next_ ? 0 : int(((next_ - now) * 1000 + freq_ - 1) / freq_);
    }
    // Runs as many ticks as real time asks for, whatever the drawing costs;
    // after a long stall the lesson does not race to catch up.
    void runDueTicks(Stage& stage) {
        Uint64 now = SDL_GetPerformanceCounter();
        for (int ran = 0; now >= next_ && ran < 5 && !stage.quitRequested(); ++ran) {
            stage.tick();
            next_ += length_;
        }
        if (now >= next_) next_ = now + length_;
    }

private:
    Uint64 freq_, length_, next_;
};

// With LESSON_FRAME_TIMES set, one line per present on stderr, for the window
// benchmark: "frame <monotonic ms> <tick> <draw ms> <present ms> <pixels>
// <ms taking a new window surface before the draw, 0 when kept>",
// once a second "loop <monotonic ms> <loop wake-ups so far>", and before the
// first frame "start <processor ms the process had used>".
class FrameTimes {
public:
    FrameTimes() : on_(isSet("LESSON_FRAME_TIMES")) {}
    void woke() {
        ++wakeups_;
        if (!on_ || now() - lastLoopLine_ < 1000) return;
        lastLoopLine_ = now();
        std::fprintf(stderr, "loop %.3f %ld\n", lastLoopLine_, wakeups_);
    }
    void presented(const Stage& stage, const Screen& screen) {
        if (!on_ || screen.lastPixels() <= 0) return;
        if (!started_) {
            // The processor time the start took, whatever else the machine was doing.
            timespec cpu{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
            std::fprintf(stderr, "start %.3f\n", cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6);
            started_ = true;
        }
        std::fprintf(stderr, "frame %.3f %ld %.3f %.3f %ld %.3f\n", now(), stage.ticks(), screen.lastDrawMs(),
                     screen.lastPresentMs(), screen.lastPixels(), screen.lastSurfaceMs());
    }

private:
    static double now() {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    bool on_, started_ = false;
    long wakeups_ = 0;
    double lastLoopLine_ = 0;
};

void handle(const SDL_Event& ev, Stage& stage, Screen& screen, EventInput& input, SDL_Window* window) {
    double x, y;
    if (isMouseFromTouch(ev)) return;  // touch arrives as finger events
    switch (ev.type) {
    case SDL_QUIT: stage.quit(); break;
    case SDL_MOUSEMOTION:
        screen.toStage(ev.motion.x, ev.motion.y, x, y);
        stage.pointerMove(x, y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (ev.button.button != SDL_BUTTON_LEFT) break;
        screen.toStage(ev.button.x, ev.button.y, x, y);
        if (ev.type == SDL_MOUSEBUTTONDOWN) stage.pointerDown(x, y);
        else stage.pointerUp(x, y);
        break;
    case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            screen.resized();
            stage.invalidate();
        } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
            screen.exposed();
        }
        break;
    default: {
        auto fractionToStage = [&](double fx, double fy, double& sx, double& sy) {
            int ww = 1, wh = 1;
            SDL_GetWindowSize(window, &ww, &wh);
            screen.toStage(int(fx * ww), int(fy * wh), sx, sy);
        };
        applyWindowRequest(window, input.handle(stage, ev, fractionToStage));
        break;
    }
    }
}

// Making ready ahead stops this long before a tick is due (a raster can take a few ms).
constexpr int kPrepareSlackMs = 12;

// Sleeps until input arrives or the next tick is due, then handles all input.
void waitAndHandleInput(int timeoutMs, Stage& stage, Screen& screen, EventInput& input, SDL_Window* window) {
    SDL_Event ev;
    if (!SDL_WaitEventTimeout(&ev, timeoutMs)) return;
    do handle(ev, stage, screen, input, window);
    while (!stage.quitRequested() && SDL_PollEvent(&ev));
}

}  // namespace

int runWindow(const Lesson& lesson, const AssetStore& assets, const std::string& title) {
    DisplayChoice display = chooseDisplay();
    if (display.drivers.empty()) return std::fprintf(stderr, "%s\n", noDisplayMessage(display).c_str()), 1;
    if (std::string why = sdlUnavailable(); !why.empty()) return noWindow(why.c_str());
    Window window;
    SDL_Window* sdl = window.open(display, title);
    if (!sdl) return 1;
    EventInput input;
    auto player = std::make_unique<SoundPlayer>(assets, SoundOutput::Device);
    SoundPlayer& sounds = *player;
    Stage stage(lesson, assets, std::move(player));
    Screen screen(sdl, assets);
    FrameTimes times;
    TickClock clock;
    // The time left before the next tick makes ready what the coming frames
    // will draw, so no frame has to rasterise a picture itself.
    auto prepare = [&] { screen.prepareAhead(stage, [&clock] { return clock.msToNextTick() > kPrepareSlackMs; }); };
    screen.present(stage);
    times.presented(stage, screen);
    sounds.openDevice();
    clock.restart();
    prepare();
    while (!stage.quitRequested()) {
        waitAndHandleInput(clock.msToNextTick(), stage, screen, input, sdl);
        times.woke();
        clock.runDueTicks(stage);
        if (screen.settle()) stage.invalidate();
        if (stage.dirty() && !stage.quitRequested()) {
            screen.present(stage);
            times.presented(stage, screen);
            prepare();
        }
    }
    return 0;
}

}  // namespace lesson
