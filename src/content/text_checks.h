// The build's checks of where texts stand, for text blocks and artwork texts
// alike: every line of a text inside its box, no two texts of a clip that show
// together overlapping, none under the place a child keeps for itself (a
// picture viewer's, BehaviourParams::place), and every text and every such
// place on the stage.
#pragma once

#include "base/error.h"

namespace lesson {

struct Lesson;

// Every fault found, each at "content/file#/pointer" of the text's element.
//
// Two texts overlap when the extents of their lines do (a line's extent: each
// line that shows something, from its left to its right end, from its
// typefaces' ascent above its baseline to their descent below), so a block of
// spaces covers nothing and descenders count; the same words drawn again a few
// pixels off are a text's own shadow. A viewer's place is kept clear of each
// text's box and line extents; on the stage must be every line's extent. A clip's texts include those of its one-frame child clips (the
// summary's overlays stand among its page texts); a viewer's own texts are the
// viewer checks' matter. Texts that move (keyframed) are left out of the
// overlap and stage checks, since they stand in no one place. Classes nested
// deeper below the root than any content does are reported, not walked.
ErrorOr<void> checkTextPlacement(const Lesson& lesson);

// Every word the lesson shows, in the face that draws it: no glyph's ink runs into
// another's beyond the stroke that joins them (text::InkChecker), each word and
// face reported once, at the first text that shows it.
ErrorOr<void> checkInkCollisions(const Lesson& lesson);

}  // namespace lesson
