// The `lesson` program's command line and headless driver, as a whole process.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/named_cases.h"

namespace lesson {
namespace {

// Runs the `lesson` binary as a child process through the shell and judges it by its exit status,
// its two output streams and the files it leaves behind. A script goes in on stdin or from a file,
// runLesson collects the outcome in a Result, and lines() splits the streams so that a test can
// count messages or printed states. The table suites hold one case per row and compare it with
// that outcome. The screenshot tests first set up what stands at the target path, run the program,
// and then look at the directory again. Scratch directories carry the process id in their names,
// so test processes running side by side keep apart.
struct Result {
    // Stays -1 unless the shell exited normally, so a run ended by a signal can match none of the
    // statuses expected here.
    int status = -1;
    std::string out, err;
};

// Runs the program with a shell command line after the binary, feeding `input`.
Result runLesson(const std::string& args, const std::string& input = "", const std::string& env = "") {
    namespace fs = std::filesystem;
    // One name serves every call in this process: calls follow one another, and each removes the
    // directory before it returns.
    fs::path dir = fs::temp_directory_path() / ("lesson-driver-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the input is on disk before the
    // program starts.
    std::ofstream(dir / "in") << input;
    // `env` stands before the binary as plain shell text: it may be variable settings, an `env -u
    // NAME` command, or statements ending in ";" such as "umask 022;". The redirections belong to
    // the last command, the program itself. `args` is shell text too, so the shell splits it into
    // words.
    std::string cmd = env + " " + LESSON_BINARY + " " + args + " <" + (dir / "in").string() + " >" +
                      (dir / "out").string() + " 2>" + (dir / "err").string();
    Result r;
    int raw = std::system(cmd.c_str());
    // system() returns a wait status, not the exit code: an exit with 2 must be unpacked by
    // WEXITSTATUS before it compares equal to 2.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // Both streams must be read before the directory that holds them is removed.
    r.out = slurp(dir / "out");
    r.err = slurp(dir / "err");
    fs::remove_all(dir);
    return r;
}

// Splits at newlines; a final newline adds no empty entry. "a\n" gives one line, "" gives none,
// and "a\n\n" gives two, so a stray blank line is counted.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// One command line and its expected answer. `out` and `err` are parts to be found in the stream,
// not the whole of it; "" is found in any text, so an empty field checks nothing.
struct OptionCase {
    const char* name;
    const char* args;
    int status;
    const char* out;
    const char* err;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }
};

class DriverOptions : public ::testing::TestWithParam<OptionCase> {};

// No input is given, so stdin is an empty file: a case that names "-" as its script reads no lines
// from it.
TEST_P(DriverOptions, AnswerWithTheirStatusAndMessage) {
    const OptionCase& c = GetParam();
    Result r = runLesson(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << c.args << ": " << r.out;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
}

// The refused command lines give status 2, while --help and --version give 0. In SizeOfZero the
// text "0x10" is a width of 0 and a height of 10, not a hexadecimal number.
INSTANTIATE_TEST_SUITE_P(
    Driver, DriverOptions,
    ::testing::Values(OptionCase{"Help", "--help", 0, "usage: lesson", ""},
                      OptionCase{"Version", "--version", 0, "lesson 0.1.0", ""},
                      OptionCase{"UnknownOption", "--frobnicate", 2, "", "unknown option \"--frobnicate\""},
                      OptionCase{"HeadlessWithoutScript", "--headless", 2, "", "--headless needs --script"},
                      OptionCase{"SizeOfZero", "--headless --size 0x10 --script -", 2, "", "--size takes WxH"},
                      OptionCase{"UnreadableScript", "--headless --script /no/such/script", 2, "",
                                 "cannot read script \"/no/such/script\""}),
    lesson::testing::byName);

// `script` is fed on stdin with its newlines; `err` is a part of the message, including the line
// number, which counts from 1.
struct BadLineCase {
    const char* name;
    const char* script;
    const char* err;
    friend void PrintTo(const BadLineCase& c, std::ostream* os) { *os << c.name; }
};

class DriverBadLine : public ::testing::TestWithParam<BadLineCase> {};

// The size check on stderr matters as much as the text: a second message, from a later line or
// from a library, fails the case.
TEST_P(DriverBadLine, StopsWithTheLineNumberAndStatus2) {
    const BadLineCase& c = GetParam();
    Result r = runLesson("--headless --script -", c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_EQ(lines(r.err).size(), 1u) << c.script << ": " << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.script << ": " << r.err;
}

// Where a good line stands first, the expected number is 2, which shows that lines are counted
// rather than always reported as 1. The resize cases try both ends of the range: 0 lies below 1,
// and 9000 lies above 8192.
INSTANTIATE_TEST_SUITE_P(
    Driver, DriverBadLine,
    ::testing::Values(
        BadLineCase{"UnknownCommand", "tick 1\nfly away\n", "line 2: unknown command \"fly\""},
        BadLineCase{"NegativeTicks", "tick -3\n", "line 1: tick needs a whole number"},
        BadLineCase{"TicksNotANumber", "tick lots\n", "line 1: tick needs a whole number"},
        BadLineCase{"NoSuchControl", "state\nclick NoSuchButton\n", "line 2: no control at \"NoSuchButton\""},
        BadLineCase{"ClickOnAClip", "click subject\n", "line 1: \"subject\" is a clip, not a control"},
        BadLineCase{"DownWithOneCoordinate", "down 10\n", "line 1: usage: down X Y"},
        BadLineCase{"CoordinatesNotNumbers", "move x y\n", "line 1: coordinates must be numbers"},
        BadLineCase{"ResizeWithOneNumber", "resize 800\n", "line 1: usage: resize W H"},
        BadLineCase{"ResizeToNothing", "resize 0 600\n", "line 1: resize needs a width and a height from 1 to 8192"},
        BadLineCase{"ResizeBeyondTheLargestFrame", "resize 800 9000\n", "line 1: resize needs a width and a height from 1 to 8192"},
        BadLineCase{"ScreenshotIntoNoFolder", "screenshot /no/such/dir/a.png\n",
                    "line 1: cannot write \"/no/such/dir/a.png\""},
        BadLineCase{"LayoutOfNoBlock", "layout __id99_\n", "line 1: no text block \"__id99_\" shown on \"LessonRoot\""},
        BadLineCase{"LayoutOfABlockNotShown", "click sce2\nlayout contentsImprint2\n",
                    "line 2: no text block \"contentsImprint2\""}),
    lesson::testing::byName);

// Nothing of the bad line is carried out: the state before it was printed, none after.
TEST(Driver, ABadLineCarriesOutNothingAfterIt) {
    // Two `state` lines surround the bad one, so one line of output means the first was printed
    // and the second never reached.
    Result r = runLesson("--headless --script -", "state\nclick NoSuchButton\nstate\n");
    EXPECT_EQ(lines(r.out).size(), 1u);
}

TEST(Driver, ExitPrintsOneLastStateAndSkipsTheRest) {
    // The lines after the press would each show if they were run: `state` would print a second
    // line, `tick 5` would move the count from 3 to 8, and `fly away` would end with status 2.
    Result r = runLesson("--headless --script -", "tick 3\npress ExitB\nstate\ntick 5\nfly away\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> out = lines(r.out);
    // An ASSERT, since the next line reads out[0], which must exist.
    ASSERT_EQ(out.size(), 1u) << r.out;
    nlohmann::json st = nlohmann::json::parse(out[0]);
    EXPECT_TRUE(st["quit"]);
    EXPECT_EQ(st["tick"], 3);
}

TEST(Driver, ScriptFromAFileAndScreenshotsAtTheGivenSize) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("lesson-shot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The stream is a temporary, so the script is complete on disk before the program opens it.
    std::ofstream(dir / "script") << "tick 41\nscreenshot " << (dir / "a.png").string() << "\nstate\n";
    Result r = runLesson("--headless --size 640x400 --script " + (dir / "script").string());
    EXPECT_EQ(r.status, 0) << r.err;
    std::ifstream png(dir / "a.png", std::ios::binary);
    // A PNG opens with 8 signature bytes, then a 4-byte length and the 4-byte name of its first
    // chunk; the width follows at byte 16 and the height at byte 20, so 24 bytes reach both.
    unsigned char head[24] = {};
    png.read(reinterpret_cast<char*>(head), 24);
    // A read of fewer than 24 bytes sets the stream's fail state, so this catches a file cut short
    // as well as one that is not there.
    ASSERT_TRUE(png) << "no PNG written";
    // PNG stores its numbers with the highest byte first. A width of 640 is the bytes 0, 0, 2,
    // 128, and 2 * 256 + 128 = 640.
    auto be32 = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
    EXPECT_EQ(be32(16), 640);
    EXPECT_EQ(be32(20), 400);
    // 41 ticks end on frame 42 because the first frame is number 1. The whole output is parsed as
    // one JSON value, so a second printed state would fail here too.
    EXPECT_EQ(nlohmann::json::parse(r.out)["frame"], 42);
    fs::remove_all(dir);
}

// A display that is not set, or named but not there, gives one clear line and
// status 1: no library's complaint, no stale error text.
struct NoDisplayCase {
    // `env` is added to an `env` command that has already cleared the display variables, and
    // `says` is the part of the message that tells the cases apart.
    const char* name;
    std::string env;
    std::string says;
};

void PrintTo(const NoDisplayCase& c, std::ostream* os) { *os << c.name; }

// The stale socket is made once for the suite and is used by one case only; the other cases ignore
// it.
class NoDisplay : public ::testing::TestWithParam<NoDisplayCase> {
protected:
    // A Wayland socket that no compositor listens on any more.
    static void SetUpTestSuite() {
        std::filesystem::create_directories(runtimeDir());
        // Any file already at this path must go first, because bind() refuses a path that exists.
        std::string socket = runtimeDir() + "/wayland-stale";
        ::unlink(socket.c_str());
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket.c_str());
        // bind() creates the socket file, and closing the descriptor does not remove it. What
        // remains is a path that exists while a connection to it is refused, which differs from a
        // path that is absent.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(runtimeDir()); }

public:
    // Public because the case table below uses it from outside the class. The process id does not
    // change during a run, so the setup, the table and the teardown all get the same path.
    static std::string runtimeDir() { return "/tmp/lesson-no-display-" + std::to_string(::getpid()); }
};

// The `-u` options drop whatever the tester's own session has set, so that the cases behave alike
// on a desktop and on a build machine. The case's NAME=VALUE pairs follow them and are set afresh
// by the same `env` command.
TEST_P(NoDisplay, SaysSoOnOneLineAndExits1) {
    Result r = runLesson("", "", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR " +
                                     GetParam().env);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    std::vector<std::string> err = lines(r.err);
    ASSERT_EQ(err.size(), 1u) << r.err;
    // rfind with a start of 0 can match only at the beginning, so this tests the prefix of the
    // line.
    EXPECT_EQ(err[0].rfind("lesson: cannot open a window: no display available (", 0), 0u) << r.err;
    EXPECT_NE(err[0].find(GetParam().says), std::string::npos) << r.err;
}

// Two cases fail in different ways on Wayland: with XDG_RUNTIME_DIR cleared, "wayland-0" has no
// directory to be looked up in, while the stale case gives a directory whose socket file exists
// but has no listener.
INSTANTIATE_TEST_SUITE_P(
    Environments, NoDisplay,
    ::testing::Values(
        NoDisplayCase{"NothingSet", "", "DISPLAY and WAYLAND_DISPLAY are not set"},
        NoDisplayCase{"NoXServer", "DISPLAY=:197", "the X server at DISPLAY \":197\" does not answer"},
        NoDisplayCase{"NoWaylandRuntimeDir", "WAYLAND_DISPLAY=wayland-0", "WAYLAND_DISPLAY \"wayland-0\" does not answer"},
        NoDisplayCase{"StaleWaylandSocket", "XDG_RUNTIME_DIR=" + NoDisplay::runtimeDir() + " WAYLAND_DISPLAY=wayland-stale",
                      "WAYLAND_DISPLAY \"wayland-stale\" does not answer"},
        NoDisplayCase{"NeitherAnswers", "DISPLAY=:197 WAYLAND_DISPLAY=wayland-0",
                      "neither the X server at DISPLAY \":197\" nor the Wayland compositor"}),
    lesson::testing::byName);

// A screenshot that cannot be written leaves no partial file beside its path
// and whatever stood at the path before.
struct FailedShotCase {
    const char* name;
    // Ends in ";" when it is not empty, so that the program follows as a command of its own.
    // Limits and ignored signals set here are inherited by the program.
    std::string shell;  // before the program, in the same shell
    enum Target { GoodFile, Directory } target;
};

void PrintTo(const FailedShotCase& c, std::ostream* os) { *os << c.name; }

class FailedScreenshot : public ::testing::TestWithParam<FailedShotCase> {};

// Puts a file or a directory at the target, lets the screenshot fail, and then checks the message,
// the directory's entries and what stood there, in that order.
TEST_P(FailedScreenshot, KeepsWhatWasThereAndLeavesNothingBehind) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("lesson-failed-shot-" + std::to_string(::getpid()));
    // A run that stopped at an ASSERT may have left this name behind, and an old entry would upset
    // the listing below.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path target = dir / "shot.png";
    // The directory gets an entry of its own, so that the check at the end can tell the old
    // directory from an empty one made in its place.
    if (GetParam().target == FailedShotCase::GoodFile) std::ofstream(target) << "a good file";
    else fs::create_directories(target / "inside");
    Result r = runLesson("--headless --script -", "screenshot " + target.string() + "\nstate\n", GetParam().shell);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("line 1: cannot write \"" + target.string() + "\""), std::string::npos) << r.err;
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    // Directory iteration skips only "." and "..", so a hidden temporary file would appear in this
    // list too.
    EXPECT_EQ(left, std::vector<std::string>{"shot.png"}) << "no temporary file left";
    if (GetParam().target == FailedShotCase::GoodFile) {
        std::ifstream in(target);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "a good file");
    } else {
        EXPECT_TRUE(fs::is_directory(target / "inside"));
    }
    fs::remove_all(dir);
}

// `ulimit -f` counts blocks of 512 bytes in a POSIX shell, so 8 of them make 4096 bytes. With the
// signal ignored, a write past the limit returns an error that the program can report.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailedScreenshot,
    ::testing::Values(
        // A full disk: writes past 4 KB fail (the signal that would stop the program is ignored).
        FailedShotCase{"DiskFull", "trap '' XFSZ; ulimit -f 8;", FailedShotCase::GoodFile},
        FailedShotCase{"PathIsADirectory", "", FailedShotCase::Directory}),
    lesson::testing::byName);

// /proc accepts no new files even from root, so this fails for every user, which a directory
// without write permission would not.
TEST(Driver, AScreenshotInAReadOnlyPlaceFailsAndCreatesNothing) {
    Result r = runLesson("--headless --script -", "screenshot /proc/lesson-shot.png\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 1: cannot write \"/proc/lesson-shot.png\""), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists("/proc/lesson-shot.png"));
}

