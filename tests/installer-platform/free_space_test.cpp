// Free space as DOS gives it: 512-byte sectors, 64 sectors a cluster, at most
// 0xFFFF clusters.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "host/drives/dos_free_space.h"
#include "tests/common/scripted_posix_machine.h"
#include "tests/installer-platform/platform_support.h"

namespace {

using dos::posix::dosFreeSpace;

TEST(FreeSpace, CountsWholeClustersUpToTheLargestDosCount) {
    constexpr uint64_t cluster = 512 * 64;
    const struct {
        uint64_t bytes;
        uint16_t clusters;
    } cases[] = {
        {0, 0},
        {cluster - 1, 0},
        {cluster, 1},
        {700 * 1024, 21},
        {0xFFFF * cluster - 1, 0xFFFE},
        {0xFFFF * cluster, 0xFFFF},
        {uint64_t(1) << 31, 0xFFFF},
        {uint64_t(4) << 40, 0xFFFF},  // 4 TB
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.bytes);
        const auto info = dosFreeSpace(test.bytes);
        EXPECT_EQ(info.availClusters, test.clusters);
        EXPECT_EQ(info.bytesPerSector, 512);
        EXPECT_EQ(info.sectorsPerCluster, 64);
        // The installer multiplies the three as signed 32-bit numbers.
        const int64_t product = int64_t(info.availClusters) * info.bytesPerSector * info.sectorsPerCluster;
        EXPECT_LE(product, INT32_MAX);
    }
}

// Runs a shell command and returns its first line of output.
std::string commandOutput(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    char line[256] = {};
    if (!pipe || !std::fgets(line, sizeof line, pipe.get())) return {};
    return line;
}

TEST(FreeSpace, ComesFromTheFileSystemOfTheDrivesFolder) {
    platformtest::TempFolder folder;
    dos::posix::ScriptedMachine machine(
        {.drives = std::map<char, std::filesystem::path>{{'C', folder.path()}, {'M', folder / "missing"}},
         .workingDirectory = folder.path()});
    DiskFreeInfo info{};
    dos::diskFree(3, info);  // C:
    // coreutils' view of the same file system: available blocks and their size.
    unsigned long long blocks = 0, blockSize = 0;
    ASSERT_EQ(std::sscanf(commandOutput("stat -f -c '%a %S' " + folder.path().string()).c_str(), "%llu %llu", &blocks,
                          &blockSize),
              2);
    const auto expected = dosFreeSpace(uint64_t(blocks * blockSize));
    EXPECT_EQ(info.bytesPerSector, 512);
    EXPECT_EQ(info.sectorsPerCluster, 64);
    // Others may write to the disk meanwhile: allow 1 MB of drift.
    EXPECT_NEAR(info.availClusters, expected.availClusters, 32);

    const struct {
        int16_t drive;
        const char* why;
    } invalid[] = {{13, "mapped, folder missing"}, {4, "D: unmapped"}, {27, "no such drive"}};
    for (const auto& test : invalid) {
        SCOPED_TRACE(test.why);
        info = {1, 1, 1};
        dos::diskFree(test.drive, info);
        EXPECT_EQ(info.sectorsPerCluster, 0xFFFF);
    }
}

}  // namespace
