#include "base/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace lesson {

namespace {

// The directory a path's last name stands in, as a path.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "something other than a file";
}

// Where the content goes: `path`, or the file its chain of symbolic links
// ends at. `existing` says whether a regular file stands there (and then
// `found` holds its status).
struct Target {
    std::string path;
    bool existing = false;
    struct stat found {};
};

// The link limit of the kernel's own path walk.
constexpr int kMaxLinks = 40;

}  // namespace

ErrorOr<void> writeFileReplacing(const std::string& path, const ContentWriter& write) {
    Target target{path};
    auto fail = [&](const std::string& what) {
        std::string via = target.path == path ? "" : " (a link to \"" + target.path + "\")";
        return Error{"", "cannot write \"" + path + "\"" + via + ": " + what};
    };
    auto failCode = [&](int code) { return fail(std::strerror(code)); };
    auto refuse = [&](mode_t mode) { return fail(std::string("it is ") + kindOf(mode) + ", not a regular file; left as it is"); };
    if (path.empty()) return fail("no file name");

    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(target.path.c_str(), &st) != 0) {
            int code = errno;
            if (code != ENOENT) return failCode(code);
            if (nameOf(target.path).empty()) return fail("a name ending in \"/\" names a directory");
            // Nothing there yet: the file is made, in a directory that must exist.
            std::string folder = folderOf(target.path);
            struct stat dir {};
            if (::stat(folder.c_str(), &dir) != 0) return fail("no directory \"" + folder + "\" (" + std::strerror(errno) + ")");
            if (!S_ISDIR(dir.st_mode)) return fail("\"" + folder + "\" is not a directory");
            break;
        }
        if (S_ISREG(st.st_mode)) {
            target.existing = true;
            target.found = st;
            break;
        }
        if (!S_ISLNK(st.st_mode)) return refuse(st.st_mode);
        if (links == kMaxLinks) return failCode(ELOOP);
        std::vector<char> link(size_t(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n = ::readlink(target.path.c_str(), link.data(), link.size());
        if (n < 0) return failCode(errno);
        if (size_t(n) >= link.size()) return failCode(ENAMETOOLONG);  // the link changed under us
        std::string to(link.data(), size_t(n));
        if (to.empty()) return failCode(ENOENT);
        // A relative link is relative to the directory the link stands in.
        bool asIs = to.front() == '/' || target.path.find('/') == std::string::npos;
        target.path = asIs ? to : folderOf(target.path) + "/" + to;
    }

    std::string folder = folderOf(target.path);
    std::string temp = folder + "/." + nameOf(target.path) + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail("cannot make a new file in \"" + folder + "\" (" + std::strerror(errno) + ")");
    // mkstemp makes the file private. A replaced file keeps its permissions
    // (and, where allowed, its owner); a new one gets the usual ones.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, target.existing ? target.found.st_mode & 0777 : 0666 & ~mask);
    if (target.existing && (target.found.st_uid != ::geteuid() || target.found.st_gid != ::getegid())) {
        // Only a privileged user may give a file to another; when it fails the
        // replaced file is simply the writer's.
        if (::fchown(fd, target.found.st_uid, target.found.st_gid) != 0) {
        }
    }
    std::FILE* out = ::fdopen(fd, "wb");
    if (!out) {
        int code = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return failCode(code);
    }
    errno = 0;
    bool ok = write(out) && std::fflush(out) == 0;
    int code = errno ? errno : EIO;
    if (ok && ::fsync(fd) != 0) ok = false, code = errno;
    if (std::fclose(out) != 0 && ok) ok = false, code = errno;
    // Something other than a regular file may have come to stand there while
    // the content was written: it is left as it is too.
    struct stat now {};
    if (ok && ::lstat(target.path.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
        ::unlink(temp.c_str());
        return refuse(now.st_mode);
    }
    if (ok && std::rename(temp.c_str(), target.path.c_str()) != 0) ok = false, code = errno;
    if (!ok) {
        ::unlink(temp.c_str());
        return failCode(code);
    }
    return {};
}

}  // namespace lesson
