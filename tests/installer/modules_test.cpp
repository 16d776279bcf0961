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
        // The copy form with a 50-character directory is the longest the
        // table makes; the command interpreter takes it.
        EXPECT_LE(std::strlen(command), std::size_t(dos::longestCommandLine)) << command;
    }
}

TEST(BuildInstallCommand, NeverWritesPastItsRoom) {
    char command[16];
    std::memset(command, 'x', sizeof command);
    buildInstallCommand(moduleTable[0], 'C', "\\QIRAPLAY\\", "\\QIRAPLAY", command, 10);
    EXPECT_STREQ(command, "QIRAMUSC.");
    for (size_t i = 10; i < sizeof command; ++i) EXPECT_EQ(command[i], 'x');
}

}  // namespace
