#include "replace_file.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace picshow {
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

// The path after following every symbolic link at its end; the path itself
// when it names nothing (yet). False with errno set on a loop or a read error.
bool followLinks(std::string& path) {
    for (int links = 0; links <= maximumLinks; ++links) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
        std::vector<char> target(std::size_t(status.st_size > 0 ? status.st_size : PATH_MAX) + 1);
        const ssize_t length = readlink(path.c_str(), target.data(), target.size() - 1);
        if (length < 0) return false;
        const std::string next(target.data(), std::size_t(length));
        path = next.starts_with('/') ? next : folderOf(path) + "/" + next;
    }
    errno = ELOOP;
    return false;
}

bool writeAll(int descriptor, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        if (written == 0) {
            errno = EIO;
            return false;
        }
        bytes = bytes.subspan(std::size_t(written));
    }
    return true;
}

// The mode a newly created file gets: the old file's, else 0666 less the umask.
mode_t newFileMode(const struct stat* old) {
    if (old) return old->st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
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

bool replaceFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
    const auto fail = [&](const char* reason) {
        error = path + ": " + reason;
        return false;
    };
    std::string target = path;
    if (!followLinks(target)) return fail(std::strerror(errno));
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return fail("is a directory");
    if (exists && !S_ISREG(old.st_mode)) return fail("not a regular file (a device, FIFO or socket is not replaced)");

    const std::string folder = folderOf(target);
    std::string temporary = (folder == "/" ? "" : folder) + "/." + nameOf(target) + ".XXXXXX";
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) return fail(std::strerror(errno));
    const FileSizeSignalIgnored sizeLimitReported;
    bool done = fchmod(descriptor, newFileMode(exists ? &old : nullptr)) == 0 && writeAll(descriptor, bytes);
    int reason = errno;
    if (close(descriptor) != 0 && done) {
        done = false;
        reason = errno;
    }
    if (done && rename(temporary.c_str(), target.c_str()) == 0) return true;
    if (done) reason = errno;
    unlink(temporary.c_str());
    return fail(std::strerror(reason));
}

}  // namespace picshow
