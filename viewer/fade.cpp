// Fading the picture in from black and out to black through the DAC.
#include "viewer/viewer.h"

namespace {

constexpr uint16_t steps = 256;

// DAC entries the picture uses: 2 to the power of its bits per pixel, never
// more than the DAC's 256.
uint16_t fadeEntryCount() {
    const int16_t bitsPerPixel = int16_t(headerWord(PictureHeader::bitsPerPixel));
    if (bitsPerPixel >= 8 || bitsPerPixel < 0) return 256;
    return uint16_t(1u << bitsPerPixel);
}

// Level L shows every palette byte c as c - L, and as 0 where that is negative.
void setFadeLevel(int16_t level) {
    ViewerState& s = viewerState;
    for (uint16_t i = 0; i < PictureHeader::paletteBytes; ++i) {
        const int16_t value = int16_t(paletteByte(i) - level);
        s.fadePalette[i] = value < 0 ? 0 : uint8_t(value);
    }
}

}  // namespace

void fadeIn() {
    const uint16_t count = fadeEntryCount();
    // fadePalette is still black: level 255.
    for (uint16_t k = 0; k < steps; ++k) {
        loadDacEntries(count, true);
        if (k != steps - 1) setFadeLevel(int16_t(254 - k));
    }
}

void fadeOut() {
    const uint16_t count = fadeEntryCount();
    setFadeLevel(0);
    for (uint16_t k = 0; k < steps; ++k) {
        loadDacEntries(count, true);
        if (k != steps - 1) setFadeLevel(int16_t(k + 1));
    }
}
