// Free disk space as DOS reports it.
#pragma once

#include <cstdint>
#include <filesystem>

#include "installer/platform/services.h"

namespace dos::posix {

// DOS's three counts for a number of free bytes: 512-byte sectors, 64
// sectors a cluster and at most 0xFFFF clusters, so that a large disk shows
// just under 2 GB and the product of the three stays within a signed 32-bit
// number.
DiskFreeInfo dosFreeSpace(uint64_t freeBytes);
// The same for the file system that holds `folder`; sectorsPerCluster is
// 0xFFFF when it cannot be queried.
DiskFreeInfo dosFreeSpace(const std::filesystem::path& folder);

constexpr DiskFreeInfo invalidDrive{0, 0, 0xFFFF};

}  // namespace dos::posix
