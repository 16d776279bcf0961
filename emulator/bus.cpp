#include "emulator/bus.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace emu {

Bus::Bus() : portDecoders_(std::make_unique<uint8_t[]>(0x10000)), ram_(ramBytes), systemRom_(0x10000, 0xFF) {}

void Bus::plug(std::unique_ptr<Card> card) {
    if (cards_.size() == maxCards) throw std::length_error("no free slot on the bus");
    const uint8_t bit = uint8_t(1u << cards_.size());
    for (const PortRange& range : card->portRanges())
        for (uint32_t port = range.first; port <= range.last; ++port) portDecoders_[port] |= bit;
    if (cards_.empty()) dac_ = card->paletteDac();
    cards_.push_back(std::move(card));
}

void Bus::reset() {
    clock_ = Clock{};
    ram_.clear();
    std::fill(systemRom_.begin(), systemRom_.end(), uint8_t(0xFF));
    for (auto& card : cards_) card->reset();
    charging_ = true;
}

uint8_t Bus::readAdapterOrRom(uint32_t address) {
    if (address >= systemRomBase) return systemRom_[address - systemRomBase];
    uint8_t value = 0xFF;
    for (auto& card : cards_)
        if (card->readMemory(address, value)) return value;
    return 0xFF;
}

void Bus::writeAdapterOrRom(uint32_t address, uint8_t value) {
    if (address >= systemRomBase) return;  // ROM ignores writes
    for (auto& card : cards_)
        if (card->writeMemory(address, value)) return;
}

void Bus::writeSpan(uint32_t address, const MemorySpan& span) {
    charge(span.count * memoryCost);
    uint32_t done = 0;
    while (done < span.count) {
        const uint32_t at = (address + done) & 0xFFFFF;
        const uint32_t left = span.count - done;
        const MemorySpan rest = done == 0 ? span : span.part(done, left);
        uint32_t stored = 0;
        if (at < ramBytes) {
            stored = std::min(left, ramBytes - at);
            storeBytes(&ram_[at], rest.part(0, stored));
        } else if (at >= systemRomBase) {
            stored = std::min(left, 0x100000 - at);  // ROM ignores writes
        } else {
            // The first card takes what it decodes; where it does not, each
            // byte goes to whichever card answers first, as a single write
            // would (a later card must not take bytes an earlier one decodes).
            const MemorySpan piece = at + left <= systemRomBase ? rest : rest.part(0, systemRomBase - at);
            stored = cards_.empty() ? 0 : cards_.front()->writeSpan(at, piece);
            if (stored == 0) {
                writeAdapterOrRom(at, piece[0]);
                stored = 1;
            }
        }
        done += stored;
    }
}

void Bus::copy(uint32_t to, uint32_t from, uint32_t count) {
    if (count == 0) return;
    to &= 0xFFFFF;
    from &= 0xFFFFF;
    const bool fromRam = from + count <= ramBytes;
    const bool repeats = to > from && to < from + count;
    if (!fromRam || repeats) {
        for (uint32_t i = 0; i < count; ++i) write(to + i, read(from + i));
        return;
    }
    charge(count * memoryCost);  // the reads
    writeSpan(to, {&ram_[from], 0, count});
}

uint16_t Bus::readWord(uint32_t address) {
    uint8_t low = read(address);
    return uint16_t(low | (read(address + 1) << 8));
}

void Bus::writeWord(uint32_t address, uint16_t value) {
    write(address, uint8_t(value));
    write(address + 1, uint8_t(value >> 8));
}

uint8_t Bus::readCards(uint16_t port, unsigned decoders) {
    Microseconds now = clock_.now();
    uint8_t value = 0xFF;
    for (std::size_t i = 0; i < cards_.size(); ++i)
        if ((decoders >> i & 1) && cards_[i]->readPort(port, value, now)) return value;
    return 0xFF;
}

void Bus::writeCards(uint16_t port, uint8_t value, unsigned decoders) {
    Microseconds now = clock_.now();
    for (std::size_t i = 0; i < cards_.size(); ++i)
        if ((decoders >> i & 1) && cards_[i]->writePort(port, value, now)) return;
}

void Bus::loadSystemRom(uint32_t address, std::span<const uint8_t> bytes) {
    if (address < systemRomBase || address + bytes.size() > 0x100000)
        throw std::out_of_range("system ROM image outside F0000h-FFFFFh");
    std::copy(bytes.begin(), bytes.end(), systemRom_.begin() + (address - systemRomBase));
}

}  // namespace emu
