#include "tools/mkpicshow/mkpicshow_options.h"

#include "tools/mkpicshow/displays.h"
#include "tools/mkpicshow/preview.h"
#include "host/cli.h"

#include <Magick++.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <getopt.h>

namespace mkpicshow {
namespace {

// Options without a short form get codes above every character.
enum : int {
    optBits = 256,
    optFor,
    optResize,
    optPlace,
    optBackground,
    optDither,
    optNoDither,
    optTarget,
    optStub,
    optPicshow,
    optDump,
    optPreview,
    optPreviewPixels,
    optVersion,
};

const option longOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, optVersion},
    {"verbose", no_argument, nullptr, 'v'},
    {"for", required_argument, nullptr, optFor},
    {"bits", required_argument, nullptr, optBits},
    {"resize", required_argument, nullptr, optResize},
    {"place", required_argument, nullptr, optPlace},
    {"background", required_argument, nullptr, optBackground},
    {"dither", optional_argument, nullptr, optDither},
    {"no-dither", no_argument, nullptr, optNoDither},
    {"target", required_argument, nullptr, optTarget},
    {"stub", required_argument, nullptr, optStub},
    {"picshow", required_argument, nullptr, optPicshow},
    {"dump", required_argument, nullptr, optDump},
    {"preview", required_argument, nullptr, optPreview},
    {"preview-pixels", no_argument, nullptr, optPreviewPixels},
    {nullptr, 0, nullptr, 0},
};
// Leading ':' makes a missing value its own answer; '-' is not among them,
// so "-" stays an argument (standard input or output).
const char shortOptions[] = ":hv";

struct Choice {
    const char* name;
    int value;
};
constexpr Choice resizeChoices[] = {
    {"shrink", int(Resize::shrink)}, {"fit", int(Resize::fit)}, {"none", int(Resize::none)}};
constexpr Choice placeChoices[] = {
    {"centre", int(Place::centre)}, {"center", int(Place::centre)}, {"top-left", int(Place::topLeft)}};
constexpr Choice ditherChoices[] = {{"diffusion", int(Dither::diffusion)}, {"ordered", int(Dither::ordered)}};
constexpr Choice targetChoices[] = {{"dos", int(Target::dos)}, {"linux", int(Target::linux)}};

template <std::size_t N>
std::optional<int> choose(const Choice (&choices)[N], const std::string& value) {
    for (const Choice& c : choices)
        if (value == c.name) return c.value;
    return std::nullopt;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

}  // namespace

std::optional<Rgb> parseColour(const std::string& text) {
    if (text.size() == 7 && text[0] == '#') {
        int v[6];
        for (int i = 0; i < 6; ++i)
            if ((v[i] = hexDigit(text[std::size_t(i) + 1])) < 0) return std::nullopt;
        return Rgb{uint8_t(v[0] * 16 + v[1]), uint8_t(v[2] * 16 + v[3]), uint8_t(v[4] * 16 + v[5])};
    }
    if (text.empty() || text[0] == '#') return std::nullopt;
    // The library's own colour table, asked directly: Magick::Color's
    // constructor leaks when it throws for an unknown name.
    std::unique_ptr<MagickCore::ExceptionInfo, decltype(&MagickCore::DestroyExceptionInfo)> exception(
        MagickCore::AcquireExceptionInfo(), MagickCore::DestroyExceptionInfo);
    MagickCore::PixelPacket c{};
    if (!MagickCore::QueryColorCompliance(text.c_str(), MagickCore::AllCompliance, &c, exception.get()))
        return std::nullopt;
    auto level = [](MagickCore::Quantum q) {
        return uint8_t(std::lround(Magick::Color::scaleQuantumToDouble(q) * 255.0));
    };
    return Rgb{level(c.red), level(c.green), level(c.blue)};
}