TEST(Driver, AScreenshotReplacesAnOldFileWhole) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("lesson-new-shot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "shot.png") << "an old file";
    Result r = runLesson("--headless --size 64x48 --script -", "screenshot " + (dir / "shot.png").string() + "\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::ifstream png(dir / "shot.png", std::ios::binary);
    char head[8] = {};
    png.read(head, 8);
    // The first byte of a PNG is not a letter; the name stands in bytes 1 to 3. The old text would
    // give "n o" here.
    EXPECT_EQ(std::string(head + 1, 3), "PNG");
    // Counts the entries of the directory: one means that the screenshot took the old file's place
    // and nothing was left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // The old file was made under the tester's own umask. With 022 it has mode 644, since 666 less
    // 022 leaves read permission for others, and the screenshot must not end up narrower.
    EXPECT_EQ(fs::status(dir / "shot.png").permissions() & fs::perms::others_read, fs::perms::others_read)
        << "a screenshot is readable as any file the user writes";
    fs::remove_all(dir);
}

// What stands at a screenshot's path decides what happens: only a regular
// file is replaced (through a link, the file the link leads to, the link
// kept); a device, a FIFO, a socket or a directory is refused with one line
// and status 2 and left as it was. Each case makes what stands there in a
// fresh directory and lists everything in it afterwards.
struct TargetCase {
    // One thing standing at the path, the answer expected and the directory expected afterwards.
    // `given`, `message` and `left` have to be changed together when a case changes its file
    // names.
    const char* name;
    // Makes what the case needs in `dir`; false when this machine cannot (a
    // device node needs the right to make one).
    std::function<bool(const std::filesystem::path& dir)> make;
    std::string given;  // the path the script names, "DIR/" standing for the directory
    int status;
    std::string message;  // what stderr says after `line 1: cannot write "GIVEN"`, "" for nothing
    std::string left;     // everything in the directory afterwards, one entry a line
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

// Replaces only the three letters and keeps the slash after them. The callers pass a directory
// ending in "/", so "DIR/shot.png" with "/tmp/x/" becomes "/tmp/x//shot.png", which names the same
// file. The search starts again from the beginning each time, so `dir` must not itself contain
// "DIR/", or the loop would not end.
std::string replaceDir(std::string text, const std::string& dir) {
    for (size_t at; (at = text.find("DIR/")) != std::string::npos;) text.replace(at, 3, dir);
    return text;
}

// "name kind" for every entry under `dir`, sorted: a PNG or a file with its
// permissions, a link with where it leads, a device with its numbers.
std::string listing(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    // The recursive iterator does not follow links to directories by default, so the listing stays
    // inside `dir`.
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        // lstat describes a link itself; stat would describe the file it leads to, and the link
        // cases could not show that the link was kept.
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        std::string line = e.path().lexically_relative(dir).string() + " ";
        char mode[8];
        // The mask keeps the nine permission bits, at most three octal digits: a file for its
        // owner alone reads "600".
        std::snprintf(mode, sizeof mode, "%o", unsigned(st.st_mode & 0777));
        if (S_ISLNK(st.st_mode)) {
            line += "link " + fs::read_symlink(e.path()).string();
        } else if (S_ISREG(st.st_mode)) {
            // Only regular files are opened. Opening a FIFO to read would wait for a writer and
            // hang the test.
            std::ifstream in(e.path(), std::ios::binary);
            // Zeroed, so that a file shorter than 8 bytes still compares cleanly and is listed as
            // "file".
            char head[8] = {};
            in.read(head, 8);
            line += (std::string(head + 1, 3) == "PNG" ? "png " : "file ") + std::string(mode);
        } else if (S_ISDIR(st.st_mode)) {
            line += "dir";
        } else if (S_ISCHR(st.st_mode)) {
            line += "device " + std::to_string(major(st.st_rdev)) + "," + std::to_string(minor(st.st_rdev));
        } else if (S_ISFIFO(st.st_mode)) {
            line += "fifo";
        } else if (S_ISSOCK(st.st_mode)) {
            line += "socket";
        }
        out.push_back(line);
    }
    // Directory order is unspecified, while the expected text is fixed, so the lines are sorted:
    // "files dir" comes before "files/shot.png" because a space sorts before a slash.
    std::sort(out.begin(), out.end());
    std::string text;
    for (const std::string& l : out) text += l + "\n";
    return text;
}

// The stream is closed before the permissions are set. The constant true lets a case return this
// call directly as the result of its `make`.
bool writeText(const std::filesystem::path& p, const char* text, std::filesystem::perms mode) {
    std::ofstream(p) << text;
    std::filesystem::permissions(p, mode);
    return true;
}

// Leaves a socket file at `p` that nobody listens on; closing the descriptor does not remove it.
// False makes the calling test skip.
bool bindSocket(const std::filesystem::path& p) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path is a short fixed array, and ">=" keeps one byte for the terminating zero that
    // strcpy writes.
    if (fd < 0 || p.string().size() >= sizeof addr.sun_path) return false;
    std::strcpy(addr.sun_path, p.c_str());
    bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

class ScreenshotTarget : public ::testing::TestWithParam<TargetCase> {};

// Runs the case in an emptied directory, then compares stderr and the listing as whole texts, so
// that an extra word, file or changed mode fails it.
TEST_P(ScreenshotTarget, ReplacesOnlyARegularFileAndLeavesAnythingElseAsItWas) {
    namespace fs = std::filesystem;
    const TargetCase& c = GetParam();
    fs::path dir = fs::temp_directory_path() / ("lesson-target-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Making the thing can need rights the tester lacks, so failure here skips the case rather
    // than failing it. The directory is removed first because the skip returns at once.
    if (!c.make(dir)) {
        fs::remove_all(dir);
        GTEST_SKIP() << "cannot make what the case needs here";
    }
    std::string given = replaceDir(c.given, dir.string() + "/");
    // The fixed umask makes the mode of a new file predictable: 666 less 022 is 644, as the table
    // expects. The `state` line shows whether the script went on after the screenshot.
    Result r = runLesson("--headless --size 64x48 --script -", "screenshot " + given + "\nstate\n", "umask 022;");
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.message.empty()) {
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(lines(r.out).size(), 1u) << "the script went on";
    } else {
        // `given` and the message go through the same replacement, so the paths in both are
        // written alike, doubled slash included.
        EXPECT_EQ(r.err, "line 1: cannot write \"" + given + "\"" + replaceDir(c.message, dir.string() + "/") + "\n");
    }
    EXPECT_EQ(listing(dir), c.left);
    fs::remove_all(dir);
}

// Mode 600, chosen to differ from the 644 that a new file gets under the test's umask; otherwise a
// kept mode could not be told from a fresh one.
const auto kReadWrite = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

// An empty `message` goes with status 0 and a text with status 2. For the /proc cases `left` is
// empty, because they put nothing into the scratch directory and the program must not either.
INSTANTIATE_TEST_SUITE_P(
    Targets, ScreenshotTarget,
    ::testing::Values(
        TargetCase{"NothingThereYet", [](const auto&) { return true; }, "DIR/shot.png", 0, "", "shot.png png 644\n"},
        // The replaced file keeps its permissions: a private file stays private.
        TargetCase{"RegularFile", [](const auto& d) { return writeText(d / "shot.png", "an old file", kReadWrite); },
                   "DIR/shot.png", 0, "", "shot.png png 600\n"},
        TargetCase{"MissingDirectory", [](const auto&) { return true; }, "DIR/none/shot.png", 2,
                   ": no directory \"DIR/none\" (No such file or directory)", ""},
        TargetCase{"DeviceNode",
                   [](const auto& d) { return ::mknod((d / "shot.png").c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0; },
                   "DIR/shot.png", 2, ": it is a character device, not a regular file; left as it is",
                   "shot.png device 1,3\n"},
        TargetCase{"Fifo", [](const auto& d) { return ::mkfifo((d / "shot.png").c_str(), 0644) == 0; }, "DIR/shot.png",
                   2, ": it is a FIFO, not a regular file; left as it is", "shot.png fifo\n"},
        TargetCase{"Socket", [](const auto& d) { return bindSocket(d / "shot.png"); }, "DIR/shot.png", 2,
                   ": it is a socket, not a regular file; left as it is", "shot.png socket\n"},
        TargetCase{"Directory", [](const auto& d) { return std::filesystem::create_directories(d / "shot.png" / "in"); },
                   "DIR/shot.png", 2, ": it is a directory, not a regular file; left as it is",
                   "shot.png dir\nshot.png/in dir\n"},
        // The file is replaced in its own directory: no temporary file beside the link.
        TargetCase{"SymlinkToAFile",
                   [](const auto& d) {
                       std::filesystem::create_directories(d / "files");
                       // Mode 600 again, so the listing shows that the permissions are kept when
                       // the file is reached through a link.
                       writeText(d / "files" / "shot.png", "an old file", kReadWrite);
                       // A relative link is resolved from the directory that holds it, so this
                       // leads to files/shot.png under `d`, whatever directory the program runs
                       // in.
                       std::filesystem::create_symlink("files/shot.png", d / "link.png");
                       return true;
                   },
                   "DIR/link.png", 0, "", "files dir\nfiles/shot.png png 600\nlink.png link files/shot.png\n"},
        TargetCase{"SymlinkToNothingYet",
                   [](const auto& d) {
                       // The link leads to a name that does not exist yet. The screenshot is
                       // expected to create made.png with the mode of a new file, 644, and to
                       // leave the link in place.
                       std::filesystem::create_symlink("made.png", d / "link.png");
                       return true;
                   },
                   "DIR/link.png", 0, "", "link.png link made.png\nmade.png png 644\n"},
        TargetCase{"SymlinkToAFifo",
                   [](const auto& d) {
                       // The link may be made before the pipe because creating a link does not
                       // look at its target; the result of mkfifo alone decides whether the case
                       // can run.
                       std::filesystem::create_symlink("pipe", d / "link.png");
                       return ::mkfifo((d / "pipe").c_str(), 0644) == 0;
                   },
                   "DIR/link.png", 2, " (a link to \"DIR/pipe\"): it is a FIFO, not a regular file; left as it is",
                   "link.png link pipe\npipe fifo\n"},
        // A place that takes no new file, whoever runs the test (root writes into a mode 555 directory).
        TargetCase{"ReadOnlyPlace", [](const auto&) { return true; }, "/proc/lesson-shot.png", 2,
                   ": cannot make a new file in \"/proc\" (No such file or directory)", ""},
        // The message is about the file the user named, not about the temporary file.
        TargetCase{"RegularFileInAReadOnlyPlace", [](const auto&) { return true; }, "/proc/version", 2,
                   ": cannot make a new file in \"/proc\" (No such file or directory)", ""}),
    lesson::testing::byName);

}  // namespace
}  // namespace lesson
