#include "tests/dos/host_run.h"

#include <stdexcept>

#include "emulator/viewer/viewer_program.h"

namespace hostrun {

Outcome run(const std::string& machine, const std::vector<uint8_t>& exe, const std::string& commandTail,
            const std::vector<emu::Keystroke>& keys) {
    auto pc = emu::Machine::create(machine);
    if (!pc) throw std::runtime_error("no emulated machine " + machine);
    pc->load(exe, commandTail);
    for (const auto& key : keys) pc->typeKey(key);
    Outcome outcome;
    outcome.exitCode = emu::runViewerOn(*pc);
    outcome.printed = pc->printed();
    outcome.screen = pc->screen();
    outcome.keysLeft = pc->queuedKeys();
    return outcome;
}

}  // namespace hostrun
