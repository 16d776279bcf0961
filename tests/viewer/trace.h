// Reading the machine's trace of the program's port accesses, interrupt calls
// and interrupt-flag changes.
#pragma once

#include "emulator/machine.h"

#include <cstdint>
#include <vector>

namespace viewertest {

using Kind = emu::TraceEntry::Kind;

inline emu::TraceEntry portOut(uint16_t port, uint16_t value, bool enabled = true) {
    return {Kind::portWrite, port, value, enabled};
}
inline emu::TraceEntry portIn(uint16_t port, uint16_t value, bool enabled = true) {
    return {Kind::portRead, port, value, enabled};
}
inline emu::TraceEntry cli(bool enabled = true) { return {Kind::disableInterrupts, 0, 0, enabled}; }
inline emu::TraceEntry sti(bool enabled = false) { return {Kind::enableInterrupts, 0, 0, enabled}; }

// The entries from the post code `step` up to the next post code.
inline std::vector<emu::TraceEntry> duringStep(const std::vector<emu::TraceEntry>& trace, uint8_t step) {
    std::vector<emu::TraceEntry> part;
    bool inside = false;
    for (const auto& e : trace) {
        if (e.kind == Kind::portWrite && e.number == 0x80) {
            inside = e.value == step;
            continue;
        }
        if (inside) part.push_back(e);
    }
    return part;
}

// Port writes only, to the ports in [first, last].
inline std::vector<emu::TraceEntry> writesTo(const std::vector<emu::TraceEntry>& trace, uint16_t first, uint16_t last) {
    std::vector<emu::TraceEntry> part;
    for (const auto& e : trace)
        if (e.kind == Kind::portWrite && e.number >= first && e.number <= last) part.push_back(e);
    return part;
}

}  // namespace viewertest

namespace emu {
inline std::ostream& operator<<(std::ostream& out, const TraceEntry& e) {
    static const char* const names[] = {"out", "in", "int", "cli", "sti", "hlt"};
    return out << names[int(e.kind)] << " " << std::hex << e.number << " " << e.value << std::dec
               << (e.interruptsEnabled ? "" : " (IF=0)");
}
}  // namespace emu
