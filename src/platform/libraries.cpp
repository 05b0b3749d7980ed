/*
 * Defines the SDL2 and libvorbisfile functions the program calls as forwarders, each going through
 * a table of function pointers. The first request for a table opens the library and looks up the
 * functions in its list; the outcome, good or bad, stays in a static for the rest of the process.
 * After a failed load the first forwarded call ends the program, while sdlUnavailable() hands the
 * reason back as text, so it has to be asked before that call.
 */
#include "platform/libraries.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

namespace lesson {

namespace {

// The functions the room calls, one table per library. A function the room
// starts to call is added here (the link fails until it is); the package's
// dependencies are versioned from these lists (CMakeLists.txt).
#define LESSON_SDL_FUNCTIONS(X)                                                                     \
    X(SDL_Init) X(SDL_InitSubSystem) X(SDL_Quit) X(SDL_QuitSubSystem) X(SDL_GetError) X(SDL_SetError) \
    X(SDL_SetHint) X(SDL_GetPerformanceCounter) X(SDL_GetPerformanceFrequency) X(SDL_CreateWindow)   \
    X(SDL_DestroyWindow) X(SDL_SetWindowMinimumSize) X(SDL_GetWindowSize) X(SDL_GetWindowFlags)      \
    X(SDL_SetWindowFullscreen) X(SDL_GetWindowSurface) X(SDL_UpdateWindowSurface)                    \
    X(SDL_UpdateWindowSurfaceRects) X(SDL_CreateRGBSurfaceWithFormat) X(SDL_FreeSurface)             \
    X(SDL_UpperBlit) X(SDL_WaitEventTimeout) X(SDL_PollEvent) X(SDL_GetKeyFromName)                  \
    X(SDL_RWFromConstMem)
#define LESSON_VORBISFILE_FUNCTIONS(X) X(ov_open_callbacks) X(ov_time_total) X(ov_clear)

// The type comes from the header's own declaration, so pointer and function cannot disagree:
// X(SDL_Quit) becomes decltype(&::SDL_Quit) SDL_Quit = nullptr. The :: picks the global function,
// not the member being declared.
#define LESSON_POINTER(name) decltype(&::name) name = nullptr;
struct SdlFunctions {
    LESSON_SDL_FUNCTIONS(LESSON_POINTER)
};
struct VorbisfileFunctions {
    LESSON_VORBISFILE_FUNCTIONS(LESSON_POINTER)
};
#undef LESSON_POINTER

template <class F>
void resolve(void* library, const char* name, F& to, std::string& error) {
    // The first failure sticks: later lookups return at once, so the message names the first
    // missing function in list order and the pointers after it stay null.
    if (!error.empty()) return;
    to = reinterpret_cast<F>(dlsym(library, name));
    if (!to) error = std::string("it has no ") + name;
}

// A library opened once, by its soname, from the places the dynamic loader
// searches for the program's own libraries. `error` says why it cannot be used.
template <class Table>
struct Loaded {
    Table table;
    std::string error;
};

const Loaded<SdlFunctions>& sdlLibrary() {
    static const Loaded<SdlFunctions> loaded = [] {
        Loaded<SdlFunctions> l;
        // RTLD_NOW makes a library with unresolved symbols fail here, not in the middle of a later
        // call. The handle is never closed, since the table's pointers are good only while the
        // library stays mapped.
        void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            l.error = std::string("SDL2 cannot be loaded (") + dlerror() + ")";
            return l;
        }
// dlsym on this handle searches the library and its dependencies, so it finds the library's
// SDL_Init and not the forwarder of that name below. The macro expects locals called library and
// l, which both loaders have.
#define LESSON_RESOLVE(name) resolve(library, #name, l.table.name, l.error);
        LESSON_SDL_FUNCTIONS(LESSON_RESOLVE)
        if (!l.error.empty()) l.error = "libSDL2-2.0.so.0 cannot be used: " + l.error;
        return l;
    }();
    return loaded;
}

// Has a static of its own, so measuring a sound does not open SDL2, and one library's failure
// leaves the other usable.
const Loaded<VorbisfileFunctions>& vorbisfileLibrary() {
    static const Loaded<VorbisfileFunctions> loaded = [] {
        Loaded<VorbisfileFunctions> l;
        void* library = dlopen("libvorbisfile.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            l.error = std::string("the Ogg Vorbis reader cannot be loaded (") + dlerror() + ")";
            return l;
        }
        LESSON_VORBISFILE_FUNCTIONS(LESSON_RESOLVE)
        if (!l.error.empty()) l.error = "libvorbisfile.so.3 cannot be used: " + l.error;
        return l;
    }();
    return loaded;
}
#undef LESSON_RESOLVE

// Past the window's own check, a library that cannot be used is a broken
// installation: one line, and the lesson stops rather than go on without it.
template <class Table>
const Table& usable(const Loaded<Table>& l) {
    // An empty error marks a complete table, so a caller that gets past this test meets no null
    // pointer.
    if (!l.error.empty()) {
        std::fprintf(stderr, "lesson: %s\n", l.error.c_str());
        std::exit(1);
    }
    return l.table;
}

const SdlFunctions& sdl() { return usable(sdlLibrary()); }
const VorbisfileFunctions& vorbisfile() { return usable(vorbisfileLibrary()); }

}  // namespace

