// Writing results: files are written to a temporary file created exclusively
// beside the target and renamed over it, so a failed run leaves nothing
// half-written. A target that is a symbolic link to a regular file is written
// at the link's target; any other target that is not a regular file (a
// device, a FIFO, a directory) is refused; "-" is the standard output.
#pragma once

#include "quantise.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mkpicshow {

// The trailer that lets the host picshow find a picture behind itself:
// [picshow][picture file][uint32 LE length of the picture file]["QIRAPICT"].
std::vector<uint8_t> hostProgram(std::span<const uint8_t> picshow, std::span<const uint8_t> pictureFile);

// Throws std::runtime_error naming the file when it cannot be written.
void writeAtomically(const std::string& path, std::span<const uint8_t> bytes, bool executable = false);

// Several results at once: each is written beside its target under a
// temporary name, and only when all are written are they renamed into
// place; whatever is left uncommitted is removed.
class StagedFiles {
public:
    StagedFiles() = default;
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;
    ~StagedFiles();
    void add(const std::string& path, std::span<const uint8_t> bytes, bool executable = false);  // throws
    void commit();                                                                               // throws

private:
    struct Staged {
        std::string temporary, target, named;  // named: as the user wrote it
    };
    std::vector<Staged> staged_;
    std::vector<uint8_t> toStdout_;
    bool haveStdout_ = false;
};

std::vector<uint8_t> ppmBytes(const RgbImage& image);
std::vector<uint8_t> pngBytes(const RgbImage& image);  // throws on a libspng failure

// The largest input read, far beyond any picture a PC shows: a bound for
// endless sources (/dev/zero).
constexpr std::size_t inputLimit = std::size_t(256) << 20;

// "-" is the standard input; throws with the reason when unreadable.
std::vector<uint8_t> readWholeFile(const std::string& path);

// The warning for a DOS program's file name that is not 8.3, if it is not.
std::optional<std::string> dosNameProblem(const std::string& path);

}  // namespace mkpicshow
