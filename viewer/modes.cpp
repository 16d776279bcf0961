// Display modes, row address tables and the way back to text mode.
#include "viewer/viewer.h"

#include "viewer/platform/pc.h"

namespace {

constexpr uint16_t videoRomSegment = 0xC000;
constexpr uint16_t atiPortWord = 0x0010;  // video ROM: the ATI extended-register port
constexpr uint16_t herculesConfigPort = 0x3BF;
constexpr uint16_t herculesModePort = 0x3B8;
constexpr uint16_t crtcIndexPort = 0x3B4;
constexpr uint16_t crtcDataPort = 0x3B5;
constexpr uint16_t monochromeSegment = 0xB000;

void setGeometry(uint16_t width, int16_t rows, int16_t rowBytes, uint16_t segment) {
    ViewerState& s = viewerState;
    s.screenWidth = width;
    s.screenRows = rows;
    s.screenRowBytes = rowBytes;
    s.videoSegment = segment;
}

// Plain entries: row r starts at (r >> shift) × rowBytes plus (r AND mask)
// × 2000h, for the interleaved scan lines of the CGA (shift 1) and the
// Hercules card (shift 2); the EGA and VGA modes are linear (shift 0).
void fillPlainTable(uint16_t rows, uint16_t rowBytes, uint8_t shift) {
    const uint16_t mask = uint16_t((1u << shift) - 1);
    for (uint16_t r = 0; r < rows; ++r)
        viewerState.rowTable.plain[r] = uint16_t((r >> shift) * rowBytes + (r & mask) * 0x2000u);
}

int16_t pictureBitsPerPixel() { return int16_t(headerWord(PictureHeader::bitsPerPixel)); }

bool setupPlanar(uint8_t mode, int16_t rows) {
    fillPlainTable(uint16_t(rows), 80, 0);
    setVideoMode(mode);
    setGeometry(640, rows, 80, 0xA000);
    if (pictureBitsPerPixel() != 1) setPalette16();
    return true;
}

bool setupSuperVga(uint8_t mode) {
    setVideoMode(mode);
    if (mode == adapterAti) viewerState.atiPort = pc::peekw(videoRomSegment, atiPortWord);
    loadDac256();
    setGeometry(640, 480, 640, 0xA000);
    buildBankedRowTable();
    return true;
}

}  // namespace

bool setupMode() {
    const int16_t bitsPerPixel = pictureBitsPerPixel();
    // No plane at all is no picture that any mode can show.
    if (bitsPerPixel < 1) return false;
    switch (viewerState.adapterKind) {
        case adapterCga:
            if (bitsPerPixel != 1) return false;
            fillPlainTable(200, 80, 1);
            setGeometry(640, 200, 80, 0xB800);
            setVideoMode(0x06);
            return true;
        case adapterEga:
            if (bitsPerPixel > 4) return false;
            return setupPlanar(0x10, 350);
        case adapterVga:
            if (bitsPerPixel <= 4) return setupPlanar(0x12, 480);
            fillPlainTable(200, 320, 0);
            setVideoMode(0x13);
            loadDac256();
            setGeometry(320, 200, 320, 0xA000);
            return true;
        case adapterHercules:
            if (bitsPerPixel != 1) return false;
            pc::outb(herculesConfigPort, 0x01);  // configuration: graphics allowed, page 1 off
            programHercules(0x02, viewerState.herculesGraphicsCrtc, 0x0000, 0x4000);
            fillPlainTable(348, 90, 2);
            setGeometry(720, 348, 90, monochromeSegment);
            return true;
        case adapterParadise:
        case adapterAti:
        case adapterTrident:
        case adapterTseng:
        case adapterOak:
            return setupSuperVga(uint8_t(viewerState.adapterKind));
        default:
            return false;
    }
}

void buildBankedRowTable() {
    ViewerState& s = viewerState;
    for (uint16_t r = 0; r < uint16_t(s.screenRows); ++r) {
        const uint32_t start = uint32_t(r) * s.screenWidth;
        const uint16_t offset = uint16_t(start);
        s.rowTable.banked[r].offset = offset;
        s.rowTable.banked[r].bank = uint8_t(start >> 16);
        // A row starting this near the end of its bank may run into the next.
        s.rowTable.banked[r].crossesBank = offset >= 0xFD7E ? 0xFF : 0;
    }
}

void programHercules(uint8_t modeControl, const uint8_t* crtc, uint16_t fillValue, uint16_t fillWords) {
    pc::outb(herculesModePort, modeControl);  // mode control, video enable (bit 3) off
    pc::disableInterrupts();
    for (uint8_t i = 0; i < 12; ++i) {
        pc::outb(crtcIndexPort, i);  // 6845 register R0-R11
        pc::outb(crtcDataPort, crtc[i]);
    }
    pc::fillWords(monochromeSegment, 0, fillValue, fillWords);
    pc::outb(herculesModePort, uint8_t(modeControl + 0x08));  // mode control, video enabled
    pc::enableInterrupts();
}

void restoreTextMode() {
    if (viewerState.keepGraphics) return;
    if (viewerState.adapterKind == adapterHercules) {
        pc::outb(herculesConfigPort, 0x00);  // configuration: text only
        programHercules(0x20, viewerState.herculesTextCrtc, 0x0720, 0x2000);
        setVideoMode(0x07);
    } else {
        setVideoMode(0x03);
    }
}
