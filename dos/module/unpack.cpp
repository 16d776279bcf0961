// The module unpacker. The archive is found through its end record, 22
// bytes and a comment (modules carry none) that end the file, within its
// last kilobyte; the entries through the central directory. An executable in front of an archive whose offsets
// count from the archive's own start shifts every offset by one amount,
// which the end record's position gives.
#include "dos/module/unpack.h"

#include <stdarg.h>

#include "dos/module/module_io.h"
#include "dos/runtime/dos_names.h"
#include "dos/runtime/format.h"

namespace unpack {

namespace {

constexpr uint32_t centralSignature = 0x02014B50;
constexpr uint32_t localSignature = 0x04034B50;
constexpr uint32_t endSignature = 0x06054B50;
constexpr uint16_t endRecordSize = 22;
constexpr uint16_t centralSize = 46;
constexpr uint16_t localSize = 30;

uint8_t buffer[1024];
char entryName[pathRoom];  // the entry in hand, DOS separators
char target[pathRoom];     // destination and entry name
char staged[pathRoom];     // the temporary name beside the target
uint32_t centralAt[mostEntries];
// Entry bits: a directory this run made; an older file renamed aside; the
// entry's own file put in place.
uint8_t madeDirectory[mostEntries / 8];
uint8_t setAside[mostEntries / 8];
uint8_t placed[mostEntries / 8];
// What describe() reports of a module too large for the drive.
uint32_t neededBytes, freeBytesSeen;

uint16_t word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t dword(const uint8_t* p) { return uint32_t(word(p)) | uint32_t(word(p + 2)) << 16; }

struct Archive {
    uint32_t directoryStart;  // in the file; entries' data lies below it
    uint32_t directoryEnd;
    uint32_t shift;
    uint16_t entries;
};

struct Entry {
    uint16_t flags, method;
    uint32_t crc, storedSize, size;
    uint32_t localOffset;  // in the file
    uint32_t next;         // the next central header
    bool directory;
    uint32_t dataOffset;
};

Fault findArchive(Archive& a) {
    const uint32_t size = moduleio::archiveSize();
    if (size < endRecordSize) return Fault::cutShort;
    const uint16_t window = size < sizeof buffer ? uint16_t(size) : uint16_t(sizeof buffer);
    if (!moduleio::readArchive(size - window, buffer, window)) return Fault::cutShort;
    // The record's comment runs to the end of the file: that tells the
    // record from the same four bytes inside the self-extractor's code.
    int16_t end = int16_t(window - endRecordSize);
    while (end >= 0 &&
           !(dword(buffer + end) == endSignature && end + endRecordSize + word(buffer + end + 20) == window))
        --end;
    if (end < 0) return Fault::cutShort;
    const uint8_t* record = buffer + end;
    const uint32_t endOffset = size - window + uint16_t(end);
    const uint32_t directorySize = dword(record + 12);
    const uint32_t directoryOffset = dword(record + 16);
    a.entries = word(record + 10);
    if (directorySize > endOffset || directoryOffset > endOffset - directorySize) return Fault::badDirectory;
    if (a.entries == 0) return Fault::noEntries;
    if (uint32_t(a.entries) * centralSize > directorySize) return Fault::badDirectory;
    if (a.entries > mostEntries) return Fault::tooManyEntries;
    a.directoryEnd = endOffset;
    a.directoryStart = endOffset - directorySize;
    a.shift = a.directoryStart - directoryOffset;
    return Fault::none;
}

// The name as far as it can be shown: printable characters, DOS separators.
void keepName(const uint8_t* name, uint16_t length) {
    uint16_t n = 0;
    for (; n < length && n < pathRoom - 1; ++n) {
        const char c = char(name[n]);
        entryName[n] = c == '/' ? '\\' : uint8_t(c) < 32 ? '?' : c;
    }
    entryName[n] = '\0';
}

// Whether the component has the form of the temporary names below
// (~QM00000.$$$): a module's own file of that name would be taken for one.
bool isStagedName(const char* name, int16_t length) {
    return length == 12 && name[0] == '~' && dosname::upperCase(name[1]) == 'Q' && name[8] == '.' && name[9] == '$' &&
           name[10] == '$' && name[11] == '$';
}

// Whether the name is a plain DOS path below the destination: relative,
// every component a name that DOS keeps as it stands (a directory's
// trailing backslash aside). A drive, an empty component or one that DOS
// reads as a way up the tree (".", "..", "...", ".. ") or as a device leaves
// the destination, and one of the temporary names' form would be mixed up
// with them: unsafe. A component that DOS would cut, change or refuse
// is no DOS name.
Fault checkName(uint16_t length) {
    if (length == 0 || entryName[0] == '\\') return Fault::unsafeName;
    Fault verdict = Fault::none;
    uint16_t start = 0;
    for (uint16_t i = 0; i <= length; ++i) {
        if (i < length && entryName[i] == ':') return Fault::unsafeName;
        if (i < length && entryName[i] != '\\') continue;
        const int16_t n = int16_t(i - start);
        if (n == 0 && i < length) return Fault::unsafeName;  // "A\\B"
        const dosname::Reading reading =
            n == 0 ? dosname::Reading::plain : dosname::readComponent(entryName + start, n);
        if (reading == dosname::Reading::wayOut || reading == dosname::Reading::device ||
            isStagedName(entryName + start, n))
            return Fault::unsafeName;
        if (reading == dosname::Reading::notPlain) verdict = Fault::badName;
        start = uint16_t(i + 1);
    }
    return verdict;
}

bool joinTarget(const char* destination) {
    int16_t n = 0;
    for (const char* p = destination; *p; ++p) {
        if (n == pathRoom - 1) return false;
        target[n++] = *p;
    }
    for (const char* p = entryName; *p; ++p) {
        if (n == pathRoom - 1) return false;
        target[n++] = *p;
    }
    target[n] = '\0';
    return true;
}

// The temporary name of entry `index` in the target's directory: ~QMnnnnn.$$$
// for its data, ~QBnnnnn.$$$ (`kind` 'B') for the older file it replaces;
// false when it does not fit.
bool makeStagedName(uint16_t index, char kind = 'M') {
    int16_t cut = 0;
    for (int16_t i = 0; target[i]; ++i)
        if (target[i] == '\\' || target[i] == ':') cut = int16_t(i + 1);
    char pattern[] = "~QM00000.$$$";
    pattern[2] = kind;
    if (cut + int16_t(sizeof pattern) > pathRoom) return false;
    for (int16_t i = 0; i < cut; ++i) staged[i] = target[i];
    for (uint16_t i = 0; i < sizeof pattern; ++i) staged[cut + i] = pattern[i];
    for (int16_t digit = 7; digit >= 3; --digit, index = uint16_t(index / 10))
        staged[cut + digit] = char('0' + index % 10);
    return true;
}

// Reads the central header at `at` and the entry's name.
Fault readCentral(const Archive& a, uint32_t at, Entry& e) {
    uint8_t header[centralSize];
    if (at > a.directoryEnd - centralSize || !moduleio::readArchive(at, header, centralSize) ||
        dword(header) != centralSignature)
        return Fault::badDirectory;
    e.flags = word(header + 8);
    e.method = word(header + 10);
    e.crc = dword(header + 16);
    e.storedSize = dword(header + 20);
    e.size = dword(header + 24);
    const uint16_t nameLength = word(header + 28);
    e.localOffset = dword(header + 42) + a.shift;
    const uint32_t next = at + centralSize + nameLength + word(header + 30) + word(header + 32);
    if (next > a.directoryEnd) return Fault::badDirectory;
    e.next = next;
    // What fits a path is all that is kept of a longer name.
    const uint16_t kept = nameLength < pathRoom ? nameLength : uint16_t(pathRoom);
    if (!moduleio::readArchive(at + centralSize, buffer, kept)) return Fault::badDirectory;
    keepName(buffer, kept);
    if (nameLength >= pathRoom) return Fault::nameTooLong;
    if (const Fault fault = checkName(nameLength); fault != Fault::none) return fault;
    e.directory = entryName[nameLength - 1] == '\\';
    return Fault::none;
}

// Checks the entry's method, sizes and local header; finds its data.
Fault checkEntry(const Archive& a, Entry& e) {
    if (e.directory) return e.size == 0 ? Fault::none : Fault::badEntry;
    if (e.method != 0 || (e.flags & 1)) return Fault::unsupported;
    if (e.storedSize != e.size) return Fault::badEntry;
    uint8_t local[localSize];
    if (e.localOffset > a.directoryStart || a.directoryStart - e.localOffset < localSize ||
        !moduleio::readArchive(e.localOffset, local, localSize) || dword(local) != localSignature)
        return Fault::badEntry;
    e.dataOffset = e.localOffset + localSize + word(local + 26) + word(local + 28);
    if (e.dataOffset > a.directoryStart || e.size > a.directoryStart - e.dataOffset) return Fault::badEntry;
    return Fault::none;
}

// The CRC-32 of each byte value, made on first use: a byte at a time
// rather than a bit at a time, for modules of many megabytes on a host.
uint32_t crcTable[256];

uint32_t crcUpdate(uint32_t crc, const uint8_t* bytes, uint16_t count) {
    if (crcTable[1] == 0)
        for (uint16_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int bit = 0; bit < 8; ++bit) c = c >> 1 ^ (0xEDB88320u & (0u - (c & 1)));
            crcTable[n] = c;
        }
    for (uint16_t i = 0; i < count; ++i) crc = crc >> 8 ^ crcTable[uint8_t(crc ^ bytes[i])];
    return crc;
}

// Reads the entry's data through its CRC-32, handing each block to `out`
// (a handle, or -1 to read only).
Fault copyData(const Entry& e, int16_t out) {
    uint32_t sum = 0xFFFFFFFF;
    for (uint32_t done = 0; done < e.size;) {
        const uint32_t left = e.size - done;
        const uint16_t chunk = left > sizeof buffer ? uint16_t(sizeof buffer) : uint16_t(left);
        if (moduleio::stopped()) return Fault::stopped;
        if (!moduleio::readArchive(e.dataOffset + done, buffer, chunk)) return Fault::badEntry;
        sum = crcUpdate(sum, buffer, chunk);
        if (out >= 0 && !moduleio::writeFile(out, buffer, chunk)) return Fault::noSpace;
        done += chunk;
    }
    return ~sum == e.crc ? Fault::none : Fault::crcError;
}

uint32_t clustersOf(uint32_t size, uint32_t clusterBytes) {
    if (clusterBytes == 0) return size;
    return (size / clusterBytes + (size % clusterBytes ? 1 : 0)) * clusterBytes;
}

// Every entry checked and its data read; the space the files take.
Fault verify(const Archive& a, uint32_t clusterBytes, uint32_t& needed) {
    needed = 0;
    uint32_t at = a.directoryStart;
    for (uint16_t n = 0; n < a.entries; ++n) {
        Entry e;
        Fault fault = readCentral(a, at, e);
        if (fault == Fault::none) fault = checkEntry(a, e);
        if (fault == Fault::none && !e.directory) fault = copyData(e, -1);
        if (fault != Fault::none) return fault;
        centralAt[n] = at;
        const uint32_t space = clustersOf(e.size, clusterBytes);
        needed = space > 0xFFFFFFFF - needed ? 0xFFFFFFFF : needed + space;
        at = e.next;
    }
    return Fault::none;
}

void setBit(uint8_t* bits, uint16_t n, bool value) {
    const uint8_t bit = uint8_t(1 << (n & 7));
    bits[n >> 3] = uint8_t(value ? bits[n >> 3] | bit : bits[n >> 3] & ~bit);
}

bool bitOf(const uint8_t* bits, uint16_t n) { return bits[n >> 3] & (1 << (n & 7)); }

// Removes what the run wrote for entries 0 to last: the files it put in
// place, last first, with the older files set aside put back (a module that
// names a file twice has set its own first one aside); temporary files;
// then the directories it made, deepest first.
void undo(const Archive& a, const char* destination, uint16_t last) {
    for (uint16_t n = uint16_t(last + 1); n-- > 0;) {
        Entry e;
        if (!(bitOf(placed, n) || bitOf(setAside, n)) || readCentral(a, centralAt[n], e) != Fault::none ||
            !joinTarget(destination) || !makeStagedName(n, 'B'))
            continue;
        if (bitOf(placed, n)) moduleio::deleteFile(target);
        if (bitOf(setAside, n)) moduleio::renameFile(staged, target);
    }
    for (uint16_t n = 0; n <= last; ++n) {
        Entry e;
        if (readCentral(a, centralAt[n], e) != Fault::none || e.directory || !joinTarget(destination) ||
            !makeStagedName(n))
            continue;
        moduleio::deleteFile(staged);
    }
    for (uint16_t n = uint16_t(last + 1); n-- > 0;) {
        Entry e;
        if (!bitOf(madeDirectory, n) || readCentral(a, centralAt[n], e) != Fault::none || !joinTarget(destination))
            continue;
        int16_t length = 0;
        while (target[length]) ++length;
        target[length - 1] = '\0';
        moduleio::removeDirectory(target);
    }
}

// Undoes entries 0 to last for `fault`, keeping the name of the entry it
// concerns for describe().
Fault undoing(Fault fault, const Archive& a, const char* destination, uint16_t last) {
    char name[pathRoom];
    for (int16_t i = 0; i < pathRoom; ++i) name[i] = entryName[i];
    undo(a, destination, last);
    for (int16_t i = 0; i < pathRoom; ++i) entryName[i] = name[i];
    return fault;
}

// Writes entry n: a directory, or the file's data under its temporary name.
Fault writeEntry(const Archive& a, const char* destination, uint16_t n) {
    Entry e;
    Fault fault = readCentral(a, centralAt[n], e);
    if (fault == Fault::none) fault = checkEntry(a, e);
    if (fault != Fault::none) return fault;
    if (!joinTarget(destination)) return Fault::nameTooLong;
    if (e.directory) {
        int16_t length = 0;
        while (target[length]) ++length;
        target[length - 1] = '\0';  // DOS names a directory without its trailing backslash
        bool made = false;
        const bool exists = moduleio::makeDirectory(target, made);
        setBit(madeDirectory, n, made);
        return exists ? Fault::none : Fault::directoryFailed;
    }
    if (!makeStagedName(n)) return Fault::nameTooLong;
    uint32_t free, clusterBytes;
    // The drive may have filled since the whole module was weighed.
    if (moduleio::freeSpace(free, clusterBytes) && clustersOf(e.size, clusterBytes) > free) return Fault::noSpace;
    moduleio::extracting(entryName);
    const int16_t out = moduleio::createFile(staged);
    if (out < 0) return Fault::writeFailed;
    fault = copyData(e, out);
    if (!moduleio::closeFile(out) && fault == Fault::none) fault = Fault::writeFailed;
    return fault;
}

// Gives every written file its own name. DOS renames over nothing, so an
// older file of the name is first renamed aside, and deleted only once every
// file has its name. A directory or a read-only file at a name cannot be set
// aside, and is looked for before anything moves; a rename that fails later
// is undone with the rest, the older files put back.
Fault commit(const Archive& a, const char* destination) {
    for (uint8_t pass = 0; pass < 3; ++pass) {
        for (uint16_t n = 0; n < a.entries; ++n) {
            Entry e;
            if (readCentral(a, centralAt[n], e) != Fault::none || e.directory) continue;
            if (!joinTarget(destination)) return Fault::nameTooLong;
            if (pass == 0) {
                if (!moduleio::replaceable(target)) return Fault::writeFailed;
                continue;
            }
            if (!makeStagedName(n, 'B')) return Fault::nameTooLong;
            if (pass == 1 && moduleio::stopped()) return Fault::stopped;
            if (pass == 2) {
                if (bitOf(setAside, n)) moduleio::deleteFile(staged);
                continue;
            }
            moduleio::deleteFile(staged);  // left by a run that was cut off
            setBit(setAside, n, moduleio::renameFile(target, staged));
            if (!makeStagedName(n)) return Fault::nameTooLong;
            if (!moduleio::renameFile(staged, target)) return Fault::writeFailed;
            setBit(placed, n, true);
        }
    }
    return Fault::none;
}

}  // namespace

