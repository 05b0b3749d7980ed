// The build's checks of the lesson's wording, over every text a learner reads
// (text blocks, artwork texts, button faces, picture labels):
//
// - one term for one thing: no text uses a variant the glossary
//   (content/text/glossary.json) turns away in favour of its chosen term;
// - the summary teaches rather than repeats the exercises: no text of the
//   summary (its pages, their overlays and picture viewers) holds a run of
//   kEchoRun or more consecutive words of an exercise's question.
#pragma once

#include <string>
#include <vector>

#include "base/error.h"

namespace lesson {

struct Lesson;
class AssetStore;

// Consecutive words of a question that a summary text may not repeat.
inline constexpr int kEchoRun = 6;

// The words of a text as the checks compare them: diacritics and tatweel
// dropped, hamza-carrying alifs read as bare alif, final ي read as ى,
// punctuation and dot leaders dropped; Latin letters and digits are kept
// ("H2O" is one word).
std::vector<std::u32string> comparableWords(std::u32string_view text);

// Every fault found, each at "content/file#/pointer" of the text's element; a
// glossary that cannot be read is a fault of content/text/glossary.json.
ErrorOr<void> checkWording(const Lesson& lesson, const AssetStore& store);

}  // namespace lesson
