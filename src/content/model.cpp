/*
 * Answers what the rest of the program asks of the loaded description: which scene holds a frame,
 * and where an element stands on it, worked out from its keyframes.
 */
#include "content/model.h"

#include "text/typefaces.h"

namespace lesson {

const char* faceName(Face f) {
    switch (f) {
    case Face::Up: return "up";
    case Face::Over: return "over";
    case Face::Down: return "down";
    }
    return "up";
}

// Defined here, where text::Typefaces is a complete type, which the unique_ptr in Lesson needs to
// delete it.
Lesson::~Lesson() = default;

const SceneDesc* ClassDesc::scene(const std::string& n) const {
    for (const SceneDesc& s : scenes)
        if (s.name == n) return &s;
    return nullptr;
}

const SceneDesc* ClassDesc::sceneOfFrame(int frame) const {
    for (const SceneDesc& s : scenes)
        if (frame >= s.first && frame < s.first + s.length) return &s;
    return nullptr;
}

Placement Element::placementAt(int frame) const {
    Placement p;
    if (keys.empty()) return p;
    auto toPlacement = [](const Keyframe& k) {
        return Placement{k.x, k.y, k.sx, k.sy, k.rotation, k.opacity, k.ox, k.oy};
    };
    if (frame <= keys.front().frame) return toPlacement(keys.front());
    if (frame >= keys.back().frame) return toPlacement(keys.back());
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const Keyframe& a = keys[i];
        const Keyframe& b = keys[i + 1];
        // On a key's own frame both neighbouring stretches match and agree; the earlier one is
        // used.
        if (frame < a.frame || frame > b.frame) continue;
        double t = double(frame - a.frame) / double(b.frame - a.frame);
        // The earlier key's easeOut shapes the stretch up to the next: halfway, t goes from 0.5 to
        // 1 - 0.5 * 0.5 = 0.75.
        if (a.easeOut) t = 1 - (1 - t) * (1 - t);
        auto mix = [t](double u, double v) { return u + (v - u) * t; };
        return Placement{mix(a.x, b.x),   mix(a.y, b.y),   mix(a.sx, b.sx), mix(a.sy, b.sy),
                         mix(a.rotation, b.rotation), mix(a.opacity, b.opacity), mix(a.ox, b.ox),
                         mix(a.oy, b.oy)};
    }
    return toPlacement(keys.back());
}

}  // namespace lesson
