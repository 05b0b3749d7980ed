// Artwork in motion, and making ready ahead of the frames that need them the
// rasters, poses and text layouts the coming frames will draw.
#include <algorithm>
#include <cmath>

#include "render/render.h"
#include "text/layout.h"

namespace lesson {

namespace {

// A moving artwork's poses made ready ahead: the next frame's.
constexpr int kPosesAhead = 1;

// Whether the element keeps its scale and rotation from frame `f` of a clip of
// `frames` frames to the next frame it plays.
bool holdsPose(const Element& e, int frames, int f) {
    int next = f >= frames ? 1 : f + 1;
    if (!e.shownOn(next)) return true;
    Placement now = e.placementAt(f), then = e.placementAt(next);
    return now.sx == then.sx && now.sy == then.sy && now.rotation == then.rotation;
}

}  // namespace

const Renderer::Motion& Renderer::motion(const Element& e) {
    auto [it, fresh] = motions_.try_emplace(&e);
    if (fresh) {
        Placement p0 = e.placementAt(e.first);
        for (int f = e.first; f <= e.last; ++f) {
            Placement p = e.placementAt(f);
            it->second.largestScale = std::max({it->second.largestScale, std::fabs(p.sx), std::fabs(p.sy)});
            if (p.sx != p0.sx || p.sy != p0.sy || p.rotation != p0.rotation) it->second.linearChanges = true;
        }
        if (!it->second.linearChanges) it->second.largestScale = 1;
    }
    return it->second;
}

double Renderer::uprightScale(const Element& e, const cairo_matrix_t& up) {
    return std::sqrt(std::fabs(up.xx * up.yy - up.xy * up.yx)) * motion(e).largestScale;
}

double Renderer::rasterScale(const Element& e, const Clip* holder, const cairo_matrix_t& up) {
    // An artwork whose scale or rotation is animated would need a raster of its
    // own on every frame it moves through. While it moves it is painted, scaled
    // and turned, from one upright raster at the largest scale it reaches; a
    // pose it holds (the same on the next frame, or its clip held) gets its
    // exact raster, so a still screen looks as crisp as ever.
    if (!holder || !motion(e).linearChanges || !holder->playing()) return 0;
    if (holdsPose(e, holder->frameCount(), holder->frame())) return 0;
    return uprightScale(e, up);
}

// Makes ready each art and text element the walk ahead meets, over the frames
// it is met with, for as long as `more()` says there is time.
struct Renderer::Preparing final : StageVisitor {
    Preparing(Renderer& r, const Stage& stage, const std::function<bool()>& more) : r(r), stage(stage), more(more) {}

    bool paint(const Visit& v) override {
        if (v.kind != PaintKind::Art && v.kind != PaintKind::Text) return true;
        // What a held clip shows now may never have been drawn (transparent, or
        // outside the stage until it moves in): a raster already made costs a lookup.
        if (!more()) return false;
        if (v.kind == PaintKind::Text) {
            stage.layouts().get(*v.element->block);
            return true;
        }
        return art(*v.element, v.holder, v.up, v.first, v.last, v.frames);
    }

    // The rasters of an artwork over frames `first`..`last` of its holder (`live`
    // when it exists), each pose once.
    bool art(const Element& e, const Clip* live, const cairo_matrix_t& m, int first, int last, int frames) {
        Placement before;
        bool movedBefore = false;
        for (int f = first; f <= last; ++f) {
            Placement p = e.placementAt(f);
            bool moving = r.motion(e).linearChanges && !holdsPose(e, frames, f);
            // A clip that plays once holds its last frame: that pose is held, and needs its own raster.
            bool same = f > first && moving == movedBefore && !(moving && f == frames) &&
                        (moving || (p.sx == before.sx && p.sy == before.sy && p.rotation == before.rotation));
            before = p;
            movedBefore = moving;
            // A moving artwork's next poses: the frames that paint them then only copy.
            bool pose = moving && live && f > live->frame() && f <= live->frame() + kPosesAhead;
            if (same && !pose) continue;
            if (f > first && !more()) return false;
            cairo_matrix_t local = toCairo(placementMatrix(p)), device;
            cairo_matrix_multiply(&device, &local, &m);
            if (pose) r.art_.preparePose(e.asset, device, r.uprightScale(e, m));
            if (same) continue;
            r.art_.prepare(e.asset, device, moving ? r.uprightScale(e, m) : 0);
            if (moving && f == frames) r.art_.prepare(e.asset, device, 0);
        }
        return true;
    }

    Renderer& r;
    const Stage& stage;
    const std::function<bool()>& more;
};

bool Renderer::prepareAhead(const Stage& stage, int width, int height, const std::function<bool()>& more) {
    // What the target shows is kept; other ordinary rasters (pages left
    // behind) may make room for the coming frames'. Only known once drawn.
    if (!shown_.empty() && width == shownWidth_ && height == shownHeight_) {
        art_.beginShown();
        for (const PaintItem& item : shown_)
            if (item.element && item.element->kind == ElementKind::Art) art_.keepShown(item.element->asset, item.device);
    }
    Preparing preparing(*this, stage, more);
    return walkAhead(stage, stageToTarget(width, height), preparing);
}

}  // namespace lesson