Fault unpackArchive(const char* destination) {
    entryName[0] = '\0';
    for (uint16_t i = 0; i < mostEntries / 8; ++i) madeDirectory[i] = setAside[i] = placed[i] = 0;
    Archive a;
    Fault fault = findArchive(a);
    if (fault != Fault::none) return fault;
    uint32_t free = 0xFFFFFFFF, clusterBytes = 0;
    const bool known = moduleio::freeSpace(free, clusterBytes);
    uint32_t needed;
    if ((fault = verify(a, clusterBytes, needed)) != Fault::none) return fault;
    if (known && needed > free) {
        entryName[0] = '\0';
        neededBytes = needed;
        freeBytesSeen = free;
        return Fault::noSpace;
    }
    for (uint16_t n = 0; n < a.entries; ++n) {
        if ((fault = writeEntry(a, destination, n)) != Fault::none) {
            // Data that passed its CRC before and fails it now: the module changed under us.
            return undoing(fault == Fault::crcError ? Fault::badEntry : fault, a, destination, n);
        }
    }
    if ((fault = commit(a, destination)) != Fault::none) return undoing(fault, a, destination, uint16_t(a.entries - 1));
    return Fault::none;
}

namespace {

void put(char* text, int16_t room, const char* format, ...) {
    va_list args;
    va_start(args, format);
    formatText(text, room, format, args);
    va_end(args);
}

// Each fault in words, in the order of Fault: %s the entry it concerns.
const char* const faultTexts[] = {
    "unpacked",
    "damaged archive: cut short",
    "damaged archive: bad central directory",
    "damaged archive: no entries",
    "damaged archive: bad entry %s",
    "damaged archive: CRC error in %s",
    "%s is compressed or encrypted; modules store their files",
    "unsafe entry: %s",
    "path too long for %s",
    "more than %ld entries",
    "insufficient disk space for %s",
    "cannot write %s",
    "cannot create directory %s",
    "not a DOS name: %s",
    "interrupted",
};
static_assert(sizeof faultTexts / sizeof *faultTexts == unsigned(Fault::stopped) + 1, "a text for every fault");

}  // namespace

void describe(Fault fault, char* text, int16_t room) {
    const char* const format = faultTexts[uint8_t(fault)];
    if (fault == Fault::tooManyEntries)
        put(text, room, format, long(mostEntries));
    else if (fault == Fault::noSpace && !*entryName)
        put(text, room, "insufficient disk space: the module needs %ld bytes, the drive has %ld free",
            long(neededBytes), long(freeBytesSeen));
    else
        put(text, room, format, entryName);
}

}  // namespace unpack
