// mkpicshow's command line.
#pragma once

#include "tools/mkpicshow/colours.h"

#include <optional>
#include <string>
#include <vector>

namespace mkpicshow {

enum class Target { dos, linux };
enum class Resize { shrink, fit, none };
enum class Place { centre, topLeft };

// Exit statuses: 0 done, 1 the picture cannot be made, 2 the command line
// makes no sense.
constexpr int statusFailed = 1;
constexpr int statusUsage = 2;

struct PreviewRequest {
    std::string machine;  // an emulated machine's name (svga already resolved)
    std::string png;
};

struct Options {
    std::string input, output;  // "-": standard input, standard output; no
                                // output: only previews or the dump
    std::optional<int> bits;
    std::string adapter;  // empty: no particular adapter
    Resize resize = Resize::shrink;
    Place place = Place::centre;
    bool resizeGiven = false, placeGiven = false;  // on the command line
    Rgb background{0, 0, 0};                       // palette index 0: the screen around the picture
    Dither dither = Dither::diffusion;
    std::optional<Target> target;
    std::string stub;     // empty: PICSHOW.STB in the data folder
    std::string picshow;  // empty: picshow beside mkpicshow
    std::vector<PreviewRequest> previews;
    std::string contactSheet;    // --preview=all: every preview on one page
    bool previewPixels = false;  // previews at the mode's pixels, not 4:3
    std::string dump;
    bool verbose = false;
    bool help = false;
    bool version = false;
};

// std::nullopt and a message for a command line that makes no sense.
// `args` are the arguments after the program name.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

// OUTPUT ending in .EXE in any case means the DOS program.
Target targetOf(const Options& options);

// How many of the files written go to the standard output ("-").
int filesOnStandardOutput(const Options& options);

// The preview machine that `name` (a --for name or an emulated machine's
// own) stands for: "svga" is the default super VGA chip.
std::string previewMachineFor(const std::string& name);
constexpr const char* defaultSuperVga = "tseng";

// A colour name ImageMagick knows, or #RRGGBB; std::nullopt when neither.
std::optional<Rgb> parseColour(const std::string& text);

// `machines`: the emulated machines previews can use (none: not in this build).
std::string usageText(const std::string& defaultStub, const std::string& defaultPicshow,
                      const std::vector<std::string>& machines);

}  // namespace mkpicshow
