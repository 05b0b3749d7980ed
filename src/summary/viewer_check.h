// The build's checks of the picture viewers: every text, picture and arrow of a
// viewer (its text blocks and artwork texts alike) lies inside its place (params
// "size"); no two texts shown together overlap, none covers an arrow; each label names an element of the viewer's
// artwork, its point lies inside that element's box, and its leader line crosses
// no other text and no arrow. Where the place itself stands (on the stage, clear
// of the page's texts) is checked with every other text's place (content/text_checks.h).
// A label of any other clip (a summary page's label on its own picture) is held to
// the same label checks against what that clip shows on the label's frames.
#pragma once

#include "base/error.h"

namespace lesson {

struct Lesson;
class AssetStore;

// Every fault found, each at "content/file#/pointer".
ErrorOr<void> checkViewers(const Lesson& lesson, const AssetStore& store);

}  // namespace lesson
