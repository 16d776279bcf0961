// What the picshow tests share: the program and its picture, pictures made
// for a test, PNG files decoded by netpbm, and the emulated screen as the
// machine itself shows it when the viewer's wait begins.
#pragma once

#include "emulator/card.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace picshow::testing {

std::string picshowPath();
std::string deliveredPicturePath();

std::vector<uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A 16-colour picture (4 bit planes), run-length coded: bands of every
// colour with a diagonal, so that rows and planes all differ.
std::vector<uint8_t> planarPictureFile(int width, int height);
// A 2-colour picture (1 bit per pixel), run-length coded: a checkerboard
// of 8-pixel squares with a diagonal.
std::vector<uint8_t> monoPictureFile(int width, int height);

// 0xRRGGBB pixels of a PNG file, decoded with netpbm's pngtopnm; nothing when it
// cannot be decoded.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};
std::optional<Image> decodePng(const std::string& path);

// The screen at the moment the wait begins (post code 8), from a run of the
// picture on the named machine with this command tail and Enter typed; nothing
// when the run ended before the wait.
std::optional<emu::Frame> screenWhenWaitBegins(const std::vector<uint8_t>& picture, const std::string& machine,
                                               const std::string& commandTail);

bool haveProgram(const std::string& name);

}  // namespace picshow::testing
