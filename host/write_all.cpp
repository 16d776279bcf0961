#include "host/write_all.h"

#include <cerrno>
#include <unistd.h>

namespace host {

bool writeAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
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

}  // namespace host
