/*
 * Composes, applies and inverts affine matrices, and finds the box around a box once mapped. The
 * arithmetic works on plain doubles and keeps no state between calls.
 */
#include "base/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lesson {

std::string Box::text() const {
    char out[96];
    std::snprintf(out, sizeof out, "[%.2f, %.2f]-[%.2f, %.2f]", x0, y0, x1, y1);
    return out;
}

Matrix Matrix::rotation(double radians) {
    double s = std::sin(radians), c = std::cos(radians);
    return {c, s, -s, c, 0, 0};
}

Matrix Matrix::then(const Matrix& b) const {
    const Matrix& a = *this;
    return {a.xx * b.xx + a.yx * b.xy,        a.xx * b.yx + a.yx * b.yy,        a.xy * b.xx + a.yy * b.xy,
            a.xy * b.yx + a.yy * b.yy,        a.x0 * b.xx + a.y0 * b.xy + b.x0, a.x0 * b.yx + a.y0 * b.yy + b.y0};
}

void Matrix::apply(double& x, double& y) const {
    // Both results are computed before either argument is overwritten, since the new y still needs
    // the old x.
    double nx = xx * x + xy * y, ny = yx * x + yy * y;
    x = nx + x0;
    y = ny + y0;
}

bool Matrix::invert(Matrix& out) const {
    out = *this;
    // Undoes x' = 2x + 6 as x = 0.5x' - 3: the offset is negated, then multiplied by the inverted
    // scale.
    if (xy == 0 && yx == 0) {  // a scale and a translation
        out.x0 = -x0;
        out.y0 = -y0;
        if (xx != 1) {
            if (xx == 0) return false;
            out.xx = 1 / xx;
            out.x0 *= out.xx;
        }
        if (yy != 1) {
            if (yy == 0) return false;
            out.yy = 1 / yy;
            out.y0 *= out.yy;
        }
        return true;
    }
    double det = xx * yy - yx * xy;
    // On false `out` has already been written, so callers must not use it.
    if (!std::isfinite(det) || det == 0) return false;
    double k = 1 / det;
    out = {yy * k, -yx * k, -xy * k, xx * k, (xy * y0 - yy * x0) * k, (yx * x0 - xx * y0) * k};
    return true;
}

Box boundsOf(const Matrix& m, const Box& b) {
    // Starts inside out, so the first corner sets all four sides.
    Box out{1e300, 1e300, -1e300, -1e300};
    for (auto [x, y] : {std::pair{b.x0, b.y0}, {b.x1, b.y0}, {b.x0, b.y1}, {b.x1, b.y1}}) {
        m.apply(x, y);
        out.x0 = std::min(out.x0, x);
        out.y0 = std::min(out.y0, y);
        out.x1 = std::max(out.x1, x);
        out.y1 = std::max(out.y1, y);
    }
    return out;
}

}  // namespace lesson
