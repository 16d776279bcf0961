// DOS's file, directory and drive services (INT 21h), once for every DOS
// program of the package. Paths are NUL-terminated DOS paths; handles are
// DOS file handles.
#pragma once

#include <stdint.h>

namespace doscall {

constexpr int16_t noHandle = -1;
constexpr uint16_t standardOutput = 1;
constexpr uint16_t standardError = 2;

int16_t openFile(const char* path);    // for reading; a handle or noHandle
int16_t createFile(const char* path);  // created or truncated; a handle or noHandle
void closeFile(int16_t handle);
uint16_t readFile(int16_t handle, void* into, uint16_t count);         // bytes read, 0 on failure
uint16_t writeFile(int16_t handle, const void* from, uint16_t count);  // bytes written, 0 on failure
// Moves the file pointer from the start (0), the pointer (1) or the end (2);
// the new position, or 0xFFFFFFFF on failure.
uint32_t seekFile(int16_t handle, uint32_t offset, uint8_t origin);
bool deleteFile(const char* path);
bool renameFile(const char* from, const char* to);  // fails when `to` exists
// The attributes of a file or directory (10h: a directory), or -1.
int16_t fileAttributes(const char* path);

// 0 on success, else DOS's error code (5: access denied, also for an
// existing directory).
int16_t makeDirectory(const char* path);
int16_t removeDirectory(const char* path);
int16_t changeDirectory(const char* path);

int16_t currentDrive();             // 0 = A
void selectDrive(int16_t drive);    // 0 = A
bool isRemoteDrive(int16_t drive);  // 1 = A; IOCTL 4409h succeeded
// Whether a handle is a character device (the console, NUL, a printer)
// rather than a file: IOCTL 4400h.
bool isDevice(uint16_t handle);

// The free-space query of a drive (0 = current, 1 = A); sectorsPerCluster
// is 0xFFFF for an invalid drive.
struct DiskSpace {
    uint16_t sectorsPerCluster;
    uint16_t availableClusters;
    uint16_t bytesPerSector;
};
DiskSpace diskSpace(int16_t drive);

// Text to a handle, each line feed written as CR LF.
void writeText(uint16_t handle, const char* text, int16_t length);

}  // namespace doscall
