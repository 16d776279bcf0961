// The wait after the picture: keys, timed waits, the tick handler and the
// exit code each kind of wait leaves.
#include "viewer/platform/pc.h"
#include "tests/viewer/trace.h"
#include "tests/viewer/viewer_run.h"

#include <gtest/gtest.h>

namespace {

using namespace viewertest;

constexpr emu::Keystroke enterKey{13, 0x1C};
constexpr emu::Keystroke functionKey{0, 0x3B};  // F1
constexpr emu::Keystroke cursorKey{0, 0x48};    // up arrow
constexpr emu::Microseconds second = 1'000'000;

std::vector<uint8_t> smallPicture() { return picture::buildFile(makePicture(32, 8, 8, 2)); }

struct WaitCase {
    const char* tail;
    std::optional<emu::Keystroke> keyBeforeRun;
    std::optional<emu::Microseconds> keyAfterWaitBegins;  // typed this long after the wait begins
    emu::Keystroke key;
    int exitCode;
    uint32_t minTicks, maxTicks;  // BIOS ticks from the wait's start to its end
    bool keyStaysQueued;
};

const WaitCase waitCases[] = {
    {" /W00", {}, {}, {}, 0, 0, 0, false},
    {" /W01", {}, {}, {}, 0, 18, 19, false},
    {" /W03", {}, {}, {}, 0, 54, 55, false},
    {" /W10 /KEY", {}, 2 * second, emu::escapeKey, 27, 36, 38, true},
    {" /W10 /KEY", {}, 2 * second, functionKey, 0, 36, 38, true},
    {" /W10", {}, 2 * second, emu::escapeKey, 0, 180, 181, true},
    {" /W5/KEY", {}, 1 * second, emu::escapeKey, 0, 90, 91, true},  // /KEY unseen: the scan resumed at K
    {" /W05 /KEY", enterKey, {}, enterKey, 13, 1, 2, true},         // typed while the picture was drawn
    {"", enterKey, {}, enterKey, 13, 0, 1, false},
    {"", emu::escapeKey, {}, emu::escapeKey, 27, 0, 1, false},
    {"", functionKey, {}, functionKey, 0, 0, 1, false},
    {"", cursorKey, {}, cursorKey, 0, 0, 1, false},
    {" /KEY", {}, 3 * second, enterKey, 13, 54, 56, false},  // /KEY alone: the key read ends it
};

class Waits : public testing::TestWithParam<WaitCase> {};

TEST_P(Waits, EndAsTheKindOfWaitSays) {
    const WaitCase& c = GetParam();
    auto machine = makeMachine("vga");
    RunHooks hooks;
    hooks.beforeRun = [&](emu::Machine& m) {
        if (c.keyBeforeRun) m.typeKey(*c.keyBeforeRun);
    };
    hooks.onStep = [&](uint8_t step, emu::Machine& m) {
        if (step == stepWait && c.keyAfterWaitBegins) m.typeKeyAt(m.now() + *c.keyAfterWaitBegins, c.key);
    };
    const Outcome run = runFile(*machine, smallPicture(), c.tail, hooks);
    EXPECT_EQ(run.exitCode, c.exitCode);
    const uint32_t ticks = run.ticksAfterWait - run.ticksAtWait;
    EXPECT_GE(ticks, c.minTicks);
    EXPECT_LE(ticks, c.maxTicks);
    const auto queued = machine->queuedKeys();
    if (c.keyStaysQueued) {
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued.front(), c.key);
    } else {
        EXPECT_TRUE(queued.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Tails, Waits, testing::ValuesIn(waitCases));

TEST(TimedWait, NinetyNineSecondsAre1782Ticks) {
    auto machine = makeMachine("vga");
    const Outcome run = runFile(*machine, smallPicture(), " /W99");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_GE(run.ticksAfterWait - run.ticksAtWait, 1782u);
    EXPECT_LE(run.ticksAfterWait - run.ticksAtWait, 1783u);
}

TEST(TimedWait, TheReplacedHandlerGetsNoTicksDuringTheWaitAndGetsThemBackAfter) {
    auto machine = makeMachine("vga");
    const emu::FarAddress previous{0x1234, 0x0056};
    int ticksSeen = 0, atWait = 0, afterWait = 0;
    RunHooks hooks;
    hooks.beforeRun = [&](emu::Machine& m) {
        m.setHostHandler(previous, [&] { ++ticksSeen; });
        m.setVector(0x1C, previous);
    };
    hooks.onStep = [&](uint8_t step, emu::Machine&) {
        if (step == stepWait) atWait = ticksSeen;
        if (step == stepFadeOut) afterWait = ticksSeen;
    };
    const Outcome run = runFile(*machine, smallPicture(), " /W02 /FAD", hooks);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(afterWait, atWait);
    EXPECT_GT(ticksSeen, afterWait) << "the fade out takes several ticks, and they reach the old handler";
    const emu::FarAddress restored = machine->vector(0x1C);
    EXPECT_EQ(restored.segment, previous.segment);
    EXPECT_EQ(restored.offset, previous.offset);
    EXPECT_EQ(viewerState.savedTimerVector[0], previous.segment);
    EXPECT_EQ(viewerState.savedTimerVector[1], previous.offset);
    EXPECT_EQ(uint16_t(viewerState.ticksLeft), 0);
}

TEST(TimedWait, TheHandlerIsInPlaceOnlyWhileTheWaitRuns) {
    auto machine = makeMachine("vga");
    const emu::FarAddress ours = emu::Machine::programTickHandler;
    std::vector<emu::FarAddress> seen;
    RunHooks hooks;
    hooks.onStep = [&](uint8_t, emu::Machine& m) { seen.push_back(m.vector(0x1C)); };
    runFile(*machine, smallPicture(), " /W01", hooks);
    ASSERT_GE(seen.size(), 9u);
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_FALSE(seen[i].segment == ours.segment && seen[i].offset == ours.offset) << "at step " << i + 1;
}

TEST(TimedWait, ChangesTheVectorOnlyWithInterruptsDisabledAndSleepsBetweenTicks) {
    auto machine = makeMachine("vga");
    RunHooks hooks;
    hooks.beforeRun = [](emu::Machine& m) { m.setTracing(true); };
    runFile(*machine, smallPicture(), " /W01", hooks);
    const auto wait = duringStep(machine->trace(), stepWait);
    ASSERT_GE(wait.size(), 9u);
    const std::vector<emu::TraceEntry> start = {cli(), {Kind::interrupt, 0x21, 0x351C, false}, sti(),
                                                cli(), {Kind::interrupt, 0x21, 0x251C, false}, sti()};
    EXPECT_EQ(std::vector<emu::TraceEntry>(wait.begin(), wait.begin() + 6), start);
    const std::vector<emu::TraceEntry> end = {cli(), {Kind::interrupt, 0x21, 0x251C, false}, sti()};
    EXPECT_EQ(std::vector<emu::TraceEntry>(wait.end() - 3, wait.end()), end);
    // Between them: HLT, and on each tick the handler, which enables
    // interrupts first thing and (without /KEY) calls nothing.
    int ticks = 0;
    for (auto e = wait.begin() + 6; e != wait.end() - 3; ++e) {
        if (*e == sti(false))
            ++ticks;
        else
            ASSERT_EQ(*e, (emu::TraceEntry{Kind::halt, 0, 0, true}));
    }
    EXPECT_EQ(ticks, 18);
}

TEST(TickHandler, CountsDownAndTakesAWaitingKeyOnlyWithKeySwitch) {
    auto machine = makeMachine("vga");
    prepareCall(*machine, smallPicture());
    viewerState.ticksLeft = 5;
    timerTickHandler();
    EXPECT_EQ(uint16_t(viewerState.ticksLeft), 4);
    machine->typeKey(emu::escapeKey);
    timerTickHandler();
    EXPECT_EQ(uint16_t(viewerState.ticksLeft), 3);
    EXPECT_EQ(uint8_t(viewerState.exitCode), 0);
    viewerState.keyEndsWait = 0xFFFF;
    timerTickHandler();
    EXPECT_EQ(uint16_t(viewerState.ticksLeft), 0);
    EXPECT_EQ(uint8_t(viewerState.exitCode), 27);
    EXPECT_EQ(machine->keysWaiting(), 1u);
    // At 0 a tick does nothing.
    viewerState.exitCode = 0;
    timerTickHandler();
    EXPECT_EQ(uint16_t(viewerState.ticksLeft), 0);
    EXPECT_EQ(uint8_t(viewerState.exitCode), 0);
}

}  // namespace
