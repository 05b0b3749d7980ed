// The drawing both floors share: the lesson's first exercise page as the page
// paints it, in the same order (floor_page.h, written at build time from the
// lesson by page_list.cpp): every artwork parsed by librsvg from the embedded
// bytes and drawn by cairo under its device matrix, every text run drawn with
// its embedded face through FreeType and cairo at its placed glyphs. No
// runtime, no content record; the text is laid out already, so nothing is shaped.
#pragma once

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

namespace floor_page {

class Drawing {
public:
    Drawing() {
        FT_Init_FreeType(&ft_);
        options_ = cairo_font_options_create();
        cairo_font_options_set_antialias(options_, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_metrics(options_, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options_, CAIRO_HINT_STYLE_NONE);
    }
    ~Drawing() {
        cairo_font_options_destroy(options_);
        for (auto& [name, handle] : art_) g_object_unref(handle);
        // The FreeType faces stay open: cairo's font cache may still hold them until exit.
        for (auto& [name, face] : faces_) cairo_font_face_destroy(face.cairo);
    }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    // Paints the page's white ground and every item onto `cr` (its matrix is
    // the stage's: 1024 x 768 units). False, with a line on stderr, when an
    // asset is missing or cannot be read.
    bool draw(cairo_t* cr) {
        if (!ft_) return false;
        const lesson::AssetStore& assets = lesson::embeddedAssets();
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (const FloorItem& item : kFloorItems) {
            lesson::Bytes bytes = assets.find(item.asset);
            if (bytes.empty()) {
                std::fprintf(stderr, "lesson_floor: no \"%s\" in the embedded store\n", item.asset);
                return false;
            }
            cairo_save(cr);
            cairo_matrix_t m{item.xx, item.yx, item.xy, item.yy, item.x0, item.y0};
            cairo_set_matrix(cr, &m);
            bool ok = item.glyphCount == 0 ? drawArt(cr, item, bytes) : drawRun(cr, item, bytes);
            cairo_restore(cr);
            if (!ok) return false;
        }
        return true;
    }

private:
    struct Face {
        FT_Face ft = nullptr;
        cairo_font_face_t* cairo = nullptr;
    };

    bool drawArt(cairo_t* cr, const FloorItem& item, lesson::Bytes bytes) {
        RsvgHandle*& handle = art_[item.asset];
        if (!handle) handle = rsvg_handle_new_from_data(bytes.data(), bytes.size(), nullptr);
        if (!handle) return false;
        RsvgRectangle viewport{0, 0, item.width, item.height};
        if (item.alpha < 1) cairo_push_group(cr);
        rsvg_handle_render_document(handle, cr, &viewport, nullptr);
        if (item.alpha < 1) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, item.alpha);
        }
        return true;
    }

    bool drawRun(cairo_t* cr, const FloorItem& item, lesson::Bytes bytes) {
        Face& face = faces_[item.asset];
        if (!face.ft) {
            if (FT_New_Memory_Face(ft_, bytes.data(), FT_Long(bytes.size()), 0, &face.ft) != 0) return false;
            face.cairo = cairo_ft_font_face_create_for_ft_face(face.ft, 0);
        }
        glyphs_.clear();
        for (int i = item.firstGlyph; i < item.firstGlyph + item.glyphCount; ++i)
            glyphs_.push_back({kFloorGlyphs[i].index, kFloorGlyphs[i].x, kFloorGlyphs[i].y});
        cairo_set_font_options(cr, options_);
        cairo_set_font_face(cr, face.cairo);
        cairo_set_font_size(cr, item.size);
        cairo_set_source_rgb(cr, ((item.color >> 16) & 0xFF) / 255.0, ((item.color >> 8) & 0xFF) / 255.0,
                             (item.color & 0xFF) / 255.0);
        cairo_show_glyphs(cr, glyphs_.data(), int(glyphs_.size()));
        return true;
    }

    FT_Library ft_ = nullptr;
    cairo_font_options_t* options_ = nullptr;
    std::map<std::string, Face> faces_;
    std::map<std::string, RsvgHandle*> art_;
    std::vector<cairo_glyph_t> glyphs_;
};

}  // namespace floor_page
