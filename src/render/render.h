// Draws the stage with cairo: the 1024 x 768 stage scaled to the target with
// its aspect ratio kept (letterboxed), artwork and text rendered at the
// target's pixel size. A target that keeps its pixels between frames (the
// window) is repainted only where the picture changed.
#pragma once

#include <cairo.h>

#include <functional>
#include <map>
#include <vector>

#include "render/artwork.h"
#include "render/walk.h"
#include "runtime/stage.h"

namespace lesson {

// A rectangle of whole device pixels, [x0, x1) x [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long area() const { return empty() ? 0 : long(x1 - x0) * (y1 - y0); }
};

// One artwork or text a frame paints, listed before anything is drawn. Two
// items that are equal paint the same pixels, all of them inside `box`.
struct PaintItem {
    const Element* element;  // null for the focus ring, whose `device` maps a unit square onto it
    cairo_matrix_t device;  // the element's own coordinates to device pixels
    double alpha;           // the product of every opacity group it stands in
    bool resampled;         // artwork painted from a shared raster while it moves
    bool leader;            // the leader line of a label, not the label itself
    PixelRect box;
    bool operator<(const PaintItem& o) const;
};

class Renderer {
public:
    explicit Renderer(const AssetStore& assets) : art_(assets) {}

    // Draws the whole stage onto a target of `width` x `height` device pixels.
    void draw(cairo_t* cr, const Stage& stage, int width, int height);
    // Draws the same frame a band of rows at a time into `band` (an image
    // surface at least `width` wide; its height is the band's): `take(y0, rows)`
    // is handed each band as soon as its rows y0 .. y0 + rows - 1 are drawn, and
    // stops the frame by returning false. The pixels are those of `draw`, with
    // no surface of the whole frame.
    void drawInBands(cairo_surface_t* band, const Stage& stage, int width, int height,
                     const std::function<bool(int y0, int rows)>& take);
    // Draws the stage for print, in the current user space taken as the
    // stage's own (1024 x 768, no letterbox): what the learner sees, less the
    // controls that only act on the screen. Every button but the choices of a
    // question is left out (Exit, main menu, Next, Previous, a viewer's
    // arrows...); the answer rows stay, to be marked on paper. No focus ring.
    void drawForPrint(cairo_t* cr, const Stage& stage);
    // Draws onto a target that still holds what the previous call drew, only
    // where the picture changed since; returns the rectangles it painted
    // (nothing when nothing changed, the whole target on the first call or at
    // a new size). The pixels are those `draw` would give.
    std::vector<PixelRect> drawChanges(cairo_t* cr, const Stage& stage, int width, int height);
    // The target's pixels are gone (a new surface): the next drawChanges draws it whole.
    void forgetTarget() { shownWidth_ = shownHeight_ = 0; shown_.clear(); }

    // Makes ready, before the frames that need them, the rasters and text
    // layouts of what the clips that play will show on their next frames (and
    // of the clips and buttons about to appear), for as long as `more()` says
    // there is time. True when everything was ready.
    bool prepareAhead(const Stage& stage, int width, int height, const std::function<bool()>& more);

    // What a frame at this size paints, in drawing order.
    std::vector<PaintItem> paintList(const Stage& stage, int width, int height);

    ArtCache& art() { return art_; }

private:
    // The consumers of the stage's walk (render/walk.h).
    struct Drawing;    // draws what a frame shows
    struct Bounds;     // the bounds of a translucent group
    struct Listing;    // lists what a frame paints
    struct Preparing;  // makes ready what the coming frames need
    struct Motion {
        bool linearChanges = false;  // its scale or rotation is animated
        double largestScale = 1;     // the largest scale it reaches, as a factor of its own size
    };
    // Draws what the stage shows under `m`; for print, without the focus ring
    // and the buttons that only act on the screen.
    void drawStage(cairo_t* cr, const Stage& stage, const cairo_matrix_t& m, bool printing);
    // draw's picture, not yet ending the frame (a frame drawn in bands is one frame).
    void paintFrame(cairo_t* cr, const Stage& stage, int width, int height);
    // What a group can cover, in its own coordinates.
    Box groupBounds(const Stage& stage, const Visit& group);
    // What an art or text element can cover, in its own coordinates, with
    // `artMargin` around its artwork: text glyphs may reach beyond a block's
    // box (tall marks, swashes).
    Box ownBox(const Stage& stage, const Element& e, double artMargin);
    // The device pixels an element's own box covers under `m`, with room for antialiasing.
    PixelRect pixelBox(const Stage& stage, const Element& e, const cairo_matrix_t& m);
    // While drawing changes: whether what an art or text element paints under
    // `m` lies outside every rectangle being redrawn.
    bool culled(const Stage& stage, const Element& e, const cairo_matrix_t& m);
    // The scale of the shared raster an artwork is painted from on this frame
    // (0: its own exact raster, the case of every artwork that stands still).
    double rasterScale(const Element& e, const Clip* holder, const cairo_matrix_t& up);
    const Motion& motion(const Element& e);
    double uprightScale(const Element& e, const cairo_matrix_t& up);

    ArtCache art_;
    std::map<const Element*, Motion> motions_;
    std::vector<PaintItem> shown_;  // what the target holds, for drawChanges
    int shownWidth_ = 0, shownHeight_ = 0;
    const std::vector<PixelRect>* cull_ = nullptr;  // while drawing changes: the rectangles painted
};

// A label's leader line, in its holder's coordinates: a thin dark line with a
// small dot at the point it names.
void drawLeader(cairo_t* cr, const Leader& leader, double alpha = 1);

// The device pixels a box covers under `m`, with room for antialiasing.
PixelRect deviceBox(const Box& b, const cairo_matrix_t& m);

// The transform from stage coordinates to a target of the given pixel size.
cairo_matrix_t stageToTarget(int width, int height);

// Paints the letterbox bands around the stage black, then maps stage
// coordinates (`m`, from stageToTarget) and clips to the stage's rectangle.
// The bands cover the stage's partly covered last row and column whole first,
// so a frame comes out the same whatever the target held before.
void paintLetterboxAndClip(cairo_t* cr, const cairo_matrix_t& m, int width, int height);

}  // namespace lesson
