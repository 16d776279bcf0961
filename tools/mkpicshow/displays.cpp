#include "tools/mkpicshow/displays.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace mkpicshow {
namespace {

constexpr Mode modes[] = {
    {"vga", 2, 4, 640, 480, Palette::vgaDac, "VGA 640x480 in 16 colours"},
    {"vga", 8, 8, 320, 200, Palette::vgaDac, "VGA 320x200 in 256 colours"},
    {"svga", 8, 8, 640, 480, Palette::vgaDac, "super VGA 640x480 in 256 colours"},
    {"ega", 2, 4, 640, 350, Palette::ega64, "EGA 640x350 in 16 of 64 colours"},
    {"cga", 1, 1, 640, 200, Palette::mono, "CGA 640x200 in black and white"},
    {"hercules", 1, 1, 720, 348, Palette::mono, "Hercules 720x348 in black and white"},
};

// Every screen the viewer can put a picture of a depth on, the EGA and VGA
// 16-colour modes taking one-plane pictures in their own two colours.
struct Screen {
    int minBits, maxBits;
    unsigned width, height;
};
constexpr Screen screens[] = {
    {1, 4, 640, 480}, {1, 4, 640, 350}, {1, 1, 640, 200}, {1, 1, 720, 348}, {8, 8, 320, 200}, {8, 8, 640, 480},
};

}  // namespace

std::optional<Mode> modeFor(std::string_view adapter, int bits) {
    for (const Mode& m : modes)
        if (m.adapter == adapter && bits >= m.minBits && bits <= m.maxBits) return m;
    return std::nullopt;
}

bool knownAdapter(std::string_view adapter) {
    return std::any_of(std::begin(modes), std::end(modes), [&](const Mode& m) { return m.adapter == adapter; });
}

std::string adapterNames() {
    std::vector<std::string_view> names;
    for (const Mode& m : modes)
        if (std::find(names.begin(), names.end(), m.adapter) == names.end()) names.push_back(m.adapter);
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
    return text;
}

std::string_view defaultAdapterFor(int bits) { return bits == 1 ? "cga" : "vga"; }

std::string depthsOf(std::string_view adapter) {
    std::string text;
    int last = 0;
    for (const Mode& m : modes) {
        if (m.adapter != adapter) continue;
        if (!text.empty()) text += " or ";
        text += std::to_string(m.minBits);
        if (m.maxBits != m.minBits) text += " to " + std::to_string(m.maxBits);
        last = m.maxBits;
    }
    return text + (last == 1 ? " bit" : " bits");
}

std::string bitsText(int bits) { return std::to_string(bits) + (bits == 1 ? " bit" : " bits"); }

bool fitsSomeMode(unsigned width, unsigned height, int bits) {
    return std::any_of(std::begin(screens), std::end(screens), [&](const Screen& s) {
        return bits >= s.minBits && bits <= s.maxBits && width <= s.width && height <= s.height;
    });
}

Size fittedSize(unsigned width, unsigned height, const Mode& mode, bool enlarge) {
    // One source pixel is 4/W of the screen's width across; its height then
    // takes (4/W) / (3/H) mode rows for the shape to stay.
    const double rowsPerColumn = (4.0 * mode.height) / (3.0 * mode.width);
    const double shownHeight = height * rowsPerColumn;
    double scale = std::min(double(mode.width) / width, double(mode.height) / shownHeight);
    if (!enlarge) scale = std::min(scale, 1.0);
    const auto w = unsigned(std::clamp(std::lround(width * scale), 1L, long(mode.width)));
    const auto h = unsigned(std::clamp(std::lround(shownHeight * scale), 1L, long(mode.height)));
    return {w, h};
}

}  // namespace mkpicshow
