// The module unpacker (dos/module/unpack.h), the one that MODULE.STB runs
// on DOS, over a POSIX file system: the module's own file, and a host
// folder in place of the DOS directory that the command named. Only plain
// POSIX file calls, so that any host with a POSIX file layer can use it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "dos/module/unpack.h"

namespace modulefiles {

struct Destination {
    // The directory as the command named it, in DOS's form, ending in a
    // backslash or a colon: the unpacker's paths begin with it, and its
    // length counts towards DOS's path limit as on DOS.
    std::string dosPath;
    std::string folder;  // the host folder it stands for
};

struct Hooks {
    // The destination drive's free bytes and allocation unit, in DOS's
    // terms; false (or no hook) when the drive cannot tell.
    std::function<bool(uint32_t& freeBytes, uint32_t& clusterBytes)> freeSpace;
    std::function<void(const std::string& name)> extracting;  // as each file starts
    std::function<bool()> stopped;                            // true: undo and return
};

// Unpacks the module file `module` into the destination, all or nothing, as
// MODULE.STB does on DOS. A name DOS would take as the same file names the
// same host file here: an existing entry of another case is the one
// replaced. Temporary files that a run cut off by SIGKILL left in a folder
// the module writes to are removed first. Returns the fault; its words are
// unpack::describe()'s.
unpack::Fault unpackModule(const std::string& module, const Destination& destination, const Hooks& hooks);

}  // namespace modulefiles
