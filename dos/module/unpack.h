// Unpacking a module's ZIP archive of stored entries, freestanding, over the
// calls of module_io.h. All or nothing: every entry is checked and its data
// read against its CRC-32 before anything is written, the files are written
// under temporary names, and they take their own names only when all of
// them were written whole; a failure, or a stop asked for on the way,
// removes what the run wrote.
#pragma once

#include <stdint.h>

namespace unpack {

enum class Fault : uint8_t {
    none,
    cutShort,      // no end record: the file ends early
    badDirectory,  // the central directory does not fit the file
    noEntries,     // an archive of nothing
    badEntry,      // an entry's header or data does not fit
    crcError,      // an entry's data fails its CRC-32
    unsupported,   // a compressed or encrypted entry
    unsafeName,    // a name that would leave the destination
    nameTooLong,   // destination and name make too long a path
    tooManyEntries,
    noSpace,  // the drive has not room for the module or an entry
    writeFailed,
    directoryFailed,
    badName,  // a name DOS would cut, change or refuse: not 8.3, a character outside its own
    stopped,  // the run was told to stop
};

constexpr int16_t pathRoom = 128;
constexpr uint16_t mostEntries = 512;

// Unpacks the archive into `destination`, a directory path that ends in a
// backslash or a colon (or is empty: the current directory).
Fault unpackArchive(const char* destination);

// The fault in words, as "damaged archive: CRC error in BLUES.SNG", with the
// entry it concerns; NUL-terminated, cut to room - 1 characters.
void describe(Fault fault, char* text, int16_t room);

}  // namespace unpack
