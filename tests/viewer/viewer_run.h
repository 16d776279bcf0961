// Running the viewer core in-process on an emulated PC, and the oracles the
// viewer tests share: generated pictures and their colours as each adapter
// shows them.
#pragma once

#include "emulator/machine.h"
#include "tools/picture/picture_file.h"
#include "viewer/viewer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace viewertest {

// What a run left behind.
struct Outcome {
    int exitCode = -1;
    std::string printed;
    std::vector<uint8_t> postCodes;
    std::optional<emu::Frame> shown;  // the screen as the wait began (step 8)
    emu::Frame final;                 // the screen after the exit
    uint8_t modeAtWait = 0xFF;        // BIOS data area mode byte as the wait began
    uint32_t ticksAtWait = 0;         // BIOS tick count as the wait began
    uint32_t ticksAfterWait = 0;      // ... and as the fade out (step 9) began
};

// Hooks a test adds to a run; every member is optional.
struct RunHooks {
    std::function<void(emu::Machine&)> beforeRun;             // after load, before run()
    std::function<void(uint8_t step, emu::Machine&)> onStep;  // each post code
    std::function<void(emu::Machine&)> onRetraceWait;         // first status read after colours changed
    std::function<void(emu::Machine&)> afterRun;              // the machine after the exit
};

// A machine of this name, or nullptr when the emulator does not have it.
std::unique_ptr<emu::Machine> makeMachine(const std::string& name);

// Loads the file with the command tail and runs the viewer to its exit.
Outcome runFile(emu::Machine& machine, const std::vector<uint8_t>& file, const std::string& tail,
                const RunHooks& hooks = {});

// Loads the file and makes the machine the one that the core's machine calls
// reach, with the viewer's state at its load values: for calling single
// procedures of the core.
void prepareCall(emu::Machine& machine, const std::vector<uint8_t>& file, const std::string& tail = "");

// A picture of the given geometry whose pixels mix runs, single bytes and
// (for 8 bits) values of C0h and above; the palette is random.
picture::Picture makePicture(uint16_t width, uint16_t height, int16_t bitsPerPixel, uint16_t compression,
                             uint32_t seed = 1, int16_t bytesPerLine = 0);

// How an adapter turns a colour number into the colour on the monitor.
enum class Display { dac, egaBands, defaultColours, monochrome };

// The 0xRRGGBB colour that colour number `index` of `picture` shows.
uint32_t shownColour(const picture::Picture& picture, Display display, uint8_t index);

// A 6-bit DAC value as the monitor shows it in 8 bits.
inline uint32_t dacLevel(uint32_t sixBits) { return (sixBits << 2) | (sixBits >> 4); }

// Compares every screen pixel with the picture's pixel at the same place
// (colour 0 where the picture has none). Returns "" or a description of the
// first differences.
std::string compareScreen(const emu::Frame& frame, const picture::Picture& picture, Display display);

}  // namespace viewertest
