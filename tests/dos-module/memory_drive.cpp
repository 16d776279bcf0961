#include "tests/dos-module/memory_drive.h"

#include <cstring>

#include "dos/module/module_io.h"
#include "tests/common/dos_path.h"

namespace memorydrive {

Drive& drive() {
    static Drive d;
    return d;
}

namespace {

std::map<int16_t, std::string> handles;  // open files by handle

// The path as DOS reads it: what the drive keeps files and directories by.
std::string dos(const char* path) { return dospath::read(path).path; }

}  // namespace

}  // namespace memorydrive

namespace moduleio {

using memorydrive::dos;
using memorydrive::drive;
using memorydrive::handles;

uint32_t archiveSize() { return uint32_t(drive().archive.size()); }

bool readArchive(uint32_t offset, void* into, uint16_t count) {
    if (offset > drive().archive.size() || count > drive().archive.size() - offset) return false;
    std::memcpy(into, drive().archive.data() + offset, count);
    return true;
}

int16_t createFile(const char* dosPath) {
    auto& d = drive();
    const std::string path = dos(dosPath);
    if (auto old = d.files.find(path); old != d.files.end()) {
        d.freeBytes += uint32_t(old->second.size());
        old->second.clear();
    } else {
        d.files[path] = "";
    }
    const int16_t handle = int16_t(5 + handles.size());
    handles[handle] = path;
    return handle;
}

bool writeFile(int16_t handle, const void* from, uint16_t count) {
    auto& d = drive();
    const uint16_t room = count > d.freeBytes ? uint16_t(d.freeBytes) : count;  // DOS writes what fits
    d.files[handles.at(handle)].append(static_cast<const char*>(from), room);
    d.freeBytes -= room;
    return room == count;
}

bool closeFile(int16_t handle) { return handles.erase(handle) == 1; }

void deleteFile(const char* dosPath) {
    auto& d = drive();
    const std::string path = dos(dosPath);
    if (d.readOnly.count(path) || d.locked.count(path)) return;  // DOS: access denied
    if (auto file = d.files.find(path); file != d.files.end()) {
        d.freeBytes += uint32_t(file->second.size());
        d.files.erase(file);
    }
}

bool renameFile(const char* dosFrom, const char* dosTo) {
    auto& d = drive();
    const std::string from = dos(dosFrom), to = dos(dosTo);
    if (d.files.count(to) || d.directories.count(to) || !d.files.count(from) || d.locked.count(from)) return false;
    d.files[to] = d.files[from];
    d.files.erase(from);
    return true;
}

bool makeDirectory(const char* path, bool& made) {
    made = drive().directories.insert(dos(path)).second;
    return true;
}

bool replaceable(const char* path) {
    return !drive().directories.count(dos(path)) && !drive().readOnly.count(dos(path));
}

void removeDirectory(const char* path) { drive().directories.erase(dos(path)); }

bool freeSpace(uint32_t& freeBytes, uint32_t& clusterBytes) {
    freeBytes = drive().freeBytes;
    clusterBytes = drive().clusterBytes;
    return drive().knowsFreeSpace;
}

void extracting(const char* name) { drive().extracted.push_back(name); }

bool stopped() { return drive().stopAfterBlocks >= 0 && drive().stopAfterBlocks-- == 0; }

}  // namespace moduleio
