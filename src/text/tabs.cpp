#include "text/tabs.h"

#include <algorithm>
#include <cmath>

namespace lesson::text {

TabStop nextTabStop(const std::vector<TabStop>& stops, double x) {
    constexpr double kEpsilon = 1e-6;
    for (const TabStop& s : stops)
        if (s.position > x + kEpsilon) return s;
    return {Align::Start, (std::floor(x / kDefaultTabInterval + kEpsilon) + 1) * kDefaultTabInterval};
}

double tabWidth(const std::vector<TabStop>& stops, double x, double following) {
    TabStop stop = nextTabStop(stops, x);
    double end = stop.position;
    // An end stop puts the following text's right edge on the stop, a center stop its middle.
    if (stop.align == Align::End) end -= following;
    else if (stop.align == Align::Center) end -= following / 2;
    return std::max(0.0, end - x);
}

}  // namespace lesson::text
