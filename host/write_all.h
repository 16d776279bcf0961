// Writing a whole buffer to a file descriptor, across interrupted and
// partial writes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace host {

// False with errno set when not everything could be written (EIO when the
// file took nothing).
bool writeAll(int fd, std::span<const uint8_t> bytes);

inline bool writeAll(int fd, std::string_view text) {
    return writeAll(fd, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace host
