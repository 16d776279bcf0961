// The viewer's one state area with its load values.
#include "viewer/viewer.h"

ViewerState viewerState = {
    .adapterKind = adapterNone,
    .atiPort = 0,
    .srcOffset = 0,
    .srcSegment = 0,
    .screenWidth = 0,
    .screenRows = 0,
    .screenRowBytes = 0,
    .videoSegment = 0,
    .rowTable = {},
    .currentRow = 0,
    .copyBytes = 0,
    .planeBytes = 0,
    .rowAdvance = 0,
    .currentBank = -1,
    .videoStateBuffer = {},
    .tickSnapshot = 0,
    .keepGraphics = 0,
    .bankedRows = 0,
    .tailLeft = 0,
    .waitSeconds = -1,
    .fadeWanted = 0,
    .savedTimerVector = {0, 0},
    .ticksLeft = 0,
    .keyEndsWait = 0,
    .exitCode = 0,
    .paletteStride = 3,
    .decimalBase = 10,
    .ticksPerSecond = 18,
    // 6845 R0-R11 for 80 by 25 text with a 14-line character cell.
    .herculesTextCrtc = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C},
    // 6845 R0-R11 for 720 by 348 graphics: 45 words a line, four scan lines
    // per character row, 87 rows.
    .herculesGraphicsCrtc = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02, 0x57, 0x57, 0x02, 0x03, 0x00, 0x00},
    // One switch name a line, in the order of SwitchName (switches.cpp).
    // clang-format off
    .switchTable = {'/', 'C', 'G', 'A',
                    '/', 'E', 'G', 'A',
                    '/', 'V', 'G', 'A',
                    '/', 'H', 'E', 'R',
                    '/', 'V', 'E', 'R',
                    '/', 'D', 'I', 'S',
                    '/', 'P', 'A', 'R',
                    '/', 'A', 'T', 'I',
                    '/', 'T', 'N', 'G',
                    '/', 'T', 'R', 'I',
                    '/', 'O', 'A', 'K',
                    '/', 'W',
                    '/', 'K', 'E', 'Y',
                    '/', 'F', 'A', 'D'},
    // clang-format on
    .fadePalette = {},
};

// Only the variables change during a run; the constants behind `exitCode`
// keep their load values, so putting the variables back is enough.
void loadViewerState() {
    ViewerState& s = viewerState;
    uint8_t* variables = reinterpret_cast<uint8_t*>(&s);
    for (uint16_t i = 0; i < __builtin_offsetof(ViewerState, paletteStride); ++i) variables[i] = 0;
    for (uint16_t i = 0; i < sizeof s.fadePalette; ++i) s.fadePalette[i] = 0;
    s.adapterKind = adapterNone;
    s.currentBank = -1;
    s.waitSeconds = -1;
}
