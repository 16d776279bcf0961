#include "host/staged_files.h"
#include "host/write_all.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

// Links are followed as far as the kernel follows them in a path.
constexpr int maximumLinks = 40;

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path after following every symbolic link at its end; `dangling` tells
// whether the last link names nothing. False with errno set on a loop or a
// read error.
bool followLinks(std::string& path, bool& dangling) {
    dangling = false;
    for (int links = 0; links <= maximumLinks; ++links) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0) {
            if (errno != ENOENT) return false;
            dangling = links > 0;
            return true;
        }
        if (!S_ISLNK(status.st_mode)) return true;
        std::vector<char> target(std::size_t(status.st_size > 0 ? status.st_size : PATH_MAX) + 1);
        const ssize_t length = readlink(path.c_str(), target.data(), target.size() - 1);
        if (length < 0) return false;
        const std::string next(target.data(), std::size_t(length));
        path = next.starts_with('/') ? next : folderOf(path) + "/" + next;
    }
    errno = ELOOP;
    return false;
}

const char* kindOf(mode_t mode) {
    return S_ISDIR(mode)    ? "a directory"
           : S_ISFIFO(mode) ? "a FIFO"
           : S_ISCHR(mode)  ? "a character device"
           : S_ISBLK(mode)  ? "a block device"
           : S_ISSOCK(mode) ? "a socket"
                            : "not a regular file";
}

mode_t newFileMode(const struct stat* old, bool executable) {
    mode_t mode;
    if (old) {
        mode = old->st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (executable) mode |= (mode & 0444) >> 2;  // x wherever r
    return mode;
}

// A file size limit (RLIMIT_FSIZE) then fails the write with EFBIG instead of
// ending the process with SIGXFSZ, so the temporary file is still removed.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, &saved_);
    }
    ~FileSizeSignalIgnored() { sigaction(SIGXFSZ, &saved_, nullptr); }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    struct sigaction saved_ {};
};

}  // namespace

StagedFiles::~StagedFiles() {
    for (const Staged& s : staged_) unlink(s.temporary.c_str());
}

bool StagedFiles::add(const std::string& path, std::span<const uint8_t> bytes, const StageOptions& options,
                      std::string& reason) {
    std::string target = path;
    bool dangling = false;
    if (!followLinks(target, dangling)) {
        reason = std::strerror(errno);
        return false;
    }
    if (dangling && !options.createThroughLinks) {
        reason = "a symbolic link to nothing";
        return false;
    }
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        reason = std::string("it is ") + kindOf(old.st_mode) + ", not a regular file";
        return false;
    }

    const std::string folder = folderOf(target);
    std::string temporary = (folder == "/" ? "" : folder) + "/." + nameOf(target) + ".XXXXXX";
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);  // O_EXCL: never an existing file or link
    if (descriptor < 0) {
        // The target may well exist (a file of /proc, say) where no new file
        // can be made: the reason is the folder's, and says so.
        // A folder that is there and still says ENOENT is a file system of
        // the kernel's (/proc, /sys).
        const int error = errno;
        struct stat place {};
        const bool there = stat(folder.c_str(), &place) == 0;
        reason = error != ENOENT ? "cannot make a temporary file beside it in " + folder + ": " + std::strerror(error)
                 : there         ? "cannot make a temporary file beside it in " + folder + ": it takes no new files"
                                 : std::string(std::strerror(error));
        return false;
    }
    const FileSizeSignalIgnored sizeLimitReported;
    bool done = fchmod(descriptor, newFileMode(exists ? &old : nullptr, options.executable)) == 0 &&
                writeAll(descriptor, bytes);
    int error = errno;
    if (close(descriptor) != 0 && done) {
        done = false;
        error = errno;
    }
    if (!done) {
        unlink(temporary.c_str());
        reason = std::strerror(error);
        return false;
    }
    staged_.push_back({temporary, target, path});
    return true;
}

bool StagedFiles::commit(std::string& path, std::string& reason) {
    while (!staged_.empty()) {
        const Staged& s = staged_.front();
        if (std::rename(s.temporary.c_str(), s.target.c_str()) != 0) {
            path = s.named;
            reason = std::strerror(errno);
            return false;
        }
        staged_.erase(staged_.begin());
    }
    return true;
}

bool replaceFile(const std::string& path, std::span<const uint8_t> bytes, const StageOptions& options,
                 std::string& reason) {
    StagedFiles files;
    std::string failed;
    return files.add(path, bytes, options, reason) && files.commit(failed, reason);
}

}  // namespace host
