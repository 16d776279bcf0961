// The picture file through the whole viewer, as picshow runs it headless:
// the file's checks, DOS's EXEC and the viewer from its first step to its
// exit, on every emulated machine, with switches chosen by the input.
//
// Input: byte 0 picks the machine, bytes 1 and 2 are a mask of switches,
// byte 3 the seconds of /Wnn and whether a key is typed, then the file in
// the compact form of picture_input.h.
// A run that is still going after a bounded amount of emulated work is a
// hang and aborts.
#include "emulator/machine.h"
#include "emulator/viewer/viewer_program.h"
#include "fuzz/picture_input.h"
#include "frontends/picture_source.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The switches the mask can set, bit 0 first.
constexpr const char* switches[] = {
    "/CGA", "/EGA", "/VGA", "/HER", "/PAR", "/ATI", "/TNG", "/TRI", "/OAK", "/DIS", "/KEY", "/FAD", "/VER", "?", "/W",
};
constexpr uint16_t lowerCaseBit = 0x8000;

// Far more than any picture needs: a 640 by 480 picture with fades in and
// out makes a few hundred polls, a 99-second wait about 1,800 (one a tick).
constexpr uint32_t pollLimit = 12000;
constexpr emu::Microseconds emulatedLimit = 200'000'000;  // 200 emulated seconds

class Watchdog final : public emu::HostHooks {
public:
    explicit Watchdog(const std::string& what) : what_(what) {}
    void poll(emu::Machine& machine) override {
        if (++polls_ > pollLimit || machine.now() > emulatedLimit) {
            std::fprintf(stderr, "viewer hang: %s still running after %u polls, %lld emulated microseconds\n",
                         what_.c_str(), polls_, static_cast<long long>(machine.now()));
            std::abort();
        }
    }

private:
    const std::string& what_;
    uint32_t polls_ = 0;
};

// One machine of each kind for the whole campaign, as it stands after
// power-on: building one (memory, cards, BIOS tables) costs more than many a
// run.
emu::Machine& machineOf(const std::string& name) {
    static std::map<std::string, std::unique_ptr<emu::Machine>> machines;
    auto& machine = machines[name];
    if (!machine) machine = emu::Machine::create(name);
    return *machine;
}

// Switches the machine off and on again when a run ends, however it ends:
// the next run starts as on a new machine, and what a run allocated (a key
// still to come, the host's handler) is freed within it, as libFuzzer's
// leak check expects.
class PowerCycleAfterRun {
public:
    explicit PowerCycleAfterRun(emu::Machine& machine) : machine_(machine) {}
    ~PowerCycleAfterRun() { machine_.reset(); }
    PowerCycleAfterRun(const PowerCycleAfterRun&) = delete;
    PowerCycleAfterRun& operator=(const PowerCycleAfterRun&) = delete;

private:
    emu::Machine& machine_;
};

std::string commandTail(uint16_t mask, uint8_t waitByte) {
    std::string tail;
    for (unsigned bit = 0; bit < std::size(switches); ++bit) {
        if (!(mask & (1u << bit))) continue;
        tail += ' ';
        tail += switches[bit];
        if (std::string(switches[bit]) == "/W") {
            const unsigned seconds = (waitByte & 0x7F) % 100;
            tail += char('0' + seconds / 10);
            tail += char('0' + seconds % 10);
        }
    }
    if (mask & lowerCaseBit)
        for (char& c : tail)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return tail;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const std::vector<std::string> machines = emu::Machine::names();
    if (size < 4) return 0;
    const std::string& name = machines[data[0] % machines.size()];
    const std::string tail = commandTail(uint16_t(data[1] | data[2] << 8), data[3]);
    const bool typeKey = data[3] & 0x80;
    const std::vector<uint8_t> file = fuzzing::expandPicture({data + 4, size - 4});
    if (picshow::pictureProblem(file)) return 0;  // picshow refuses the file before a machine exists

    emu::Machine& machine = machineOf(name);
    const PowerCycleAfterRun powerCycle(machine);
    machine.setClock(emu::Machine::Clock::deterministic);
    const std::string what = name + " with" + (tail.empty() ? " no switches" : tail);
    Watchdog watchdog(what);
    machine.setHooks(&watchdog);
    try {
        machine.load(file, tail);
    } catch (const std::invalid_argument&) {
        return 0;  // not an executable DOS would load
    } catch (const std::length_error&) {
        return 0;  // too large for the PC's memory
    }
    if (typeKey) machine.typeKeyAt(2'000'000, emu::Keystroke{'x', 0x2D});
    emu::runViewerOn(machine);
    return 0;
}
