// Files replaced whole or not at all. Each new file is written beside its
// target under a temporary name, created exclusively and private, and only
// renamed over the target once every byte is on the disk: a failed write
// leaves the old file as it was and no temporary file behind. Several files
// can be staged and put in place together. A symbolic link is written
// through, so the file it names is replaced and the link stays; only
// regular files are replaced (a directory, device, FIFO or socket is
// refused at once, never opened or waited on).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace host {

struct StageOptions {
    // The new file gets x wherever it has r (a program); otherwise the
    // replaced file's mode, or for a new file rw for everyone less the umask.
    bool executable = false;
    // A symbolic link that names nothing yet: create the file it names
    // (true), or refuse it as "a symbolic link to nothing" (false).
    bool createThroughLinks = true;
};

class StagedFiles {
public:
    StagedFiles() = default;
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;
    ~StagedFiles();  // removes whatever was staged and not put in place

    // Writes `bytes` to a temporary file beside what `path` names. False,
    // with `reason` set (strerror's words, or which kind of file the target
    // is), when the file cannot be staged.
    bool add(const std::string& path, std::span<const uint8_t> bytes, const StageOptions& options, std::string& reason);
    // Renames the staged files over their targets, in the order staged.
    // False, with `path` (as given to add) and `reason` of the first that
    // failed, which stays staged with the rest.
    bool commit(std::string& path, std::string& reason);

private:
    struct Staged {
        std::string temporary, target, named;  // named: as the caller wrote it
    };
    std::vector<Staged> staged_;
};

// One file, staged and put in place. False with `reason` set on failure.
bool replaceFile(const std::string& path, std::span<const uint8_t> bytes, const StageOptions& options,
                 std::string& reason);

}  // namespace host
