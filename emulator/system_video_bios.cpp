/*
 * Programs a 6845-based card as INT 10h asks and mirrors the result in the BIOS data area. powerOn
 * records the display type in the equipment word and sets the first mode; after that, interrupt
 * dispatches on AH to the mode, cursor and palette routines. Mode, cursor positions, column count
 * and colour select live in the data area, so a mode set has to fill them before the other
 * services can work from them.
 */
#include "emulator/system_video_bios.h"

namespace emu {

namespace {

// clang-format off
constexpr std::array<uint8_t, 16> crtc40x25 = {0x38, 0x28, 0x2D, 0x0A, 0x1F, 0x06, 0x19, 0x1C, 0x02, 0x07, 0x06, 0x07, 0, 0, 0, 0};
// The horizontal values are about twice those of the 40-column table. R0 holds the total less one,
// so 71h means 114 characters and 38h means 57; the vertical registers are the same.
constexpr std::array<uint8_t, 16> crtc80x25 = {0x71, 0x50, 0x5A, 0x0A, 0x1F, 0x06, 0x19, 0x1C, 0x02, 0x07, 0x06, 0x07, 0, 0, 0, 0};
// R9 = 1 makes a row two scan lines high and R6 = 64h shows 100 rows, which gives 200 lines.
constexpr std::array<uint8_t, 16> crtcGraphics = {0x38, 0x28, 0x2D, 0x0A, 0x7F, 0x06, 0x64, 0x70, 0x02, 0x01, 0x06, 0x07, 0, 0, 0, 0};
constexpr std::array<uint8_t, 16> crtcMono = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C, 0, 0, 0, 0};

constexpr SystemModeParameters colourModes[] = {
    {0x00, false, 40, 0x0800, 0x2C, 0x30, crtc40x25},
    {0x01, false, 40, 0x0800, 0x28, 0x30, crtc40x25},
    {0x02, false, 80, 0x1000, 0x2D, 0x30, crtc80x25},
    {0x03, false, 80, 0x1000, 0x29, 0x30, crtc80x25},
    {0x04, true,  40, 0x4000, 0x2A, 0x30, crtcGraphics},
    {0x05, true,  40, 0x4000, 0x2E, 0x30, crtcGraphics},
    {0x06, true,  80, 0x4000, 0x1E, 0x3F, crtcGraphics},
};
constexpr SystemModeParameters monoMode = {0x07, false, 80, 0x1000, 0x29, 0x00, crtcMono};
// clang-format on

constexpr uint32_t colourMemory = 0xB8000;
constexpr uint32_t monoMemory = 0xB0000;

}  // namespace

void SystemVideoBios::powerOn(Bus& bus) {
    const uint16_t equipment = bus.readWord(bda::equipment);
    const uint16_t videoBits = display_ == Display::colour ? 0x0020 : 0x0030;
    bus.writeWord(bda::equipment, uint16_t((equipment & ~0x0030) | videoBits));
    setMode(display_ == Display::colour ? 0x03 : 0x07, bus);
}

// AH=00h. The monochrome card has one mode, which every request gets.
bool SystemVideoBios::setMode(uint8_t mode, Bus& bus) const {
    const SystemModeParameters* p = nullptr;
    if (display_ == Display::monochrome) {
        p = &monoMode;
    } else {
        for (const auto& m : colourModes)
            if (m.mode == (mode & 0x7F)) p = &m;
    }
    // An unknown mode leaves before the first port write, so the running mode and the data area
    // stay as they were.
    if (!p) return false;

    const uint16_t crtc = crtcPort();
    const uint16_t modePort = uint16_t(crtc + 4);
    // The mask clears bit 3, the video enable: mode 03h writes 21h here and 29h once registers and
    // memory are ready.
    bus.out(modePort, uint8_t(p->modeControl & 0x37));  // mode control, video off while reprogramming
    for (uint8_t i = 0; i < p->crtc.size(); ++i) {
        bus.out(crtc, i);  // 6845 register i
        bus.out(uint16_t(crtc + 1), p->crtc[i]);
    }
    const uint32_t memory = display_ == Display::colour ? colourMemory : monoMemory;
    const uint32_t words = display_ == Display::colour ? 0x2000 : 0x0800;
    // With no source data the span is a fill: 0720h is a blank (20h) with attribute 07h, and
    // graphics modes get zeros. The count is in bytes.
    bus.writeSpan(memory, {nullptr, uint16_t(p->graphics ? 0x0000 : 0x0720), words * 2});
    bus.out(modePort, p->modeControl);                                              // mode control, video on
    if (display_ == Display::colour) bus.out(uint16_t(crtc + 5), p->colourSelect);  // colour select

    bus.write(bda::videoMode, p->mode);
    bus.writeWord(bda::columns, p->columns);
    bus.writeWord(bda::pageBytes, p->pageBytes);
    bus.writeWord(bda::pageStart, 0);
    for (uint32_t page = 0; page < 8; ++page) bus.writeWord(bda::cursorPositions + 2 * page, 0);
    bus.writeWord(bda::cursorShape, uint16_t((p->crtc[10] << 8) | p->crtc[11]));
    bus.write(bda::activePage, 0);
    bus.writeWord(bda::crtcPort, crtc);
    bus.write(bda::modeControl, p->modeControl);
    bus.write(bda::colourSelect, p->colourSelect);
    return true;
}

