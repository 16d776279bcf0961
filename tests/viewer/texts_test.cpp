// The viewer's fixed texts as it prints them, byte for byte, written out here
// independently.
#include "tests/viewer/viewer_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace viewertest;

const char* const helpLines[] = {
    "Command line display overrides:",
    "/CGA - CGA card",
    "/EGA - EGA card",
    "/VGA - VGA and super VGA cards",
    "/HER - Hercules monochrome card",
    "/PAR - Paradise super VGA 640 by 480 - 512K or better",
    "/OAK - Oak Technologies super VGA 640 by 480 - 512K or better",
    "/ATI - ATI super VGA 640 by 480 - 512K or better",
    "/TRI - Trident 8900 super VGA 640 by 480 - 512K or better",
    "/TNG - Tseng Labs 4000 super VGA 640 by 480 - 512K or better",
    "/VER - Displays version information",
    "/DIS - Disables return to text mode",
    "/Wnn - Wait nn seconds (00-99) and then exit",
    "/KEY - Allows /Wnn switch to be interrupted by a keypress",
    "/FAD - Fade in and out (VGA only)",
};

// As the print service shows it: the text up to its "$".
std::string expectedHelp() {
    std::string text;
    for (const char* line : helpLines) text += std::string(7, ' ') + line + "\r\n";
    return text;
}

struct PrintedCase {
    const char* machine;
    const char* tail;
    int16_t bitsPerPixel;
    std::string printed;
    int exitCode;
};

void PrintTo(const PrintedCase& c, std::ostream* os) { *os << c.machine << " \"" << c.tail << "\""; }

class Printed : public testing::TestWithParam<PrintedCase> {};

TEST_P(Printed, IsTheTextByteForByte) {
    const PrintedCase& c = GetParam();
    auto machine = makeMachine(c.machine);
    const Outcome run = runFile(*machine, picture::buildFile(makePicture(16, 4, c.bitsPerPixel, 2)), c.tail);
    EXPECT_EQ(run.printed, c.printed);
    EXPECT_EQ(run.exitCode, c.exitCode);
}

INSTANTIATE_TEST_SUITE_P(Texts, Printed,
                         testing::Values(PrintedCase{"mda", " /W00", 8,
                                                     "No graphics card available\r\n" + expectedHelp(), 1},
                                         PrintedCase{"vga", " /CGA /W00", 8, "Inappropriate video card.\r\n", 2},
                                         PrintedCase{"vga", " /W00", 8, "", 0}));

TEST(Texts, TheVersionNoticeHasItsThreeLines) {
    auto machine = makeMachine("vga");
    const Outcome run = runFile(*machine, picture::buildFile(makePicture(16, 4, 8, 2)), " /VER");
    EXPECT_EQ(run.exitCode, 0);
    const std::string& notice = run.printed;
    const std::string first = "This is a self executing picture created by Imagiforge, from\r\n";
    const std::string last = "number of the software in this picture is 1.3.\r\n";
    ASSERT_EQ(notice.compare(0, first.size(), first), 0) << notice;
    ASSERT_GE(notice.size(), first.size() + last.size());
    EXPECT_EQ(notice.substr(notice.size() - last.size()), last);
    const std::string middle = notice.substr(first.size(), notice.size() - first.size() - last.size());
    EXPECT_EQ(middle.rfind("Quillmere Inc., ", 0), 0u) << middle;
    const std::string tail = ". The version\r\n";
    ASSERT_GE(middle.size(), tail.size());
    EXPECT_EQ(middle.substr(middle.size() - tail.size()), tail);
    // One line: the address holds no line break of its own.
    EXPECT_EQ(middle.find('\r'), middle.size() - 2);
    EXPECT_GT(middle.size(), std::strlen("Quillmere Inc., . The version\r\n"));
}

TEST(State, ZeroedAtLoadAndLaidOutAsTheImage) {
    loadViewerState();
    const ViewerState& s = viewerState;
    for (uint8_t byte : s.fadePalette) ASSERT_EQ(byte, 0);
    for (uint8_t byte : s.rowTable.bytes) ASSERT_EQ(byte, 0);
    // Field widths, in the order of the image.
    EXPECT_EQ(offsetof(ViewerState, rowTable), 16u);
    EXPECT_EQ(offsetof(ViewerState, currentRow), 16u + 1920u);
    EXPECT_EQ(offsetof(ViewerState, tickSnapshot) - offsetof(ViewerState, videoStateBuffer), 64u);
    EXPECT_EQ(offsetof(ViewerState, paletteStride) - offsetof(ViewerState, exitCode), 1u);
    EXPECT_EQ(sizeof(ViewerState) - offsetof(ViewerState, fadePalette), 768u);
}

TEST(Texts, RasterOffsetIsRewrittenAtStartUp) {
    // Whatever the file holds there, the raster is read from 2420h.
    auto machine = makeMachine("vga");
    auto file = picture::buildFile(makePicture(32, 8, 8, 2));
    file[picture::headerBytes + 0x09] = 0x34;
    file[picture::headerBytes + 0x0A] = 0x12;
    const Outcome run = runFile(*machine, file, " /W00");
    EXPECT_EQ(run.exitCode, 0);
    const uint32_t at = emu::Machine::programSegment * 16u + 0x09;
    EXPECT_EQ(machine->peek(at) | machine->peek(at + 1) << 8, 0x2420);
    EXPECT_EQ(compareScreen(*run.shown, makePicture(32, 8, 8, 2), Display::dac), "");
}

}  // namespace
