// Helpers for mkpicshow's tests: pictures made by the test, netpbm files,
// running the tool, and the emulated PC's screen after a picture has run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mktest {

struct Image {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgb;  // three bytes a pixel, top row first
    uint32_t at(unsigned x, unsigned y) const {
        const std::size_t i = (std::size_t(y) * width + x) * 3;
        return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
    }
};

Image makeImage(unsigned width, unsigned height, const std::function<uint32_t(unsigned, unsigned)>& colour);

void writePpm(const std::filesystem::path& path, const Image& image);
// Reads binary PPM (P6, maxval 255) as netpbm writes it.
Image readPpm(const std::filesystem::path& path);

struct RunResult {
    int status = -1;
    std::string out, err;
};
// Runs mkpicshow with these arguments (killed after a minute, so that a
// run that blocks fails instead of hanging the suite); `input`, when not
// empty, is its standard input. `err` and `out` hold what it wrote.
RunResult runMkpicshow(const std::vector<std::string>& args, const std::filesystem::path& input = {});
// Quotes for the shell.
std::string quoted(const std::string& s);
// Runs a shell command line; its status.
int shell(const std::string& command);

std::vector<uint8_t> readBytes(const std::filesystem::path& path);

// A fresh folder, removed at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The screen after the file has run with /W00 /DIS on `machine`.
std::optional<Image> screenAfterRun(const std::string& machine, const std::vector<uint8_t>& file);

// The top-left width x height of `image`.
Image crop(const Image& image, unsigned width, unsigned height);

// Pixels whose colours differ once each component is cut to `bits` bits.
std::size_t differingPixels(const Image& a, const Image& b, int bits);

}  // namespace mktest
