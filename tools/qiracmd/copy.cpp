// copy SOURCE DESTINATION: one file to a directory or to a file. The data
// goes to a temporary name in the destination's folder first and is renamed
// only when all of it was written, so that a failed copy leaves no partial
// file behind.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/qiracmd/commands.h"
#include "host/file_handle.h"
#include "host/quoting.h"

namespace qiracmd {

namespace {

constexpr const char* noneCopied = "        0 file(s) copied";
constexpr const char* oneCopied = "        1 file(s) copied";

// A temporary file that is removed unless it was kept.
struct TemporaryFile {
    std::string path;
    bool kept = false;
    ~TemporaryFile() {
        if (!kept && !path.empty()) ::unlink(path.c_str());
    }
};

bool endsAsDirectory(const std::string& text) { return !text.empty() && (text.back() == '\\' || text.back() == ':'); }

// DOS's words for a failed write.
std::string writeFailure(int error) {
    if (error == ENOSPC || error == EDQUOT || error == EFBIG) return "Insufficient disk space";
    return "Write fault error writing file";
}

// Copies all of `from` into `to`; 0, or the errno of the failure.
int copyData(int from, int to) {
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(from, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno ? errno : EIO;
        if (got == 0) return 0;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, block + done, std::size_t(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return put < 0 ? errno : ENOSPC;
            done += put;
        }
    }
}

int fail(const std::string& message) {
    sayError(message);
    say(noneCopied);
    return 1;
}

}  // namespace

int copyCommand(const DriveMap& drives, const std::vector<std::string>& arguments) {
    if (arguments.empty()) return fail("Required parameter missing");
    if (arguments.size() > 2) return fail("Too many parameters - " + host::quotedName(arguments[2]));
    const std::string& sourceName = arguments[0];
    const std::string destinationName = arguments.size() > 1 ? arguments[1] : ".";

    const auto source = drives.resolve(sourceName);
    struct stat sourceInfo {};
    if (!source || ::stat(source->host.c_str(), &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode))
        return fail("File not found - " + host::quotedName(sourceName));

    auto destination = drives.resolve(destinationName);
    if (!destination) return fail("Invalid directory");
    std::error_code error;
    fs::path target = destination->host;
    if (fs::is_directory(target, error) || endsAsDirectory(destinationName)) {
        if (!fs::is_directory(target, error)) return fail("Invalid directory");
        target /= source->host.filename();
    }
    if (!fs::is_directory(target.parent_path(), error)) return fail("Invalid directory");
    struct stat targetInfo {};
    if (::stat(target.c_str(), &targetInfo) == 0 && targetInfo.st_dev == sourceInfo.st_dev &&
        targetInfo.st_ino == sourceInfo.st_ino)
        return fail("File cannot be copied onto itself");

    host::FileHandle input(::open(source->host.c_str(), O_RDONLY | O_CLOEXEC));
    if (input.fd < 0) return fail("File not found - " + host::quotedName(sourceName));
    TemporaryFile temporary;
    temporary.path = (target.parent_path() / ".qiracmd-copy-XXXXXX").string();
    host::FileHandle output(::mkostemp(temporary.path.data(), O_CLOEXEC));
    if (output.fd < 0) {
        temporary.path.clear();
        return fail(writeFailure(errno));
    }
    if (const int failure = copyData(input.fd, output.fd)) return fail(writeFailure(failure));
    ::fchmod(output.fd, sourceInfo.st_mode & 0777);
    if (output.close() != 0) return fail(writeFailure(errno));
    if (::rename(temporary.path.c_str(), target.c_str()) != 0) return fail(writeFailure(errno));
    temporary.kept = true;
    say(oneCopied);
    return 0;
}

}  // namespace qiracmd
