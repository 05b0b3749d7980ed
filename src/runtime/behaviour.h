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
#include "content/behaviour_contract.h"

namespace lesson {

class Clip;
class Button;

// What the keyboard needs to know of a clip (child names): the Previous and
// Next controls when the clip is a paged screen, and the rows a learner
// chooses from when it asks a question.
struct KeyboardRoles {
    std::string previous, next;
    std::vector<std::string> choices;
    std::string back;  // the control Escape acts on (a screen's «رجوع»)
    // Controls read in this order rather than row by row (the entries of a
    // screen set in columns, read down the right column first): they take the
    // places the rows would give them, in this order.
    std::vector<std::string> sequence;
    // The control the focus starts on when it comes to the screen with none of
    // its own, or Tab is pressed with nothing focused (the contents: the entry
    // of the page they were opened from); empty: the first in reading order.
    std::string start;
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
    // What goes with one of the clip's controls when the keyboard's focus is on
    // it, besides the words on its face (a picture viewer's arrows: the page it
    // shows of how many); empty for none.
    virtual std::string focusNote(const Button& /*control*/) const { return {}; }
};

// A behaviour as content knows it (its contract), and how to make one.
struct BehaviourKind : BehaviourContract {
    // Called only with params and args the contract's readers accepted.
    std::function<std::unique_ptr<Behaviour>(const BehaviourParams* params, const nlohmann::json& args)> make;
};

// The kind of a behaviour that takes neither params nor args and relies on `needs`.
template <typename T>
BehaviourKind plainKind(Needs needs = {}) {
    BehaviourKind k;
    k.make = [](const BehaviourParams*, const nlohmann::json&) -> std::unique_ptr<Behaviour> { return std::make_unique<T>(); };
    k.needs = [needs](const BehaviourParams*) { return needs; };
    return k;
}

class BehaviourRegistry : public BehaviourContracts {
public:
    void add(const std::string& name, BehaviourKind kind);
    const BehaviourKind* find(const std::string& name) const {
        auto it = kinds_.find(name);
        return it == kinds_.end() ? nullptr : &it->second;
    }
    const BehaviourContract* contract(const std::string& name) const override { return find(name); }

private:
    std::map<std::string, BehaviourKind> kinds_;
};

}  // namespace lesson
