// Writing results, whole or not at all (host/staged_files.h): a failed run
// leaves nothing half-written. A symbolic link to a regular file is written
// at the link's target; a link to nothing and any other target that is not a
// regular file (a device, a FIFO, a directory) are refused; "-" is the
// standard output.
#pragma once

#include "host/staged_files.h"
#include "tools/mkpicshow/quantise.h"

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

// Several results at once: each is staged beside its target, and only when
// all are written are they put in place; whatever is left uncommitted is
// removed. "-" is kept and written to the standard output last.
class StagedFiles {
public:
    void add(const std::string& path, std::span<const uint8_t> bytes, bool executable = false);  // throws
    void commit();                                                                               // throws

private:
    host::StagedFiles files_;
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
