// Every adapter switch on every machine ends: a switch may name an adapter
// the machine does not have (a VGA on a monochrome card, whose status port
// floats at FFh), and then the viewer's waits for the hardware must give up
// rather than spin. A run that goes on past a minute of emulated time fails.
#include "emulator/viewer/viewer_program.h"
#include "tests/viewer/viewer_run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace viewertest;

constexpr emu::Microseconds minute = 60'000'000;

struct Overran {};

// Polled every few thousand machine calls: stops a run that has not ended.
class Watchdog : public emu::HostHooks {
public:
    void poll(emu::Machine& machine) override {
        if (machine.now() > minute) throw Overran{};
    }
};

const char* const adapterSwitches[] = {"",      " /CGA", " /EGA", " /VGA", " /HER",
                                       " /PAR", " /ATI", " /TNG", " /TRI", " /OAK"};
const char* const endings[] = {" /W00", " /W00 /FAD"};
const int16_t pictureBits[] = {8, 4, 1};

class EveryMachine : public testing::TestWithParam<std::string> {};

TEST_P(EveryMachine, EndsWhateverAdapterASwitchNames) {
    for (const int16_t bits : pictureBits) {
        const auto file = picture::buildFile(makePicture(40, 12, bits, 2));
        for (const char* adapter : adapterSwitches)
            for (const char* ending : endings) {
                const std::string tail = std::string(adapter) + ending;
                SCOPED_TRACE(std::to_string(bits) + " bits per pixel, tail \"" + tail + "\"");
                auto machine = makeMachine(GetParam());
                ASSERT_TRUE(machine);
                Watchdog watchdog;
                machine->load(file, tail);
                machine->setHooks(&watchdog);
                int code = -1;
                EXPECT_NO_THROW(code = emu::runViewerOn(*machine)) << "still running after a minute of emulated time";
                EXPECT_GE(code, 0);
                EXPECT_LE(code, 2);
                machine->setHooks(nullptr);
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Machines, EveryMachine, testing::ValuesIn(emu::Machine::names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
