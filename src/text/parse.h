// Reads a text block's JSON form (content/README.md, "Text blocks") into the
// immutable BlockDesc model, with errors that name the JSON pointer of the field.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "text/block.h"
#include "text/content_error.h"
#include "text/styles.h"

namespace lesson::text {

// Null on the first error; `err.pointer` is relative to `j` (e.g. "/paragraphs/0/runs/1/color").
std::optional<BlockDesc> parseBlock(const nlohmann::json& j, const Styles& styles, ContentError& err);

}  // namespace lesson::text
