#include "tests/dos/screen_compare.h"

#include <cstdio>
#include <map>

namespace {

std::string at(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

std::string hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", v);
    return text;
}

uint32_t sixBits(uint32_t rgb) { return (rgb >> 2) & 0x3F3F3F; }

}  // namespace

std::string screenDifference(const dump::Screen& dos, const emu::Frame& host, bool numberZeroIsBlack) {
    if (!host.graphics) return "the host shows a text screen";
    if (host.width != dos.width || host.height != dos.height)
        return "DOSBox shows " + std::to_string(dos.width) + " by " + std::to_string(dos.height) + ", the host " +
               std::to_string(host.width) + " by " + std::to_string(host.height);
    std::map<uint32_t, uint32_t> colourOfNumber, numberOfColour;
    long differing = 0;
    std::string first;
    for (int y = 0; y < dos.height; ++y)
        for (int x = 0; x < dos.width; ++x) {
            const uint32_t d = dos.at(x, y);
            const uint32_t h = host.at(x, y) & 0xFFFFFF;
            std::string why;
            if (!dos.colourNumbers) {
                if (sixBits(h) != d) why = "DOSBox " + hex(d) + ", host " + hex(sixBits(h)) + " (6 bits each)";
            } else {
                auto [c, newColour] = colourOfNumber.emplace(d, h);
                auto [n, newNumber] = numberOfColour.emplace(h, d);
                if (c->second != h)
                    why = "colour number " + std::to_string(d) + " shows as " + hex(c->second) +
                          " elsewhere, here as " + hex(h);
                else if (n->second != d)
                    why = "host colour " + hex(h) + " is colour number " + std::to_string(n->second) +
                          " elsewhere, here " + std::to_string(d);
                else if (numberZeroIsBlack && (d == 0) != (h == 0))
                    why = "colour number " + std::to_string(d) + " shows as " + hex(h);
            }
            if (!why.empty() && !differing++) first = "first at " + at(x, y) + ": " + why;
        }
    if (!differing) return {};
    return std::to_string(differing) + " pixels differ; " + first;
}
