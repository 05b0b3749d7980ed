// Draws the stage with cairo: the 1024 x 768 stage scaled to the target with
// its aspect ratio kept (letterboxed), artwork and text rendered at the
// target's pixel size.
#pragma once

#include <cairo.h>

#include "platform/artwork.h"
#include "platform/runtime/stage.h"

namespace lesson {

// An axis-aligned rectangle, x0 <= x1 and y0 <= y1.
struct Box {
    double x0, y0, x1, y1;
};

class Renderer {
public:
    explicit Renderer(const AssetStore& assets) : art_(assets) {}

    // Draws the whole stage onto a target of `width` x `height` device pixels.
    void draw(cairo_t* cr, const Stage& stage, int width, int height);

    ArtCache& art() { return art_; }

private:
    void drawClip(cairo_t* cr, const Stage& stage, const Clip& clip);
    void drawButton(cairo_t* cr, const Stage& stage, const Button& button);
    // What an element can cover, in its own coordinates.
    Box bounds(const Stage& stage, const Element& e, const DisplayObject* obj);
    void drawElement(cairo_t* cr, const Stage& stage, const Element& e, const Placement& p, const Clip* holder);

    ArtCache art_;
};

// A label's leader line, in its holder's coordinates: a thin dark line with a
// small dot at the point it names.
void drawLeader(cairo_t* cr, const Leader& leader, double alpha = 1);

// The transform from stage coordinates to a target of the given pixel size.
cairo_matrix_t stageToTarget(int width, int height);

}  // namespace lesson
