#include "frontends/picture_source.h"

#include "host/file_handle.h"
#include "host/quoting.h"
#include "emulator/machine.h"
#include "tools/picture/file_kind.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
extern const unsigned char picshowDeliveredPicture[];
extern const std::size_t picshowDeliveredPictureSize;
}

namespace picshow {
namespace {

// Where DOS loads the program: from its segment up to the end of the PC's
// 640 KB of memory.
const std::size_t loadRoom = emu::Bus::ramBytes - emu::Bus::linear(emu::Machine::programSegment, 0);

uint16_t word(std::span<const uint8_t> bytes, std::size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); }

// Up to `limit` + 1 bytes of the file: one more than a picture may have,
// so that a longer file (or an endless one, such as a device) is known to
// be too long without reading it all.
std::optional<std::vector<uint8_t>> readUpTo(const std::string& path, std::size_t limit, std::string& error) {
    const host::FileHandle file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (file.fd < 0 || fstat(file.fd, &status) != 0) {
        error = host::quotedName(path) + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (S_ISDIR(status.st_mode)) {
        error = host::quotedName(path) + ": is a directory, not a picture file";
        return std::nullopt;
    }
    const std::size_t wanted = limit + 1;
    std::vector<uint8_t> bytes(S_ISREG(status.st_mode) ? std::min(std::size_t(status.st_size), wanted) : wanted);
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() == wanted) break;
            bytes.resize(std::min(wanted, bytes.size() * 2 + 4096));  // a regular file that grew
        }
        const ssize_t n = read(file.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = host::quotedName(path) + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    bytes.resize(got);
    return bytes;
}

std::string tooLarge(std::size_t bytes) {
    return "picture too large for a PC's memory (" + std::to_string(bytes) + " bytes to load, " +
           std::to_string(loadRoom) + " free below 640 KB)";
}

}  // namespace

std::optional<std::string> pictureProblem(std::span<const uint8_t> bytes) {
    if (bytes.size() < minimumPictureFile)
        return "too short for a self-displaying picture (" + std::to_string(bytes.size()) + " bytes, at least " +
               std::to_string(minimumPictureFile) + ")";
    if (bytes[0] != 'M' || bytes[1] != 'Z') return "not a self-displaying picture (no \"MZ\" executable header)";
    // The load image as DOS takes it: the file's length by the header's page
    // counts, less the header.
    const std::size_t lastPage = word(bytes, 2), pages = word(bytes, 4);
    const std::size_t headerBytes = std::size_t(word(bytes, 8)) * 16;
    const long long declared = (long long)(pages * 512) - (lastPage ? 512 - (long long)lastPage : 0);
    const std::size_t fileBytes = declared < 0 ? bytes.size() : std::min(std::size_t(declared), bytes.size());
    if (headerBytes < 0x1C || headerBytes > fileBytes || word(bytes, 0x18) + 4u * word(bytes, 6) > bytes.size())
        return "damaged executable header (sizes or relocations outside the file)";
    if (fileBytes - headerBytes > loadRoom) return tooLarge(fileBytes - headerBytes);
    return std::nullopt;
}

namespace {

// Why a file of another kind is no picture picshow shows, in words that say
// what it is; nothing for a self-displaying picture.
std::optional<std::string> kindProblem(std::string_view name, std::span<const uint8_t> bytes) {
    const picture::FileKind kind = picture::fileKind(bytes, bytes);
    const std::string what(picture::describe(kind)), named = host::quotedName(name);
    if (picture::isImage(kind)) return named + " is " + what + ": make a self-displaying picture of it with mkpicshow";
    if (kind == picture::FileKind::linuxProgram || kind == picture::FileKind::carrier)
        return named + " is " + what + ", not a self-displaying picture";
    if (kind != picture::FileKind::dosProgram) return std::nullopt;
    // Too short or damaged, it is no program either.
    if (const auto problem = pictureProblem(bytes); problem && !problem->starts_with("picture too large"))
        return named + ": " + *problem;
    return named + " is " + what + ", not a self-displaying picture";
}

}  // namespace

std::optional<std::string> pictureFileProblem(std::string_view name, std::span<const uint8_t> bytes) {
    if (auto problem = kindProblem(name, bytes)) return problem;
    const std::string named = host::quotedName(name);
    if (bytes.size() > largestPictureFile)
        return named + ": larger than a PC's 640 KB of memory, so no picture it can show";
    if (const auto problem = pictureProblem(bytes)) return named + ": " + *problem;
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> readPictureFile(const std::string& path, std::string& error) {
    auto bytes = readUpTo(path, largestPictureFile, error);
    if (!bytes) return std::nullopt;
    if (picture::fileKind(*bytes, {}) == picture::FileKind::linuxProgram) {
        // A program made by mkpicshow: the picture is behind it (past the
        // bytes read here).
        if (auto carried = carriedPicture(path, error)) return carried;
        if (error.empty())
            error = host::quotedName(path) + " is " + std::string(picture::describe(picture::FileKind::linuxProgram)) +
                    ", not a self-displaying picture";
        return std::nullopt;
    }
    if (auto problem = pictureFileProblem(path, *bytes)) {
        error = *problem;
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::vector<uint8_t>> carriedPicture(const std::string& path, std::string& error) {
    const host::FileHandle file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (file.fd < 0 || fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    const auto size = std::size_t(status.st_size);
    using picture::trailerBytes;
    if (size < trailerBytes) return std::nullopt;
    uint8_t trailer[trailerBytes];
    if (pread(file.fd, trailer, trailerBytes, off_t(size - trailerBytes)) != off_t(trailerBytes)) return std::nullopt;
    const auto carried = picture::carriedLength(trailer);
    if (!carried) return std::nullopt;
    const std::size_t length = *carried;
    if (length > size - trailerBytes) {
        error = host::quotedName(path) + ": the carried picture's length (" + std::to_string(length) +
                " bytes) exceeds the file";
        return std::nullopt;
    }
    if (length > largestPictureFile) {
        error = host::quotedName(path) + ": carried picture larger than a PC's 640 KB of memory (" +
                std::to_string(length) + " bytes)";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(length);
    if (pread(file.fd, bytes.data(), length, off_t(size - trailerBytes - length)) != off_t(length)) {
        error = host::quotedName(path) + ": cannot read the carried picture";
        return std::nullopt;
    }
    if (const auto problem = pictureProblem(bytes)) {
        error = host::quotedName(path) + ": carried picture " + *problem;
        return std::nullopt;
    }
    return bytes;
}

std::span<const uint8_t> deliveredPicture() { return {picshowDeliveredPicture, picshowDeliveredPictureSize}; }

}  // namespace picshow
