/*
 * Builds and compares RGB pictures, runs the converter through the shell, and plays a produced
 * file on an emulated PC to get its screen back as the same picture type. Pictures travel to and
 * from outside programs as binary PPM, and pixels travel as 0xRRGGBB values that are split into
 * three bytes in row order. Process output is caught in files inside a temporary folder that lives
 * only as long as its owning object. Unreadable or malformed picture files throw, whereas a failed
 * command is reported through its status.
 */
#include "tests/mkpicshow/mkpicshow_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "emulator/machine.h"
#include "emulator/viewer/viewer_program.h"

namespace mktest {

// Calls `colour` exactly once a pixel, left to right and top to bottom, so a callback that draws
// from a seeded random generator gives the same picture each time.
Image makeImage(unsigned width, unsigned height, const std::function<uint32_t(unsigned, unsigned)>& colour) {
    Image image{width, height, {}};
    image.rgb.reserve(std::size_t(width) * height * 3);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            image.rgb.insert(image.rgb.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
    return image;
}

void writePpm(const std::filesystem::path& path, const Image& image) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image.width << " " << image.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(image.rgb.data()), std::streamsize(image.rgb.size()));
}

Image readPpm(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = readBytes(path);
    std::size_t pos = 0;
    // Skips whitespace and # comments ahead of a header field, then collects up to the next
    // whitespace, which stays unread. At the end of the data it returns an empty string.
    auto token = [&]() {
        while (pos < bytes.size() && (std::isspace(bytes[pos]) || bytes[pos] == '#')) {
            if (bytes[pos] == '#')
                while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
            else
                ++pos;
        }
        std::string t;
        while (pos < bytes.size() && !std::isspace(bytes[pos])) t += char(bytes[pos++]);
        return t;
    };
    if (token() != "P6") throw std::runtime_error("not a binary PPM: " + path.string());
    Image image;
    image.width = unsigned(std::stoul(token()));
    image.height = unsigned(std::stoul(token()));
    if (token() != "255") throw std::runtime_error("PPM maxval other than 255: " + path.string());
    // Exactly one whitespace byte separates the header from the raster. Skipping more would eat
    // pixels whose value happens to be a whitespace code, such as 0x20.
    ++pos;
    image.rgb.assign(bytes.begin() + long(pos), bytes.end());
    if (image.rgb.size() != std::size_t(image.width) * image.height * 3)
        throw std::runtime_error("PPM of the wrong length: " + path.string());
    return image;
}

std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string quoted(const std::string& s) {
    std::string q = "'";
    // A single quote can't be escaped inside single quotes, so each one closes the string, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

namespace {

// Unlike readBytes, gives an empty string when the file can't be opened.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int shell(const std::string& command) {
    const int status = std::system(command.c_str());
    // A shell that did not exit normally, for instance one ended by a signal, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

RunResult runMkpicshow(const std::vector<std::string>& args, const std::filesystem::path& input) {
    // Removed on return, so both output files must be read into the result before then.
    TempDir io;
    std::string command = "timeout 60 " + quoted(MKPICSHOW_PATH);
    for (const std::string& a : args) command += " " + quoted(a);
    command += " <" + quoted(input.empty() ? std::string("/dev/null") : input.string());
    command += " >" + quoted((io / "out").string()) + " 2>" + quoted((io / "err").string());
    RunResult r;
    r.status = shell(command);
    r.out = slurp(io / "out");
    r.err = slurp(io / "err");
    return r;
}

TempDir::TempDir() {
    // Shared by all instances and seeded once, so successive folders in a process get differing
    // names; the process id separates parallel test runs.
    static std::mt19937 random{std::random_device{}()};
    path_ = std::filesystem::temp_directory_path() /
            ("mkpicshow-test-" + std::to_string(getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::optional<Image> screenAfterRun(const std::string& machine, const std::vector<uint8_t>& file) {
    auto pc = emu::Machine::create(machine);
    if (!pc) return std::nullopt;
    // The super VGA kinds are chosen by switch only.
    const std::map<std::string, std::string> switches{
        {"paradise", " /PAR"}, {"ati", " /ATI"}, {"trident", " /TRI"}, {"tseng", " /TNG"}, {"oak", " /OAK"}};
    const auto chosen = switches.find(machine);
    // "paradise" gives " /PAR /W00 /DIS", while "vga", absent from the map, gives just " /W00
    // /DIS".
    pc->load(file, (chosen == switches.end() ? "" : chosen->second) + " /W00 /DIS");
    emu::runViewerOn(*pc);
    const emu::Frame frame = pc->screen();
    if (!frame.graphics) return std::nullopt;
    Image image{unsigned(frame.width), unsigned(frame.height), {}};
    for (uint32_t p : frame.pixels) image.rgb.insert(image.rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    return image;
}

// The requested size must lie within `image`, as at() does no bounds check.
Image crop(const Image& image, unsigned width, unsigned height) {
    return makeImage(width, height, [&](unsigned x, unsigned y) { return image.at(x, y); });
}

std::size_t differingPixels(const Image& a, const Image& b, int bits) {
    // Pictures of different sizes give the largest count, so a test expecting 0 fails.
    if (a.width != b.width || a.height != b.height) return SIZE_MAX;
    // With 6 bits the shift is 2, so 0xFF and 0xFC both become 63 and count as equal; with 8 bits
    // the comparison is exact.
    const int shift = 8 - bits;
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.rgb.size(); i += 3)
        if ((a.rgb[i] >> shift) != (b.rgb[i] >> shift) || (a.rgb[i + 1] >> shift) != (b.rgb[i + 1] >> shift) ||
            (a.rgb[i + 2] >> shift) != (b.rgb[i + 2] >> shift))
            ++n;
    return n;
}

}  // namespace mktest
