// Every line of text a screen shows, as the box it paints on the stage: what a
// test holds controls, rings and other texts clear of.
#pragma once

#include <cairo.h>

#include <optional>
#include <string>
#include <vector>

#include "render/walk.h"
#include "runtime/focus.h"
#include "support/lesson_session.h"
#include "text/draw.h"
#include "text/layout.h"

namespace lesson::testing {

struct TextBox {
    std::string path;  // the holder's path and the text's name: "Q/__id82_", "closingLine"
    StageBox box;
};

inline bool overlaps(const StageBox& a, const StageBox& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

inline bool inside(const StageBox& a, const StageBox& b) {
    return a.x0 >= b.x0 && a.x1 <= b.x1 && a.y0 >= b.y0 && a.y1 <= b.y1;
}

inline StageBox grow(const StageBox& b, double d) { return {b.x0 - d, b.y0 - d, b.x1 + d, b.y1 + d}; }

// The box that one line of a laid-out text paints on the stage, as cairo's
// recording surface bounds what was drawn on it.
inline std::optional<StageBox> paintedBoxOf(const text::Layout& layout, const text::Line& line,
                                            const cairo_matrix_t& toStage) {
    text::Layout one = layout;
    one.lines = {line};
    cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
    cairo_t* cr = cairo_create(rec);
    cairo_set_matrix(cr, &toStage);
    text::drawLayout(cr, one, *realLesson().typefaces);
    cairo_destroy(cr);
    double x, y, w, h;
    cairo_recording_surface_ink_extents(rec, &x, &y, &w, &h);
    cairo_surface_destroy(rec);
    if (w <= 0 || h <= 0) return std::nullopt;
    return StageBox{x, y, x + w, y + h};
}

// Every line of text shown under `holder`, as the box it paints on the stage.
inline void collectTexts(Session& s, const DisplayObject& holder, std::vector<TextBox>& out) {
    auto add = [&](const Element& e, const Placement& p) {
        if (!e.block) return;
        cairo_matrix_t all = toCairo(placementMatrix(p).then(holder.stageMatrix()));
        auto layout = s.stage().layouts().get(*e.block);
        for (const text::Line& line : layout->lines)
            if (std::optional<StageBox> painted = paintedBoxOf(*layout, line, all))
                out.push_back({holder.path() + (holder.path().empty() ? "" : "/") + e.name, *painted});
    };
    if (const Clip* c = holder.asClip()) {
        for (const Element& e : c->cls().timeline)
            if (e.shownOn(c->frame()) && e.kind != ElementKind::Child) add(e, c->placementOf(e));
        for (const auto& child : c->children()) collectTexts(s, *child, out);
    } else if (const Button* b = holder.asButton()) {
        for (const Element& e : b->cls().faces[int(b->face())]) add(e, e.placementAt(1));
    }
}

inline std::vector<TextBox> shownTexts(Session& s) {
    std::vector<TextBox> out;
    collectTexts(s, s.stage().root(), out);
    return out;
}

}  // namespace lesson::testing
