// The floor of the lesson's start: the bare minimum a program needs to do with
// the same libraries to show one Arabic line. SDL initialised for video, one
// face opened from bytes embedded in the binary, one line shaped by HarfBuzz
// and drawn by cairo into a 1024 x 768 surface, written as a PNG. The start-up
// benchmark sets the lesson's start to its first exercise page against it.
//
//   lesson_floor OUT.png
#include <SDL.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <cstdio>
#include <vector>

// The face, embedded as the lesson embeds its typefaces.
asm(".section .rodata\n"
    ".balign 16\n"
    "floor_face:\n"
    ".incbin \"" LESSON_FLOOR_FACE "\"\n"
    "floor_face_end:\n"
    ".previous\n");
extern "C" const unsigned char floor_face[], floor_face_end[];

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lesson_floor OUT.png\n");
        return 2;
    }
    // Headless: SDL's off-screen driver, without probing for a display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "lesson_floor: %s\n", SDL_GetError());
        return 1;
    }
    FT_Library ft = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&ft) != 0 ||
        FT_New_Memory_Face(ft, floor_face, FT_Long(floor_face_end - floor_face), 0, &face) != 0) {
        std::fprintf(stderr, "lesson_floor: cannot open the face\n");
        return 1;
    }
    const double size = 40;
    hb_font_t* font = hb_ft_font_create_referenced(face);
    hb_ot_font_set_funcs(font);
    hb_font_set_scale(font, face->units_per_EM, face->units_per_EM);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, "التغذية والهضم فى الكائنات الحية", -1, 0, -1);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1024, 768);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_font_face_t* cface = cairo_ft_font_face_create_for_ft_face(face, 0);
    cairo_set_font_face(cr, cface);
    cairo_set_font_size(cr, size);
    cairo_set_source_rgb(cr, 0, 0, 0);
    const double unit = size / face->units_per_EM;
    double x = 200, y = 384;
    std::vector<cairo_glyph_t> glyphs(count);
    for (unsigned i = 0; i < count; ++i) {
        glyphs[i] = {info[i].codepoint, x + pos[i].x_offset * unit, y - pos[i].y_offset * unit};
        x += pos[i].x_advance * unit;
    }
    cairo_show_glyphs(cr, glyphs.data(), int(count));
    int status = cairo_surface_write_to_png(surface, argv[1]) == CAIRO_STATUS_SUCCESS ? 0 : 1;

    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    cairo_font_face_destroy(cface);
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    SDL_Quit();
    return status;
}
