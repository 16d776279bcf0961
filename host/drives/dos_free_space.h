// Free disk space as DOS reports it.
#pragma once

#include <cstdint>
#include <filesystem>

namespace dos::posix {

// The three counts of DOS's free-space query.
struct DosFreeSpace {
    uint16_t availClusters;
    uint16_t bytesPerSector;
    uint16_t sectorsPerCluster;  // 0xFFFF: the query failed
};

// DOS's three counts for a number of free bytes: 512-byte sectors, 64
// sectors a cluster and at most 0xFFFF clusters, so that a large disk shows
// just under 2 GB and the product of the three stays within a signed 32-bit
// number.
DosFreeSpace dosFreeSpace(uint64_t freeBytes);
// The same for the file system that holds `folder`; sectorsPerCluster is
// 0xFFFF when it cannot be queried.
DosFreeSpace dosFreeSpace(const std::filesystem::path& folder);

constexpr DosFreeSpace invalidDrive{0, 0, 0xFFFF};

}  // namespace dos::posix
