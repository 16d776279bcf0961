// MODULE.STB, the self-extracting module's DOS program: it finds the ZIP
// archive stored behind it in its own file and unpacks the archive's stored
// entries into the directory named by its first argument.
//
//   QIRAMUSC.EXE C:\QIRAPLAY\  (the destination, with or without its backslash)
//
// A module that cannot be unpacked is named with what is wrong with it on
// the standard error ("SAMPLES.EXE: damaged archive: cut short"), nothing of
// it is left behind, and the return code is 1.
#include <stdint.h>

#include "dos/runtime/dos_calls.h"
#include "dos/runtime/dos_files.h"
#include "dos/runtime/dos_process.h"
#include "dos/runtime/format.h"
#include "dos/module/unpack.h"

// What the start-up code says of a module file cut inside this program.
asm(".pushsection .text.start, \"ax\"\n"
    ".globl cutShortText, cutShortEnd\n"
    "cutShortText: .ascii \": damaged archive: cut short\\r\\n\"\n"
    "cutShortEnd:\n"
    ".popsection");

namespace {

char ownPath[unpack::pathRoom];
char destination[unpack::pathRoom];
int16_t archive = doscall::noHandle;
uint32_t archiveBytes;
int16_t destinationDrive;  // 0 = current, 1 = A

void print(uint16_t handle, const char* format, ...) {
    char text[200];
    va_list args;
    va_start(args, format);
    int16_t length = formatText(text, int16_t(sizeof text), format, args);
    va_end(args);
    if (length > int16_t(sizeof text) - 1) length = int16_t(sizeof text) - 1;
    doscall::writeText(handle, text, length);
}

// The module's file name, behind the last backslash of its path.
const char* moduleName() {
    const char* name = ownPath;
    for (const char* p = ownPath; *p; ++p)
        if (*p == '\\' || *p == ':') name = p + 1;
    return *name ? name : "MODULE";
}

[[noreturn]] void fail(const char* message, const char* detail) {
    print(doscall::standardError, "%s: %s%s\n", moduleName(), message, detail);
    doscall::exitProgram(1);
}

// The first word of the command tail, with a backslash behind it.
bool readDestination(uint16_t psp) {
    const uint8_t length = farByte(psp, 0x80);
    uint16_t at = 0x81;
    const uint16_t end = uint16_t(0x81 + length);
    while (at < end && farByte(psp, at) == ' ') ++at;
    int16_t n = 0;
    while (at < end && n < unpack::pathRoom - 16 && farByte(psp, at) != ' ' && farByte(psp, at) != '\r')
        destination[n++] = char(farByte(psp, at++));
    if (n == 0) return false;
    if (destination[n - 1] != '\\' && destination[n - 1] != ':') destination[n++] = '\\';
    destination[n] = '\0';
    const char letter = char(destination[0] | 0x20);
    destinationDrive =
        n >= 2 && destination[1] == ':' && letter >= 'a' && letter <= 'z' ? int16_t(letter - 'a' + 1) : 0;
    return true;
}

// Whether the destination names a directory: a drive's root, or a path
// whose attributes say directory.
bool destinationExists() {
    int16_t n = 0;
    while (destination[n]) ++n;
    if (destination[n - 1] == ':' || (n == 1) || (n == 3 && destination[1] == ':')) return true;
    char path[unpack::pathRoom];
    for (int16_t i = 0; i < n - 1; ++i) path[i] = destination[i];
    path[n - 1] = '\0';
    const int16_t attributes = doscall::fileAttributes(path);
    return attributes >= 0 && (attributes & 0x10);
}

}  // namespace

namespace moduleio {

uint32_t archiveSize() { return archiveBytes; }

bool readArchive(uint32_t offset, void* into, uint16_t count) {
    return doscall::seekFile(archive, offset, 0) == offset && doscall::readFile(archive, into, count) == count;
}

int16_t createFile(const char* path) { return doscall::createFile(path); }

// DOS writes fewer bytes than asked when the disk is full.
bool writeFile(int16_t handle, const void* from, uint16_t count) {
    return doscall::writeFile(handle, from, count) == count;
}

bool closeFile(int16_t handle) {
    doscall::closeFile(handle);
    return true;
}

void deleteFile(const char* path) { doscall::deleteFile(path); }

bool renameFile(const char* from, const char* to) { return doscall::renameFile(from, to); }

constexpr int16_t readOnlyAttribute = 0x01;
constexpr int16_t directoryAttribute = 0x10;

bool makeDirectory(const char* path, bool& made) {
    made = doscall::makeDirectory(path) == 0;
    if (made) return true;
    const int16_t attributes = doscall::fileAttributes(path);
    return attributes >= 0 && (attributes & directoryAttribute);
}

bool replaceable(const char* path) {
    const int16_t attributes = doscall::fileAttributes(path);
    return attributes < 0 || !(attributes & (directoryAttribute | readOnlyAttribute));
}

void removeDirectory(const char* path) { doscall::removeDirectory(path); }

bool freeSpace(uint32_t& freeBytes, uint32_t& clusterBytes) {
    const doscall::DiskSpace space = doscall::diskSpace(destinationDrive);
    if (space.sectorsPerCluster == 0xFFFF) return false;
    clusterBytes = uint32_t(space.sectorsPerCluster) * space.bytesPerSector;
    freeBytes = clusterBytes * space.availableClusters;
    return true;
}

void extracting(const char* name) { print(doscall::standardOutput, "Extracting %s\n", name); }

// Ctrl-C ends a DOS program through DOS's own handler; nothing asks to stop.
bool stopped() { return false; }

}  // namespace moduleio

extern "C" [[noreturn]] void dosMain() {
    const uint16_t psp = doscall::pspSegment();
    doscall::ownPath(ownPath, int16_t(sizeof ownPath));
    if (!readDestination(psp)) fail("Required parameter missing", "");
    if (!destinationExists()) fail("Invalid directory - ", destination);
    archive = doscall::openFile(ownPath);
    if (archive == doscall::noHandle) fail("cannot open the module's own file", "");
    archiveBytes = doscall::seekFile(archive, 0, 2);
    const unpack::Fault fault = unpack::unpackArchive(destination);
    doscall::closeFile(archive);
    if (fault != unpack::Fault::none) {
        char text[160];
        unpack::describe(fault, text, int16_t(sizeof text));
        fail(text, "");
    }
    doscall::exitProgram(0);
}
