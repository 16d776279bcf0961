// mkpicshow's whole conversion, from the bytes of a source picture to the
// self-displaying file: reading (PCX, picture file or any format the image
// library knows), the options, fitting size and colours, coding the rows.
// The file made must read back with the picture's own geometry.
//
// Input: bytes 0 and 1 choose the options, byte 2 the input file's
// extension (for formats the library knows only by name), then the file.
#include "tools/mkpicshow/make.h"
#include "tools/mkpicshow/mkpicshow_options.h"
#include "tools/picture/picture_file.h"
#include "tools/picture/picture_reader.h"

#include <Magick++.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* bitsOptions[] = {nullptr, "--bits=1", "--bits=2", "--bits=3", "--bits=4", "--bits=8"};
constexpr const char* adapterOptions[] = {nullptr,     "--for=vga", "--for=svga",
                                          "--for=ega", "--for=cga", "--for=hercules"};
// --resize=fit is left out: it enlarges every small picture to a whole
// screen, and the fuzzer's time would go into resampling 640 by 480 pixels.
constexpr const char* resizeOptions[] = {nullptr, "--resize=none", "--resize=shrink"};
// Small pictures only: larger ones are read, then skipped.
constexpr std::size_t pixelLimit = 256 * 256;
constexpr const char* ditherOptions[] = {nullptr, "--dither", "--no-dither"};
constexpr const char* extensions[] = {"", ".png", ".tga", ".pcx", ".bmp", ".gif", ".ppm", ".exe"};

// The image library's limits for the fuzzer's small pictures: anything
// larger is refused by the library, in its own words, before it allocates.
void limitImageLibrary() {
    Magick::ResourceLimits::width(2048);
    Magick::ResourceLimits::height(2048);
    Magick::ResourceLimits::area(4 * 1024 * 1024);
    Magick::ResourceLimits::memory(256 * 1024 * 1024);
    Magick::ResourceLimits::disk(0);
    Magick::ResourceLimits::thread(1);
}

std::filesystem::path scratchFolder() {
    // Made once and left to live to the end; removed at exit.
    static const std::filesystem::path* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "mkpicshow-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        auto* made = new std::filesystem::path(pattern);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
        });
        return made;
    }();
    return *folder;
}

template <std::size_t N>
void choose(std::vector<std::string>& args, const char* const (&table)[N], unsigned pick) {
    if (const char* option = table[pick % N]) args.push_back(option);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
    mkpicshow::initialiseImageLibrary((*argv)[0]);
    limitImageLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 3 || size > 65536) return 0;
    const unsigned pick = data[0] | data[1] << 8;
    const std::filesystem::path input =
        scratchFolder() / ("in" + std::string(extensions[data[2] % std::size(extensions)]));
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 3), std::streamsize(size - 3));
    }
    std::vector<std::string> args;
    choose(args, bitsOptions, pick);
    choose(args, adapterOptions, pick >> 3);
    choose(args, resizeOptions, pick >> 6);
    choose(args, ditherOptions, pick >> 8);
    args.push_back(input.string());
    args.push_back((scratchFolder() / "OUT.EXE").string());

    std::string error;
    const auto options = mkpicshow::parseOptions(args, error);
    if (!options) return 0;
    const auto source = mkpicshow::readSource(options->input, options->background, error);
    std::filesystem::remove(input);
    if (!source || std::size_t(source->image.width) * source->image.height > pixelLimit) return 0;
    const auto made = mkpicshow::makePicture(*source, *options, error);
    if (!made) return 0;
    const std::vector<uint8_t> file = picture::buildFileWithRaster(made->picture, made->raster);
    // The read-back and the --dump image cost more than the conversion on a
    // whole screen: checked for pictures up to 320 by 200.
    if (std::size_t(made->picture.width) * made->picture.height > 320 * 200) return 0;
    const auto back = picture::parseFile(file, error);
    if (!back) {
        std::fprintf(stderr, "mkpicshow made a file that does not read back: %s\n", error.c_str());
        std::abort();
    }
    if (back->picture.width != made->picture.width || back->picture.height != made->picture.height ||
        back->picture.bitsPerPixel != made->picture.bitsPerPixel) {
        std::fprintf(stderr, "mkpicshow's file reads back as another picture\n");
        std::abort();
    }
    mkpicshow::shownImage(*made);
    return 0;
}