// AH=02h: the cursor of the active page is the 6845's cursor address.
void SystemVideoBios::setCursor(uint8_t page, uint16_t rowColumn, Bus& bus) const {
    bus.writeWord(bda::cursorPositions + 2 * uint32_t(page & 7), rowColumn);
    // Another page's position is just remembered; the hardware cursor moves for the active page
    // alone.
    if (page != bus.read(bda::activePage)) return;
    const uint16_t columns = bus.readWord(bda::columns);
    // The page start is in bytes but the 6845 counts two-byte cells, hence the halving. Row 12,
    // column 40 on page 0 with 80 columns gives 12 * 80 + 40 = 1000 = 03E8h, so R14 gets 03h and
    // R15 gets E8h.
    const uint16_t address =
        uint16_t(bus.readWord(bda::pageStart) / 2 + (rowColumn >> 8) * columns + (rowColumn & 0xFF));
    const uint16_t crtc = crtcPort();
    bus.out(crtc, 14);  // cursor address high
    bus.out(uint16_t(crtc + 1), uint8_t(address >> 8));
    bus.out(crtc, 15);  // cursor address low
    bus.out(uint16_t(crtc + 1), uint8_t(address));
}

// AH=0Bh: BH=0 sets the background (graphics) or border (text) colour,
// BH=1 the 320-dot palette.
void SystemVideoBios::setColourPalette(uint8_t id, uint8_t value, Bus& bus) const {
    if (display_ != Display::colour) return;
    // The port cannot be read back, so the stored copy supplies the bits to keep. From 30h, BH=0
    // with value 1 gives 21h, and BH=1 with value 0 gives 10h.
    uint8_t select = bus.read(bda::colourSelect);
    if (id == 0)
        select = uint8_t((select & 0xE0) | (value & 0x1F));
    else
        select = uint8_t((select & 0xDF) | ((value & 1) ? 0x20 : 0x00));
    bus.write(bda::colourSelect, select);
    bus.out(0x3D9, select);  // colour select
}

void SystemVideoBios::interrupt(Registers& regs, Bus& bus) {
    const uint8_t ah = uint8_t(regs.ax >> 8);
    const uint8_t al = uint8_t(regs.ax);
    const uint8_t bh = uint8_t(regs.bx >> 8);
    switch (ah) {
        case 0x00:
            setMode(al, bus);
            return;
        case 0x01: {
            const uint16_t crtc = crtcPort();
            bus.writeWord(bda::cursorShape, regs.cx);
            bus.out(crtc, 10);  // cursor start
            bus.out(uint16_t(crtc + 1), uint8_t(regs.cx >> 8));
            bus.out(crtc, 11);  // cursor end
            bus.out(uint16_t(crtc + 1), uint8_t(regs.cx));
            return;
        }
        case 0x02:
            setCursor(bh, regs.dx, bus);
            return;
        case 0x03:
            regs.dx = bus.readWord(bda::cursorPositions + 2 * uint32_t(bh & 7));
            regs.cx = bus.readWord(bda::cursorShape);
            return;
        case 0x0B:
            setColourPalette(bh, uint8_t(regs.bx), bus);
            return;
        case 0x0F:
            // AH takes the low byte of the column count, so mode 03h returns AX = 5003h.
            regs.ax = uint16_t((bus.read(bda::columns) << 8) | bus.read(bda::videoMode));
            regs.bx = uint16_t((bus.read(bda::activePage) << 8) | (regs.bx & 0xFF));
            return;
        default:
            return;  // no EGA/VGA services: the registers come back unchanged
    }
}

}  // namespace emu