std::string sdlUnavailable() { return sdlLibrary().error; }

}  // namespace lesson

// The functions themselves, with the headers' declarations (a mismatch does
// not compile), each passed on to the loaded library.
using lesson::sdl;
using lesson::vorbisfile;

extern "C" {

// In each forwarder the name after the dot is the table's pointer, so this is no recursion.
// Whichever forwarder runs first loads its library.
int SDL_Init(Uint32 flags) { return sdl().SDL_Init(flags); }
int SDL_InitSubSystem(Uint32 flags) { return sdl().SDL_InitSubSystem(flags); }
void SDL_Quit(void) { sdl().SDL_Quit(); }
void SDL_QuitSubSystem(Uint32 flags) { sdl().SDL_QuitSubSystem(flags); }
const char* SDL_GetError(void) { return sdl().SDL_GetError(); }
// Variadic arguments cannot be passed on as they stand, so the text is formatted here; anything
// past 511 characters is cut.
int SDL_SetError(const char* fmt, ...) {
    char message[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(message, sizeof message, fmt, args);
    va_end(args);
    // The finished text goes through "%s" so that a percent sign in it, as in "50% done", is not
    // read as a format again.
    return sdl().SDL_SetError("%s", message);
}
SDL_bool SDL_SetHint(const char* name, const char* value) { return sdl().SDL_SetHint(name, value); }
Uint64 SDL_GetPerformanceCounter(void) { return sdl().SDL_GetPerformanceCounter(); }
Uint64 SDL_GetPerformanceFrequency(void) { return sdl().SDL_GetPerformanceFrequency(); }
SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    return sdl().SDL_CreateWindow(title, x, y, w, h, flags);
}
void SDL_DestroyWindow(SDL_Window* window) { sdl().SDL_DestroyWindow(window); }
void SDL_SetWindowMinimumSize(SDL_Window* window, int w, int h) { sdl().SDL_SetWindowMinimumSize(window, w, h); }
void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) { sdl().SDL_GetWindowSize(window, w, h); }
Uint32 SDL_GetWindowFlags(SDL_Window* window) { return sdl().SDL_GetWindowFlags(window); }
int SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) { return sdl().SDL_SetWindowFullscreen(window, flags); }
SDL_Surface* SDL_GetWindowSurface(SDL_Window* window) { return sdl().SDL_GetWindowSurface(window); }
int SDL_UpdateWindowSurface(SDL_Window* window) { return sdl().SDL_UpdateWindowSurface(window); }
int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    return sdl().SDL_UpdateWindowSurfaceRects(window, rects, count);
}
SDL_Surface* SDL_CreateRGBSurfaceWithFormat(Uint32 flags, int w, int h, int depth, Uint32 format) {
    return sdl().SDL_CreateRGBSurfaceWithFormat(flags, w, h, depth, format);
}
void SDL_FreeSurface(SDL_Surface* surface) { sdl().SDL_FreeSurface(surface); }
// SDL_BlitSurface is a macro for this name in SDL2's headers, so code calling that arrives here.
int SDL_UpperBlit(SDL_Surface* src, const SDL_Rect* from, SDL_Surface* dst, SDL_Rect* to) {
    return sdl().SDL_UpperBlit(src, from, dst, to);
}
int SDL_WaitEventTimeout(SDL_Event* event, int timeout) { return sdl().SDL_WaitEventTimeout(event, timeout); }
int SDL_PollEvent(SDL_Event* event) { return sdl().SDL_PollEvent(event); }
SDL_Keycode SDL_GetKeyFromName(const char* name) { return sdl().SDL_GetKeyFromName(name); }
SDL_RWops* SDL_RWFromConstMem(const void* mem, int size) { return sdl().SDL_RWFromConstMem(mem, size); }

int ov_open_callbacks(void* source, OggVorbis_File* vf, const char* initial, long bytes, ov_callbacks callbacks) {
    return vorbisfile().ov_open_callbacks(source, vf, initial, bytes, callbacks);
}
double ov_time_total(OggVorbis_File* vf, int i) { return vorbisfile().ov_time_total(vf, i); }
int ov_clear(OggVorbis_File* vf) { return vorbisfile().ov_clear(vf); }

}  // extern "C"
