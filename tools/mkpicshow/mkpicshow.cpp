// mkpicshow: makes a self-displaying picture, for DOS or for the host's
// picshow, from a picture in any common format.
#include "host/cli.h"
#include "tools/mkpicshow/displays.h"
#include "tools/mkpicshow/input.h"
#include "tools/mkpicshow/make.h"
#include "tools/mkpicshow/write_results.h"
#include "tools/picture/picture_file.h"
#include "tools/mkpicshow/preview.h"
#include "tools/mkpicshow/progress.h"
#include "tools/mkpicshow/threads.h"

#include <filesystem>
#include <iostream>
#include <new>
#include <stdexcept>

namespace {

using namespace mkpicshow;

constexpr const char* program = "mkpicshow";

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The installed layout: PICSHOW.STB in the data folder, picshow beside us.
std::string defaultStub() { return (host::dataDir() / "PICSHOW.STB").string(); }
std::string defaultPicshow() { return (host::executableDir() / "picshow").string(); }

std::vector<uint8_t> viewerStub(const Options& options) {
    if (!options.stub.empty()) return readWholeFile(options.stub);
    const std::string builtIn = defaultStub();
    if (!std::filesystem::exists(builtIn)) {
        std::cerr << program << ": warning: the viewer image " << builtIn
                  << " is missing; using the empty stub, with which the file shows on the host picshow only\n";
        return {};
    }
    return readWholeFile(builtIn);
}

std::vector<uint8_t> hostPicshow(const Options& options) {
    return readWholeFile(options.picshow.empty() ? defaultPicshow() : options.picshow);
}

// Told on the standard output, or on the standard error when a file goes
// to the standard output.
void tell(const Options& options, const Made& made, std::size_t fileBytes) {
    std::ostream& out = filesOnStandardOutput(options) > 0 ? std::cerr : std::cout;
    const picture::Picture& pic = made.picture;
    std::size_t shortest = SIZE_MAX, longest = 0;
    for (std::size_t n : made.rowLengths) {
        shortest = std::min(shortest, n);
        longest = std::max(longest, n);
    }
    const bool placed = made.placedWidth != pic.width || made.placedHeight != pic.height;
    out << (options.output == "-" ? "standard output" : options.output) << ": " << pic.width << "x" << pic.height
        << ", " << pic.bitsPerPixel << " bit" << (pic.bitsPerPixel == 1 ? "" : "s")
        << (made.modeName.empty() ? "" : (made.fittedByDefault ? ", fitted to " : ", for ") + made.modeName)
        << (made.needsSuperVga ? std::string(", shown whole with ") + superVgaSwitches : "");
    if (placed)
        out << ", the picture " << made.placedWidth << "x" << made.placedHeight << " at " << made.placedX << ","
            << made.placedY;
    out << (made.carriedOver ? ", rows carried over"
            : made.reduced   ? ", colours reduced"
                             : ", colours kept")
        << "; raster " << made.raster.size() << " bytes, rows of " << shortest << " to " << longest << " bytes; file "
        << fileBytes << " bytes\n";
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

// What makes a picture that `machine` shows.
std::string insteadFor(const std::string& machine) {
    if (machine == "mda") return ": a monochrome text card shows no pictures";
    if (modeFor(machine, 1) || modeFor(machine, 4) || modeFor(machine, 8)) return "; use --for=" + machine;
    return "; use --for=svga";
}

// What the picture made needs and what the options did not do, on the
// standard error.
void warnAbout(const Options& options, const Made& made, Progress& progress) {
    const bool fitted = !made.modeName.empty();
    for (const auto& [given, name] : {std::pair{options.resizeGiven, "--resize"}, {options.placeGiven, "--place"}})
        if (given && !fitted)
            progress.say(std::string(program) + ": warning: " + name +
                         " applies to a picture fitted to a mode (--for=ADAPTER, or a picture larger than "
                         "the default card shows); this one keeps its pixels");
    if (made.needsSuperVga && options.adapter != "svga")
        progress.say(std::string(program) + ": warning: the picture is " + std::to_string(made.picture.width) + "x" +
                     std::to_string(made.picture.height) +
                     " in 256 colours: a VGA shows only its top-left 320x200; the viewer shows it whole on a super "
                     "VGA with " +
                     superVgaSwitches);
}

int run(const Options& options) {
    std::string error;
    Progress progress(program);
    progress.stage("reading " + (options.input == "-" ? std::string("the standard input") : options.input));
    useThreadsFor(0);  // reading: one thread
    auto source = readSource(options.input, options.background, error);
    if (!source) throw Failure(error);
    useThreadsFor(std::size_t(source->image.width) * source->image.height);
    progress.stage("fitting the " + std::to_string(source->image.width) + "x" + std::to_string(source->image.height) +
                   " picture");
    auto made = makePicture(*source, options, error);
    if (!made) throw Failure(error);
    warnAbout(options, *made, progress);

    const std::vector<uint8_t> stub = viewerStub(options);
    if (stub.size() > picture::viewerPartEnd)
        throw Failure("the viewer image is " + std::to_string(stub.size()) + " bytes, more than the " +
                      std::to_string(picture::viewerPartEnd) + " before the stack area");
    const std::vector<uint8_t> file = picture::buildFileWithRaster(made->picture, made->raster, stub);
    const bool forLinux = targetOf(options) == Target::linux;
    const std::vector<uint8_t> result = forLinux ? hostProgram(hostPicshow(options), file) : file;
    if (options.output == "-" && !options.target)
        progress.say(std::string(program) + ": writing " +
                     (forLinux ? "the Linux program (picshow with the picture; --target=dos for the DOS one)"
                               : "the DOS program") +
                     " to the standard output");

    // Everything is computed before the first file is written.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> previews;
    std::vector<std::pair<std::string, RgbImage>> sheet;
    for (const PreviewRequest& request : options.previews) {
        progress.stage("previewing on the " + request.machine + " machine");
        auto view = showOnMachine(request.machine, file, error);
        if (!view) throw Failure(error);
        if (!view->graphics) {
            view->screen = textScreen(view->printed, view->screen);
            progress.say(std::string(program) + ": warning: the " + request.machine +
                         " machine refuses the picture (\"" + firstLine(view->printed) + "\", exit code " +
                         std::to_string(view->exitCode) + "); " + request.png + " shows its text screen" +
                         insteadFor(request.machine));
        }
        const RgbImage shaped = monitorShape(view->screen);
        previews.emplace_back(request.png, pngBytes(options.previewPixels ? view->screen : shaped));
        if (!options.contactSheet.empty()) sheet.emplace_back(request.machine, shaped);
    }
    if (!options.contactSheet.empty()) previews.emplace_back(options.contactSheet, pngBytes(contactSheet(sheet)));
    progress.stage("writing");
    StagedFiles files;
    if (!options.output.empty()) files.add(options.output, result, forLinux);
    if (!options.dump.empty()) files.add(options.dump, ppmBytes(shownImage(*made)));
    for (const auto& [path, png] : previews) files.add(path, png);
    files.commit();
    progress.finish();
    if (!forLinux && !options.output.empty() && options.output != "-")
        if (auto problem = dosNameProblem(options.output)) std::cerr << program << ": warning: " << *problem << "\n";
    if (options.verbose) tell(options, *made, result.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    initialiseImageLibrary(argv[0]);  // colour names on the command line need it
    std::string error;
    const auto options = parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) return host::usageError(program, error, statusUsage);
    if (options->help) {
        std::cout << usageText(defaultStub(), defaultPicshow(), previewMachines());
        return 0;
    }
    if (options->version) {
        host::printVersion(program);
        return 0;
    }
    try {
        return run(*options);
    } catch (const std::bad_alloc&) {
        return host::fail(program, "out of memory", statusFailed);
    } catch (const std::exception& e) {
        return host::fail(program, e.what(), statusFailed);
    }
}
