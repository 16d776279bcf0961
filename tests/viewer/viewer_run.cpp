#include "tests/viewer/viewer_run.h"

#include "emulator/viewer/viewer_program.h"

#include <random>
#include <stdexcept>
#include <sstream>

namespace viewertest {

namespace {

class Recorder : public emu::HostHooks {
public:
    Recorder(Outcome& outcome, const RunHooks& hooks) : outcome_(outcome), hooks_(hooks) {}

    void postCode(uint8_t code, emu::Machine& machine) override {
        outcome_.postCodes.push_back(code);
        if (code == 8) {
            outcome_.shown = machine.screen();
            outcome_.modeAtWait = machine.peek(emu::bda::videoMode);
            outcome_.ticksAtWait = machine.biosTicks();
        }
        if (code == 9) outcome_.ticksAfterWait = machine.biosTicks();
        if (hooks_.onStep) hooks_.onStep(code, machine);
    }
    void retraceWait(emu::Machine& machine) override {
        if (hooks_.onRetraceWait) hooks_.onRetraceWait(machine);
    }

private:
    Outcome& outcome_;
    const RunHooks& hooks_;
};

}  // namespace

std::unique_ptr<emu::Machine> makeMachine(const std::string& name) {
    auto machine = emu::Machine::create(name);
    if (!machine) throw std::invalid_argument("no emulated machine named " + name);
    return machine;
}

Outcome runFile(emu::Machine& machine, const std::vector<uint8_t>& file, const std::string& tail,
                const RunHooks& hooks) {
    Outcome outcome;
    Recorder recorder(outcome, hooks);
    machine.load(file, tail);
    machine.setHooks(&recorder);
    if (hooks.beforeRun) hooks.beforeRun(machine);
    outcome.exitCode = emu::runViewerOn(machine);
    outcome.printed = machine.printed();
    outcome.final = machine.screen();
    if (hooks.afterRun) hooks.afterRun(machine);
    machine.setHooks(nullptr);
    return outcome;
}

void prepareCall(emu::Machine& machine, const std::vector<uint8_t>& file, const std::string& tail) {
    machine.load(file, tail);
    machine.makeActive();
    loadViewerState();
}

picture::Picture makePicture(uint16_t width, uint16_t height, int16_t bitsPerPixel, uint16_t compression, uint32_t seed,
                             int16_t bytesPerLine) {
    picture::Picture p;
    p.width = width;
    p.height = height;
    p.bitsPerPixel = bitsPerPixel;
    p.compression = compression;
    p.bytesPerLine = bytesPerLine;
    std::mt19937 random(seed);
    for (auto& byte : p.palette) byte = uint8_t(random());
    const int bits = bitsPerPixel > 4 ? 8 : bitsPerPixel;
    const uint32_t mask = (1u << bits) - 1;
    p.pixels.resize(std::size_t(width) * height);
    for (uint16_t y = 0; y < height; ++y)
        for (uint16_t x = 0; x < width; ++x) {
            // Bands of equal colour (runs) broken by noise in some rows.
            uint32_t value = (x / 11 + y / 5) * 37u;
            if ((y / 3) % 2 == 1 && random() % 3 == 0) value = random();
            p.pixels[std::size_t(y) * width + x] = uint8_t(value & mask);
        }
    return p;
}

uint32_t shownColour(const picture::Picture& picture, Display display, uint8_t index) {
    auto colour = [](uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; };
    switch (display) {
        case Display::dac: {
            const uint8_t* c = &picture.palette[std::size_t(index) * 3];
            return colour(dacLevel(c[0] >> 2), dacLevel(c[1] >> 2), dacLevel(c[2] >> 2));
        }
        case Display::egaBands: {
            // Two bits per gun: each 8-bit component falls into one of four levels.
            auto level = [](uint8_t c) -> uint32_t {
                return c <= 51 ? 0x00 : c <= 119 ? 0x55 : c <= 187 ? 0xAA : 0xFF;
            };
            const uint8_t* c = &picture.palette[std::size_t(index) * 3];
            return colour(level(c[0]), level(c[1]), level(c[2]));
        }
        case Display::defaultColours:
        case Display::monochrome:
            // A one-plane picture: a set bit lights every plane, colour 15 (white).
            return index ? 0xFFFFFF : 0x000000;
    }
    return 0;
}

std::string compareScreen(const emu::Frame& frame, const picture::Picture& picture, Display display) {
    std::ostringstream out;
    if (!frame.graphics || frame.pixels.empty()) return "the screen is not in a graphics mode";
    int differences = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const bool inPicture = x < picture.width && y < picture.height;
            const uint8_t index = inPicture ? picture.pixel(unsigned(x), unsigned(y)) : 0;
            const uint32_t expected = shownColour(picture, display, index);
            const uint32_t seen = frame.at(x, y);
            if (seen != expected && ++differences <= 5)
                out << "(" << x << "," << y << ") shows " << std::hex << seen << " for colour " << std::dec
                    << int(index) << " (" << std::hex << expected << std::dec << "); ";
        }
    if (differences) out << differences << " pixels differ on the " << frame.width << "x" << frame.height << " screen";
    return out.str();
}

}  // namespace viewertest
