// The keyboard BIOS: the ring buffer in the BIOS data area, key read and key
// status, keys typed at emulated times.
#include "viewer/platform/pc.h"
#include "tests/emulator/machine_fixture.h"

namespace emu::testing {
namespace {

constexpr Keystroke enter{13, 0x1C}, letterA{'a', 0x1E}, functionKey1{0, 0x3B};

pc::Registers keyStatus() { return interrupt(0x16, 0x0100); }

TEST(Keyboard, StatusReportsTheKeyAndLeavesIt) {
    auto m = makeMachine("vga");
    EXPECT_TRUE(keyStatus().flags & pc::zeroFlag);
    m->typeKey(enter);
    for (int i = 0; i < 2; ++i) {
        pc::Registers r = keyStatus();
        EXPECT_FALSE(r.flags & pc::zeroFlag);
        EXPECT_EQ(r.ax, 0x1C0D);
    }
    EXPECT_EQ(m->keysWaiting(), 1u);
}

TEST(Keyboard, ReadTakesKeysInTypingOrder) {
    auto m = makeMachine("vga");
    m->typeKey(letterA);
    m->typeKey(functionKey1);
    m->typeKey(enter);
    EXPECT_EQ(interrupt(0x16, 0x0000).ax, 0x1E61);
    EXPECT_EQ(interrupt(0x16, 0x0000).ax, 0x3B00);  // extended key: character 0
    EXPECT_EQ(interrupt(0x16, 0x0000).ax, 0x1C0D);
    EXPECT_EQ(m->keysWaiting(), 0u);
    EXPECT_TRUE(keyStatus().flags & pc::zeroFlag);
}

TEST(Keyboard, BufferHoldsFifteenKeysAndWrapsAround) {
    auto m = makeMachine("vga");
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 16; ++i) EXPECT_EQ(m->typeKey({uint8_t('a' + i), uint8_t(0x10 + i)}), i < 15);
        EXPECT_EQ(m->keysWaiting(), 15u);  // the sixteenth is dropped
        for (int i = 0; i < 15; ++i) EXPECT_EQ(interrupt(0x16, 0x0000).ax & 0xFF, 'a' + i);
    }
    // Head and tail stay inside 001Eh-003Dh.
    EXPECT_GE(pc::peekw(0x40, 0x1A), 0x1E);
    EXPECT_LT(pc::peekw(0x40, 0x1A), 0x3E);
}

TEST(Keyboard, ReadWaitsForAKeyTypedLater) {
    auto m = makeMachine("vga");
    const Microseconds when = m->now() + 2'000'000;
    m->typeKeyAt(when, letterA);
    EXPECT_TRUE(keyStatus().flags & pc::zeroFlag);
    const uint32_t ticks = m->biosTicks();
    EXPECT_EQ(interrupt(0x16, 0x0000).ax, 0x1E61);
    EXPECT_GE(m->now(), when);
    EXPECT_NEAR(double(m->biosTicks() - ticks), 2e6 / 54925, 1.5);  // ticks ran meanwhile
}

TEST(Keyboard, TheBiosWaitIsNotTheProgramsHalt) {
    auto m = makeMachine("vga");
    m->typeKeyAt(m->now() + 300'000, enter);
    m->setTracing(true);
    interrupt(0x16, 0x0000);
    ASSERT_EQ(m->trace().size(), 1u);
    EXPECT_EQ(m->trace()[0].kind, TraceEntry::Kind::interrupt);
}

TEST(Keyboard, ScheduledKeyArrivesWithoutAnyRead) {
    auto m = makeMachine("vga");
    m->typeKeyAt(m->now() + 100'000, enter);
    pc::halt();
    EXPECT_EQ(m->keysWaiting(), 0u);
    pc::halt();
    pc::halt();
    EXPECT_EQ(m->keysWaiting(), 1u);
}

TEST(Keyboard, WithNoKeyToComeTheReadAnswersEscape) {
    struct Hooks : HostHooks {
        int asked = 0;
        std::vector<Keystroke> substituted;
        bool waitForKey(Machine&) override { return ++asked, false; }
        void substitutedKey(Keystroke k, Machine&) override { substituted.push_back(k); }
    } hooks;
    auto m = makeMachine("vga");
    m->setHooks(&hooks);
    EXPECT_EQ(interrupt(0x16, 0x0000).ax, 0x011B);
    EXPECT_EQ(hooks.asked, 1);
    ASSERT_EQ(hooks.substituted.size(), 1u);
    EXPECT_EQ(hooks.substituted[0], escapeKey);
}

TEST(Keyboard, HostTypesWhileTheReadWaits) {
    struct Hooks : HostHooks {
        bool waitForKey(Machine& m) override {
            m.typeKey(functionKey1);
            return true;
        }
    } hooks;
    auto m = makeMachine("vga");
    m->setHooks(&hooks);
    EXPECT_EQ(interrupt(0x16, 0x0000).ax, 0x3B00);
}

}  // namespace
}  // namespace emu::testing
