// Behaviours give a clip class its frame actions and handlers. Content names a
// behaviour per class ("AnswerWidget", "QuestionPage", ...); the registry maps
// the name to the C++ class that implements it and to a check of its params.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

struct BehaviourKind {
    std::function<std::unique_ptr<Behaviour>(const nlohmann::json& params, const nlohmann::json& args)> make;
    // Returns an error message for bad params, or "" when they are fine.
    std::function<std::string(const nlohmann::json& params)> checkParams;
    // Returns an error message for bad placement args, or "" when they are fine.
    std::function<std::string(const nlohmann::json& args)> checkArgs;
};

// The kind of a behaviour that takes neither params nor args.
template <typename T>
BehaviourKind plainKind() {
    BehaviourKind k;
    k.make = [](const nlohmann::json&, const nlohmann::json&) -> std::unique_ptr<Behaviour> { return std::make_unique<T>(); };
    return k;
}

class BehaviourRegistry {
public:
    void add(const std::string& name, BehaviourKind kind) { kinds_[name] = std::move(kind); }
    const BehaviourKind* find(const std::string& name) const {
        auto it = kinds_.find(name);
        return it == kinds_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, BehaviourKind> kinds_;
};

// Every behaviour of the lesson (defined with the lesson root, which knows the
// subsystems).
const BehaviourRegistry& lessonBehaviours();

}  // namespace lesson
