// The printable handout: the lesson's pages as a vector PDF for the teacher,
// A4 landscape, one stage per page. The pages are drawn by the same renderer
// as the screen onto cairo's PDF surface: artwork stays vectors, the faces are
// embedded as subsets and every text is given with its characters, so the PDF
// can be searched and copied. The controls that only act on screen are left
// out; the imprint lines and the page progress stay.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "base/assets.h"
#include "base/error.h"
#include "content/model.h"

namespace lesson {

enum class HandoutPages { Summary, Exercises, All };

// "summary", "exercises" or "all".
std::optional<HandoutPages> parseHandoutPages(const std::string& text);

struct HandoutOptions {
    HandoutPages pages = HandoutPages::All;
    bool answers = false;  // a last page listing each question's correct choice
};

struct Handout {
    std::string pdf;  // the whole file
    int pages = 0;
};

// Walks the lesson as a learner pages through it and draws each page: every
// summary page with each picture viewer on its first page, a viewer's further
// pages right after its page, then the exercise pages before any answer is
// chosen, then (with `answers`) the answer sheet. An error when the options do
// not go together (answers without the exercises) or a page cannot be reached.
ErrorOr<Handout> makeHandout(const Lesson& lesson, const AssetStore& assets, const HandoutOptions& options);

// Makes the handout and writes it to `path` by the rules of writeFileReplacing:
// written beside the target and renamed over it once complete, so that a
// failure leaves nothing behind and whatever stood there as it was.
ErrorOr<Handout> exportHandout(const Lesson& lesson, const AssetStore& assets, const HandoutOptions& options,
                               const std::string& path);

// Names the document's language (a BCP 47 tag, "ar") in the catalog of a PDF
// as cairo writes it; false when the file has no catalog to find.
bool declareLanguage(std::string& pdf, const std::string& language);

// The PDF page: A4 landscape, in PostScript points.
constexpr double kHandoutPageWidth = 841.89, kHandoutPageHeight = 595.28;

}  // namespace lesson
