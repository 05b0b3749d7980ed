#include "platform/render.h"

#include <algorithm>

#include "text/draw.h"
#include "text/layout.h"

namespace lesson {

cairo_matrix_t stageToTarget(int width, int height) {
    double scale = std::min(width / kStageWidth, height / kStageHeight);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, std::round((width - kStageWidth * scale) / 2),
                                std::round((height - kStageHeight * scale) / 2));
    cairo_matrix_scale(&m, scale, scale);
    return m;
}

void Renderer::draw(cairo_t* cr, const Stage& stage, int width, int height) {
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);  // the letterbox bands
    cairo_paint(cr);
    cairo_matrix_t m = stageToTarget(width, height);
    cairo_transform(cr, &m);
    cairo_rectangle(cr, 0, 0, kStageWidth, kStageHeight);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    drawClip(cr, stage, stage.root());
    cairo_restore(cr);
}

void Renderer::drawElement(cairo_t* cr, const Stage& stage, const Element& e, const Placement& p,
                           const Clip* holder) {
    double alpha = p.opacity;
    std::shared_ptr<DisplayObject> obj;
    if (e.kind == ElementKind::Child) {
        obj = holder ? holder->childFor(e) : nullptr;
        if (!obj) return;
        alpha *= obj->opacity();
    }
    if (alpha <= 0 || e.kind == ElementKind::Sound) return;
    cairo_save(cr);
    cairo_matrix_t m = placementMatrix(p);
    cairo_transform(cr, &m);
    bool group = alpha < 1;
    if (group) cairo_push_group(cr);
    switch (e.kind) {
    case ElementKind::Art: art_.draw(cr, e.asset); break;
    case ElementKind::Block:
    case ElementKind::ArtText: {
        auto layout = stage.layouts().get(*e.block);
        text::drawLayout(cr, *layout, *stage.lesson().typefaces);
        break;
    }
    case ElementKind::Child:
        if (const Clip* c = obj->asClip()) drawClip(cr, stage, *c);
        else drawButton(cr, stage, *obj->asButton());
        break;
    case ElementKind::Sound: break;
    }
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

void Renderer::drawClip(cairo_t* cr, const Stage& stage, const Clip& clip) {
    for (const Element& e : clip.cls().timeline) {
        if (!e.shownOn(clip.frame())) continue;
        Placement p = e.placementAt(clip.frame());
        if (!e.name.empty()) {
            auto it = clip.offsets().find(e.name);
            if (it != clip.offsets().end()) {
                p.x += it->second.first;
                p.y += it->second.second;
            }
        }
        drawElement(cr, stage, e, p, &clip);
    }
}

void Renderer::drawButton(cairo_t* cr, const Stage& stage, const Button& button) {
    for (const Element& e : button.cls().faces[int(button.face())])
        drawElement(cr, stage, e, e.placementAt(1), nullptr);
}

bool Renderer::screenshot(const Stage& stage, int width, int height, const std::string& file) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(s);
    draw(cr, stage, width, height);
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace lesson
