// Replacing a file whole or not at all: the new contents go to a file of
// their own beside it, created exclusively, and are renamed over the old one
// only once every byte is written. A failed write leaves the old file as it
// was and no temporary file behind.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace picshow {

// Writes `bytes` as the file at `path`. A symbolic link is followed, so the
// file it names is replaced (as cp does); a directory, device or FIFO is
// refused. False with `error` set ("PATH: reason") on failure.
bool replaceFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

}  // namespace picshow
