// Free disk space from the host file system, in DOS's units.
#include "host/drives/dos_free_space.h"

#include <algorithm>

#include <sys/statvfs.h>

namespace dos::posix {

namespace {

constexpr uint16_t bytesPerSector = 512;
constexpr uint16_t sectorsPerCluster = 64;
constexpr uint64_t bytesPerCluster = uint64_t(bytesPerSector) * sectorsPerCluster;
constexpr uint64_t mostClusters = 0xFFFF;

}  // namespace

DosFreeSpace dosFreeSpace(uint64_t freeBytes) {
    const uint64_t clusters = std::min(freeBytes / bytesPerCluster, mostClusters);
    return {uint16_t(clusters), bytesPerSector, sectorsPerCluster};
}

DosFreeSpace dosFreeSpace(const std::filesystem::path& folder) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return invalidDrive;
    // Space an ordinary user may fill: the available blocks, not the free ones.
    return dosFreeSpace(uint64_t(info.f_bavail) * info.f_frsize);
}

}  // namespace dos::posix
