// The PC's address and I/O space: 640 KB of RAM, the adapter area from
// A0000h (video memory windows and video ROM), the system BIOS ROM at
// F0000h, and the I/O ports. Every card is asked in turn; an address or a
// port that nobody decodes floats and reads FFh, as on the ISA bus.
#pragma once

#include "emulator/card.h"
#include "emulator/clock.h"
#include "emulator/zeroed_memory.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace emu {

class Bus {
public:
    static constexpr uint32_t ramBytes = 0xA0000;
    static constexpr uint32_t systemRomBase = 0xF0000;
    static constexpr uint16_t postCodePort = 0x80;
    // Bus cycles in emulated time: an ISA access takes about a microsecond.
    static constexpr Microseconds portCost = 1;
    static constexpr Microseconds memoryCost = 1;

    Bus();

    // The cards on the bus, in the order they are asked. A card comes in its
    // power-on state, as it is built.
    void plug(std::unique_ptr<Card> card);
    // Power-on: the clock at 0 in deterministic time, RAM cleared, the
    // system ROM blank (FFh) until loaded again, every card reset.
    void reset();
    std::span<const std::unique_ptr<Card>> cards() const { return cards_; }

    // Physical memory, 20-bit addresses (wrapping at 1 MB like an 8088).
    [[gnu::always_inline]] uint8_t read(uint32_t address) {
        address &= 0xFFFFF;
        charge(memoryCost);
        return address < ramBytes ? ram_[address] : readAdapterOrRom(address);
    }
    [[gnu::always_inline]] void write(uint32_t address, uint8_t value) {
        address &= 0xFFFFF;
        charge(memoryCost);
        if (address < ramBytes)
            ram_[address] = value;
        else
            writeAdapterOrRom(address, value);
    }
    uint16_t readWord(uint32_t address);
    void writeWord(uint32_t address, uint16_t value);
    static uint32_t linear(uint16_t segment, uint16_t offset) { return (uint32_t(segment) << 4) + offset; }
    // String stores: the bytes of `span` from `address` on, each as one
    // write would store it and cost, handed to the cards a stretch at a time.
    void writeSpan(uint32_t address, const MemorySpan& span);
    void fill(uint32_t address, uint8_t value, uint32_t count) {
        writeSpan(address, {nullptr, uint16_t(value * 0x101), count});
    }
    // REP MOVSB between physical addresses: ascending, byte after byte (a
    // destination just above its source repeats the source's first bytes).
    void copy(uint32_t to, uint32_t from, uint32_t count);

    // I/O ports. A port that no card's decoder covers floats (reads FFh)
    // without asking anyone, so the CPU polling one stays cheap. (The
    // tables are indexed through get(): unique_ptr's operator[] checks for
    // null on every access in a checked build.)
    [[gnu::always_inline]] uint8_t in(uint16_t port) {
        charge(portCost);
        if (dac_ && VgaDac::decodes(port)) return dac_->read(port);
        const unsigned decoders = portDecoders_.get()[port];
        return decoders ? readCards(port, decoders) : 0xFF;
    }
    [[gnu::always_inline]] void out(uint16_t port, uint8_t value) {
        charge(portCost);
        if (port == postCodePort) {
            if (postCode_) postCode_(value);
            return;
        }
        if (dac_ && VgaDac::decodes(port)) {
            dac_->write(port, value);
            return;
        }
        const unsigned decoders = portDecoders_.get()[port];
        if (decoders) writeCards(port, value, decoders);
    }

    // The system ROM is written only by the host when the machine is built.
    void loadSystemRom(uint32_t address, std::span<const uint8_t> bytes);

    // Writes to the POST diagnostic port 80h.
    void onPostCode(std::function<void(uint8_t)> hook) { postCode_ = std::move(hook); }

    // The machine's time base; the bus charges its accesses to it.
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }

    // While one of these lives, accesses cost no emulated time: the host
    // looking at the machine (or loading it) must not move its clock.
    class HostAccess {
    public:
        explicit HostAccess(Bus& bus) : bus_(bus), saved_(bus.charging_) { bus_.charging_ = false; }
        ~HostAccess() { bus_.charging_ = saved_; }
        HostAccess(const HostAccess&) = delete;
        HostAccess& operator=(const HostAccess&) = delete;

    private:
        Bus& bus_;
        bool saved_;
    };

private:
    // The cards whose bits `decoders` holds, in order, until one answers.
    uint8_t readCards(uint16_t port, unsigned decoders);
    void writeCards(uint16_t port, uint8_t value, unsigned decoders);
    uint8_t readAdapterOrRom(uint32_t address);
    void writeAdapterOrRom(uint32_t address, uint8_t value);
    Clock clock_;
    std::vector<std::unique_ptr<Card>> cards_;
    // For every port, one bit per card (the first card bit 0) whose
    // decoder may answer it: a port with none floats without asking anyone.
    static constexpr std::size_t maxCards = 8;
    std::unique_ptr<uint8_t[]> portDecoders_;
    VgaDac* dac_ = nullptr;  // the first card's, which answers before any other
    ZeroedMemory ram_;
    std::vector<uint8_t> systemRom_;
    std::function<void(uint8_t)> postCode_;
    bool charging_ = true;
    // Every access passes here: inline even where the sanitizers' checks
    // make the compiler think it too big.
    [[gnu::always_inline]] void charge(Microseconds cost) {
        if (charging_) clock_.spend(cost);
    }
};

}  // namespace emu
