/*
 * Turns the exercises' answer key into checked rows and draws them with cairo as a table in two
 * halves, the first on the right. One content class supplies every block: most are drawn once as
 * they stand, while those whose names begin with "cell" are templates, filled in afresh for each
 * row. answerSheet must come first, because it proves that the four templates exist and that no
 * question lacks a row, and drawAnswerSheet relies on both without testing again. The title lookup
 * reads the same class but needs neither the key nor the rows.
 */
#include "driver/answer_sheet.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "content/loader.h"
#include "render/render.h"
#include "runtime/display.h"
#include "runtime/stage.h"
#include "text/draw.h"
#include "text/layout.h"
#include "text/utf.h"

namespace lesson {

namespace {

constexpr const char* kSheetClass = "AnswerSheet_113";
// Used only to name the file in error messages; the key itself is read from lesson.answerKey.
constexpr const char* kAnswerKey = "exercises/answer-key.json";
// The second half of the table stands this far left of the first.
constexpr double kHalfShift = kStageWidth / 2;
constexpr double kRowGap = 6;

// Gives the first element of that name that carries a block, passing over namesakes without one,
// or null. The pointer leads into the class's own timeline, so it is good only as long as the
// class is.
const Element* elementNamed(const ClassDesc& c, const std::string& name) {
    for (const Element& e : c.timeline)
        if (e.name == name && e.block) return &e;
    return nullptr;
}

Error keyError(const std::string& what) { return Error{std::string("content/") + kAnswerKey, what}; }

}  // namespace

// The runs are joined with nothing between them, across paragraphs too, so any space the title
// needs must stand in the runs themselves.
ErrorOr<std::string> lessonTitle(const Lesson& lesson) {
    const ClassDesc* c = lesson.find(kSheetClass);
    const Element* title = c ? elementNamed(*c, "sheetTitle") : nullptr;
    if (!title) return Error{"", std::string("the lesson has no class ") + kSheetClass + " with a block sheetTitle"};
    std::u32string text;
    for (const text::Paragraph& p : title->block->paragraphs)
        for (const text::Run& r : p.runs) text += r.text;
    return text::encodeUtf8(text);
}

// Rows are placed by page number, so the key may list its pages in any order. The first fault
// found ends the reading. The sheet keeps a pointer into the lesson, which must therefore outlive
// it.
ErrorOr<AnswerSheet> answerSheet(const Lesson& lesson, int questions) {
    AnswerSheet sheet;
    sheet.cls = lesson.find(kSheetClass);
    if (!sheet.cls) return Error{"", std::string("the lesson has no class ") + kSheetClass};
    // Checked here because drawing dereferences all four cells without a null test.
    for (const char* cell : {"cellNumber", "cellChoice", "cellPage", "cellAnswer"})
        if (!elementNamed(*sheet.cls, cell)) return Error{"", std::string(kSheetClass) + " has no block " + cell};
    const nlohmann::json& key = lesson.answerKey;
    if (key.is_null()) return keyError("missing");
    if (!key.is_object() || !key.contains("pages") || !key["pages"].is_array()) return keyError("no \"pages\" list");
    sheet.rows.resize(questions);
    std::vector<bool> seen(questions, false);
    for (const nlohmann::json& p : key["pages"]) {
        // Presence and type are tested before any value is read, since the conversions below would
        // throw on a wrong type. A number written as 2.0 is refused too, as it does not count as
        // an integer in JSON for Modern C++.
        if (!p.is_object() || !p.contains("page") || !p["page"].is_number_integer() || !p.contains("correct") ||
            !p["correct"].is_number_integer() || !p.contains("answer") || !p["answer"].is_string())
            return keyError("a page without a whole \"page\", \"correct\" and a string \"answer\"");
        int page = p["page"], correct = p["correct"];
        // The range tests stand before the lookup in seen, so page 0 or a page past the last never
        // becomes an index.
        if (page < 1 || page > questions || seen[page - 1])
            return keyError("page " + std::to_string(page) + " is not one of 1 to " + std::to_string(questions) +
                            " given once");
        if (correct != 1 && correct != 3 && correct != 5)
            return keyError("page " + std::to_string(page) + ": the correct row is 1, 3 or 5");
        std::optional<std::u32string> words = text::decodeUtf8(p["answer"].get<std::string>());
        if (!words) return keyError("page " + std::to_string(page) + ": the answer is not UTF-8");
        // Stays 0 when the key names no review page; drawing then leaves the page cell's
        // placeholder empty.
        int teaching = 0;
        if (p.contains("review")) {
            const nlohmann::json& review = p["review"];
            if (!review.is_object() || !review.contains("page") || !review["page"].is_number_integer() ||
                review["page"].get<int>() < 1)
                return keyError("page " + std::to_string(page) + ": \"review\" names no page of 1 or more");
            teaching = review["page"];
        }
        seen[page - 1] = true;
        // The correct rows 1, 3 and 5 become the choices 1, 2 and 3: for row 5, (5 + 1) / 2 = 3.
        sheet.rows[page - 1] = AnswerRow{page, (correct + 1) / 2, *words, teaching};
    }
    // Duplicates were refused above, so only gaps remain to be found: with three questions and
    // pages 1 and 3 given, this reports page 2.
    for (int q = 0; q < questions; ++q)
        if (!seen[q]) return keyError("no answer for page " + std::to_string(q + 1));
    return sheet;
}

// Expects a sheet made by answerSheet. The outer save and restore keep the clip and the colour set
// here from reaching the caller's later drawing.
void drawAnswerSheet(cairo_t* cr, const AnswerSheet& sheet, const text::Typefaces& faces, ArtCache& art) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, kStageWidth, kStageHeight);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Lays out and draws a block at its element's place moved by (dx, dy); its height.
    auto draw = [&](const Element& e, const text::BlockDesc& block, double dx, double dy) {
        text::Layout layout = text::layoutBlock(block, faces);
        cairo_save(cr);
        // The shift comes before the placement matrix, so dx and dy count in the sheet's units,
        // whatever scale or turn the element's placement has.
        cairo_translate(cr, dx, dy);
        cairo_matrix_t m = toCairo(placementMatrix(e.placementAt(1)));
        cairo_transform(cr, &m);
        text::drawLayout(cr, layout, faces);
        cairo_restore(cr);
        return layout.height;
    };
    // Rounded up, so an odd row goes to the first half: 7 rows give 4 on the right and 3 on the
    // left.
    const int perHalf = (static_cast<int>(sheet.rows.size()) + 1) / 2;
    // The fixed parts are drawn in timeline order, so later elements cover earlier ones. Cells are
    // left out here because their text still holds placeholders. With a single row the second half
    // is empty and gets no headings.
    for (const Element& e : sheet.cls->timeline) {
        if (e.kind == ElementKind::Art) {
            cairo_save(cr);
            cairo_matrix_t m = toCairo(placementMatrix(e.placementAt(1)));
            cairo_transform(cr, &m);
            art.draw(cr, e.asset);
            cairo_restore(cr);
        } else if (e.block && e.name.rfind("cell", 0) != 0) {
            draw(e, *e.block, 0, 0);
            // A column heading heads both halves.
            if (e.name.rfind("head", 0) == 0 && sheet.rows.size() > 1) draw(e, *e.block, -kHalfShift, 0);
        }
    }
    const Element* cells[] = {elementNamed(*sheet.cls, "cellNumber"), elementNamed(*sheet.cls, "cellChoice"),
                              elementNamed(*sheet.cls, "cellPage"), elementNamed(*sheet.cls, "cellAnswer")};
    double y = 0;
    for (int i = 0; i < static_cast<int>(sheet.rows.size()); ++i) {
        // The second half starts again at the height of the first row.
        if (i == perHalf) y = 0;
        const AnswerRow& row = sheet.rows[i];
        const double dx = i < perHalf ? 0 : -kHalfShift;
        double height = 0;
        for (const Element* cell : cells) {
            // A fresh copy for each row, so that the template keeps its placeholders for the next
            // one.
            text::BlockDesc block = *cell->block;
            for (text::Paragraph& p : block.paragraphs)
                for (text::Run& r : p.runs) {
                    // Each run is treated by itself, so a placeholder must stand whole within one
                    // run to be replaced.
                    replaceAll(r.text, U"{number}", arabicIndic(row.question));
                    replaceAll(r.text, U"{choice}", arabicIndic(row.choice));
                    replaceAll(r.text, U"{answer}", row.words);
                    replaceAll(r.text, U"{page}", row.teachingPage ? arabicIndic(row.teachingPage) : U"");
                }
            height = std::max(height, draw(*cell, block, dx, y));
        }
        // The tallest cell sets the step, so a long answer pushes the following rows down: heights
        // of 20, 20, 20 and 44 put the next row 44 + 6 = 50 lower.
        y += height + kRowGap;
    }
    cairo_restore(cr);
}

}  // namespace lesson
