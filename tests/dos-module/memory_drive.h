// A DOS drive in memory behind module_io.h: the module's bytes, the files
// and directories written, by their paths as DOS reads them, and free
// space that the writes use up.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace memorydrive {

struct Drive {
    std::string archive;                       // the module's own file
    std::map<std::string, std::string> files;  // by DOS path
    std::set<std::string> directories;
    std::set<std::string> readOnly;  // files DOS will not delete
    std::set<std::string> locked;    // files open elsewhere (SHARE): neither renamed nor deleted
    bool knowsFreeSpace = true;
    uint32_t freeBytes = 1u << 20;  // shrinks as data is written
    uint32_t clusterBytes = 512;
    std::vector<std::string> extracted;  // names reported, in order
    int stopAfterBlocks = -1;            // the questions whether to stop answered "no" before a "yes"; -1: never
};

// The drive the unpacker sees; reset by each test.
Drive& drive();

}  // namespace memorydrive
