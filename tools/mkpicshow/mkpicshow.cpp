// mkpicshow: makes a self-displaying picture, for DOS or for the host's
// picshow, from a picture in any common format.
#include "host/cli.h"
#include "host/quoting.h"
#include "tools/mkpicshow/input.h"
#include "tools/mkpicshow/make.h"
#include "tools/mkpicshow/write_results.h"
#include "tools/picture/picture_file.h"
#include "tools/mkpicshow/preview.h"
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
        std::cerr << program << ": warning: the viewer image " << host::quotedName(builtIn)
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
        << (made.modeName.empty() ? "" : (made.fittedByDefault ? ", fitted to " : ", for ") + made.modeName);
    if (placed)
        out << ", the picture " << made.placedWidth << "x" << made.placedHeight << " at " << made.placedX << ","
            << made.placedY;
    out << (made.carriedOver ? ", rows carried over"
            : made.reduced   ? ", colours reduced"
                             : ", colours kept")
        << "; raster " << made.raster.size() << " bytes, rows of " << shortest << " to " << longest << " bytes; file "
        << fileBytes << " bytes\n";
}

int run(const Options& options) {
    std::string error;
    useThreadsFor(0);  // reading: one thread
    auto source = readSource(options.input, error);
    if (!source) throw Failure(error);
    useThreadsFor(std::size_t(source->image.width) * source->image.height);
    auto made = makePicture(*source, options, error);
    if (!made) throw Failure(error);

    const std::vector<uint8_t> stub = viewerStub(options);
    if (stub.size() > picture::viewerPartEnd)
        throw Failure("the viewer image is " + std::to_string(stub.size()) + " bytes, more than the " +
                      std::to_string(picture::viewerPartEnd) + " before the stack area");
    const std::vector<uint8_t> file = picture::buildFileWithRaster(made->picture, made->raster, stub);
    const bool forLinux = targetOf(options) == Target::linux;
    const std::vector<uint8_t> result = forLinux ? hostProgram(hostPicshow(options), file) : file;

    // Everything is computed before the first file is written.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> previews;
    for (const PreviewRequest& request : options.previews) {
        auto shown = showOnMachine(request.machine, file, error);
        if (!shown) throw Failure(error);
        previews.emplace_back(request.png, pngBytes(options.previewPixels ? *shown : monitorShape(*shown)));
    }
    StagedFiles files;
    files.add(options.output, result, forLinux);
    if (!options.dump.empty()) files.add(options.dump, ppmBytes(shownImage(*made)));
    for (const auto& [path, png] : previews) files.add(path, png);
    files.commit();
    if (!forLinux && options.output != "-")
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
