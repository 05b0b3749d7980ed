#include "platform/window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/display_select.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/runtime/stage.h"

namespace lesson {

namespace {

struct Frame {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
};

// Draws the stage into a texture of the renderer's output size (device pixels,
// so a high-density display gets a sharp picture).
void present(SDL_Renderer* sdl, Frame& frame, Renderer& renderer, Stage& stage) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl, &w, &h);
    if (w <= 0 || h <= 0) return;
    if (!frame.texture || w != frame.width || h != frame.height) {
        if (frame.texture) SDL_DestroyTexture(frame.texture);
        frame.texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        frame.width = w;
        frame.height = h;
        if (!frame.texture) return;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(frame.texture, nullptr, &pixels, &pitch) != 0) return;
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels), CAIRO_FORMAT_RGB24, w, h, pitch);
    cairo_t* cr = cairo_create(s);
    renderer.draw(cr, stage, w, h);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    SDL_UnlockTexture(frame.texture);
    SDL_RenderCopy(sdl, frame.texture, nullptr, nullptr);
    SDL_RenderPresent(sdl);
    stage.clearDirty();
}

// Window coordinates to stage coordinates, through the letterbox.
void toStage(SDL_Window* window, const Frame& frame, int wx, int wy, double& x, double& y) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    double px = wx * double(frame.width) / ww, py = wy * double(frame.height) / wh;
    cairo_matrix_t m = stageToTarget(frame.width, frame.height);
    cairo_matrix_invert(&m);
    x = px;
    y = py;
    cairo_matrix_transform_point(&m, &x, &y);
}

}  // namespace

int runWindow(const Lesson& lesson, const AssetStore& assets) {
    DisplayChoice display = chooseDisplay();
    if (display.drivers.empty()) {
        std::fprintf(stderr, "%s\n", noDisplayMessage(display).c_str());
        return 1;
    }
    if (!display.userChoice) SDL_SetHint(SDL_HINT_VIDEODRIVER, display.drivers.c_str());
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "%s\n", noDisplayMessage(display).c_str());
        SDL_Quit();
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("الأحياء: التغذية والهضم", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!sdl) {
        std::fprintf(stderr, "lesson: cannot open a window: %s\n", SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_SetWindowMinimumSize(window, 200, 150);
    {
        Stage stage(lesson, assets, SoundOutput::Device);
        Renderer renderer(assets);
        Frame frame;
        EventInput input;
        auto fractionToStage = [&](double fx, double fy, double& x, double& y) {
            int ww = 1, wh = 1;
            SDL_GetWindowSize(window, &ww, &wh);
            toStage(window, frame, int(fx * ww), int(fy * wh), x, y);
        };
        const Uint64 freq = SDL_GetPerformanceFrequency();
        const Uint64 tickLength = freq / kTicksPerSecond;
        Uint64 nextTick = SDL_GetPerformanceCounter() + tickLength;
        present(sdl, frame, renderer, stage);
        while (!stage.quitRequested()) {
            Uint64 now = SDL_GetPerformanceCounter();
            int wait = now >= nextTick ? 0 : int((nextTick - now) * 1000 / freq);
            SDL_Event ev;
            if (SDL_WaitEventTimeout(&ev, wait)) {
                do {
                    double x, y;
                    if (isMouseFromTouch(ev)) continue;  // touch arrives as finger events
                    switch (ev.type) {
                    case SDL_QUIT: stage.quit(); break;
                    case SDL_MOUSEMOTION:
                        toStage(window, frame, ev.motion.x, ev.motion.y, x, y);
                        stage.pointerMove(x, y);
                        break;
                    case SDL_MOUSEBUTTONDOWN:
                        if (ev.button.button != SDL_BUTTON_LEFT) break;
                        toStage(window, frame, ev.button.x, ev.button.y, x, y);
                        stage.pointerDown(x, y);
                        break;
                    case SDL_MOUSEBUTTONUP:
                        if (ev.button.button != SDL_BUTTON_LEFT) break;
                        toStage(window, frame, ev.button.x, ev.button.y, x, y);
                        stage.pointerUp(x, y);
                        break;
                    case SDL_WINDOWEVENT:
                        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                            ev.window.event == SDL_WINDOWEVENT_EXPOSED)
                            stage.invalidate();
                        break;
                    default: applyWindowRequest(window, input.handle(stage, ev, fractionToStage)); break;
                    }
                } while (!stage.quitRequested() && SDL_PollEvent(&ev));
            }
            // Fixed-step ticks: as many as real time asks for, whatever the
            // drawing costs; after a long stall the lesson does not race to catch up.
            now = SDL_GetPerformanceCounter();
            int ran = 0;
            while (now >= nextTick && ran < 5 && !stage.quitRequested()) {
                stage.tick();
                nextTick += tickLength;
                ++ran;
            }
            if (now >= nextTick) nextTick = now + tickLength;
            if (stage.dirty() && !stage.quitRequested()) present(sdl, frame, renderer, stage);
        }
        if (frame.texture) SDL_DestroyTexture(frame.texture);
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace lesson
