// The layout traces: for every screen the learner can reach (the main menu once its
// title is held, each exercise page, each summary page), the layout of every block
// it shows as text, line by line and glyph by glyph. The traces of the lesson are
// kept in tests/golden/layout/ and compared by the tests; `lesson-contentc --traces`
// writes them from a content folder, so they are made without building the lesson.
#pragma once

#include <string>
#include <vector>

#include "base/assets.h"
#include "base/error.h"
#include "content/model.h"

namespace lesson {

struct TracedScreen {
    std::string name;                 // also the trace file's name, without ".txt"
    std::vector<std::string> script;  // driver lines that lead to it from the start
    // Clips (by path) and the frame each must show once the script has run: a
    // trace whose script no longer leads there fails instead of tracing another frame.
    std::vector<std::pair<std::string, int>> expect = {};
};

// Every screen that is traced, in order: "main-menu", the subject title's last
// frame, "exercises-page-01"..., "summary-page-01"... (each further page of a
// picture viewer after its summary page), the ways between a question and its
// lesson, the contents and the glossary.
std::vector<TracedScreen> tracedScreens(const Lesson& lesson);

// The trace of one screen, run from the start of the lesson.
ErrorOr<std::string> layoutTrace(const Lesson& lesson, const AssetStore& assets, const TracedScreen& screen);

// The traces hold glyph ids of the typefaces they were laid out with, so beside
// them a record of those typefaces is kept (written by the same command): one
// line a face, "ID FILE PACKAGE BYTES CHECKSUM" (FNV-1a, 64 bits, in hex),
// after comment lines that say what wrote it. A font package that changes a
// face then shows as that face's line, not as every trace that uses it.
inline constexpr const char* kTypefaceRecordFile = "typefaces.sums";
ErrorOr<std::string> typefaceRecord(const AssetStore& assets);

// The ids of the faces whose line differs between two records (or that one of
// them lacks), in the order of `now` and then of `kept`.
std::vector<std::string> typefacesChanged(const std::string& kept, const std::string& now);

}  // namespace lesson
