/*
 * Moves whole byte buffers in and out of the tool: it reads inputs, encodes RGB images as PPM or
 * PNG, joins a picture to a program and writes results. For output, add is called for each result
 * and commit once after them; named files wait in files_, while bytes for "-" wait in memory.
 * Failures to read, encode or write are thrown with a reason, but dosNameProblem returns its
 * warning for the caller to show.
 */
#include "tools/mkpicshow/write_results.h"

#include "host/write_all.h"

#include <spng.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace mkpicshow {

// The length goes out low byte first: 12345h becomes 45 23 01 00. It stands at a fixed distance
// from the end of the file, so a reader can find the picture without knowing the program's size.
std::vector<uint8_t> hostProgram(std::span<const uint8_t> picshow, std::span<const uint8_t> pictureFile) {
    std::vector<uint8_t> out(picshow.begin(), picshow.end());
    out.insert(out.end(), pictureFile.begin(), pictureFile.end());
    const auto length = uint32_t(pictureFile.size());
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(length >> (8 * i)));
    for (char c : std::string_view("QIRAPICT")) out.push_back(uint8_t(c));
    return out;
}

namespace {

std::string reason(int error) { return std::strerror(error); }

}  // namespace

// Goes through the same staging as several results do, so "-" works here too.
void writeAtomically(const std::string& path, std::span<const uint8_t> bytes, bool executable) {
    StagedFiles files;
    files.add(path, bytes, executable);
    files.commit();
}

void StagedFiles::add(const std::string& path, std::span<const uint8_t> bytes, bool executable) {
    if (path == "-") {
        // Tested while staging, so a terminal is refused before commit puts any file in place.
        if (isatty(STDOUT_FILENO))
            throw std::runtime_error("will not write a binary file to a terminal: redirect the standard output");
        // Copied, so the caller's buffer need not live until commit; a second "-" replaces the
        // first one's bytes.
        toStdout_.assign(bytes.begin(), bytes.end());
        haveStdout_ = true;
        return;
    }
    std::string why;
    if (!files_.add(path, bytes, {.executable = executable, .createThroughLinks = false}, why))
        throw std::runtime_error("cannot write " + path + ": " + why);
}

void StagedFiles::commit() {
    std::string path, why;
    // Files come first because bytes sent to the standard output cannot be taken back: if this
    // fails, none have been sent.
    if (!files_.commit(path, why)) throw std::runtime_error("cannot write " + path + ": " + why);
    if (haveStdout_) {
        if (!host::writeAll(STDOUT_FILENO, toStdout_))
            throw std::runtime_error("cannot write the standard output: " + reason(errno));
        // Cleared only after a full write, so another commit does not send the same bytes again.
        haveStdout_ = false;
    }
}

// A picture of 2 by 1 gets an 11-byte head, and its rgb should then supply 6 bytes, three per
// pixel.
std::vector<uint8_t> ppmBytes(const RgbImage& image) {
    const std::string head = "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
    std::vector<uint8_t> out(head.begin(), head.end());
    out.insert(out.end(), image.rgb.begin(), image.rgb.end());
    return out;
}

std::vector<uint8_t> pngBytes(const RgbImage& image) {
    // The deleter frees the encoder on the throwing paths as well.
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    if (!ctx) throw std::runtime_error("PNG encoder: out of memory");
    // Without this option libspng has no buffer of its own to hand back below.
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = image.width;
    ihdr.height = image.height;
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    spng_set_ihdr(ctx.get(), &ihdr);
    // SPNG_FMT_PNG says the pixels already have the layout given in ihdr, and finalizing adds the
    // closing chunk that makes the file complete.
    int rc = spng_encode_image(ctx.get(), image.rgb.data(), image.rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    if (rc) throw std::runtime_error(std::string("PNG encoder: ") + spng_strerror(rc));
    std::size_t size = 0;
    void* data = spng_get_png_buffer(ctx.get(), &size, &rc);
    if (!data) throw std::runtime_error(std::string("PNG encoder: ") + spng_strerror(rc));
    std::vector<uint8_t> out(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    // libspng gives this buffer to the caller, so freeing the context does not release it.
    free(data);
    return out;
}

namespace {

// A descriptor opened here is closed on every way out.
struct Closer {
    int fd;
    // False for the standard input, which this code did not open and leaves open.
    bool own;
    ~Closer() {
        if (own) ::close(fd);
    }
};

}  // namespace

std::vector<uint8_t> readWholeFile(const std::string& path) {
    const bool standardInput = path == "-";
    const std::string name = standardInput ? "the standard input" : path;
    if (standardInput && isatty(STDIN_FILENO))
        throw std::runtime_error("will not read a picture from a terminal: redirect the standard input");
    const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + name + ": " + reason(errno));
    const Closer closer{fd, !standardInput};
    std::vector<uint8_t> bytes;
    std::size_t done = 0;
    for (;;) {
        // Keeps at least 64 KiB free until the limit is near: the sizes run 65536, 196608, 458752
        // and so on. The one byte past inputLimit tells an input of exactly that size, which is
        // taken, from a longer one, which fills the buffer.
        if (bytes.size() - done < 65536) bytes.resize(std::min(bytes.size() * 2 + 65536, inputLimit + 1));
        if (done == bytes.size())
            throw std::runtime_error(name + " is larger than " + std::to_string(inputLimit >> 20) +
                                     " MiB, more than any picture mkpicshow takes");
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        // A signal came before any data; nothing was lost, so the read is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error("cannot read " + name + ": " + reason(errno));
        if (n == 0) break;
        // Pipes often give less than was asked for, so only a read of 0 ends the loop.
        done += std::size_t(n);
    }
    bytes.resize(done);
    return bytes;
}

std::optional<std::string> dosNameProblem(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    // Splitting at the first dot leaves any later dot in the extension. "a.b.c" gives "b.c", short
    // enough to pass the length test and refused only for its dot.
    const auto dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    // The characters DOS takes in a file name besides letters and digits.
    const std::string_view allowed = "!#$%&'()-@^_`{}~";
    const bool plain = std::all_of(name.begin(), name.end(), [&](unsigned char c) {
        return c == '.' || std::isalnum(c) || allowed.find(char(c)) != std::string_view::npos;
    });
    if (!base.empty() && base.size() <= 8 && extension.size() <= 3 && extension.find('.') == std::string::npos && plain)
        return std::nullopt;
    return name +
           " is not a DOS file name (up to 8 letters, digits or !#$%&'()-@^_`{}~, a dot and up to 3); "
           "rename it before copying it to DOS";
}

}  // namespace mkpicshow
