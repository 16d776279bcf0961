// Input status 1: the vertical retrace follows the CRT controller's timing
// against the emulated clock; reading the port resets the attribute
// controller's flip-flop.
#include "viewer/platform/pc.h"
#include "tests/emulator/machine_fixture.h"

namespace emu::testing {
namespace {

struct RetraceCase {
    const char* machine;
    uint8_t mode;
    double frameMicroseconds;  // the mode's published frame rate
};

class Retrace : public ::testing::TestWithParam<RetraceCase> {};

// Polls the status port for a few frames: the retrace bit must come and go
// at the frame rate, and be set for a short stretch only.
TEST_P(Retrace, TogglesAtTheFrameRate) {
    const auto& c = GetParam();
    auto m = makeMachine(c.machine);
    setMode(c.mode);
    std::vector<Microseconds> starts;
    Microseconds inRetrace = 0, polled = 0;
    bool previous = pc::inb(0x3DA) & 0x08;
    const Microseconds begin = m->now();
    while (m->now() - begin < Microseconds(c.frameMicroseconds * 5)) {
        const Microseconds t = m->now();
        const bool now = pc::inb(0x3DA) & 0x08;
        const Microseconds spent = m->now() - t;
        polled += spent;
        if (now) inRetrace += spent;
        if (now && !previous) starts.push_back(m->now());
        previous = now;
    }
    ASSERT_GE(starts.size(), 4u);
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR(double(starts[i] - starts[i - 1]), c.frameMicroseconds, c.frameMicroseconds * 0.01);
    const double share = double(inRetrace) / double(polled);
    EXPECT_GT(share, 0.001);
    EXPECT_LT(share, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Modes, Retrace,
                         ::testing::Values(RetraceCase{"vga", 0x12, 1e6 / 59.94}, RetraceCase{"vga", 0x13, 1e6 / 70.09},
                                           RetraceCase{"vga", 0x03, 1e6 / 70.09},
                                           RetraceCase{"ega", 0x10, 1e6 / 59.7}));

TEST(Retrace, StatusPortFollowsMiscOutput) {
    auto m = makeMachine("vga");
    pc::outb(0x3C2, uint8_t(pc::inb(0x3CC) & ~1));  // CRTC and status at 3Bxh
    bool seen = false;
    const Microseconds begin = m->now();
    while (!seen && m->now() - begin < 40000) seen = pc::inb(0x3BA) & 0x08;
    EXPECT_TRUE(seen);
}

TEST(AttributeFlipFlop, StatusReadReturnsItToTheIndex) {
    auto m = makeMachine("vga");
    pc::inb(0x3DA);
    pc::outb(0x3C0, 0x31);  // index 11h (overscan), display on
    // Without a reset the next write would be the data.
    pc::inb(0x3DA);
    pc::outb(0x3C0, 0x31);  // index again
    pc::outb(0x3C0, 0x05);  // data
    EXPECT_EQ(attribute(0x11), 0x05);
    // The flip-flop alternates: index, data, index, data.
    pc::outb(0x3C0, 0x31);
    pc::outb(0x3C0, 0x09);
    EXPECT_EQ(attribute(0x11), 0x09);
}

TEST(AttributeFlipFlop, PaletteWritesNeedTheDisplayBlanked) {
    auto m = makeMachine("vga");
    pc::inb(0x3DA);
    pc::outb(0x3C0, 0x21);  // palette register 1 with the display on
    pc::outb(0x3C0, 0x3F);
    EXPECT_EQ(attribute(1), 0x01);
    pc::outb(0x3C0, 0x01);  // palette register 1, display blanked
    pc::outb(0x3C0, 0x3F);
    pc::outb(0x3C0, 0x20);
    EXPECT_EQ(attribute(1), 0x3F);
}

TEST(AttributeFlipFlop, BlankedDisplayShowsBlack) {
    auto m = makeMachine("vga");
    setMode(0x12);
    pc::pokeb(0xA000, 0, 0xFF);
    ASSERT_NE(m->screen().at(0, 0), 0u);
    pc::inb(0x3DA);
    pc::outb(0x3C0, 0x00);  // palette address source clear: display off
    EXPECT_EQ(m->screen().at(0, 0), 0u);
}

}  // namespace
}  // namespace emu::testing
