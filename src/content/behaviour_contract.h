// What content knows of a behaviour, as data: the reading of its params and
// args, and what it relies on in its class (children by name and kind, scenes,
// frames). The loader reads and checks every record against it; the runtime's
// registry of behaviours provides it and, besides, makes the behaviours.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/error.h"
#include "base/geometry.h"

namespace lesson {

// A run of a class's frames: within a scene of the root when `scene` is set,
// else within the clip's own frames. `last` 0 means the last frame there.
struct FrameSpan {
    std::string scene;
    int first = 1;
    int last = 0;
};

enum class ChildKind { Button, Clip };

// A child the behaviour reaches by its instance name: it must stand, of that
// kind, on every frame of `on`.
struct NeededChild {
    std::string name;
    ChildKind kind = ChildKind::Button;
    FrameSpan on;
};

// Frames the behaviour binds actions to or plays: they must exist.
struct NeededFrames {
    FrameSpan span;
    std::string what;  // for messages: "the correct answer's segment"
};

// A run of the clip's own frames, and what it is for. (Made by a function: GCC 12
// sees the nested braces of one in an initializer list as maybe unset.)
inline NeededFrames ownFrames(int first, int last, std::string what) {
    NeededFrames f;
    f.span.first = first;
    f.span.last = last;
    f.what = std::move(what);
    return f;
}

// Everything a behaviour relies on in its class's content.
struct Needs {
    std::vector<std::string> scenes;
    std::vector<NeededFrames> frames;
    std::vector<NeededChild> children;
};

// A class's params as its behaviour reads them, once, at load: each behaviour
// derives its own type, and everything after the load reads that.
struct BehaviourParams {
    virtual ~BehaviourParams() = default;
    // The box, in its own coordinates, that the class keeps for itself where
    // it stands: its holder's texts keep out of it, and it stays on the stage
    // (a picture viewer's place). None by default.
    virtual std::optional<Box> place() const { return std::nullopt; }
};
using ReadParams = ErrorOr<std::shared_ptr<const BehaviourParams>>;

struct BehaviourContract {
    // Read the class's params and a placement's args: every field, its type and
    // range; errors point into the object read. Without them, none are taken
    // (and the params read are null).
    std::function<ReadParams(const nlohmann::json& params)> readParams;
    std::function<ErrorOr<void>(const nlohmann::json& args)> readArgs;
    // What the behaviour relies on, given the params it read.
    std::function<Needs(const BehaviourParams* params)> needs;
};

// The behaviours content may name.
class BehaviourContracts {
public:
    virtual ~BehaviourContracts() = default;
    // Null when no behaviour has that name.
    virtual const BehaviourContract* contract(const std::string& behaviour) const = 0;
};

// Accepts only an empty object: for a behaviour that takes no params or no args.
ErrorOr<void> readNothing(const nlohmann::json& j);
ReadParams readNoParams(const nlohmann::json& j);

}  // namespace lesson
