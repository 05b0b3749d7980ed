// Build-time helper: renders an SVG file to a square PNG of a given size, so the
// installed raster icon is made from the same drawing as the scalable one.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <cairo.h>
#include <librsvg/rsvg.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: svg-to-png IN.svg OUT.png SIZE\n");
        return 2;
    }
    const int size = std::atoi(argv[3]);
    if (size < 1 || size > 4096) {
        std::fprintf(stderr, "svg-to-png: size must be 1 to 4096\n");
        return 2;
    }
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(argv[1], &error);
    if (!handle) {
        std::fprintf(stderr, "svg-to-png: %s: %s\n", argv[1], error ? error->message : "unreadable");
        if (error) g_error_free(error);
        return 1;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, double(size), double(size)};
    bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    bool written = drawn && cairo_surface_write_to_png(surface, argv[2]) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    if (!written) {
        std::fprintf(stderr, "svg-to-png: cannot render %s to %s\n", argv[1], argv[2]);
        if (error) g_error_free(error);
        return 1;
    }
    return 0;
}
