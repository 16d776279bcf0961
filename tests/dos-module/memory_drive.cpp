#include "tests/dos-module/memory_drive.h"

#include <cstring>

#include "dos/module/module_io.h"

namespace memorydrive {

Drive& drive() {
    static Drive d;
    return d;
}

namespace {

std::map<int16_t, std::string> handles;  // open files by handle

}  // namespace

}  // namespace memorydrive

namespace moduleio {

using memorydrive::drive;
using memorydrive::handles;

uint32_t archiveSize() { return uint32_t(drive().archive.size()); }

bool readArchive(uint32_t offset, void* into, uint16_t count) {
    if (offset > drive().archive.size() || count > drive().archive.size() - offset) return false;
    std::memcpy(into, drive().archive.data() + offset, count);
    return true;
}

int16_t createFile(const char* path) {
    auto& d = drive();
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

void deleteFile(const char* path) {
    auto& d = drive();
    if (d.readOnly.count(path) || d.locked.count(path)) return;  // DOS: access denied
    if (auto file = d.files.find(path); file != d.files.end()) {
        d.freeBytes += uint32_t(file->second.size());
        d.files.erase(file);
    }
}

bool renameFile(const char* from, const char* to) {
    auto& d = drive();
    if (d.files.count(to) || d.directories.count(to) || !d.files.count(from) || d.locked.count(from)) return false;
    d.files[to] = d.files[from];
    d.files.erase(from);
    return true;
}

bool makeDirectory(const char* path, bool& made) {
    made = drive().directories.insert(path).second;
    return true;
}

bool replaceable(const char* path) { return !drive().directories.count(path) && !drive().readOnly.count(path); }

void removeDirectory(const char* path) { drive().directories.erase(path); }

bool freeSpace(uint32_t& freeBytes, uint32_t& clusterBytes) {
    freeBytes = drive().freeBytes;
    clusterBytes = drive().clusterBytes;
    return drive().knowsFreeSpace;
}

void extracting(const char* name) { drive().extracted.push_back(name); }

bool stopped() { return drive().stopAfterBlocks >= 0 && drive().stopAfterBlocks-- == 0; }

}  // namespace moduleio
