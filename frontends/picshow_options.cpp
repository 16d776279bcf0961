#include "frontends/picshow_options.h"

#include "frontends/machine_choice.h"
#include "frontends/pc_keyboard.h"

#include "host/cli.h"
#include "host/quoting.h"

#include <getopt.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

namespace picshow {
namespace {

// Values of getopt_long for the options without a short form.
enum LongOnly : int { picture = 256, machine, display, keys, format, colors, thumbnail, version };

// '+': the options end at the first argument that is none (a picture, a DOS
// switch such as /W05, or ?); ':': a missing value is reported as such.
constexpr char shortOptions[] = "+:hv";

// clang-format off
constexpr option longOptions[] = {
    {"picture", required_argument, nullptr, picture},
    {"machine", required_argument, nullptr, machine},
    {"display", required_argument, nullptr, display},
    {"keys",    required_argument, nullptr, keys},
    {"format",  required_argument, nullptr, format},
    {"colors",  required_argument, nullptr, colors},
    {"thumbnail", required_argument, nullptr, thumbnail},
    {"verbose", no_argument,       nullptr, 'v'},
    {"help",    no_argument,       nullptr, 'h'},
    {"version", no_argument,       nullptr, version},
    {nullptr,   0,                 nullptr, 0},
};
// clang-format on

template <typename Value>
struct Name {
    std::string_view name;
    Value value;
};

// clang-format off
constexpr Name<DisplayKind> displayNames[] = {
    {"auto",     DisplayKind::automatic},
    {"window",   DisplayKind::window},
    {"terminal", DisplayKind::terminal},
    {"none",     DisplayKind::none},
};

constexpr Name<TerminalFormat> formatNames[] = {
    {"auto",    TerminalFormat::automatic},
    {"symbols", TerminalFormat::symbols},
    {"sixels",  TerminalFormat::sixels},
    {"kitty",   TerminalFormat::kitty},
    {"iterm",   TerminalFormat::iterm},
};

constexpr Name<TerminalColours> colourNames[] = {
    {"auto", TerminalColours::automatic},
    {"full", TerminalColours::full},
    {"256",  TerminalColours::indexed256},
    {"240",  TerminalColours::indexed240},
    {"16",   TerminalColours::indexed16},
    {"16/8", TerminalColours::indexed16_8},
    {"8",    TerminalColours::indexed8},
    {"2",    TerminalColours::two},
    {"none", TerminalColours::none},
};
// clang-format on

// The names of a list, or of a table's entries, separated by commas.
template <typename Range, typename NameOf = std::identity>
std::string joinNames(const Range& names, NameOf nameOf = {}) {
    std::string text;
    for (const auto& entry : names) {
        if (!text.empty()) text += ", ";
        text += std::string_view(std::invoke(nameOf, entry));
    }
    return text;
}

template <typename Value, std::size_t count>
std::string listNames(const Name<Value> (&names)[count]) {
    return joinNames(names, &Name<Value>::name);
}

template <typename Value, std::size_t count>
bool lookUp(const Name<Value> (&names)[count], std::string_view option, std::string_view value, Value& out,
            std::string& error) {
    for (const auto& entry : names)
        if (entry.name == value) {
            out = entry.value;
            return true;
        }
    error = "unknown " + std::string(option) + " " + host::quotedValue(value) + " (" + listNames(names) + ")";
    return false;
}

bool parseDisplay(std::string_view value, Options& options, std::string& error) {
    if (value.starts_with("png:")) {
        options.pngPath = value.substr(4);
        if (options.pngPath.empty()) {
            error = "--display=png: needs a file name: --display=png:PATH";
            return false;
        }
        options.display = DisplayKind::png;
        return true;
    }
    if (lookUp(displayNames, "display", value, options.display, error)) return true;
    error = "unknown display " + host::quotedValue(value) + " (auto, window, terminal, png:PATH or none)";
    return false;
}

bool parseThumbnail(std::string_view value, Options& options, std::string& error) {
    unsigned size = 0;
    for (char c : value) {
        if (c < '0' || c > '9' || size > largestThumbnail) {
            size = 0;
            break;
        }
        size = size * 10 + unsigned(c - '0');
    }
    if (size == 0 || size > largestThumbnail) {
        error = "--thumbnail takes a size of 1 to " + std::to_string(largestThumbnail) + " pixels, not " +
                host::quotedValue(value);
        return false;
    }
    options.thumbnailSize = size;
    return true;
}

// Whether a name that names no file is still meant as a picture: a DOS
// program's name, which no DOS switch is.
bool looksLikeProgramName(std::string_view arg) {
    if (arg.size() < 5) return false;
    std::string ending(arg.substr(arg.size() - 4));
    for (char& c : ending) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".exe";
}

// One option with its value; false with `error` set when it is bad.
bool takeOption(int code, std::string_view value, std::span<const std::string_view> machines, Options& options,
                std::string& error) {
    switch (code) {
        case 'h':
            options.help = true;
            return true;
        case version:
            options.version = true;
            return true;
        case 'v':
            options.verbose = true;
            return true;
        case picture:
            if (value.empty()) {
                error = "--picture needs a file name";
                return false;
            }
            options.pictures.emplace_back(value);
            return true;
        case machine:
            if (const auto named = machineNamed(value, machines)) {
                options.machine = *named;
                return true;
            }
            error = "unknown machine " + host::quotedValue(value) + "; the machines are: " + joinNames(machines) +
                    "; also " + machineAliases();
            return false;
        case thumbnail:
            return parseThumbnail(value, options, error);
        case display:
            return parseDisplay(value, options, error);
        case keys: {
            auto list = parseKeyList(value, error);
            if (!list) return false;
            options.keys = std::move(*list);
            return true;
        }
        case format:
            return lookUp(formatNames, "format", value, options.format, error);
        case colors:
            return lookUp(colourNames, "colour mode", value, options.colours, error);
    }
    return false;
}

}  // namespace

std::optional<std::vector<BiosKey>> parseKeyList(std::string_view list, std::string& error) {
    std::vector<BiosKey> keys;
    if (list.empty()) return keys;
    for (std::size_t start = 0;;) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view item = list.substr(start, comma - start);
        std::optional<BiosKey> key;
        if (item.size() == 1)
            key = keystrokeForCharacter(uint8_t(item[0]));
        else if (!item.empty())
            key = namedKeystroke(item);
        if (!key) {
            error = item.empty() ? std::string("empty item in --keys (write a comma as 'comma')")
                                 : "unknown key " + host::quotedValue(item) + " in --keys";
            return std::nullopt;
        }
        keys.push_back(*key);
        if (comma == list.size()) break;
        start = comma + 1;
    }
    return keys;
}