std::string previewMachineFor(const std::string& name) { return name == "svga" ? defaultSuperVga : name; }

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    std::vector<std::string> storage{"mkpicshow"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    const int argc = int(storage.size());

    Options o;
    opterr = 0;
    optind = 0;  // GNU getopt: start afresh
    auto fault = [&](std::string message) { return error = std::move(message), std::nullopt; };
    for (int code; (code = getopt_long(argc, argv.data(), shortOptions, longOptions, nullptr)) != -1;) {
        const std::string value = optarg ? optarg : "";
        switch (code) {
            case 'h':
                o.help = true;
                break;
            case optVersion:
                o.version = true;
                break;
            case 'v':
                o.verbose = true;
                break;
            case optDither:
                if (auto v = optarg ? choose(ditherChoices, value) : int(Dither::diffusion))
                    o.dither = Dither(*v);
                else
                    return fault("--dither takes diffusion or ordered, not \"" + value + "\"");
                break;
            case optNoDither:
                o.dither = Dither::off;
                break;
            case optPreviewPixels:
                o.previewPixels = true;
                break;
            case optStub:
                o.stub = value;
                break;
            case optPicshow:
                o.picshow = value;
                break;
            case optDump:
                o.dump = value;
                break;
            case optBits:
                if (value != "1" && value != "2" && value != "3" && value != "4" && value != "8")
                    return fault("--bits takes 1, 2, 3, 4 or 8, not \"" + value + "\"");
                o.bits = std::stoi(value);
                break;
            case optFor:
                if (!knownAdapter(value)) return fault("--for takes " + adapterNames() + ", not \"" + value + "\"");
                o.adapter = value;
                break;
            case optResize:
                if (auto v = choose(resizeChoices, value))
                    o.resize = Resize(*v), o.resizeGiven = true;
                else
                    return fault("--resize takes shrink, fit or none, not \"" + value + "\"");
                break;
            case optPlace:
                if (auto v = choose(placeChoices, value))
                    o.place = Place(*v), o.placeGiven = true;
                else
                    return fault("--place takes centre or top-left, not \"" + value + "\"");
                break;
            case optTarget:
                if (auto v = choose(targetChoices, value))
                    o.target = Target(*v);
                else
                    return fault("--target takes dos or linux, not \"" + value + "\"");
                break;
            case optBackground:
                if (auto c = parseColour(value))
                    o.background = *c;
                else
                    return fault("--background takes a colour name or #RRGGBB, not \"" + value + "\"");
                break;
            case optPreview: {
                const auto colon = value.find(':');
                if (colon == std::string::npos || colon == 0 || colon + 1 == value.size())
                    return fault("--preview takes MACHINE:PNG or all:PREFIX, not \"" + value + "\"");
                const std::string machine = value.substr(0, colon), path = value.substr(colon + 1);
                const std::vector<std::string> machines = previewMachines();
                if (machine == "all") {
                    for (const std::string& m : machines) o.previews.push_back({m, path + "-" + m + ".png"});
                    o.contactSheet = path + "-all.png";
                } else if (machine == "svga" ||
                           std::find(machines.begin(), machines.end(), machine) != machines.end()) {
                    o.previews.push_back({previewMachineFor(machine), path});
                } else {
                    std::string names = "all, svga";
                    for (const std::string& m : machines) names += ", " + m;
                    return fault("--preview takes a machine of " + names + ", not \"" + machine + "\"");
                }
                break;
            }
            default:  // '?' or ':'; the arguments are permuted, so the word is the one just taken
                return fault(host::optionComplaint(code, argv[std::size_t(optind - 1)], optopt, longOptions));
        }
    }
    if (o.help || o.version) return o;
    if (o.bits && !o.adapter.empty() && !modeFor(o.adapter, *o.bits))
        return fault("--for=" + o.adapter + " takes pictures of " + depthsOf(o.adapter) + ", not " + bitsText(*o.bits));
    const int positional = argc - optind;
    const bool onlyPreviews = positional == 1 && (!o.previews.empty() || !o.dump.empty());
    if (positional != 2 && !onlyPreviews) return fault("give one INPUT and one OUTPUT");
    o.input = argv[std::size_t(optind)];
    if (positional == 2) o.output = argv[std::size_t(optind) + 1];
    if (filesOnStandardOutput(o) > 1) return fault("only one of the files written can be the standard output \"-\"");
    return o;
}

int filesOnStandardOutput(const Options& options) {
    int count = (options.output == "-") + (options.dump == "-");
    for (const PreviewRequest& p : options.previews) count += p.png == "-";
    count += options.contactSheet == "-";
    return count;
}

Target targetOf(const Options& options) {
    if (options.target) return *options.target;
    std::string tail = options.output.size() >= 4 ? options.output.substr(options.output.size() - 4) : "";
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return tail == ".EXE" ? Target::dos : Target::linux;
}

}  // namespace mkpicshow
