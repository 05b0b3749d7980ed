// One walk of the stage's display tree for everything the renderer does with
// it: drawing a frame, listing what a frame paints (for the changed areas), the
// bounds of a translucent group, and making rasters and layouts ready ahead of
// the frames that need them. Each meets the elements in drawing order, with the
// same matrices (cairo's products, in cairo's order, so a matrix is bit for bit
// the one the drawing is made under) and the same rules of what paints.
#pragma once

#include <cairo.h>

#include "runtime/stage.h"

namespace lesson {

// The runtime's matrices have cairo's layout.
inline cairo_matrix_t toCairo(const Matrix& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

enum class PaintKind {
    Art,        // an SVG artwork
    Text,       // a text block or an artwork text
    Leader,     // the leader line of a labelled text, right after the text, drawn in its holder's coordinates
    Group,      // a child clip or button: its own elements follow, between enter and leave
    FocusRing,  // the focus ring, after everything else; `device` maps a unit square onto its outer edge
};

// One thing the walk meets.
struct Visit {
    PaintKind kind = PaintKind::Art;
    const Element* element = nullptr;       // null for the focus ring
    Placement placement;                    // where it stands in its holder
    const Clip* holder = nullptr;           // the live clip that shows it (null on a button's face, and
                                            // ahead, in a clip that is not made yet)
    const DisplayObject* object = nullptr;  // a group's instance (ahead: null for one not made yet)
    cairo_matrix_t local{};                 // its own coordinates to its holder's
    cairo_matrix_t up{};                    // its holder's coordinates to the target
    cairo_matrix_t device{};                // its own coordinates to the target: `local`, then `up`
    double own = 1;    // its opacity in its holder: its placement's, times its instance's
    double alpha = 1;  // `own` times that of every group it stands in
    // Ahead: the frames of its holder it is looked at over, and how many the holder has.
    int first = 0, last = 0, frames = 0;
    Box ring;  // the focus ring's outer edge, in the stage's coordinates
};

class StageVisitor {
public:
    virtual ~StageVisitor() = default;
    // Art, a text, a leader or the focus ring. False stops the whole walk.
    virtual bool paint(const Visit& v) = 0;
    // A group: true to walk its elements, after which `leave` is called.
    virtual bool enter(const Visit&) { return true; }
    virtual void leave(const Visit&) {}
};

// What the stage shows now, on a target whose coordinates are the stage's
// under `m`. Only what paints is met: no sound, no child its holder does not
// show, nothing fully transparent. The focus ring last, with `withFocus` and a
// control focused. False when the visitor stopped the walk.
bool walkShown(const Stage& stage, const cairo_matrix_t& m, bool withFocus, StageVisitor& visitor);

// The elements of a group that `walkShown` met, as that walk would meet them,
// under `up` (the group's own coordinates to the target) and in a group of
// opacity `alpha`.
bool walkGroup(const Stage& stage, const Visit& group, const cairo_matrix_t& up, double alpha,
               StageVisitor& visitor);

// What the coming frames may show, for making it ready: every element of the
// frames each clip will show while it plays (two seconds of it at most; a
// held clip only the frame it holds), whatever its opacity, and the children
// about to appear, walked from their classes: a clip's first frames, a
// button's up and over faces (of a button already shown, the faces it does
// not show). A leaf element is met once, with the frames it is looked at over.
bool walkAhead(const Stage& stage, const cairo_matrix_t& m, StageVisitor& visitor);

}  // namespace lesson
