// The immutable description of the lesson: clip and button classes, their
// timelines (what stands where on which frame) and the keyframes that animate
// them. Loaded once from the content files; runtime objects only point into it.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/label.h"
#include "text/block.h"

namespace lesson {

// One keyframe of an element's placement. Fields a key leaves out carry over
// from the previous key; the content loader fills them in.
struct Keyframe {
    int frame = 1;
    double x = 0, y = 0, sx = 1, sy = 1, rotation = 0, opacity = 1, ox = 0, oy = 0;
    bool easeOut = false;
};

// Where an element stands on one frame, in its holder's coordinates.
struct Placement {
    double x = 0, y = 0, sx = 1, sy = 1, rotation = 0, opacity = 1, ox = 0, oy = 0;
};

enum class ElementKind { Art, Child, Block, ArtText, Sound };

// A text that stands over a button of its holder as that button's label (a
// label that differs from frame to frame, so it cannot be one of the button's
// faces): it moves with the button's face as a face's own label does.
struct FaceShift {
    std::string button;  // the holder's child button
    double overX = 0, overY = 0, downX = 0, downY = 0;
    bool operator==(const FaceShift&) const = default;
};

struct Element {
    ElementKind kind = ElementKind::Art;
    std::string name;        // child instance name, block instance name, or an optional art name
    std::string asset;       // artwork or sound path
    std::string childClass;  // for children
    int first = 1, last = 1; // frame range within the holder (the root: absolute root frames)
    std::vector<Keyframe> keys;
    std::shared_ptr<const text::BlockDesc> block;  // blocks and artwork texts
    std::optional<Label> label;                     // texts (blocks, artwork texts) that name a part of their holder's artwork
    nlohmann::json args;                            // configuration for a child's behaviour
    std::map<std::string, std::pair<double, double>> offsets;  // moves named elements of a child
    std::optional<FaceShift> faceShift;             // page texts that label a button of their holder
    std::string source;      // "file#/json/pointer", for messages

    bool shownOn(int frame) const { return frame >= first && frame <= last; }
    Placement placementAt(int frame) const;
};

struct SceneDesc {
    std::string name;
    int first = 1;   // absolute root frame of the scene's frame 1
    int length = 1;
};

enum class ClassType { Clip, Button };
// The stage every placement of the content is given in, in its own units.
constexpr double kStageWidth = 1024;
constexpr double kStageHeight = 768;

enum class Face { Up = 0, Over = 1, Down = 2 };
const char* faceName(Face);

struct BehaviourParams;

struct ClassDesc {
    std::string name;
    std::string file;
    std::string source;  // "content/file#/json/pointer" of the record, for messages
    ClassType type = ClassType::Clip;
    std::string behaviour;
    nlohmann::json params;                        // as the record gives them
    std::shared_ptr<const BehaviourParams> read;  // as the behaviour read them at load (null: none)
    int frames = 1;
    std::vector<SceneDesc> scenes;
    std::vector<std::string> typefaces;
    std::vector<Element> timeline;                // clips, bottom first
    std::array<std::vector<Element>, 3> faces;    // buttons, by Face
    std::array<double, 4> hit{0, 0, 0, 0};        // buttons: x, y, w, h

    const SceneDesc* scene(const std::string& name) const;
    const SceneDesc* sceneOfFrame(int frame) const;
};

namespace text { class Typefaces; }
class BehaviourContracts;

struct Lesson {
    std::map<std::string, ClassDesc, std::less<>> classes;
    std::unique_ptr<text::Typefaces> typefaces;
    // The behaviours the classes were checked against (the runtime's registry,
    // from which the stage makes each clip's behaviour). They outlive the lesson.
    const BehaviourContracts* behaviours = nullptr;
    // The exercises' answer key (the file {"pages": [...]}) as the content gives
    // it, for the handout's answer sheet, which checks what it needs of it; null
    // when the content has none.
    nlohmann::json answerKey;

    const ClassDesc* find(std::string_view name) const {
        auto it = classes.find(name);
        return it == classes.end() ? nullptr : &it->second;
    }
    ~Lesson();
};


}  // namespace lesson
