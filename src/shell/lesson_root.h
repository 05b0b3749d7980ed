// `LessonRoot`: the root clip's frame actions (the first frame of every scene
// and the last frame of "main") and the main menu's handlers.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "exercises/answer_widget.h"
#include "exercises/exercises_screen.h"
#include "paging/routes.h"
#include "runtime/behaviour.h"

namespace lesson {

class LessonRoot final : public Behaviour, public Routes, public AnswerListener {
public:
    void attach(Clip& root) override;
    void describe(nlohmann::json& state) const override;
    // The exercises' Previous and Next while scene "q1" is shown.
    KeyboardRoles keyboardRoles() const override;
    static BehaviourKind kind();


    // Routes between the screens (routes.h).
    void openContents(int fromPage) override;
    void openGlossary() override;
    void openPage(int page) override;
    void back() override;
    void review(int question, int page) override;
    void returnToQuestion() override;
    int takeSummaryPage() override { return std::exchange(summaryPage_, 0); }
    int takeExercisePage() override { return std::exchange(exercisePage_, 0); }
    int reviewedQuestion() const override { return reviewedQuestion_; }
    int contentsFrom() const override { return contentsFrom_; }

    // An exercise page's widget: a choice was clicked.
    void answered(bool right) override;

private:
    void mainMenuFirstFrame();
    // Goes to `scene`; the routes' places are kept only between the summary,
    // its contents and glossary, and the question the summary was opened from.
    void go(const std::string& scene);

    Clip* root_ = nullptr;
    std::unique_ptr<ExercisesScreen> exercises_;
    int summaryPage_ = 0;       // the page the summary opens on next (0: page 1)
    int exercisePage_ = 0;      // the page the exercises open on next (0: page 1)
    int reviewedQuestion_ = 0;  // the question the summary leads back to (0: none)
    int contentsFrom_ = 0;      // the summary page the contents were opened from
};

// A clip that plays once and holds its last frame (the title animation).
class PlayOnce final : public Behaviour {
public:
    void attach(Clip& clip) override;
    static BehaviourKind kind();
};

}  // namespace lesson
