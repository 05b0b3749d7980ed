// A content error: where in the JSON record it is (a JSON pointer relative to
// the object that was being read) and what is wrong.
#pragma once

#include <string>

namespace lesson::text {

struct ContentError {
    std::string pointer;
    std::string message;
};

// One reference token of a JSON pointer, escaped as RFC 6901 asks ("~" as "~0", "/" as "~1").
inline std::string pointerToken(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

}  // namespace lesson::text
