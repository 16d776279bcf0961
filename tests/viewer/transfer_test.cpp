// Row transfer as the machine sees it: the map mask around planar rows, and
// the stores of one banked row that crosses into the next bank.
#include "viewer/platform/pc.h"
#include "tests/viewer/trace.h"
#include "tests/viewer/viewer_run.h"

#include <gtest/gtest.h>

namespace {

using namespace viewertest;

std::vector<emu::TraceEntry> rowLoopTrace(const char* machineName, const picture::Picture& p, const char* tail) {
    auto machine = makeMachine(machineName);
    RunHooks hooks;
    hooks.beforeRun = [](emu::Machine& m) { m.setTracing(true); };
    const Outcome run = runFile(*machine, picture::buildFile(p), tail, hooks);
    EXPECT_EQ(run.exitCode, 0);
    return duringStep(machine->trace(), stepRows);
}

struct MaskCase {
    int16_t bitsPerPixel;
    std::vector<uint16_t> masks;  // per picture row
};

class MapMask : public testing::TestWithParam<MaskCase> {};

TEST_P(MapMask, SelectsEachPlaneThenAllFour) {
    const MaskCase& c = GetParam();
    const auto writes = writesTo(rowLoopTrace("vga", makePicture(100, 3, c.bitsPerPixel, 2), " /W00"), 0x3C4, 0x3C5);
    std::vector<emu::TraceEntry> expected;
    for (int row = 0; row < 3; ++row)
        for (uint16_t mask : c.masks) {
            expected.push_back(portOut(0x3C4, 0x02));
            expected.push_back(portOut(0x3C5, mask));
        }
    EXPECT_EQ(writes, expected);
}

INSTANTIATE_TEST_SUITE_P(Planes, MapMask,
                         testing::Values(MaskCase{4, {1, 2, 4, 8, 15}}, MaskCase{3, {1, 2, 4, 15}},
                                         MaskCase{2, {1, 2, 15}}, MaskCase{1, {}}));

TEST(RowLoop, TouchesNoPortOnPlainRows) {
    const auto trace = rowLoopTrace("vga", makePicture(300, 150, 8, 2), " /W00");
    for (const auto& e : trace) ASSERT_NE(e.kind, Kind::portWrite) << e;
}

TEST(CrossingRow, StoresAcrossTheBankEndInOrder) {
    // A raw row of 640 bytes at FF00h of bank 0 on the Paradise chip.
    auto machine = makeMachine("paradise");
    picture::Picture p = makePicture(640, 1, 8, 0);
    for (int x = 0; x < 640; ++x) p.pixels[std::size_t(x)] = uint8_t(x % 251 + 1);
    prepareCall(*machine, picture::buildFile(p));
    viewerState.adapterKind = 95;
    viewerState.bankedRows = 0xFF;
    setVideoMode(0x5F);
    viewerState.videoSegment = 0xA000;
    viewerState.copyBytes = 640;
    viewerState.planeBytes = 640;
    loadDac256();
    transferPictureRow({pc::codeSegment(), 0x2420}, 0xFF00, 0, 0xFF);
    EXPECT_EQ(viewerState.currentBank, 1);
    const emu::Frame frame = machine->screen();
    for (int x = 0; x < 640; ++x) {
        const uint32_t at = 0xFF00 + uint32_t(x);
        ASSERT_EQ(frame.at(int(at % 640), int(at / 640)), shownColour(p, Display::dac, p.pixels[std::size_t(x)]))
            << "byte " << x;
    }
    const uint32_t past = 0xFF00 + 640;
    EXPECT_EQ(frame.at(int(past % 640), int(past / 640)), shownColour(p, Display::dac, 0));
}

}  // namespace
