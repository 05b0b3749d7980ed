// Dependencies point down only. The README's table of rooms is the one list of
// the arrows: each row names a room of src/, the rooms it uses (all of them rows
// above it) and the libraries whose headers it includes. Every include of every
// source under a room, written with its full path from src/, and every room's
// link list in CMakeLists.txt is held to that table; tests/ mirrors its rooms.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace lesson::testing {
namespace {

namespace fs = std::filesystem;

struct Room {
    std::set<std::string> uses;       // rooms below it that it may include and link
    std::set<std::string> libraries;  // as the table names them: "cairo", "SDL2"...
    int row = 0;
};

// Arrows that are still to be taken out, each named by the file that draws it
// ({file, header}) or by the room that links ({room, room}). A listed arrow
// that is no longer drawn fails too, so the lists only shrink.
const std::set<std::pair<std::string, std::string>> kIncludeExceptions = {};
const std::set<std::pair<std::string, std::string>> kLinkExceptions = {};

// Which library a system header belongs to; empty for the C and C++ libraries,
// POSIX and the JSON library every room may use.
std::string libraryOf(const std::string& header) {
    static const std::vector<std::pair<std::string, std::string>> kPrefixes = {
        {"SDL_mixer", "SDL2_mixer"}, {"SDL", "SDL2"},           {"cairo", "cairo"},
        {"librsvg/", "librsvg"},     {"hb", "HarfBuzz"},        {"ft2build", "FreeType"},
        {"freetype/", "FreeType"},   {"fribidi", "FriBidi"},    {"linebreak", "libunibreak"},
        {"unibreak", "libunibreak"}, {"graphemebreak", "libunibreak"}, {"wordbreak", "libunibreak"},
        {"zlib", "zlib"},            {"vorbis/", "vorbisfile"}, {"glib", "GLib"},
        {"gdk-pixbuf/", "GLib"},     {"png.h", "libpng"},       {"pango", "Pango"},
        {"fontconfig/", "fontconfig"},
    };
    for (const auto& [prefix, library] : kPrefixes)
        if (header.rfind(prefix, 0) == 0) return library;
    return "";
}

std::vector<std::string> splitList(const std::string& cell) {
    std::vector<std::string> out;
    std::stringstream in(cell);
    for (std::string item; std::getline(in, item, ',');) {
        item.erase(0, item.find_first_not_of(" \t"));
        item.erase(item.find_last_not_of(" \t") + 1);
        if (!item.empty() && item != "—") out.push_back(item);
    }
    return out;
}

// The rows "| `src/NAME/` | uses | libraries | what |" of the README.
std::map<std::string, Room> readRooms() {
    std::ifstream in(fs::path(LESSON_SOURCE_DIR) / "README.md");
    std::map<std::string, Room> rooms;
    int row = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| `src/", 0) != 0) continue;
        std::vector<std::string> cells;
        std::stringstream cellsIn(line.substr(1));
        for (std::string cell; std::getline(cellsIn, cell, '|');) cells.push_back(cell);
        if (cells.size() < 4) continue;
        std::string name = cells[0].substr(cells[0].find("src/") + 4);
        name = name.substr(0, name.find('/'));
        Room& room = rooms[name];
        room.row = ++row;
        for (const std::string& used : splitList(cells[1])) room.uses.insert(used);
        for (const std::string& library : splitList(cells[2])) room.libraries.insert(library);
    }
    return rooms;
}

class Layering : public ::testing::Test {
protected:
    const std::map<std::string, Room> rooms_ = readRooms();
    const fs::path src_ = fs::path(LESSON_SOURCE_DIR) / "src";
};

TEST_F(Layering, TheTableOfRoomsPointsDownOnly) {
    ASSERT_GE(rooms_.size(), 10u) << "the README's table of rooms was read";
    for (const auto& [name, room] : rooms_) {
        EXPECT_TRUE(fs::is_directory(src_ / name)) << "the table names src/" << name << "/, which is not there";
        for (const std::string& used : room.uses) {
            auto below = rooms_.find(used);
            EXPECT_TRUE(below != rooms_.end()) << name << " uses " << used << ", which is no room of the table";
            if (below != rooms_.end()) {
                EXPECT_LT(below->second.row, room.row) << name << " uses " << used << ", a room below it in the table";
            }
        }
    }
    for (const auto& entry : fs::directory_iterator(src_)) {
        if (!entry.is_directory() || entry.path().filename() == "tools") continue;
        EXPECT_TRUE(rooms_.count(entry.path().filename().string()))
            << "src/" << entry.path().filename().string() << "/ has no row in the README's table of rooms";
    }
}

TEST_F(Layering, EveryIncludeFollowsTheArrowsOfTheTable) {
    std::set<std::pair<std::string, std::string>> seenExceptions;
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src_)) {
        if (!entry.is_regular_file()) continue;
        const fs::path rel = fs::relative(entry.path(), src_);
        auto room = rooms_.find(rel.begin()->string());
        if (room == rooms_.end() || std::distance(rel.begin(), rel.end()) < 2) continue;  // entry points, tools
        const std::string file = "src/" + rel.generic_string();
        std::ifstream in(entry.path());
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (line.rfind("#include ", 0) != 0) continue;
            const std::string where = file + ":" + std::to_string(number);
            const char open = line[9];
            const size_t close = line.find(open == '<' ? '>' : '"', 10);
            if ((open != '"' && open != '<') || close == std::string::npos) continue;
            const std::string header = line.substr(10, close - 10);
            ++checked;
            if (open == '<') {
                const std::string library = libraryOf(header);
                if (library.empty() || room->second.libraries.count(library)) continue;
                if (kIncludeExceptions.count({file, "<" + header + ">"})) {
                    seenExceptions.insert({file, "<" + header + ">"});
                    continue;
                }
                ADD_FAILURE() << where << " includes <" << header << "> of " << library << ", which "
                              << room->first << "/ does not use";
                continue;
            }
            const size_t slash = header.find('/');
            if (slash == std::string::npos) {
                ADD_FAILURE() << where << " includes \"" << header << "\" without its room: write its path from src/";
                continue;
            }
            const std::string target = header.substr(0, slash);
            if (target == room->first || room->second.uses.count(target)) continue;
            if (kIncludeExceptions.count({file, header})) {
                seenExceptions.insert({file, header});
                continue;
            }
            ADD_FAILURE() << where << " includes " << header << ": " << room->first << "/ does not use " << target
                          << "/ (README, table of rooms)";
        }
    }
    EXPECT_GT(checked, 200) << "the sources were found";
    for (const auto& exception : kIncludeExceptions)
        EXPECT_TRUE(seenExceptions.count(exception))
            << exception.first << " no longer includes " << exception.second << ": strike it from the exceptions";
}

// lesson_room(NAME USES rooms... LIBS ...) in CMakeLists.txt, one call a line.
std::map<std::string, std::set<std::string>> readLinkLists() {
    std::ifstream in(fs::path(LESSON_SOURCE_DIR) / "CMakeLists.txt");
    std::map<std::string, std::set<std::string>> links;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("lesson_room(", 0) != 0) continue;
        std::stringstream words(line.substr(12, line.find(')') - 12));
        std::string name, word;
        words >> name;
        bool uses = false;
        links[name];
        while (words >> word) {
            if (word == "USES" || word == "LIBS") uses = word == "USES";
            else if (uses) links[name].insert(word);
        }
    }
    return links;
}

TEST_F(Layering, EveryRoomIsALibraryThatLinksOnlyTheRoomsItUses) {
    const auto links = readLinkLists();
    std::set<std::pair<std::string, std::string>> seenExceptions;
    for (const auto& [name, room] : rooms_) {
        auto link = links.find(name);
        if (link == links.end()) {
            ADD_FAILURE() << "src/" << name << "/ is no lesson_room() of CMakeLists.txt";
            continue;
        }
        for (const std::string& used : link->second) {
            if (room.uses.count(used)) continue;
            if (kLinkExceptions.count({name, used})) {
                seenExceptions.insert({name, used});
                continue;
            }
            ADD_FAILURE() << "lesson_" << name << " links lesson_" << used << ", which its row does not use";
        }
        for (const std::string& used : room.uses)
            EXPECT_TRUE(link->second.count(used)) << "lesson_" << name << " does not link lesson_" << used
                                                  << ", which its row uses";
    }
    for (const auto& [name, uses] : links)
        EXPECT_TRUE(rooms_.count(name)) << "lesson_room(" << name << ") has no row in the README's table of rooms";
    for (const auto& exception : kLinkExceptions)
        EXPECT_TRUE(seenExceptions.count(exception))
            << "lesson_" << exception.first << " no longer links lesson_" << exception.second
            << ": strike it from the exceptions";
}

TEST_F(Layering, TestsMirrorTheRooms) {
    // Besides the rooms: helpers, fuzzers, the soak, the traces, the package's check and
    // the checks of the content generators of scripts/.
    const std::set<std::string> kOwnFolders = {"support", "fuzz", "soak", "golden", "packaging", "scripts"};
    for (const auto& entry : fs::directory_iterator(fs::path(LESSON_SOURCE_DIR) / "tests")) {
        if (!entry.is_directory()) continue;
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(rooms_.count(name) || kOwnFolders.count(name)) << "tests/" << name << "/ mirrors no room of src/";
    }
}

}  // namespace
}  // namespace lesson::testing
