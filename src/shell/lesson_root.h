// `LessonRoot`: the root clip's frame actions (the first frame of every scene
// and the last frame of "main") and the main menu's handlers.
#pragma once

#include <memory>

#include "exercises/exercises_screen.h"
#include "runtime/behaviour.h"

namespace lesson {

class LessonRoot final : public Behaviour {
public:
    void attach(Clip& root) override;
    void describe(nlohmann::json& state) const override;
    // The exercises' Previous and Next while scene "q1" is shown.
    KeyboardRoles keyboardRoles() const override;
    static BehaviourKind kind();

    const ExercisesScreen* exercises() const { return exercises_.get(); }

private:
    void mainMenuFirstFrame();

    Clip* root_ = nullptr;
    std::unique_ptr<ExercisesScreen> exercises_;
};

// A clip that plays once and holds its last frame (the title animation).
class PlayOnce final : public Behaviour {
public:
    void attach(Clip& clip) override;
    static BehaviourKind kind();
};

}  // namespace lesson
