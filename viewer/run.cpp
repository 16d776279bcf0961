// The viewer's main sequence: from its own image to the exit code.
#include "viewer/viewer.h"

#include "viewer/platform/pc.h"

namespace {

constexpr uint16_t postCodePort = 0x80;

// Each step of the run announces itself on the POST diagnostic port.
void beginStep(RunStep step) { pc::outb(postCodePort, step); }

bool fadesPossible() {
    const ViewerState& s = viewerState;
    if (!s.fadeWanted) return false;
    if (s.adapterKind == adapterCga || s.adapterKind == adapterEga || s.adapterKind == adapterHercules) return false;
    return int16_t(headerWord(PictureHeader::bitsPerPixel)) != 1;
}

// Plane and row lengths of the picture, cut to the screen row.
void setRowGeometry(uint16_t rasterOffset) {
    ViewerState& s = viewerState;
    s.srcOffset = rasterOffset;
    s.srcSegment = pc::codeSegment();
    s.currentRow = 0;
    const int16_t bitsPerPixel = int16_t(headerWord(PictureHeader::bitsPerPixel));
    const int16_t bytesPerLine = int16_t(headerWord(PictureHeader::bytesPerLine));
    s.planeBytes = bytesPerLine;
    s.rowAdvance = uint16_t(bytesPerLine);
    if (bitsPerPixel != 1 && bitsPerPixel <= 4) {
        s.planeBytes = int16_t(uint16_t(headerWord(PictureHeader::width) + 7) >> 3);
        s.rowAdvance = uint16_t(s.planeBytes * bitsPerPixel);
    }
    s.copyBytes = s.planeBytes < s.screenRowBytes ? s.planeBytes : s.screenRowBytes;
}

// Picture row n to screen row n, for as many rows as both have. A height of
// 0 describes a picture without rows: nothing is drawn.
void drawRows() {
    ViewerState& s = viewerState;
    const bool coded = headerWord(PictureHeader::compression) == PictureHeader::codedRows;
    for (uint16_t rowsLeft = headerWord(PictureHeader::height); rowsLeft != 0; --rowsLeft) {
        if (s.currentRow >= s.screenRows) break;
        uint16_t offset;
        uint8_t bank = 0, crossesBank = 0;
        if (s.bankedRows) {
            offset = s.rowTable.banked[s.currentRow].offset;
            bank = s.rowTable.banked[s.currentRow].bank;
            crossesBank = s.rowTable.banked[s.currentRow].crossesBank;
        } else {
            offset = s.rowTable.plain[s.currentRow];
        }
        if (coded) s.rowAdvance = 0;
        transferPictureRow({s.srcSegment, s.srcOffset}, offset, bank, crossesBank);
        // Renormalise from the row's start, so the raster may run past 64 KB.
        s.srcSegment += s.srcOffset >> 4;
        s.srcOffset = (s.srcOffset & 15) + s.rowAdvance;
        ++s.currentRow;
    }
}

void waitForEnd() {
    ViewerState& s = viewerState;
    if (s.waitSeconds == -1) {
        pc::Registers regs;
        regs.ax = 0x0000;  // INT 16h AH=00h: wait for a key and take it
        pc::biosInt(0x16, regs);
        s.exitCode = uint8_t(regs.ax);
    } else if (s.waitSeconds != 0) {
        timedWait();
    }
}

}  // namespace

void runViewer() {
    ViewerState& s = viewerState;

    beginStep(stepRasterOffset);
    const uint16_t rasterOffset = rasterStart;  // past the stack area that follows the code (image_layout.h)
    pc::pokew(pc::codeSegment(), PictureHeader::rasterOffset, rasterOffset);

    beginStep(stepSwitches);
    parseSwitches();

    beginStep(stepDetection);
    if (s.adapterKind == adapterNone) detectAdapter();
    if (s.adapterKind == adapterNone) {
        printText(noCardMessage);
        printText(helpText);
        exitProgram(1);
    }

    beginStep(stepModeSet);
    if (!setupMode()) {
        printText(unsuitableCardMessage);
        exitProgram(2);
    }

    beginStep(stepRowGeometry);
    setRowGeometry(rasterOffset);

    beginStep(stepRows);
    drawRows();

    const bool fades = fadesPossible();
    beginStep(stepFadeIn);
    if (fades) fadeIn();

    beginStep(stepWait);
    waitForEnd();

    beginStep(stepFadeOut);
    if (fades) fadeOut();

    beginStep(stepTextMode);
    restoreTextMode();

    beginStep(stepExit);
    exitProgram(s.exitCode);
}
