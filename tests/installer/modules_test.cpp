#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "installer/installer.h"

namespace {

struct FigureCase {
    int32_t bytes;
    int32_t shown;
};

TEST(KilobytesShown, AddsOneToTheWholeKilobytes) {
    const FigureCase cases[] = {
        {0, 1},
        {1, 1},
        {1023, 1},
        {1024, 2},
        {2047, 2},
        {2048, 3},
        {10 * 1024, 11},
        {11000, 11},
        {297000, 291},
        {661000, 646},
        {0x7FFFFFFF, 2097152},
        {-1, 1},
        {-1024, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(kilobytesShown(c.bytes), c.shown) << c.bytes;
}

TEST(ModuleTable, HoldsTheFiveModulesInOrder) {
    struct Row {
        int16_t kind;
        int32_t size;
        const char* fileName;
        const char* description;
    };
    const Row expected[moduleCount] = {
        {1, 297000, "QIRAMUSC.EXE", "QIRA Music System program/drivers"},
        {1, 120000, "QIRADOCS.EXE", "QIRA Music System Documentation"},
        {0, 11000, "README", "README file"},
        {1, 50000, "SAMPLES.EXE", "Sample music/song files"},
        {1, 183000, "KAVLINPG.EXE", "Kavlin .ROL Song File Player"},
    };
    int32_t sum = 0;
    for (int i = 0; i < moduleCount; ++i) {
        const ModuleEntry& row = moduleTable[i];
        EXPECT_EQ(row.kind, expected[i].kind) << i;
        EXPECT_EQ(row.size, expected[i].size) << i;
        EXPECT_STREQ(row.fileName, expected[i].fileName) << i;
        EXPECT_STREQ(row.description, expected[i].description) << i;
        // The rest of the name field is NUL-filled.
        for (size_t b = std::strlen(row.fileName); b < sizeof row.fileName; ++b) EXPECT_EQ(row.fileName[b], 0) << i;
        sum += row.size;
    }
    EXPECT_EQ(sum, 661000);
}

struct CommandCase {
    int row;
    int16_t kind;  // -1: the row's own kind
    char drive;
    const char* destDir;
    const char* copyDir;
    const char* command;
};

TEST(BuildInstallCommand, ProgramGetsTheSlashFormAndCopyTheOther) {
    const std::string fifty = "\\" + std::string(49, 'D');
    const std::string longCopy = "copy README C:" + fifty + " >nul";
    const CommandCase cases[] = {
        {0, -1, 'C', "\\QIRAPLAY\\", "\\QIRAPLAY", "QIRAMUSC.EXE C:\\QIRAPLAY\\"},
        {2, -1, 'C', "\\QIRAPLAY\\", "\\QIRAPLAY", "copy README C:\\QIRAPLAY >nul"},
        {0, -1, 'C', "\\", "\\", "QIRAMUSC.EXE C:\\"},
        {2, -1, 'C', "\\", "\\", "copy README C:\\ >nul"},
        {4, -1, 'D', "GAMES\\", "GAMES", "KAVLINPG.EXE D:GAMES\\"},
        // Any kind other than 1 is a plain file.
        {3, 7, 'A', "\\X\\", "\\X", "copy SAMPLES.EXE A:\\X >nul"},
        {2, -1, 'C', (fifty + "\\").c_str(), fifty.c_str(), longCopy.c_str()},
    };
    for (const auto& c : cases) {
        ModuleEntry row = moduleTable[c.row];
        if (c.kind >= 0) row.kind = c.kind;
        char command[commandRoom];
        std::memset(command, 'x', sizeof command);
        buildInstallCommand(row, c.drive, c.destDir, c.copyDir, command, commandRoom);
        EXPECT_STREQ(command, c.command);
    }
    EXPECT_EQ(longCopy.size(), 69u);
}

TEST(BuildInstallCommand, NeverWritesPastItsRoom) {
    char command[16];
    std::memset(command, 'x', sizeof command);
    buildInstallCommand(moduleTable[0], 'C', "\\QIRAPLAY\\", "\\QIRAPLAY", command, 10);
    EXPECT_STREQ(command, "QIRAMUSC.");
    for (size_t i = 10; i < sizeof command; ++i) EXPECT_EQ(command[i], 'x');
}

}  // namespace
