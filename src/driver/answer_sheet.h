// The handout's answer sheet: each question's number, the number of its
// correct choice among the three, the summary page that teaches it and the
// answer in words, in a table of two halves on one page. Its title, headings
// and cells are the text blocks of the class `AnswerSheet_113`
// (content/handout/answer-sheet.json): the cells `cellNumber`, `cellChoice`,
// `cellPage` and `cellAnswer` stand for the first row, their `{number}`,
// `{choice}`, `{page}` and `{answer}` written for each question; the answers
// come from the exercises' answer key.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "base/assets.h"
#include "base/error.h"
#include "content/model.h"
#include "render/artwork.h"
#include "text/typefaces.h"

namespace lesson {

struct AnswerRow {
    int question = 0;
    int choice = 0;        // 1, 2 or 3, from the top
    std::u32string words;  // the answer in words, as the key gives it
    int teachingPage = 0;  // the summary page that teaches it (its review link's); 0: none given
};

struct AnswerSheet {
    const ClassDesc* cls = nullptr;
    std::vector<AnswerRow> rows;  // by question
};

// Reads the lesson's answer key of the exercises (exercises/answer-key.json, as
// the content build read it): an error when it is missing, malformed, or does not
// give every one of the `questions` questions exactly one correct row of 1, 3 or
// 5 (and, where it names one, a teaching page of 1 or more).
ErrorOr<AnswerSheet> answerSheet(const Lesson& lesson, int questions);

// Draws the sheet in stage coordinates (1024 x 768).
void drawAnswerSheet(cairo_t* cr, const AnswerSheet& sheet, const text::Typefaces& faces, ArtCache& art);

// The lesson's title, as the answer sheet's `sheetTitle` writes it: its one
// home, read for the window's title bar and the handout's metadata.
ErrorOr<std::string> lessonTitle(const Lesson& lesson);

}  // namespace lesson
