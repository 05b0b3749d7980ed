// Loading the lesson: every content file of the store read by the content
// reader, what each record refers to resolved (artwork, sounds, included
// timelines, typefaces, behaviours and their params), then the checks across
// records. Every error found is reported, each "content/FILE#/pointer: what".
#pragma once

#include <memory>

#include "base/error.h"
#include "content/model.h"

namespace lesson {

class AssetStore;
class BehaviourContracts;

// What a load checks besides the records themselves. The build checks everything
// (`All`); the running program loads content the build has checked, and skips
// what only costs time there: every text's glyph coverage (which would open every
// typeface at start) and the scan of every SVG for `<text>`.
enum class ContentChecks { All, Records };

// A number in the Arabic-Indic digits the school books print (U+0660..U+0669),
// as a page text writes its page and an answer sheet its questions.
std::u32string arabicIndic(int n);

// Writes `to` for every `from` in `s` (a field of a text written for one use).
void replaceAll(std::u32string& s, const std::u32string& from, const std::u32string& to);

ErrorOr<std::unique_ptr<Lesson>> loadLesson(const AssetStore& store, const BehaviourContracts& behaviours,
                                            ContentChecks checks = ContentChecks::All);

}  // namespace lesson
