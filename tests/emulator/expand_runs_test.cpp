// pc::expandRuns, the run-length expansion in bulk: which codes it takes,
// what it stores and where it stops. The DOS implementation follows the same
// rule; the DOSBox screen tests hold it to the host's screens.
#include "viewer/platform/pc.h"
#include "tests/emulator/machine_fixture.h"

#include <ostream>
#include <vector>

namespace emu::testing {
namespace {

constexpr uint16_t sourceSegment = 0x3000, sourceStart = 0x0100;
constexpr uint16_t destinationSegment = 0x4000, destinationStart = 0x0010;
constexpr uint8_t untouched = 0xEE;

struct ExpansionCase {
    const char* what;
    std::vector<uint8_t> source;
    uint16_t sourceBytes;
    uint16_t room;
    bool rowEnd;
    std::vector<uint8_t> stored;
    uint16_t consumed;
};

void PrintTo(const ExpansionCase& c, std::ostream* os) { *os << c.what; }

std::vector<uint8_t> repeated(uint8_t value, std::size_t count) { return std::vector<uint8_t>(count, value); }

std::vector<uint8_t> joined(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

const ExpansionCase expansionCases[] = {
    {"literals and runs until the room is full",
     {0x01, 0x02, 0x03, 0xC3, 0x07, 0xC2, 0x08, 0xC5, 0x09},
     40,
     8,
     false,
     {0x01, 0x02, 0x03, 0x07, 0x07, 0x07, 0x08, 0x08},
     7},
    {"a run longer than the room is left", {0x05, 0xC4, 0x06, 0x01}, 40, 3, false, {0x05}, 1},
    {"at the row's end the run is stored as far as the room",
     {0x05, 0xC4, 0x06, 0x01},
     40,
     3,
     true,
     {0x05, 0x06, 0x06},
     3},
    {"a run of 63 cut at the row's end", {0xFF, 0x44, 0x01}, 200, 40, true, repeated(0x44, 40), 2},
    {"a run that ends on the room is whole", {0xC3, 0x66, 0x01}, 40, 3, true, {0x66, 0x66, 0x66}, 2},
    {"C0h stops the expansion", {0x05, 0xC0, 0x09, 0x06}, 40, 10, false, {0x05}, 1},
    {"C0h stops it at the row's end too", {0xC0, 0x09, 0x06}, 40, 10, true, {}, 0},
    {"a literal stretch cut by the room", {0x11, 0x12, 0x13, 0x14, 0x15}, 40, 3, false, {0x11, 0x12, 0x13}, 3},
    {"the room is at most half the source less one", {0x21, 0x22, 0x23, 0x24, 0x25}, 5, 10, false, {0x21, 0x22}, 2},
    {"a room halved by the source is no row's end", {0x31, 0xC5, 0x32}, 3, 3, true, {0x31}, 1},
    {"one source byte gives no room", {0x41}, 1, 10, true, {}, 0},
    {"no source bytes: nothing", {0x41}, 0, 10, true, {}, 0},
    {"runs of every length class, values of C0h and above",
     {0xC1, 0xC5, 0xC2, 0xFF, 0xC9, 0x80, 0xCC, 0x7E, 0xFF, 0x01, 0x02},
     200,
     88,
     false,
     joined({{0xC5}, repeated(0xFF, 2), repeated(0x80, 9), repeated(0x7E, 12), repeated(0x01, 63), {0x02}}),
     11},
    {"a run of 13 at the row's end: dwords and the rest", {0xCD, 0x5A, 0x01}, 200, 13, true, repeated(0x5A, 13), 2},
};

class Expansion : public ::testing::TestWithParam<ExpansionCase> {};

TEST_P(Expansion, StoresTheWholeCodesThatFit) {
    const ExpansionCase& c = GetParam();
    auto m = makeMachine("vga");
    for (std::size_t i = 0; i < c.source.size(); ++i) pc::pokeb(sourceSegment, uint16_t(sourceStart + i), c.source[i]);
    pc::fillBytes(destinationSegment, destinationStart, untouched, 100);
    pc::RunSpan span{sourceSegment, sourceStart, destinationSegment, destinationStart, c.sourceBytes, c.room, c.rowEnd};
    pc::expandRuns(span);
    EXPECT_EQ(span.srcOffset, sourceStart + c.consumed);
    EXPECT_EQ(span.dstOffset, destinationStart + c.stored.size());
    std::vector<uint8_t> stored;
    for (uint16_t i = 0; i < c.stored.size() + 1; ++i)
        stored.push_back(pc::peekb(destinationSegment, uint16_t(destinationStart + i)));
    auto expected = c.stored;
    expected.push_back(untouched);
    EXPECT_EQ(stored, expected);
}

INSTANTIATE_TEST_SUITE_P(Codes, Expansion, ::testing::ValuesIn(expansionCases));

}  // namespace
}  // namespace emu::testing
