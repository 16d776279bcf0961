// --machine=auto's choice, checked against the emulated PC itself: on the
// machine chosen, with the switch put on the command line, the screen as the
// wait begins is a graphics mode that holds the picture whole; an adapter
// switch the user gave picks its card's machine, read as the viewer reads
// switches.
#include "frontends/machine_choice.h"

#include "tests/frontends/fixtures.h"

#include "tools/picture/picture_file.h"

#include <gtest/gtest.h>

namespace picshow::testing {
namespace {

std::vector<uint8_t> pictureOf(int width, int height, int bits) {
    picture::Picture p;
    p.width = uint16_t(width);
    p.height = uint16_t(height);
    p.bitsPerPixel = int16_t(bits);
    p.palette.fill(0x80);
    p.pixels.assign(std::size_t(width) * std::size_t(height), 1);
    return picture::buildFile(p);
}

struct ChoiceCase {
    int width, height, bits;
    std::string tail;
    std::string machine;
    std::string added;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << "x" << c.bits << " '" << c.tail << "'";
}

class MachineChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(MachineChoiceTest, IsTheCardThatShowsThePicture) {
    const ChoiceCase& c = GetParam();
    const auto picture = pictureOf(c.width, c.height, c.bits);
    const MachineChoice choice = chooseMachine(picture, c.tail);
    EXPECT_EQ(choice.machine, c.machine);
    EXPECT_EQ(choice.addedSwitch, c.added);
    const auto screen = screenWhenWaitBegins(picture, choice.machine, c.tail + choice.addedSwitch);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->graphics);
    if (c.tail.empty()) {  // chosen by the picture: whole on the screen
        EXPECT_GE(screen->width, c.width);
        EXPECT_GE(screen->height, c.height);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, MachineChoiceTest,
    ::testing::Values(ChoiceCase{289, 197, 8, "", "vga", ""}, ChoiceCase{320, 200, 8, "", "vga", ""},
                      ChoiceCase{321, 200, 8, "", "tseng", " /TNG"}, ChoiceCase{320, 201, 8, "", "tseng", " /TNG"},
                      ChoiceCase{640, 480, 8, "", "tseng", " /TNG"}, ChoiceCase{640, 480, 4, "", "vga", ""},
                      ChoiceCase{640, 350, 2, "", "vga", ""}, ChoiceCase{640, 200, 1, "", "cga", ""},
                      ChoiceCase{720, 348, 1, "", "hercules", ""}, ChoiceCase{640, 480, 1, "", "vga", ""},
                      // The user's adapter switch, the last one the viewer reads, names the card.
                      ChoiceCase{640, 480, 8, " /PAR", "paradise", ""}, ChoiceCase{640, 480, 8, " /oak", "oak", ""},
                      ChoiceCase{640, 480, 8, " /TNG /VGA", "vga", ""}, ChoiceCase{640, 480, 8, " /VGA/ATI", "ati", ""},
                      ChoiceCase{640, 200, 1, " /HER", "hercules", ""}, ChoiceCase{640, 480, 4, " /EGA", "ega", ""},
                      ChoiceCase{289, 197, 8, " x/TRIx", "trident", ""},
                      // /W5/ takes four characters, so the viewer never sees this /TNG; /W05 does not.
                      ChoiceCase{289, 197, 8, " /W5/TNG", "vga", ""}, ChoiceCase{289, 197, 8, " /W05/TNG", "tseng", ""},
                      // /FAD/KEY are no adapter switches.
                      ChoiceCase{640, 480, 8, " /FAD/KEY", "tseng", " /TNG"}));

TEST(MachineNames, AreTakenInAnyCaseWithMkpicshowsAdapterNames) {
    const std::vector<std::string_view> machines{"vga", "tseng", "hercules"};
    EXPECT_EQ(machineNamed("VGA", machines), "vga");
    EXPECT_EQ(machineNamed("Hercules", machines), "hercules");
    EXPECT_EQ(machineNamed("svga", machines), "tseng");
    EXPECT_EQ(machineNamed("AUTO", machines), "auto");
    EXPECT_EQ(machineNamed("pcjr", machines), std::nullopt);
    EXPECT_EQ(machineNamed("", machines), std::nullopt);
}

}  // namespace
}  // namespace picshow::testing

namespace picshow::testing {
namespace {

TEST(KeyStaysAfterWait, OnlyForATimedWaitThatKeyCutsShort) {
    const std::pair<std::string, bool> cases[] = {
        {" /W05 /KEY", true},  {" /w1 /key", true}, {" /W05", false},        {" /KEY", false},
        {" /W00 /KEY", false}, {" /W5/KEY", false}, {" /KEY ? /W05", false},
    };
    for (const auto& [tail, stays] : cases) EXPECT_EQ(keyStaysAfterWait(tail), stays) << tail;
}

}  // namespace
}  // namespace picshow::testing
