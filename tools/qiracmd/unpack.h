// Unpacking a self-extracting module's ZIP archive into a host folder, all
// or nothing: the entries go into a staging folder inside the destination
// and are moved into place only when every one of them unpacked whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace qiracmd {

namespace fs = std::filesystem;

struct UnpackEnvironment {
    // Bytes that may still be written to the file system holding the
    // folder; nullopt when it cannot be told.
    std::function<std::optional<std::uintmax_t>(const fs::path&)> freeBytes;
    // Called as each file starts to unpack, with its name.
    std::function<void(const std::string&)> extracting;
};

// Whether the file is a self-extracting module: a DOS program (whose
// archive lies behind it) or a bare ZIP archive, whole or damaged.
bool isModuleProgram(const fs::path& file);

// The folder's free space as the installer's drive list shows it, in DOS's
// terms: what an ordinary user may fill, in whole clusters, just under 2 GB
// at most, as DOS reports a large disk.
std::optional<std::uintmax_t> dosFreeBytes(const fs::path& folder);

// Unpacks `module` into `destination`, an existing folder. Nothing on
// success; else what is wrong, such as "damaged archive: cut short", "CRC
// error in BLUES.SNG", "unsafe entry: ../X" or "insufficient disk space for
// BLUES.SNG", and then nothing of the module is left in the destination.
std::optional<std::string> unpackModule(const fs::path& module, const fs::path& destination,
                                        const UnpackEnvironment& environment);

}  // namespace qiracmd
