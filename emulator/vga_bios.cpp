/*
 * Sets video modes and answers the video interrupt's calls by sending port and memory writes
 * through the bus, so the emulated card is programmed as a real one would be. At power-on the BIOS
 * data area is seeded first and a mode set last. A mode set looks up one parameter entry, then
 * loads the registers, the DAC, the screen and the data area from it. Later calls read the mode,
 * columns and CRTC port back from the data area, so a mode must be set before palette calls can
 * find the status port. Derived BIOSes vary the modes, the DAC and the state call through virtual
 * methods.
 */
#include "emulator/vga_bios.h"

#include "emulator/vga_dac.h"

#include <algorithm>
#include <cstring>

namespace emu {

namespace {

// Index and data take turns at this one port; the sequencer and graphics controller take their
// data at the index port plus one.
constexpr uint16_t attributePort = 0x3C0;
constexpr uint16_t sequencerPort = 0x3C4;
constexpr uint16_t graphicsPort = 0x3CE;
constexpr uint16_t miscOutputPort = 0x3C2;

using Rgb = std::array<uint8_t, 3>;

// The 64 colours of an EGA-compatible palette value rgbRGB: 2/3 of full
// scale for a primary bit, 1/3 for a secondary one.
Rgb egaColour(int i) {
    // For example, 14h has bits 2 and 4 set: red 2Ah, green 15h, blue 0, which is brown. Both bits
    // of a channel add up to 3Fh, the 6-bit maximum.
    auto channel = [&](int primary, int secondary) {
        return uint8_t(((i >> primary) & 1) * 0x2A + ((i >> secondary) & 1) * 0x15);
    };
    return {channel(2, 5), channel(1, 4), channel(0, 3)};
}

// The 200-line modes' colours: bit 4 is intensity, and colour 6 is brown.
Rgb cgaColour(int i) {
    uint8_t intensity = ((i >> 4) & 1) * 0x15;
    Rgb c{uint8_t(((i >> 2) & 1) * 0x2A + intensity), uint8_t(((i >> 1) & 1) * 0x2A + intensity),
          uint8_t((i & 1) * 0x2A + intensity)};
    // Green drops from 2Ah to 15h before intensity is added: entry 06h is 2Ah, 15h, 0 and entry
    // 16h is 3Fh, 2Ah, 15h.
    if ((i & 0x07) == 6) c[1] = uint8_t(0x15 + intensity);
    return c;
}

Rgb monoColour(int i) {
    // Only bits 3 and 4 count, giving four greys: 08h is 2Ah, 10h is 15h and 18h is 3Fh.
    uint8_t v = uint8_t(((i >> 3) & 1) * 0x2A + ((i >> 4) & 1) * 0x15);
    return {v, v, v};
}

// The 256-colour default: the 16 colours, a grey ramp, then 24 hues at three
// saturations and three intensities, and 8 blacks.
Rgb vga256Colour(int i) {
    static constexpr uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    // One row per block of 24 hues, rising from the lowest component to the highest. Rows 0 to 2
    // lose saturation as their minimum rises; rows 3 to 5 and 6 to 8 repeat that at lower
    // intensities.
    static constexpr uint8_t levels[9][5] = {
        {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}, {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28},
        {20, 22, 24, 26, 28}, {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
    };
    // Indexes into egaColour's 64 colours. Colour 6 takes 14h to come out brown, and 8 to 15 have
    // all three secondary bits set.
    static constexpr uint8_t sixteen[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                            0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
    if (i < 16) return egaColour(sixteen[i]);
    if (i < 32) return {greys[i - 16], greys[i - 16], greys[i - 16]};
    if (i >= 248) return {0, 0, 0};
    // Entries 32 to 247 make nine blocks, so the row stays within 0 to 8. Entry 100 gives 68:
    // block 2, hue 20, hence the last case with no step taken, 45, 63, 63.
    const int block = (i - 32) / 24;
    const int hue = (i - 32) % 24;
    const uint8_t* l = levels[block];
    // Around the colour wheel from blue: red rises, blue falls, green rises,
    // red falls, blue rises, green falls; four steps each.
    int up = hue % 4;
    // A case stops one step short of its end level, which the next case supplies at step 0, so no
    // hue appears twice.
    switch (hue / 4) {
        case 0:
            return {l[up], l[0], l[4]};
        case 1:
            return {l[4], l[0], l[4 - up]};
        case 2:
            return {l[4], l[up], l[0]};
        case 3:
            return {l[4 - up], l[4], l[0]};
        case 4:
            return {l[0], l[4], l[up]};
        default:
            return {l[0], l[4 - up], l[4]};
    }
}

}  // namespace

void VgaBios::powerOn(Bus& bus) {
    const bool mono = powerOnMode() == 0x07;
    bus.writeWord(bda::equipment, mono ? 0x0030 : 0x0020);
    // Must precede setMode, which replaces only bit 7 of this byte and keeps the rest.
    bus.write(bda::videoControl, 0x60);
    bus.write(bda::videoSwitches, 0x09);
    bus.write(bda::vgaFlags, 0x11);
    bus.write(bda::displayCombination, displayCombinationCode());
    if (answersStateCall()) {
        // The state call returns only a pointer to this table, so it has to be in the system ROM
        // before a program asks.
        FunctionalityTable table = functionality();
        bus.loadSystemRom(functionalityTableAddress, table);
    }
    // The result is not checked: powerOnMode must name a mode that findMode knows, or the
    // registers and the mode's data area fields stay unset.
    setMode(powerOnMode(), bus);
}

// The lowest bit is the lowest mode: E0h in byte 1 sets bits 5 to 7, which are modes 08h + 5 to
// 08h + 7.
FunctionalityTable VgaBios::functionality() const {
    // Modes 00h-07h, 0Dh-0Fh, 10h-13h; 200, 350 and 400 scan lines; two
    // character blocks of eight; palette, DAC and state services.
    return {0xFF, 0xE0, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x07, 0x02, 0x08, 0xE7, 0x0C, 0x00, 0x00, 0x00, 0x00};
}

const VgaModeParameters* VgaBios::findMode(uint8_t mode) const {
    for (const auto& p : vgaStandardModes())
        if (p.mode == mode) return &p;
    return nullptr;
}

bool VgaBios::setMode(uint8_t mode, Bus& bus) {
    // Bit 7 is a request to keep display memory, not part of the number: 93h finds mode 13h and
    // skips the clearing.
    const VgaModeParameters* p = findMode(mode & 0x7F);
    if (!p) return false;
    programRegisters(*p, bus);
    if (hasDac()) loadDac(p->colours, bus);
    if (!(mode & 0x80)) clearScreen(*p, bus);
    writeBiosData(*p, bus);
    // The data area's mode byte lacks bit 7, so the flag is kept here for AH=0Fh to merge back in.
    bus.write(bda::videoControl, uint8_t((bus.read(bda::videoControl) & 0x7F) | (mode & 0x80)));
    return true;
}

void VgaBios::programRegisters(const VgaModeParameters& p, Bus& bus) const {
    bus.out(sequencerPort, 0x00);      // sequencer reset register
    bus.out(sequencerPort + 1, 0x01);  // synchronous reset while the clocks change
    // The table starts at register 1, so element i belongs to register i + 1.
    for (uint8_t i = 0; i < 4; ++i) {
        bus.out(sequencerPort, uint8_t(i + 1));  // clocking mode, map mask, character map, memory mode
        bus.out(sequencerPort + 1, p.sequencer[i]);
    }
    bus.out(miscOutputPort, p.miscOutput);  // clock, sync polarity, CRTC at 3Dxh or 3Bxh
    bus.out(sequencerPort, 0x00);
    bus.out(sequencerPort + 1, 0x03);  // sequencer reset: running

    // The same bit, just written to the miscellaneous output, moved the CRTC to this base, so that
    // write has to come first.
    const uint16_t crtc = (p.miscOutput & 1) ? 0x3D4 : 0x3B4;
    // A previous mode may have left the protection on, and registers 0 to 7 would then ignore the
    // loop below. The loop writes 11h in full only after those eight, so the table can turn
    // protection on again.
    bus.out(crtc, 0x11);  // vertical retrace end: clear the write protection of registers 0-7
    bus.out(crtc + 1, uint8_t(p.crtc[0x11] & 0x7F));
    for (uint8_t i = 0; i < p.crtc.size(); ++i) {
        bus.out(crtc, i);  // CRT controller register i
        bus.out(crtc + 1, p.crtc[i]);
    }

    bus.in(uint16_t(crtc + 6));  // input status 1: attribute flip-flop to index
    for (uint8_t i = 0; i < p.attribute.size(); ++i) {
        bus.out(attributePort, i);  // attribute register i, display blanked
        bus.out(attributePort, p.attribute[i]);
    }
    // This lone write leaves the flip-flop expecting data, so whoever uses the port next must read
    // input status 1 first.
    bus.out(attributePort, 0x20);  // palette address source: display on

    for (uint8_t i = 0; i < p.graphicsController.size(); ++i) {
        bus.out(graphicsPort, i);  // graphics controller register i
        bus.out(graphicsPort + 1, p.graphicsController[i]);
    }
}

void VgaBios::loadDac(VgaModeParameters::Colours colours, Bus& bus) const {
    bus.out(VgaDac::maskPort, 0xFF);        // DAC pixel mask: all bits
    bus.out(VgaDac::writeIndexPort, 0x00);  // DAC write index: from entry 0
    // The index is written just once, because the DAC advances after each blue. All 256 entries
    // are loaded, the 64-colour sets padding with black, so nothing of the previous palette
    // remains.
    for (int i = 0; i < 256; ++i) {
        Rgb c{};
        switch (colours) {
            case VgaModeParameters::Colours::vga256:
                c = vga256Colour(i);
                break;
            case VgaModeParameters::Colours::ega64:
                c = i < 64 ? egaColour(i) : Rgb{};
                break;
            case VgaModeParameters::Colours::cga64:
                c = i < 64 ? cgaColour(i) : Rgb{};
                break;
            case VgaModeParameters::Colours::mono64:
                c = i < 64 ? monoColour(i) : Rgb{};
                break;
        }
        for (uint8_t component : c) bus.out(VgaDac::dataPort, component);  // DAC data: red, green, blue
    }
}

void VgaBios::clearScreen(const VgaModeParameters& p, Bus& bus) const {
    const uint32_t base = uint32_t(p.segment) << 4;
    // Relies on programRegisters having run: the memory window and the planes a write reaches come
    // from the registers it loaded.
    if (p.graphics)
        bus.fill(base, 0x00, p.segment == 0xA000 ? 0x10000 : 0x8000);
    else
        bus.writeSpan(base, {nullptr, 0x0720, 0x8000});  // spaces on light grey
}

void VgaBios::writeBiosData(const VgaModeParameters& p, Bus& bus) const {
    bus.write(bda::videoMode, p.mode);
    bus.writeWord(bda::columns, p.columns);
    bus.writeWord(bda::pageBytes, p.pageBytes);
    bus.writeWord(bda::pageStart, 0);
    for (uint32_t page = 0; page < 8; ++page) bus.writeWord(bda::cursorPositions + 2 * page, 0);
    bus.writeWord(bda::cursorShape, 0x0607);
    bus.write(bda::activePage, 0);
    // Saved so that statusPort can find input status 1 in colour and monochrome modes alike: 3D4h
    // + 6 is 3DAh, 3B4h + 6 is 3BAh.
    bus.writeWord(bda::crtcPort, (p.miscOutput & 1) ? 0x3D4 : 0x3B4);
    bus.write(bda::rows, p.rows);
    bus.writeWord(bda::charHeight, p.charHeight);
}

uint16_t VgaBios::statusPort(Bus& bus) const { return uint16_t(bus.readWord(bda::crtcPort) + 6); }

void VgaBios::setPaletteRegister(uint8_t index, uint8_t value, Bus& bus) const {
    bus.in(statusPort(bus));        // input status 1: attribute flip-flop to index
    bus.out(attributePort, index);  // attribute register `index`, display blanked
    bus.out(attributePort, value);
    // Without this the screen would stay blank, as the index write above cleared bit 5.
    bus.out(attributePort, 0x20);  // palette address source: display on
}

// All three components must be sent, since the DAC stores an entry only when blue arrives; it
// keeps the low six bits of each.
void VgaBios::setDacRegister(uint8_t index, uint8_t red, uint8_t green, uint8_t blue, Bus& bus) const {
    bus.out(VgaDac::writeIndexPort, index);  // DAC write index
    bus.out(VgaDac::dataPort, red);          // DAC data: red, green, blue
    bus.out(VgaDac::dataPort, green);
    bus.out(VgaDac::dataPort, blue);
}

void VgaBios::interrupt(Registers& regs, Bus& bus) {
    const uint8_t ah = uint8_t(regs.ax >> 8);
    const uint8_t al = uint8_t(regs.ax);
    const uint8_t bl = uint8_t(regs.bx);
    const uint8_t bh = uint8_t(regs.bx >> 8);
    switch (ah) {
        case 0x00:
            setMode(al, bus);
            return;
        case 0x0F:
            // AH is the column count, AL the mode with the keep-memory flag: 80-column mode 03h
            // set as 83h reads back as 5083h.
            regs.ax = uint16_t((bus.read(bda::columns) << 8) | (bus.read(bda::videoMode) & 0x7F) |
                               (bus.read(bda::videoControl) & 0x80));
            regs.bx = uint16_t((bus.read(bda::activePage) << 8) | bl);
            return;
        case 0x10:
            switch (al) {
                case 0x00:
                    if (bl < 16) setPaletteRegister(bl, bh, bus);
                    return;
                case 0x01:
                    setPaletteRegister(0x11, bh, bus);  // overscan
                    return;
                case 0x02:
                    // ES:DX points to 17 bytes: 16 palette values, then the overscan colour, which
                    // goes to register 11h.
                    for (uint8_t i = 0; i < 17; ++i)
                        setPaletteRegister(i < 16 ? i : 0x11, bus.read(Bus::linear(regs.es, uint16_t(regs.dx + i))),
                                           bus);
                    return;
                case 0x10:
                    if (hasDac())
                        setDacRegister(bl, uint8_t(regs.dx >> 8), uint8_t(regs.cx >> 8), uint8_t(regs.cx), bus);
                    return;
                case 0x12:
                    if (hasDac())
                        for (uint16_t i = 0; i < regs.cx; ++i) {
                            // Three bytes an entry, the offset wrapping within the segment. A
                            // count of zero loads nothing, and the entry number wraps from 255 to
                            // 0.
                            uint32_t at = Bus::linear(regs.es, uint16_t(regs.dx + 3 * i));
                            setDacRegister(uint8_t(regs.bx + i), bus.read(at), bus.read(at + 1), bus.read(at + 2), bus);
                        }
                    return;
                case 0x15:
                    if (hasDac()) {
                        // Writing the index restarts at red, and each read steps on, so the three
                        // reads must stay in this order.
                        bus.out(VgaDac::readIndexPort, bl);  // DAC read index
                        uint8_t red = bus.in(VgaDac::dataPort), green = bus.in(VgaDac::dataPort),
                                blue = bus.in(VgaDac::dataPort);
                        regs.dx = uint16_t((red << 8) | (regs.dx & 0xFF));
                        regs.cx = uint16_t((green << 8) | blue);
                    }
                    return;
                default:
                    return;
            }
        case 0x12:
            if (bl == 0x10) {  // EGA information: colour display, 256 KB
                regs.bx = 0x0003;
                regs.cx = 0x0009;
            }
            return;
        case 0x1A:
            if (al == 0x00 && answersStateCall()) {
                // AL=1Ah tells the caller that the call exists; a BIOS without it leaves AX alone.
                regs.ax = uint16_t((regs.ax & 0xFF00) | 0x1A);
                regs.bx = displayCombinationCode();
            }
            return;
        case 0x1B:
            if (answersStateCall() && regs.bx == 0) stateInformation(regs, bus);
            return;
        default:
            return;
    }
}

// AX=1B00h: 64 bytes of state; the first four a far pointer to the static
// functionality table.
void VgaBios::stateInformation(Registers& regs, Bus& bus) const {
    std::array<uint8_t, 64> s{};
    auto word = [&](std::size_t at, uint16_t v) {
        s[at] = uint8_t(v);
        s[at + 1] = uint8_t(v >> 8);
    };
    word(0x00, uint16_t(functionalityTableAddress & 0xFFFF));
    // Splits the linear address FE100h into segment F000h and offset E100h.
    word(0x02, uint16_t((functionalityTableAddress >> 4) & 0xF000));
    const uint8_t mode = bus.read(bda::videoMode);
    s[0x04] = mode;
    word(0x05, bus.readWord(bda::columns));
    word(0x07, bus.readWord(bda::pageBytes));
    word(0x09, bus.readWord(bda::pageStart));
    // Eight pages of two bytes fill 0Bh to 1Ah, right up to the cursor shape at 1Bh.
    for (std::size_t i = 0; i < 16; ++i) s[0x0B + i] = bus.read(bda::cursorPositions + uint32_t(i));
    word(0x1B, bus.readWord(bda::cursorShape));
    s[0x1D] = bus.read(bda::activePage);
    word(0x1E, bus.readWord(bda::crtcPort));
    s[0x20] = bus.read(bda::modeControl);
    s[0x21] = bus.read(bda::colourSelect);
    // The data area holds the rows less one: 24 there is reported as 25.
    s[0x22] = uint8_t(bus.read(bda::rows) + 1);
    word(0x23, bus.readWord(bda::charHeight));
    s[0x25] = displayCombinationCode();
    // Can be null for a mode findMode does not know, so the uses below test it and fall back to
    // defaults.
    const VgaModeParameters* p = findMode(mode);
    word(0x27, !p                                                 ? 16
               : p->colours == VgaModeParameters::Colours::vga256 ? 256
               : p->mode == 0x06 || p->mode == 0x11               ? 2
                                                                  : 16);
    s[0x29] = p && p->graphics ? 1 : 8;
    // Scan line code: 0 for 200, 1 for 350, 2 for 400, 3 for 480.
    s[0x2A] = mode == 0x12 || mode == 0x11 ? 3 : mode == 0x10 ? 1 : mode == 0x13 || mode == 0x06 ? 0 : 2;
    s[0x31] = 3;  // 256 KB of video memory

    // When set, this buffer takes the block in place of ES:DI and must have room for 64 bytes.
    if (regs.data) {
        std::memcpy(regs.data, s.data(), s.size());
    } else {
        for (std::size_t i = 0; i < s.size(); ++i) bus.write(Bus::linear(regs.es, uint16_t(regs.di + i)), s[i]);
    }
    regs.ax = uint16_t((regs.ax & 0xFF00) | 0x1B);
}

}  // namespace emu
