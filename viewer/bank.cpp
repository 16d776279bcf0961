// Mapping one 64 KB bank of super VGA memory into the window at A000h.
#include "viewer/viewer.h"

#include "viewer/platform/pc.h"

namespace {

constexpr uint16_t graphicsIndexPort = 0x3CE;
constexpr uint16_t graphicsDataPort = 0x3CF;
constexpr uint16_t sequencerIndexPort = 0x3C4;
constexpr uint16_t sequencerDataPort = 0x3C5;

uint16_t indexed(uint8_t index, uint8_t value) { return uint16_t(index | value << 8); }

void paradiseBank(uint8_t bank) {
    pc::outw(graphicsIndexPort, indexed(0x0F, 0x05));                       // PR5: unlock the extended registers
    pc::outw(graphicsIndexPort, indexed(0x09, uint8_t((bank & 15) << 4)));  // PR0A: window start, 4 KB units
    pc::enableInterrupts();
}

void atiBank(uint8_t bank) {
    const uint16_t indexPort = viewerState.atiPort;
    // The data port follows the index port within its low byte only.
    const uint16_t dataPort = uint16_t((indexPort & 0xFF00) | uint8_t(indexPort + 1));
    pc::disableInterrupts();
    pc::outb(indexPort, 0xB2);  // extended register B2h: bank in bits 1-4
    const uint8_t old = pc::inb(dataPort);
    pc::outw(indexPort, indexed(0xB2, uint8_t((old & 0xE1) | uint8_t(bank << 1))));
    pc::enableInterrupts();
}

void tridentBank(uint8_t bank) {
    pc::disableInterrupts();
    pc::outb(graphicsIndexPort, 0x06);  // graphics misc: bit 2 maps 64 KB at A000h
    const uint8_t misc = pc::inb(graphicsDataPort);
    pc::outw(graphicsIndexPort, indexed(0x06, uint8_t(misc | 0x04)));
    pc::outb(sequencerIndexPort, 0x0B);  // reading the version register selects new mode
    (void)pc::inb(sequencerDataPort);
    pc::outw(sequencerIndexPort, indexed(0x0E, uint8_t(bank ^ 0x02)));  // new mode control 1: bank, bit 1 inverted
    pc::enableInterrupts();
}

void tsengBank(uint8_t bank) {
    pc::outb(0x3BF, 0x03);                         // Hercules compatibility: enable the extensions
    pc::outb(0x3D8, 0xA0);                         // display mode control: key for the extended registers
    pc::outb(0x3CD, uint8_t((bank & 15) * 0x11));  // segment select: read and write bank
}

void oakBank(uint8_t bank) {
    pc::outw(0x3DE, indexed(0x11, uint8_t((bank & 15) * 0x11)));  // OTI 11h: read and write bank
    pc::enableInterrupts();
}

}  // namespace

void selectBank(uint16_t bankNumber) {
    ViewerState& s = viewerState;
    const uint8_t bank = uint8_t(bankNumber);
    if (bank == s.currentBank) return;
    s.currentBank = bank;
    switch (s.adapterKind) {
        case adapterParadise:
            paradiseBank(bank);
            break;
        case adapterAti:
            atiBank(bank);
            break;
        case adapterTrident:
            tridentBank(bank);
            break;
        case adapterTseng:
            tsengBank(bank);
            break;
        case adapterOak:
            oakBank(bank);
            break;
        default:
            break;
    }
}
