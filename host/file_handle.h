// A file descriptor that closes itself.
#pragma once

#include <unistd.h>

namespace host {

struct FileHandle {
    int fd = -1;
    explicit FileHandle(int descriptor) : fd(descriptor) {}
    ~FileHandle() {
        if (fd >= 0) ::close(fd);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    // Closes it now: 0, or -1 with errno set.
    int close() {
        const int descriptor = fd;
        fd = -1;
        return ::close(descriptor);
    }
};

}  // namespace host
