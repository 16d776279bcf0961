// The timer tick: the BIOS count, the user tick vector 1Ch, the interrupt
// flag.
#include "viewer/platform/pc.h"
#include "tests/emulator/machine_fixture.h"

namespace emu::testing {
namespace {

uint32_t ticksByService() {
    pc::Registers r = interrupt(0x1A, 0x0000);
    return uint32_t(r.cx) << 16 | r.dx;
}

TEST(Ticks, HaltWaitsForTheNextTick) {
    auto m = makeMachine("vga");
    pc::halt();  // align on a tick
    const uint32_t first = ticksByService();
    const Microseconds start = m->now();
    for (int i = 0; i < 18; ++i) pc::halt();
    EXPECT_EQ(ticksByService() - first, 18u);
    EXPECT_EQ(m->biosTicks() - first, 18u);
    EXPECT_NEAR(double(m->now() - start), 18 * 54925.0, 100.0);  // 18.2 ticks a second
}

// A host that cannot block: it is told when the sleeping CPU wakes, and
// lets part of that time pass itself.
struct IdlingHost : HostHooks {
    std::vector<Microseconds> wakes;
    Microseconds passedBefore = 0;  // how long before the wake the host stops
    void idleUntil(Microseconds wake, Machine& m) override {
        wakes.push_back(wake);
        m.bus().clock().waitUntil(wake - passedBefore);
    }
};

TEST(Ticks, HaltTellsTheHostWhenItWakesAndSleepsWhatIsLeft) {
    auto m = makeMachine("vga");
    IdlingHost host;
    host.passedBefore = 1000;
    m->setHooks(&host);
    pc::halt();
    ASSERT_EQ(host.wakes.size(), 1u);
    EXPECT_EQ(host.wakes[0], Machine::tickPeriod);  // the first tick
    EXPECT_GE(m->now(), Machine::tickPeriod);       // the machine slept the last 1000 µs itself
    EXPECT_EQ(m->biosTicks(), 1u);

    const Microseconds keyAt = m->now() + 20000;  // before the next tick
    m->typeKeyAt(keyAt, {'x', 0x2D});
    pc::halt();
    ASSERT_EQ(host.wakes.size(), 2u);
    EXPECT_EQ(host.wakes[1], keyAt);
    EXPECT_EQ(m->keysWaiting(), 1u);
    EXPECT_EQ(m->biosTicks(), 1u);
    m->setHooks(nullptr);
}

TEST(Ticks, BusyWorkAlsoLetsTicksIn) {
    auto m = makeMachine("vga");
    const uint32_t first = m->biosTicks();
    for (int i = 0; i < 200000; ++i) pc::inb(0x3DA);  // 1 µs each
    EXPECT_GE(m->biosTicks() - first, 3u);
    EXPECT_LE(m->biosTicks() - first, 5u);
}

TEST(Ticks, CountWrapsAtMidnight) {
    auto m = makeMachine("vga");
    interrupt(0x1A, 0x0100, 0, 0x0018, 0x00AF);  // set count 1800AFh, the last tick of the day
    pc::halt();
    pc::Registers r = interrupt(0x1A, 0x0000);
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dx, 0);
    EXPECT_EQ(r.ax & 0xFF, 1);  // midnight passed
    EXPECT_EQ(interrupt(0x1A, 0x0000).ax & 0xFF, 0);
}

class TickVector : public ::testing::Test {
protected:
    std::unique_ptr<Machine> m = makeMachine("vga");
    int counted = 0;
    static constexpr pc::FarAddress counter{0x1234, 0x0056};

    void SetUp() override {
        m->setHostHandler({counter.segment, counter.offset}, [this] { ++counted; });
    }

    pc::FarAddress getVector() {
        pc::Registers r = interrupt(0x21, 0x351C);
        return {r.es, r.bx};
    }
    void setVector(pc::FarAddress a) {
        pc::Registers r;
        r.ax = 0x251C;
        r.ds = a.segment;
        r.dx = a.offset;
        pc::biosInt(0x21, r);
    }
};

TEST_F(TickVector, DefaultIsTheBiosReturn) {
    const pc::FarAddress v = getVector();
    EXPECT_EQ(v.segment, 0xF000);
    EXPECT_EQ(pc::peekb(v.segment, v.offset), 0xCF);  // IRET
}

TEST_F(TickVector, InstalledHandlerGetsEveryTickAndLosesThemWhenReplaced) {
    const pc::FarAddress original = getVector();
    setVector(counter);
    EXPECT_EQ(getVector().segment, counter.segment);
    EXPECT_EQ(getVector().offset, counter.offset);
    for (int i = 0; i < 5; ++i) pc::halt();
    EXPECT_EQ(counted, 5);
    setVector(original);
    pc::halt();
    EXPECT_EQ(counted, 5);
    setVector(counter);
    pc::halt();
    EXPECT_EQ(counted, 6);
    EXPECT_EQ(m->vector(0x1C).offset, counter.offset);
}

TEST_F(TickVector, TicksWaitWhileInterruptsAreDisabled) {
    setVector(counter);
    pc::halt();
    ASSERT_EQ(counted, 1);
    const uint32_t before = m->biosTicks();
    pc::disableInterrupts();
    for (int i = 0; i < 150000; ++i)  // about three tick periods of port reads
        pc::inb(0x3DA);
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(m->biosTicks(), before);
    pc::enableInterrupts();  // the interrupt controller held one request
    EXPECT_EQ(counted, 2);
    EXPECT_EQ(m->biosTicks(), before + 1);
}

TEST_F(TickVector, HaltWithInterruptsDisabledIsAnError) {
    pc::disableInterrupts();
    EXPECT_THROW(pc::halt(), std::logic_error);
    pc::enableInterrupts();
}

TEST_F(TickVector, HandlerDoesNotNest) {
    int depth = 0, deepest = 0;
    m->setHostHandler({counter.segment, counter.offset}, [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        pc::enableInterrupts();                          // as a handler does first
        for (int i = 0; i < 60000; ++i) pc::inb(0x3DA);  // longer than a tick
        --depth;
    });
    setVector(counter);
    pc::halt();
    pc::halt();
    EXPECT_EQ(deepest, 1);
}

}  // namespace
}  // namespace emu::testing

namespace emu::testing {
namespace {

TEST(Clock, StartsAtZeroAndTheHostLookingDoesNotMoveIt) {
    auto m = makeMachine("vga");
    EXPECT_EQ(m->now(), 0u);
    m->typeKey({'x', 0x2D});
    (void)m->peek(0x46C);
    (void)m->keysWaiting();
    (void)m->biosTicks();
    (void)m->vector(0x1C);
    (void)m->screen();
    EXPECT_EQ(m->now(), 0u);
    pc::inb(0x3DA);
    EXPECT_GT(m->now(), 0u);  // the program's accesses take time
}

}  // namespace
}  // namespace emu::testing
