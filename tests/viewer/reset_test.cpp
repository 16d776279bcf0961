// A machine that has run one picture and been reset runs the next exactly as
// a newly built machine does: the same port trace, post codes, text, exit
// code, screens and emulated time.
#include "tests/viewer/viewer_run.h"

#include <gtest/gtest.h>

namespace {

using namespace viewertest;

struct Run {
    picture::Picture picture;
    std::string tail;
};

// What a run shows to the outside, with the port trace from its first call.
struct Seen {
    Outcome outcome;
    std::vector<emu::TraceEntry> trace;
    emu::Microseconds endTime = 0;
};

Seen runTraced(emu::Machine& machine, const Run& run) {
    RunHooks hooks;
    hooks.beforeRun = [](emu::Machine& m) { m.setTracing(true); };
    Seen seen;
    seen.outcome = runFile(machine, picture::buildFile(run.picture), run.tail, hooks);
    seen.trace = machine.trace();
    seen.endTime = machine.now();
    return seen;
}

void expectSameFrame(const emu::Frame& reused, const emu::Frame& fresh, const char* which) {
    EXPECT_EQ(reused.width, fresh.width) << which;
    EXPECT_EQ(reused.height, fresh.height) << which;
    EXPECT_EQ(reused.graphics, fresh.graphics) << which;
    EXPECT_TRUE(reused.pixels == fresh.pixels) << which << ": the pixels differ";
}

struct ResetCase {
    const char* machine;
    Run first;   // leaves its traces: mode, colours, memory, time, a key still to come
    Run second;  // then runs on the reset machine and on a new one
};

const ResetCase resetCases[] = {
    {"vga", {makePicture(320, 200, 8, 2, 1), " /FAD /DIS /W01"}, {makePicture(200, 100, 4, 2, 2), " /FAD /W00"}},
    {"vga", {makePicture(640, 480, 4, 2, 3), " /DIS /W00"}, {makePicture(64, 32, 8, 2, 4), " /KEY /W01"}},
    {"ega", {makePicture(640, 350, 4, 2, 5), " /DIS /W01"}, {makePicture(100, 50, 1, 2, 6), " /W00"}},
    {"cga", {makePicture(320, 200, 2, 2, 7), " /VGA /FAD /DIS /W00"}, {makePicture(320, 200, 2, 2, 8), " /W00"}},
    {"hercules", {makePicture(720, 348, 1, 2, 9), " /DIS /W01"}, {makePicture(300, 200, 1, 2, 10), " /W00"}},
    {"mda", {makePicture(64, 16, 8, 2, 11), " /OAK /FAD /W00"}, {makePicture(64, 16, 8, 2, 12), " /W00"}},
    {"paradise", {makePicture(640, 480, 8, 2, 13), " /PAR /FAD /DIS /W00"}, {makePicture(320, 200, 8, 2, 14), " /W00"}},
    {"ati", {makePicture(640, 480, 8, 2, 15), " /ATI /DIS /W01"}, {makePicture(640, 480, 8, 2, 16), " /ATI /W00"}},
    {"trident", {makePicture(640, 480, 8, 2, 17), " /TRI /FAD /W00"}, {makePicture(300, 300, 4, 2, 18), " /VGA /W00"}},
    {"tseng", {makePicture(640, 480, 8, 2, 19), " /TNG /DIS /W00"}, {makePicture(640, 400, 8, 2, 20), " /TNG"}},
    {"oak", {makePicture(640, 480, 8, 2, 21), " /OAK /DIS /W00"}, {makePicture(320, 100, 8, 2, 22), " /FAD /W00"}},
};

class Reset : public testing::TestWithParam<ResetCase> {};

TEST_P(Reset, RunsTheNextPictureAsANewMachineDoes) {
    const ResetCase& c = GetParam();
    auto reused = makeMachine(c.machine);
    RunHooks leaveKey;
    // A key due long after the first run has ended: a reset must drop it.
    leaveKey.beforeRun = [](emu::Machine& m) { m.typeKeyAt(3'600'000'000, emu::Keystroke{'q', 0x10}); };
    runFile(*reused, picture::buildFile(c.first.picture), c.first.tail, leaveKey);
    reused->reset();
    EXPECT_EQ(reused->now(), 0u);
    const Seen again = runTraced(*reused, c.second);

    auto fresh = makeMachine(c.machine);
    const Seen first = runTraced(*fresh, c.second);

    EXPECT_EQ(again.outcome.exitCode, first.outcome.exitCode);
    EXPECT_EQ(again.outcome.printed, first.outcome.printed);
    EXPECT_EQ(again.outcome.postCodes, first.outcome.postCodes);
    EXPECT_EQ(again.outcome.modeAtWait, first.outcome.modeAtWait);
    EXPECT_EQ(again.outcome.ticksAtWait, first.outcome.ticksAtWait);
    EXPECT_EQ(again.outcome.ticksAfterWait, first.outcome.ticksAfterWait);
    EXPECT_EQ(again.endTime, first.endTime);
    ASSERT_EQ(again.trace.size(), first.trace.size());
    EXPECT_TRUE(again.trace == first.trace) << "the port traces differ";
    ASSERT_EQ(again.outcome.shown.has_value(), first.outcome.shown.has_value());
    if (first.outcome.shown) expectSameFrame(*again.outcome.shown, *first.outcome.shown, "the screen at the wait");
    expectSameFrame(again.outcome.final, first.outcome.final, "the screen after the exit");
}

INSTANTIATE_TEST_SUITE_P(Machines, Reset, testing::ValuesIn(resetCases));

// The table holds every machine the emulator offers.
TEST(Reset, CasesCoverEveryMachine) {
    for (const std::string& name : emu::Machine::names()) {
        bool found = false;
        for (const ResetCase& c : resetCases) found = found || name == c.machine;
        EXPECT_TRUE(found) << name;
    }
}

}  // namespace