bool namesExistingFile(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

ParsedOptions parseOptions(std::span<const std::string_view> args, std::span<const std::string_view> machines,
                           const NamesFile& namesFile) {
    ParsedOptions result;
    Options& options = result.options;
    // getopt_long wants a C argument vector that it may permute (with '+'
    // it does not); the strings live in `storage`.
    std::vector<std::string> storage{"picshow"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int argc = int(storage.size());

    optind = 0;              // GNU: start afresh, whatever an earlier parse left
    opterr = 0;              // the messages are this program's own
    bool separated = false;  // a lone "--" was met: the rest is all DOS's
    for (;;) {
        const int previous = optind == 0 ? 1 : optind;
        const int code = getopt_long(argc, argv.data(), shortOptions, longOptions, nullptr);
        if (code == -1) {
            separated = optind == previous + 1 && storage[std::size_t(previous)] == "--";
            break;
        }
        if (code == '?' || code == ':') {
            const int at = std::min(std::max(previous, optind - 1), argc - 1);
            const std::string& word = storage[std::size_t(at)];
            result.error = host::optionComplaint(code, word, optopt, longOptions);
            if (code == '?' && !word.starts_with("--")) result.error += " (DOS switches begin with /)";
            return result;
        }
        if (!takeOption(code, optarg ? optarg : "", machines, options, result.error)) return result;
    }
    if (options.thumbnailSize) {
        if (argc - optind != 2 || !options.pictures.empty()) {
            result.error = "--thumbnail=SIZE takes one picture and the PNG file to write: --thumbnail=SIZE IN OUT.png";
            return result;
        }
        options.pictures.push_back(storage[std::size_t(optind)]);
        options.pngPath = storage[std::size_t(optind) + 1];
        options.display = DisplayKind::png;
        return result;
    }
    for (int i = optind; i < argc; ++i) {
        const std::string& arg = storage[std::size_t(i)];
        if (!separated && arg == "--") {
            separated = true;
            continue;
        }
        if (!separated && (namesFile(arg) || looksLikeProgramName(arg))) {
            options.pictures.push_back(arg);
            continue;
        }
        options.commandTail += ' ';
        options.commandTail += arg;
    }
    if (options.commandTail.size() > maxCommandTail)
        result.error = "the DOS command line holds at most " + std::to_string(maxCommandTail) + " characters";
    return result;
}

std::string usageText(std::string_view programName, std::span<const std::string_view> machines) {
    const std::string program(programName);
    std::string text = "Usage: " + program + " [OPTION]... [PICTURE]... [--] [SWITCH]...\n";
    text += "       " + program + " --thumbnail=SIZE PICTURE OUT.png\n";
    text +=
        "Shows self-displaying pictures on an emulated PC, one after the other. The\n"
        "options of this program come first; they end at the first argument that is not\n"
        "one. Of the rest, an argument that names an existing file (a folder is\n"
        "refused), or a name ending in .EXE, is a picture; every other argument, and\n"
        "every one after a lone \"--\", goes on the DOS command line that the viewer reads\n"
        "its switches from (/CGA /EGA /VGA /HER /PAR /OAK /ATI /TRI /TNG /VER /DIS /Wnn\n"
        "/KEY /FAD and ?; \"" +
        program +
        " ?\" lists them), the same for every picture.\n"
        "Without a picture, the one carried by this program is shown. The key that ends a\n"
        "picture's wait goes on to the next picture; Esc ends the run.\n"
        "\n"
        "      --picture=FILE  show FILE too, a self-displaying picture (a DOS picshow file\n"
        "                      or a Linux one made by mkpicshow), whatever its name\n"
        "      --machine=NAME  the emulated display hardware; one of:\n"
        "                      " +
        joinNames(machines) +
        "\n"
        "                      (in any case), or " +
        machineAliases() +
        ";\n"
        "                      auto (default): the machine whose card shows the picture\n"
        "                      whole: vga; for 256 colours larger than 320x200 tseng,\n"
        "                      with /TNG put on the DOS command line; for black and\n"
        "                      white cga (640x200) or hercules (720x348); the machine of\n"
        "                      the card that an adapter switch names\n"
        "  -v, --verbose       say which machine was chosen, and why\n"
        "      --thumbnail=SIZE write PICTURE's screen to OUT.png at most SIZE pixels wide\n"
        "                      and high, at the 4:3 shape of a PC monitor (\"-\": standard\n"
        "                      output), as a file manager's thumbnailer asks\n"
        "      --display=KIND  auto (default): a window when a graphical display is\n"
        "                      reachable (DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER set),\n"
        "                      else the terminal when standard output is one, else none;\n"
        "                      window: an SDL window; terminal: drawn in this terminal;\n"
        "                      png:PATH: the screen as it stands when the wait begins,\n"
        "                      written to PATH (\"-\": standard output); none: no picture\n"
        "                      shown\n"
        "      --keys=LIST     keys already typed when the program starts, separated by\n"
        "                      commas: a single character stands for itself; names: enter,\n"
        "                      esc, space, tab, backspace, comma, f1 to f12, up, down, left,\n"
        "                      right, home, end, pgup, pgdn, ins, del\n"
        "      --format=FORMAT how the terminal draws: " +
        listNames(formatNames) +
        ";\n"
        "                      auto (default): kitty, iTerm2 or sixel graphics when the\n"
        "                      environment names a terminal that has them and the terminal\n"
        "                      confirms it when asked, else symbols\n"
        "      --colors=MODE   the colours of the symbols: " +
        listNames(colourNames) +
        ";\n"
        "                      auto (default): full where COLORTERM or the terminal's\n"
        "                      description says so, else as many as the description gives\n"
        "  -h, --help          show this text and exit\n"
        "      --version       show the version and exit\n"
        "An option's value follows its name after \"=\" or as the next argument.\n"
        "\n"
        "When the wait needs a key and none can come (no window or terminal to type in, or\n"
        "the --keys list used up), the viewer is handed Esc, so the run never hangs.\n"
        "Ctrl-C is the key it is on the PC (character code 3) while a key ends the wait;\n"
        "during a timed wait without /KEY, where the viewer takes no key, Ctrl-C ends\n"
        "this program with the terminal restored and status 130.\n"
        "\n"
        "Exit status: the viewer's exit code for the last picture shown: 0 help, version\n"
        "or a wait that ended without a key; 1 no graphics card; 2 the picture does not\n"
        "suit the card; otherwise the character code of the key that ended the wait (0\n"
        "for function and cursor keys). Errors of this program (bad options, a picture\n"
        "file that cannot be read, a display that cannot be opened) give a message on\n"
        "standard error and status 2; Ctrl-C outside a keyed wait gives 130.\n";
    return text;
}

}  // namespace picshow
