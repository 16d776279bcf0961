// What the module unpacker asks of its surroundings: the module's own file,
// the destination's files and directories, and its drive's free space. The
// DOS self-extractor provides these with DOS calls (main.cpp); qiracmd over
// POSIX files (host/module/module_files.cpp); tests and fuzzing over memory.
#pragma once

#include <stdint.h>

namespace moduleio {

// The module's own file.
uint32_t archiveSize();
bool readArchive(uint32_t offset, void* into, uint16_t count);

// Files and directories by DOS path.
int16_t createFile(const char* path);                              // a handle, or -1
bool writeFile(int16_t handle, const void* from, uint16_t count);  // false unless all was written
bool closeFile(int16_t handle);
void deleteFile(const char* path);
bool renameFile(const char* from, const char* to);  // fails when `to` exists
// True when the directory exists afterwards; `made` says whether this call
// made it.
bool makeDirectory(const char* path, bool& made);
// False when something stands at `path` that a file written there could not
// replace: a directory, or a read-only file, which DOS will not delete.
bool replaceable(const char* path);
void removeDirectory(const char* path);

// The destination drive's free bytes and its allocation unit; false when
// the drive cannot tell.
bool freeSpace(uint32_t& freeBytes, uint32_t& clusterBytes);

// A file is about to be written.
void extracting(const char* name);

// Whether the run is to stop (a signal came): it then removes what it wrote
// and returns.
bool stopped();

}  // namespace moduleio
