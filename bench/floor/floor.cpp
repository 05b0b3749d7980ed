// The floor of the lesson's headless start: the least a program can do to put
// the lesson's first exercise page into a PNG with the same libraries, the
// same typefaces and the same PNG writer. It draws the page as draw_page.h
// does, then writes the picture with the lesson's PNG writer.
//
//   lesson_floor OUT.png
#include <cairo.h>

#include <cstdio>

#include "draw_page.h"
#include "render/png.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lesson_floor OUT.png\n");
        return 2;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1024, 768);
    cairo_t* cr = cairo_create(surface);
    int status = 1;
    {
        floor_page::Drawing page;
        if (page.draw(cr)) {
            cairo_surface_flush(surface);
            status = lesson::writePng(surface, argv[1]) ? 0 : 1;
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return status;
}
