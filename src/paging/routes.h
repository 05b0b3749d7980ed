// Routes that lead from a place on one screen to a place on another: a question
// to the summary page that teaches it and back, the summary to its contents and
// glossary, and from them to a page. The lesson root keeps where each route
// came from (only while the screens it joins are shown: nothing is kept once
// the learner goes back to the menu); the screens ask for a route and, on
// arriving, for where to stand.
#pragma once

namespace lesson {

class Stage;

class Routes {
public:
    virtual ~Routes() = default;

    // From summary page `fromPage`: the contents.
    virtual void openContents(int fromPage) = 0;
    // From the contents: the glossary.
    virtual void openGlossary() = 0;
    // From the contents or the glossary: summary page `page`.
    virtual void openPage(int page) = 0;
    // From the contents: the summary page it was opened from; from the glossary: the contents.
    virtual void back() = 0;
    // From exercise page `question`: summary page `page`, with a way back to the question.
    virtual void review(int question, int page) = 0;
    // From the summary: the exercise page it was reviewed from.
    virtual void returnToQuestion() = 0;

    // On arriving: the summary page or the exercise page to stand on (0: page 1,
    // as every plain entry), taken once; the question the summary leads back to
    // (0: none); the summary page the contents were opened from.
    virtual int takeSummaryPage() = 0;
    virtual int takeExercisePage() = 0;
    virtual int reviewedQuestion() const = 0;
    virtual int contentsFrom() const = 0;
};

// The routes of the lesson on the stage, or null (a lesson root without them).
Routes* routesOf(const Stage& stage);

}  // namespace lesson
