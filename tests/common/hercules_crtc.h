#pragma once
// The 6845 register values R0 to R11 of the Hercules card's 720 by 348
// graphics mode and of its 80 by 25 text mode, as the card's documentation
// lists them.
#include <array>
#include <cstdint>

namespace testdata {

inline constexpr std::array<uint8_t, 12> herculesGraphicsCrtc = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02,
                                                                 0x57, 0x57, 0x02, 0x03, 0x00, 0x00};
inline constexpr std::array<uint8_t, 12> herculesTextCrtc = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06,
                                                             0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C};

}  // namespace testdata
