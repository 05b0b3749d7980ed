// The floor of the lesson's start in a window: the least a program can do to
// show the lesson's first exercise page in the same SDL window. It opens the
// window as the lesson does (the same display choice, hints, size and flags),
// draws the page as draw_page.h does straight into the window's surface with
// cairo, presents it, prints the processor time used so far in the lesson's own
// line for it ("start <ms>", as with LESSON_FRAME_TIMES=1), and exits. SDL is
// reached the way the lesson reaches it (opened at the first call).
//
//   lesson_floor_window
#include <SDL.h>
#include <cairo.h>

#include <cstdio>
#include <ctime>

#include "draw_page.h"
#include "platform/display_select.h"

int main() {
    lesson::DisplayChoice display = lesson::chooseDisplay();
    if (display.drivers.empty()) return std::fprintf(stderr, "%s\n", noDisplayMessage(display).c_str()), 1;
    if (!display.userChoice) SDL_SetHint(SDL_HINT_VIDEODRIVER, display.drivers.c_str());
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "%s\n", noDisplayMessage(display).c_str());
        return 1;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("lesson_floor_window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024,
                                          768, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    Uint32 format = surface ? surface->format->format : 0;
    // The page is drawn at the stage's own size, into cairo's pixel format.
    if (!surface || surface->w != 1024 || surface->h != 768 ||
        (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888)) {
        std::fprintf(stderr, "lesson_floor_window: no 1024 x 768 xRGB window surface (%s)\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    cairo_surface_t* pixels = cairo_image_surface_create_for_data(static_cast<unsigned char*>(surface->pixels),
                                                                  CAIRO_FORMAT_RGB24, 1024, 768, surface->pitch);
    cairo_t* cr = cairo_create(pixels);
    int status = 1;
    {
        floor_page::Drawing page;
        if (page.draw(cr)) {
            cairo_surface_flush(pixels);
            SDL_UpdateWindowSurface(window);
            timespec cpu{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
            std::fprintf(stderr, "start %.3f\n", cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6);
            status = 0;
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(pixels);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
