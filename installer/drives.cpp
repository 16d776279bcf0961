// The drives that may be installed to, their list and the choice of one,
// and the free-space check on the chosen drive.
#include "installer/installer.h"

namespace {

constexpr int32_t largestCount = 0x7FFFFFFF;

// The product of two non-negative counts, held at the largest count a
// signed 32-bit number can express instead of wrapping round.
int32_t saturatedProduct(int32_t a, int32_t b) {
    if (a != 0 && b > largestCount / a) return largestCount;
    return a * b;
}

}  // namespace

// Any drive for which the IOCTL call succeeds may be chosen, local or remote.
bool probeDrive(int16_t drive) { return dos::queryDriveRemote(drive); }

int16_t scanDrives() {
    installer.driveCount = 0;
    for (int16_t drive = 1; drive <= 26; ++drive) {
        installer.driveAvailable[drive] = probeDrive(drive) ? 1 : 0;
        if (installer.driveAvailable[drive] != 0) ++installer.driveCount;
    }
    return installer.driveCount;
}

void printDriveList(const uint8_t* driveAvailable) {
    dos::writeOut("Valid drives:  ");
    bool first = true;
    for (int16_t drive = 1; drive <= 26; ++drive) {
        if (driveAvailable[drive] == 0) continue;
        if (!first) dos::writeOut(",");
        dos::writeOut("%c", drive + 64);
        first = false;
    }
    dos::writeOut("\n");
}

// Keys other than ESC and the letters of listed drives are ignored.
int16_t readDriveLetter(const uint8_t* driveAvailable) {
    for (;;) {
        int16_t key = readKeyUpper();
        if (key == keyEscape) return key;
        if (key >= 'A' && key <= 'Z' && driveAvailable[key - 64] != 0) return key;
    }
}

SpaceCheck checkFreeSpace(int16_t driveLetter, int32_t totalBytes) {
    dos::writeOut("\nChecking available space on drive %c...", driveLetter);
    DiskFreeInfo info;
    dos::diskFree(static_cast<int16_t>(driveLetter - 64), info);
    if (info.sectorsPerCluster == 0xFFFF) return spaceUnknown;
    // A drive larger than 2 GB counts as 2 GB rather than wrapping to a
    // small or negative figure.
    int32_t clusterBytes = saturatedProduct(info.bytesPerSector, info.sectorsPerCluster);
    installer.freeBytes = saturatedProduct(info.availClusters, clusterBytes);
    clearLine();
    return installer.freeBytes > totalBytes ? spaceEnough : spaceShort;
}
