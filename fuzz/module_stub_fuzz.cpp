// MODULE.STB's unpacker, the freestanding code the DOS self-extractor runs,
// compiled for the host over an in-memory drive: the module file (the input)
// and the destination C:\QIRAPLAY\ on a disk of 256 KB. Whatever the archive
// holds, every file and directory the unpacker makes lies inside the
// destination, every file it opens is closed, and a run that fails leaves
// nothing behind: all or nothing.
#include "dos/module/module_io.h"
#include "dos/module/unpack.h"
#include "tests/common/dos_path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr char destination[] = "C:\\QIRAPLAY\\";
constexpr uint32_t diskBytes = 256 * 1024;
constexpr uint32_t clusterBytes = 2048;

struct Drive {
    const uint8_t* archive = nullptr;
    uint32_t archiveSize = 0;
    std::map<std::string, std::vector<uint8_t>> files;  // by upper-case path
    std::set<std::string> directories;
    std::map<int16_t, std::string> open;
    int16_t nextHandle = 5;
    uint32_t used = 0;
};
Drive* drive = nullptr;

[[noreturn]] void fault(const std::string& what) {
    std::fprintf(stderr, "module unpacker: %s\n", what.c_str());
    std::abort();
}

// Every path the unpacker names lies inside the destination as DOS reads
// it, and names no device; the drive keeps it in DOS's reading.
std::string inside(const char* path) {
    const dospath::Reading reading = dospath::read(path);
    if (reading.device) fault(std::string("a device named: ") + path);
    if (reading.path.rfind(destination, 0) != 0 || reading.path.size() < sizeof destination)
        fault(std::string("a path outside the destination: ") + path + " (DOS reads " + reading.path + ")");
    return reading.path;
}

}  // namespace

namespace moduleio {

uint32_t archiveSize() { return drive->archiveSize; }

bool readArchive(uint32_t offset, void* into, uint16_t count) {
    if (offset > drive->archiveSize || count > drive->archiveSize - offset) return false;
    std::memcpy(into, drive->archive + offset, count);
    return true;
}

int16_t createFile(const char* path) {
    const std::string name = inside(path);
    if (drive->directories.count(name)) return -1;
    auto& file = drive->files[name];
    drive->used -= uint32_t(file.size());
    file.clear();
    drive->open[drive->nextHandle] = name;
    return drive->nextHandle++;
}

bool writeFile(int16_t handle, const void* from, uint16_t count) {
    const auto open = drive->open.find(handle);
    if (open == drive->open.end()) fault("a write to a handle that is not open");
    if (drive->used + count > diskBytes) return false;
    auto& file = drive->files[open->second];
    const auto* bytes = static_cast<const uint8_t*>(from);
    file.insert(file.end(), bytes, bytes + count);
    drive->used += count;
    return true;
}

bool closeFile(int16_t handle) {
    if (drive->open.erase(handle) == 0) fault("a close of a handle that is not open");
    return true;
}

void deleteFile(const char* path) {
    const auto file = drive->files.find(inside(path));
    if (file == drive->files.end()) return;
    drive->used -= uint32_t(file->second.size());
    drive->files.erase(file);
}

bool renameFile(const char* from, const char* to) {
    const std::string source = inside(from), target = inside(to);
    if (drive->files.count(target) || drive->directories.count(target) || !drive->files.count(source)) return false;
    drive->files[target] = std::move(drive->files[source]);
    drive->files.erase(source);
    return true;
}

bool makeDirectory(const char* path, bool& made) {
    made = false;
    if (dospath::read(path).path + "\\" == destination) return true;  // the destination itself is there
    const std::string name = inside(path);
    if (drive->files.count(name)) return false;
    made = drive->directories.insert(name).second;
    return true;
}

bool replaceable(const char* path) { return drive->directories.count(inside(path)) == 0; }

void removeDirectory(const char* path) { drive->directories.erase(inside(path)); }

bool freeSpace(uint32_t& freeBytes, uint32_t& cluster) {
    freeBytes = diskBytes - drive->used;
    cluster = clusterBytes;
    return true;
}

void extracting(const char*) {}

bool stopped() { return false; }

}  // namespace moduleio

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Drive here;
    here.archive = data;
    here.archiveSize = uint32_t(size);
    drive = &here;
    const unpack::Fault result = unpack::unpackArchive(destination);
    char text[128];
    unpack::describe(result, text, sizeof text);
    if (std::strlen(text) >= sizeof text) fault("a description past its room");
    if (!here.open.empty()) fault("a file left open");
    if (result != unpack::Fault::none && (!here.files.empty() || !here.directories.empty()))
        fault(std::string("a failed run left files behind: ") + text);
    drive = nullptr;
    return 0;
}
