// The graphics modes the viewer sets for each adapter, what each can show,
// and the picture size that fills a mode's 4:3 screen with the source's shape.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mkpicshow {

enum class Palette {
    vgaDac,  // any colour, 6 bits per component
    ega64,   // 16 of the EGA's 64 colours, 2 bits per component
    mono,    // black and white
};

struct Mode {
    std::string_view adapter;  // the --for name
    int minBits, maxBits;      // picture depths that get this mode
    unsigned width, height;
    Palette palette;
    std::string_view name;  // for messages
};

// The mode that `adapter` uses for a picture of `bits`; std::nullopt when
// the adapter cannot show such a picture or is unknown.
std::optional<Mode> modeFor(std::string_view adapter, int bits);
bool knownAdapter(std::string_view adapter);
// "vga, svga, ega, cga or hercules", for messages.
std::string adapterNames();

// The adapter a picture that fits no mode is fitted to when no --for says
// which: the VGA (320x200 in 256 colours for 8 bits), CGA for one bit.
std::string_view defaultAdapterFor(int bits);

// The depths `adapter` takes, for messages ("1 bit", "2 to 4 or 8 bits").
std::string depthsOf(std::string_view adapter);
// "1 bit", "8 bits".
std::string bitsText(int bits);

// Whether some mode of the viewer can show a picture of this size and depth
// whole, on any adapter.
bool fitsSomeMode(unsigned width, unsigned height, int bits);

struct Size {
    unsigned width, height;
};

// The size at which a picture of square pixels keeps its shape on the mode's
// 4:3 screen; `enlarge` also scales small pictures up to fill the screen.
Size fittedSize(unsigned width, unsigned height, const Mode& mode, bool enlarge);

}  // namespace mkpicshow
