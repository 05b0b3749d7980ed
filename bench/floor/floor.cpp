// The floor of the lesson's start: the least a program can do to put the
// lesson's first exercise page into a PNG with the same libraries, the same
// typefaces and the same PNG writer. It draws what the page paints, in the
// same order (floor_page.h, written at build time from the lesson by
// page_list.cpp): every artwork parsed by librsvg from the embedded bytes and
// drawn by cairo under its device matrix, every text run drawn with its
// embedded face through FreeType and cairo at its placed glyphs, then the
// picture written by the lesson's PNG writer. It has no runtime and reads no
// content record; its text is laid out already, so it shapes nothing.
//
//   lesson_floor OUT.png
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <librsvg/rsvg.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/assets.h"
#include "floor_page.h"
#include "render/png.h"

namespace {

struct Face {
    FT_Face ft = nullptr;
    cairo_font_face_t* cairo = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lesson_floor OUT.png\n");
        return 2;
    }
    const lesson::AssetStore& assets = lesson::embeddedAssets();
    FT_Library ft = nullptr;
    if (FT_Init_FreeType(&ft) != 0) return 1;
    std::map<std::string, Face> faces;
    std::map<std::string, RsvgHandle*> art;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1024, 768);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    std::vector<cairo_glyph_t> glyphs;
    for (const FloorItem& item : kFloorItems) {
        lesson::Bytes bytes = assets.find(item.asset);
        if (bytes.empty()) {
            std::fprintf(stderr, "lesson_floor: no \"%s\" in the embedded store\n", item.asset);
            return 1;
        }
        cairo_save(cr);
        cairo_matrix_t m{item.xx, item.yx, item.xy, item.yy, item.x0, item.y0};
        cairo_set_matrix(cr, &m);
        if (item.glyphCount == 0) {
            RsvgHandle*& handle = art[item.asset];
            if (!handle) handle = rsvg_handle_new_from_data(bytes.data(), bytes.size(), nullptr);
            if (!handle) return 1;
            RsvgRectangle viewport{0, 0, item.width, item.height};
            if (item.alpha < 1) cairo_push_group(cr);
            rsvg_handle_render_document(handle, cr, &viewport, nullptr);
            if (item.alpha < 1) {
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, item.alpha);
            }
        } else {
            Face& face = faces[item.asset];
            if (!face.ft) {
                if (FT_New_Memory_Face(ft, bytes.data(), FT_Long(bytes.size()), 0, &face.ft) != 0) return 1;
                face.cairo = cairo_ft_font_face_create_for_ft_face(face.ft, 0);
            }
            glyphs.clear();
            for (int i = item.firstGlyph; i < item.firstGlyph + item.glyphCount; ++i)
                glyphs.push_back({kFloorGlyphs[i].index, kFloorGlyphs[i].x, kFloorGlyphs[i].y});
            cairo_set_font_options(cr, options);
            cairo_set_font_face(cr, face.cairo);
            cairo_set_font_size(cr, item.size);
            cairo_set_source_rgb(cr, ((item.color >> 16) & 0xFF) / 255.0, ((item.color >> 8) & 0xFF) / 255.0,
                                 (item.color & 0xFF) / 255.0);
            cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
        }
        cairo_restore(cr);
    }
    cairo_surface_flush(surface);
    int status = lesson::writePng(surface, argv[1]) ? 0 : 1;

    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    cairo_font_options_destroy(options);
    for (auto& [name, handle] : art) g_object_unref(handle);
    // The FreeType faces stay open: cairo's font cache may still hold them until exit.
    for (auto& [name, face] : faces) cairo_font_face_destroy(face.cairo);
    return status;
}
