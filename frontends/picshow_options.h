// The host program's command line: leading options for picshow itself (up
// to the first argument that is none, or a lone "--"), then the pictures to
// show (every argument that names an existing file, or a name ending in
// .EXE) and the DOS command tail that the viewer scans for its switches
// (every other argument, and all of them after a lone "--").
#pragma once

#include "frontends/keystroke.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace picshow {

enum class DisplayKind { automatic, window, terminal, png, none };

// How the terminal display draws: the graphics protocol, and the colours of
// the symbols (the names are those of the chafa command's --format and
// --colors).
enum class TerminalFormat { automatic, symbols, sixels, kitty, iterm };
enum class TerminalColours { automatic, full, indexed256, indexed240, indexed16, indexed16_8, indexed8, two, none };

struct Options {
    std::vector<std::string> pictures;  // --picture=FILE and the picture arguments, in order
    std::string machine = "auto";       // --machine=NAME, aliases resolved
    DisplayKind display = DisplayKind::automatic;
    std::string pngPath;                                   // --display=png:PATH
    std::vector<BiosKey> keys;                             // --keys=LIST
    TerminalFormat format = TerminalFormat::automatic;     // --format=FORMAT
    TerminalColours colours = TerminalColours::automatic;  // --colors=MODE
    std::optional<unsigned> thumbnailSize;                 // --thumbnail=SIZE: pictures[0] to pngPath
    bool verbose = false;                                  // -v
    bool help = false;
    bool version = false;
    std::string commandTail;  // as DOS keeps it: one blank, then the arguments joined by blanks
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the command line is good
};

// The longest command tail that DOS can hold (127 bytes before the CR).
constexpr std::size_t maxCommandTail = 126;

// Whether an argument names a file that picshow is to show: anything that
// exists (a folder is then refused as no picture, never taken for a switch).
using NamesFile = std::function<bool(const std::string&)>;
bool namesExistingFile(const std::string& path);

// `args` without the program name; `machines` are the emulated machines'
// names (--machine also takes "auto" and mkpicshow's adapter names).
ParsedOptions parseOptions(std::span<const std::string_view> args, std::span<const std::string_view> machines,
                           const NamesFile& namesFile = namesExistingFile);

// The most --thumbnail takes.
constexpr unsigned largestThumbnail = 4096;

// --keys=LIST: keystrokes separated by commas; one character stands for
// itself, longer items are key names (see namedKeystroke).
std::optional<std::vector<BiosKey>> parseKeyList(std::string_view list, std::string& error);

// The text of --help.
std::string usageText(std::string_view programName, std::span<const std::string_view> machines);

}  // namespace picshow
