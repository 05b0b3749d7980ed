// The answer widget `Options`: an entry animation, a wait frame where the
// answer buttons are wired, and one feedback segment for the correct answer
// and for each of the two wrong answers, each holding its last frame.
#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/behaviour.h"

namespace lesson {

// What the widget tells the clip it stands on (the exercises' root): that a
// choice was clicked, right or wrong. Nothing else, and nothing is kept.
class AnswerListener {
public:
    virtual ~AnswerListener() = default;
    virtual void answered(bool right) = 0;
};

class AnswerWidget final : public Behaviour {
public:
    // Segments: correct 5-9, first wrong 10-14, second wrong 15-20.
    static constexpr int kCorrectFirst = 5, kCorrectLast = 9;
    static constexpr int kWrongAFirst = 10, kWrongALast = 14;
    static constexpr int kWrongBFirst = 15, kWrongBLast = 20;

    AnswerWidget(int waitFrame, nlohmann::json rows) : waitFrame_(waitFrame), rows_(std::move(rows)) {}
    void attach(Clip& clip) override;
    void describe(nlohmann::json& entry) const override;
    // The three answer buttons are the rows a learner chooses from.
    KeyboardRoles keyboardRoles() const override { return {"", "", {"MQ_True", "MQ_A", "MQ_B"}, "", {}, ""}; }

    static BehaviourKind kind();

private:
    int waitFrame_;
    nlohmann::json rows_;  // which choice row (1, 3, 5) each answer button covers on this page
};

class QuestionPage final : public Behaviour {
public:
    void attach(Clip& clip) override;
    static BehaviourKind kind();
};

}  // namespace lesson
