#include <gtest/gtest.h>

#include <string>

#include "installer/installer.h"
#include "tests/installer/scripted_machine.h"

namespace {

class Drives : public ::testing::Test, public MachineFixture {
protected:
    void haveDrives(const std::string& letters) {
        for (char l : letters) m.driveExists[l - 64] = true;
    }
};

TEST_F(Drives, ScanOffersEveryDriveWhoseQuerySucceeds) {
    haveDrives("ACDZ");
    EXPECT_EQ(scanDrives(), 4);
    EXPECT_EQ(installer.driveCount, 4);
    EXPECT_EQ(m.driveQueries, 26);
    for (int d = 1; d <= 26; ++d) EXPECT_EQ(installer.driveAvailable[d] != 0, m.driveExists[d]) << char(d + 64);

    m.driveExists[3] = false;  // a second scan forgets a drive gone since
    EXPECT_EQ(scanDrives(), 3);
    EXPECT_EQ(installer.driveAvailable[3], 0);
}

TEST_F(Drives, ListSeparatesTheLettersByCommasOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"C", "Valid drives:  C"},
        {"ACD", "Valid drives:  A,C,D"},
        {"AZ", "Valid drives:  A,Z"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "Valid drives:  A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X,Y,Z"},
    };
    for (const auto& [letters, line] : cases) {
        uint8_t available[27] = {};
        for (char l : letters) available[l - 64] = 1;
        m.out.clear();
        printDriveList(available);
        EXPECT_EQ(m.out, line + "\n");
    }
}

TEST_F(Drives, ChoiceTakesListedLettersAndEscapeOnly) {
    uint8_t available[27] = {};
    available[1] = available[3] = 1;  // A and C
    struct Case {
        std::string keys;
        int result;
        int keysRead;
    };
    const Case cases[] = {
        {"c", 'C', 1},          {"C", 'C', 1},
        {"bBzZ1:\r c", 'C', 9}, {std::string("\0\x1e", 2) + "a", 'A', 3},  // Alt-A's scan code 30 is not a letter
        {"\x1b", 27, 1},        {"b\x1b", 27, 2},
    };
    for (const auto& c : cases) {
        m.keys.clear();
        m.keysRead = 0;
        addKeys(c.keys);
        EXPECT_EQ(readDriveLetter(available), c.result) << c.keys;
        EXPECT_EQ(m.keysRead, c.keysRead) << c.keys;
        EXPECT_EQ(m.out, "") << "nothing is echoed";
    }
}

struct SpaceCase {
    const char* name;
    uint16_t clusters, bytesPerSector, sectorsPerCluster;
    int32_t total;
    SpaceCheck result;
    int32_t freeBytes;
};

TEST_F(Drives, FreeSpaceMustExceedTheTotal) {
    const SpaceCase cases[] = {
        {"equal is not enough", 1000, 512, 2, 1024000, spaceShort, 1024000},
        {"one byte more is enough", 1000, 512, 2, 1023999, spaceEnough, 1024000},
        {"far short", 10, 512, 1, 661000, spaceShort, 5120},
        {"empty drive", 0, 512, 4, 1, spaceShort, 0},
        {"query failed", 1000, 512, 0xFFFF, 1, spaceUnknown, -7},
        // 65535 x 512 x 64 still fits in 31 bits.
        {"largest FAT16 drive", 65535, 512, 64, 661000, spaceEnough, 2147450880},
        // Beyond 2 GB the product is held at the largest figure, not wrapped.
        {"beyond two gigabytes", 65535, 4096, 64, 661000, spaceEnough, 0x7FFFFFFF},
        {"all counts at their limit", 65535, 65535, 65534, 0x7FFFFFFE, spaceEnough, 0x7FFFFFFF},
    };
    for (const auto& c : cases) {
        m.space[4] = {c.clusters, c.bytesPerSector, c.sectorsPerCluster};
        installer.freeBytes = -7;
        dos::clearScreen();
        dos::writeOut("Which drive to install to? D\n");
        m.out.clear();
        EXPECT_EQ(checkFreeSpace('D', c.total), c.result) << c.name;
        EXPECT_EQ(installer.freeBytes, c.freeBytes) << c.name;
        EXPECT_EQ(m.out, "\nChecking available space on drive D...") << c.name;
        if (c.result == spaceUnknown) {
            // The checking text stays for the failure message to follow it.
            EXPECT_EQ(m.rowText(3), "Checking available space on drive D...") << c.name;
            EXPECT_EQ(m.column(), 39) << c.name;
        } else {
            EXPECT_EQ(m.rowText(3), "") << c.name;
            EXPECT_EQ(m.row(), 3) << c.name;
            EXPECT_EQ(m.column(), 1) << c.name;
        }
    }
}

}  // namespace
