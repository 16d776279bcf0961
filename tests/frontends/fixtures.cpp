#include "tests/frontends/fixtures.h"

#include "tests/frontends/process.h"

#include "emulator/machine.h"
#include "emulator/viewer/viewer_program.h"
#include "tools/picture/picture_file.h"
#include "viewer/viewer.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace picshow::testing {

std::string picshowPath() { return PICSHOW_PATH; }
std::string deliveredPicturePath() { return PICSHOW_PICTURE_FILE; }

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> planarPictureFile(int width, int height) {
    picture::Picture p;
    p.width = uint16_t(width);
    p.height = uint16_t(height);
    p.bitsPerPixel = 4;
    for (int i = 0; i < 16; ++i) {
        p.palette[3 * i] = uint8_t(i & 4 ? 0xF0 : i * 8);
        p.palette[3 * i + 1] = uint8_t(i & 2 ? 0xC0 : 0x20);
        p.palette[3 * i + 2] = uint8_t(i & 1 ? 0xFC : i * 4);
    }
    p.pixels.resize(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                uint8_t(x == y ? 15 : (x * 16 / width + y / 16) % 16);
    return picture::buildFile(p);
}

std::vector<uint8_t> monoPictureFile(int width, int height) {
    picture::Picture p;
    p.width = uint16_t(width);
    p.height = uint16_t(height);
    p.bitsPerPixel = 1;
    p.palette[3] = p.palette[4] = p.palette[5] = 0xFF;
    p.pixels.resize(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = uint8_t(x == y || ((x / 8 + y / 8) & 1));
    return picture::buildFile(p);
}

std::optional<Image> decodePng(const std::string& path) {
    // pngtopnm writes a black and white or grey picture as PBM or PGM;
    // ppmtoppm makes every one of them RGB.
    const Result ppm = runProgram({"sh", "-c", "pngtopnm \"$0\" | ppmtoppm", path});
    if (ppm.status != 0) return std::nullopt;
    std::istringstream in(ppm.out);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255 || width <= 0 || height <= 0) return std::nullopt;
    Image image{width, height, std::vector<uint32_t>(std::size_t(width) * std::size_t(height))};
    for (uint32_t& pixel : image.pixels) {
        const int r = in.get(), g = in.get(), b = in.get();
        if (!in) return std::nullopt;
        pixel = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
    }
    return image;
}

namespace {

class Capture final : public emu::HostHooks {
public:
    void postCode(uint8_t code, emu::Machine& machine) override {
        if (code == stepWait && !frame) frame = machine.screen();
    }
    std::optional<emu::Frame> frame;
};

}  // namespace

std::optional<emu::Frame> screenWhenWaitBegins(const std::vector<uint8_t>& picture, const std::string& machineName,
                                               const std::string& commandTail) {
    auto machine = emu::Machine::create(machineName);
    if (!machine) return std::nullopt;
    Capture capture;
    machine->setHooks(&capture);
    machine->load(picture, commandTail);
    machine->typeKey({0x0D, 0x1C});
    emu::runViewerOn(*machine);
    machine->setHooks(nullptr);
    return capture.frame;
}

bool haveProgram(const std::string& name) {
    return runProgram({"sh", "-c", "command -v " + name + " >/dev/null"}).status == 0;
}

}  // namespace picshow::testing
