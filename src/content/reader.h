// The content reader: one function per kind of record (class record, scene,
// element of each kind, keyframe, button faces, label, include entry). Each
// kind names the fields it allows and reads them with typed getters, so every
// unknown key, missing key and value of the wrong type is an error
// "content/FILE#/pointer: what is wrong". The reader checks the shape of one
// record; the loader checks what a record refers to (files, typefaces,
// behaviours) and the checks what records say about each other.
#pragma once

#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "base/error.h"
#include "base/json_reader.h"
#include "content/model.h"

namespace lesson {

namespace text { class Styles; }

// Where a record stands: its file below content/ and its JSON pointer there.
struct Place {
    explicit Place(std::string f, JsonPointer p = JsonPointer()) : file(std::move(f)), ptr(std::move(p)) {}
    std::string file;
    JsonPointer ptr;

    Place operator/(const std::string& key) const { return Place(file, ptr / key); }
    Place operator/(std::size_t index) const { return Place(file, ptr / index); }
    std::string origin() const { return "content/" + file + "#"; }
    std::string text() const { return origin() + ptr.to_string(); }
    Error error(std::string message) const { return Error{text(), std::move(message)}; }
};

// What a content JSON file holds, told by its one top-level key.
enum class FileKind {
    Classes,    // {"classes": [class record, ...]}
    Timeline,   // {"timeline": [element, ...]}: spliced into a timeline by "include"
    AnswerKey,  // {"pages": [...]}: read by the exercise pages' generator and by the handout's answer sheet
    ViewerTexts,  // {"viewers": [...]}: the picture viewers' titles and labels, read by their generators
};
ErrorOr<FileKind> readFileKind(const nlohmann::json& doc, const std::string& file);

// A class record before its elements are read: the description without its
// timeline or faces, and where those lists are in the record.
struct ClassRecord {
    ClassDesc desc;
    const nlohmann::json* timeline = nullptr;                 // clips
    std::array<const nlohmann::json*, 3> faces{};              // buttons, by Face
};
ErrorOr<ClassRecord> readClassRecord(const nlohmann::json& j, const Place& at);

// An entry of an element list that splices a timeline file in its place.
bool isInclude(const nlohmann::json& entry);
ErrorOr<std::string> readInclude(const nlohmann::json& entry, const Place& at);

// The element list a timeline file holds.
ErrorOr<const nlohmann::json*> readTimelineFile(const nlohmann::json& doc, const std::string& file);

enum class Holder { Timeline, Face };

// One element of `holder`'s timeline or of one of its faces; its frames are
// resolved against the holder's frames and scenes, its block read with `styles`.
ErrorOr<Element> readElement(const ClassDesc& holder, const nlohmann::json& j, const Place& at, Holder where,
                             const text::Styles& styles);

}  // namespace lesson
