// The self-displaying picture's viewer: its steps, its state and its
// procedures, over the image layout and picture descriptor of image_layout.h.
// Portable, freestanding C++: no heap, no exceptions, no standard library;
// the machine is reached only through platform/pc.h.
#pragma once

#include <stdint.h>

#include "viewer/image_layout.h"

// ---------------------------------------------------------------------------
// The steps of runViewer, in order. Each writes its number to the POST
// diagnostic port (80h) as it begins, so a test card, or the host, sees how
// far the viewer got.
// ---------------------------------------------------------------------------
enum RunStep : uint8_t {
    stepRasterOffset = 1,
    stepSwitches = 2,
    stepDetection = 3,
    stepModeSet = 4,
    stepRowGeometry = 5,
    stepRows = 6,
    stepFadeIn = 7,
    stepWait = 8,
    stepFadeOut = 9,
    stepTextMode = 10,
    stepExit = 11,
};

// ---------------------------------------------------------------------------
// Display families. For the super VGA kinds the code is also the BIOS mode.
// ---------------------------------------------------------------------------
enum AdapterKind : int16_t {
    adapterNone = -1,
    adapterCga = 1,
    adapterEga = 3,
    adapterHercules = 7,
    adapterVga = 9,
    adapterParadise = 95,
    adapterAti = 98,
    adapterTrident = 93,
    adapterTseng = 46,
    adapterOak = 83,
};

// ---------------------------------------------------------------------------
// The row address table: 1,920 bytes, one entry per screen row. Plain form:
// a 16-bit offset per row. Banked form (super VGA kinds): 4 bytes per row.
// ---------------------------------------------------------------------------
struct BankedRow {
    uint16_t offset;
    uint8_t bank;
    uint8_t crossesBank;
};

union RowAddressTable {
    uint16_t plain[960];
    BankedRow banked[480];
    uint8_t bytes[1920];
};
static_assert(sizeof(RowAddressTable) == 1920, "row table is 1,920 bytes");

// ---------------------------------------------------------------------------
// Every variable and constant of the viewer, in the order of its image.
// ---------------------------------------------------------------------------
struct ViewerState {
    int16_t adapterKind;
    uint16_t atiPort;
    uint16_t srcOffset;
    uint16_t srcSegment;
    uint16_t screenWidth;
    int16_t screenRows;
    int16_t screenRowBytes;
    uint16_t videoSegment;
    RowAddressTable rowTable;
    int16_t currentRow;
    int16_t copyBytes;
    int16_t planeBytes;
    uint16_t rowAdvance;
    int16_t currentBank;
    uint8_t videoStateBuffer[64];
    uint32_t tickSnapshot;
    uint8_t keepGraphics;
    uint8_t bankedRows;
    int16_t tailLeft;
    int16_t waitSeconds;
    uint8_t fadeWanted;
    uint16_t savedTimerVector[2];  // segment, then offset
    volatile uint16_t ticksLeft;   // shared with timerTickHandler
    uint16_t keyEndsWait;
    volatile uint8_t exitCode;  // written by timerTickHandler during a timed wait
    uint16_t paletteStride;
    uint16_t decimalBase;
    uint16_t ticksPerSecond;
    uint8_t herculesTextCrtc[12];
    uint8_t herculesGraphicsCrtc[12];
    char switchTable[54];
    uint8_t fadePalette[768];
} __attribute__((packed));

extern ViewerState viewerState;

/* texts.cpp */
// Fixed texts, "$"-terminated, lines ending in CR LF.
extern const char noCardMessage[];
extern const char unsuitableCardMessage[];
extern const char helpText[];
extern const char versionNotice[];

/* state.cpp */
// Puts every field at its load value (the image's initial contents). The DOS
// build's image already holds them; the host calls this before each run.
void loadViewerState();

// ---------------------------------------------------------------------------
// Procedures.
// ---------------------------------------------------------------------------

/* run.cpp */
[[noreturn]] void runViewer();

/* bios_and_dos.cpp */
[[noreturn]] void exitProgram(uint8_t code);  // INT 21h AH=4Ch
void printText(const char* dollarText);       // INT 21h AH=09h
void setVideoMode(uint8_t mode);              // INT 10h AH=00h
uint8_t currentVideoMode();                   // INT 10h AH=0Fh

/* descriptor.cpp */
// The picture descriptor's words and palette bytes, read from the image.
uint16_t headerWord(uint16_t imageOffset);
uint8_t paletteByte(uint16_t index);

/* switches.cpp */
void parseSwitches();

/* detect.cpp */
void detectAdapter();
bool detectHercules();
bool probeVideoMemory(uint16_t segment);
uint32_t readBiosTicks();

/* modes.cpp */
bool setupMode();
void buildBankedRowTable();
void programHercules(uint8_t modeControl, const uint8_t* crtc, uint16_t fillValue, uint16_t fillWords);
void restoreTextMode();

/* transfer.cpp */
struct RasterPosition {
    uint16_t segment;
    uint16_t offset;
};
void transferPictureRow(RasterPosition source, uint16_t offset, uint8_t bank, uint8_t crossesBank);
RasterPosition transferRow(RasterPosition source, uint16_t offset);
RasterPosition decodeRuns(RasterPosition source, uint16_t offset);
void transferRowBanked(RasterPosition source, uint16_t offset, uint8_t bank, uint8_t crossesBank);
RasterPosition decodeRunsBanked(RasterPosition source, uint16_t offset);
void setMapMask(uint8_t mask);

/* bank.cpp */
void selectBank(uint16_t bank);

/* palette.cpp */
void setPalette16();
void loadDac256();
// The DAC load shared by the 256-colour palette and every fade step: waits out
// a vertical retrace in progress (for about a frame at most), opens the pixel
// mask and writes `count` entries from `fadePalette` (fromFadePalette) or the
// picture's `palette`.
void loadDacEntries(uint16_t count, bool fromFadePalette);

/* fade.cpp */
void fadeIn();
void fadeOut();

/* wait.cpp */
void timedWait();
void timerTickHandler();
