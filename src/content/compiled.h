// The compiled content: every record of the lesson, as the content build read
// and checked it, written as a flat binary image that the running program reads
// back into the model without parsing any text. The build embeds it beside the
// artwork, sounds and typefaces; the program loads the lesson from it alone.
//
// The image starts with a header: the magic bytes "LSNc", the format version
// (u32), the length of the payload after the header (u64) and a checksum of the
// payload (u64), all little-endian. A reader refuses an image of another
// version, a truncated or damaged one, with one line saying which; every count,
// length and index inside is checked against what is left and what was read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/assets.h"
#include "base/error.h"
#include "content/model.h"

namespace lesson {

class BehaviourContracts;

// Where the build puts the image among the embedded content.
inline constexpr const char* kCompiledPath = "lesson.compiled";
// Raised whenever the layout of the image changes.
inline constexpr std::uint32_t kCompiledVersion = 2;
inline constexpr std::size_t kCompiledHeaderSize = 24;

// The image of a loaded (and checked) lesson: its typefaces, classes and answer key.
std::vector<std::uint8_t> compileLesson(const Lesson& lesson);

// The checksum the header carries for this payload (the bytes after the header).
std::uint64_t compiledChecksum(Bytes payload);

// The lesson read back from `image`: its typefaces read in place from `store`
// (which must outlive the lesson), each class's params read by its behaviour,
// every index, name and value range the records hold checked, and what children
// name (a known class, never the class itself). The checks of the build (what
// each behaviour needs, text coverage and placement...) are not made again: the
// version and checksum tie the image to the build that made them. An error, one
// line, for an image that is not one, of another version, truncated, damaged or
// malformed.
ErrorOr<std::unique_ptr<Lesson>> loadCompiledLesson(Bytes image, const AssetStore& store,
                                                    const BehaviourContracts& behaviours);

// The lesson the program runs: loaded from the image at kCompiledPath in `store`.
ErrorOr<std::unique_ptr<Lesson>> loadCompiledLesson(const AssetStore& store, const BehaviourContracts& behaviours);

// Where two lessons differ, the first difference found ("class X: timeline 3:
// keys differ"); empty when every record, block, label, param and typeface is
// the same.
std::string lessonDifference(const Lesson& a, const Lesson& b);

}  // namespace lesson
