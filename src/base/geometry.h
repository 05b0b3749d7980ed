// Plane geometry shared by the rooms: an axis-aligned box and an affine
// matrix. The matrix has cairo's layout and arithmetic (x' = xx x + xy y + x0,
// y' = yx x + yy y + y0; products in the same order and rounding), so the
// runtime computes placements without cairo and drawing hands them over as they are.
#pragma once

#include <algorithm>
#include <string>

namespace lesson {

// Boxes touching along an edge do not overlap, and a box on the edge of another
// is inside it: the checks of where things stand allow a hair's breadth of rounding.
constexpr double kEdgeSlack = 0.01;

// An axis-aligned box: x0 <= x1, y0 <= y1 once filled.
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
    Box moved(double dx, double dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
    Box joined(const Box& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool overlaps(const Box& o) const {
        return x0 < o.x1 - kEdgeSlack && o.x0 < x1 - kEdgeSlack && y0 < o.y1 - kEdgeSlack && o.y0 < y1 - kEdgeSlack;
    }
    bool inside(const Box& o) const {
        return x0 >= o.x0 - kEdgeSlack && y0 >= o.y0 - kEdgeSlack && x1 <= o.x1 + kEdgeSlack && y1 <= o.y1 + kEdgeSlack;
    }
    bool contains(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    // "[x0, y0]-[x1, y1]" to two decimals, for messages.
    std::string text() const;
};

struct Matrix {
    double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;

    static Matrix translation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix rotation(double radians);

    // This matrix first, then `after`.
    Matrix then(const Matrix& after) const;
    // `before` first, then this matrix (cairo_matrix_translate and its kin).
    Matrix translated(double tx, double ty) const { return translation(tx, ty).then(*this); }
    Matrix scaled(double sx, double sy) const { return scaling(sx, sy).then(*this); }
    Matrix rotated(double radians) const { return rotation(radians).then(*this); }

    void apply(double& x, double& y) const;
    // False when the matrix maps the plane to a line or a point (scaled to nothing).
    bool invert(Matrix& out) const;
};

// The smallest box holding the four corners of `box` mapped by `m`.
Box boundsOf(const Matrix& m, const Box& box);

}  // namespace lesson
