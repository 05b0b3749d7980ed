// Behaviours give a clip class its frame actions and handlers. Content names a
// behaviour per class ("AnswerWidget", "QuestionPage", ...); the registry maps
// the name to the C++ class that implements it, to the reading of its params
// and args, and to what it relies on in its class (children by name and kind,
// scenes, frames), which the content build verifies for every record.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/error.h"

namespace lesson {

class Clip;

// What the keyboard needs to know of a clip (child names): the Previous and
// Next controls when the clip is a paged screen, and the rows a learner
// chooses from when it asks a question.
struct KeyboardRoles {
    std::string previous, next;
    std::vector<std::string> choices;
};

class Behaviour {
public:
    virtual ~Behaviour() = default;
    // Called once when the clip is created, before it enters its frame 1:
    // binds frame actions (clip.setFrameAction) and keeps what it needs.
    virtual void attach(Clip& clip) = 0;
    // Adds behaviour-specific fields to the clip's entry in the driver's state.
    virtual void describe(nlohmann::json& /*entry*/) const {}
    // The clip's controls as the keyboard reaches them (none by default).
    virtual KeyboardRoles keyboardRoles() const { return {}; }
};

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

// Everything a behaviour relies on in its class's content.
struct Needs {
    std::vector<std::string> scenes;
    std::vector<NeededFrames> frames;
    std::vector<NeededChild> children;
};

struct BehaviourKind {
    // Called only with params and args the two readers below accepted.
    std::function<std::unique_ptr<Behaviour>(const nlohmann::json& params, const nlohmann::json& args)> make;
    // Read the class's params and a placement's args: every field, its type and
    // range; errors point into the object read. Without them, none are taken.
    std::function<ErrorOr<void>(const nlohmann::json& params)> readParams;
    std::function<ErrorOr<void>(const nlohmann::json& args)> readArgs;
    // What the behaviour relies on, given its accepted params.
    std::function<Needs(const nlohmann::json& params)> needs;
};

// Accepts only an empty object: for a behaviour that takes no params or no args.
ErrorOr<void> readNothing(const nlohmann::json& j);

// The kind of a behaviour that takes neither params nor args and relies on `needs`.
template <typename T>
BehaviourKind plainKind(Needs needs = {}) {
    BehaviourKind k;
    k.make = [](const nlohmann::json&, const nlohmann::json&) -> std::unique_ptr<Behaviour> { return std::make_unique<T>(); };
    k.needs = [needs](const nlohmann::json&) { return needs; };
    return k;
}

class BehaviourRegistry {
public:
    void add(const std::string& name, BehaviourKind kind);
    const BehaviourKind* find(const std::string& name) const {
        auto it = kinds_.find(name);
        return it == kinds_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, BehaviourKind> kinds_;
};

}  // namespace lesson
