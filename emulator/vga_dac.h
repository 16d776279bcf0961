// The VGA's colour look-up DAC: 256 entries of three 6-bit components, a
// pixel mask, and the read and write address registers that step through
// red, green and blue, at ports 3C6h-3C9h.
#pragma once

#include <array>
#include <cstdint>

namespace emu {

struct VgaDac {
    static constexpr uint16_t maskPort = 0x3C6;
    static constexpr uint16_t readIndexPort = 0x3C7;  // write: read address; read: DAC state
    static constexpr uint16_t writeIndexPort = 0x3C8;
    static constexpr uint16_t dataPort = 0x3C9;

    uint8_t mask = 0xFF;     // 3C6h pixel mask
    uint8_t readIndex = 0;   // 3C7h
    uint8_t writeIndex = 0;  // 3C8h
    uint8_t component = 0;   // red, green, blue: which one 3C9h takes or gives next
    bool reading = false;    // 3C7h read: 3 after a read address, 0 after a write address
    std::array<uint8_t, 3> pending{};
    std::array<std::array<uint8_t, 3>, 256> entries{};  // 6-bit red, green, blue

    static bool decodes(uint16_t port) { return uint16_t(port - maskPort) < 4; }

    void write(uint16_t port, uint8_t value) {
        if (port == dataPort) {  // a palette load writes it three times an entry
            writeData(value);
            return;
        }
        switch (port) {
            case maskPort:
                mask = value;
                break;
            case readIndexPort:
                readIndex = value;
                component = 0;
                reading = true;
                break;
            case writeIndexPort:
                writeIndex = value;
                component = 0;
                reading = false;
                break;
            default:
                break;
        }
    }

    // An entry is stored once its blue has come.
    void writeData(uint8_t value) {
        pending[component] = value & 0x3F;
        if (++component == 3) {
            std::array<uint8_t, 3>& entry = entries[writeIndex];
            entry[0] = pending[0];
            entry[1] = pending[1];
            entry[2] = pending[2];
            ++writeIndex;
            component = 0;
        }
    }

    uint8_t read(uint16_t port) {
        switch (port) {
            case maskPort:
                return mask;
            case readIndexPort:
                return reading ? 0x03 : 0x00;
            case writeIndexPort:
                return writeIndex;
            default: {
                const uint8_t value = entries[readIndex][component];
                if (++component == 3) {
                    ++readIndex;
                    component = 0;
                }
                return value;
            }
        }
    }
};

}  // namespace emu
