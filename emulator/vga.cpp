/*
 * Emulates the VGA's CPU side and its timing: memory accesses pass through the window to four bit
 * planes, port accesses go to the register sets, and the beam position is worked out from the
 * clock. The shared regs_ links them, since registers written through the ports choose the
 * addressing, write mode and timing used elsewhere. A memory read fills the four latches that
 * later writes may mix in, and a read of the status port resets the attribute flip-flop, so the
 * order of accesses matters.
 */
#include "emulator/vga.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace emu {

namespace {

// The second mask keeps the left shift at 0 for a count of 0, where both halves are the value
// itself. 81h rotated by 1 gives 40h | 80h = C0h.
uint8_t rotateRight(uint8_t value, int count) {
    count &= 7;
    return uint8_t((value >> count) | (value << ((8 - count) & 7)));
}

uint8_t combine(uint8_t data, uint8_t latch, int function) {
    switch (function) {
        case 1:
            return data & latch;
        case 2:
            return data | latch;
        case 3:
            return data ^ latch;
        default:
            return data;
    }
}

}  // namespace

// The planes are interleaved, four bytes to one plane address. The address masks made from
// planeBytes - 1 need it to be a power of two.
VgaCard::VgaCard(uint32_t planeBytes) : memory_(std::size_t(planeBytes) * 4), planeBytes_(planeBytes) {
    rom_.fill(0xFF);
    rom_[0] = 0x55;  // option ROM signature 0xAA55
    rom_[1] = 0xAA;
    rom_[2] = romBytes / 512;
}

void VgaCard::reset() {
    regs_ = VgaRegisters{};
    memory_.clear();
}

// Display memory, as the CPU sees it through the window.

bool VgaCard::readMemory(uint32_t address, uint8_t& value) {
    if (inRom(address)) {
        value = rom_[address - romBase];
        return true;
    }
    uint32_t offset = 0;
    if (!windowOffset(address, offset)) return false;
    value = cpuRead(offset);
    return true;
}

bool VgaCard::writeMemory(uint32_t address, uint8_t value) {
    if (inRom(address)) return true;  // ROM
    uint32_t offset = 0;
    if (!windowOffset(address, offset)) return false;
    cpuWrite(offset, value);
    return true;
}

// Returns how many bytes were taken, which may be fewer than offered because the run is cut at the
// end of the ROM or the window; 0 means the address is in neither. Bytes over the ROM count as
// taken but change nothing.
uint32_t VgaCard::writeSpan(uint32_t address, const MemorySpan& span) {
    if (inRom(address)) return std::min(span.count, romBase + romBytes - address);  // ROM
    uint32_t offset = 0;
    if (!windowOffset(address, offset)) return 0;
    const uint32_t count = std::min(span.count, windowBytes() - offset);
    cpuWriteSpan(offset, span.part(0, count));
    return count;
}

// The low address bits narrow the map mask and are then cleared in the plane address. In chain 4,
// offset 6 reaches plane 2 at address 4; in odd/even, offset 5 reaches planes 1 and 3 at address
// 4. Addresses past the plane wrap.
VgaCard::WriteTarget VgaCard::writeTarget(uint32_t offset) const {
    uint8_t planes = regs_.mapMask();
    uint32_t address = offset;
    if (regs_.chain4()) {  // address bits 0-1 pick the plane
        planes &= uint8_t(1u << (offset & 3));
        address = offset & ~3u;
    } else if (regs_.oddEvenAddressing()) {  // address bit 0 picks planes 0/2 or 1/3
        planes &= (offset & 1) ? 0x0A : 0x05;
        address = offset & ~1u;
    }
    return {planes, address & (planeBytes_ - 1)};
}

// With these settings the byte stored is the CPU's byte, whatever the latches hold, which is what
// lets cpuWriteSpan bypass cpuWrite.
bool VgaCard::plainWrites() const {
    const VgaRegisters& r = regs_;
    return r.writeMode() == 0 && r.rotateCount() == 0 && r.logicalFunction() == 0 && r.enableSetReset() == 0 &&
           r.bitMask() == 0xFF;
}

void VgaCard::cpuWrite(uint32_t offset, uint8_t value) {
    const WriteTarget target = writeTarget(offset);
    const VgaRegisters& r = regs_;
    const int function = r.logicalFunction();
    const uint8_t bitMask = r.bitMask();
    const uint8_t rotated = rotateRight(value, r.rotateCount());
    uint8_t* planes = cell(target.address);
    for (int p = 0; p < 4; ++p) {
        if (!(target.planes & (1 << p))) continue;
        const uint8_t latch = regs_.latches[p];
        const uint8_t setReset = (r.setReset() >> p) & 1 ? 0xFF : 0x00;
        uint8_t result = 0;
        switch (r.writeMode()) {
            case 0: {
                uint8_t data = (r.enableSetReset() >> p) & 1 ? setReset : rotated;
                // Bits outside the mask come from the latch: with function 0, data ABh, latch 12h
                // and mask F0h store A2h.
                result = uint8_t((combine(data, latch, function) & bitMask) | (latch & ~bitMask));
                break;
            }
            // Copies the latches filled by the last read, ignoring the CPU byte and the bit mask.
            case 1:
                result = latch;
                break;
            case 2: {
                uint8_t data = (value >> p) & 1 ? 0xFF : 0x00;
                result = uint8_t((combine(data, latch, function) & bitMask) | (latch & ~bitMask));
                break;
            }
            default: {
                // Here the CPU byte narrows the bit mask, and set/reset supplies the colour
                // without regard to its enable bits.
                uint8_t mask = rotated & bitMask;
                result = uint8_t((setReset & mask) | (latch & ~mask));
                break;
            }
        }
        planes[p] = result;
    }
}

// A string store through the window. Writes do not touch the latches, so in
// the plain case each byte only needs its planes and its plane address, and
// a fill of all four planes in planar addressing is a fill of memory.
void VgaCard::cpuWriteSpan(uint32_t offset, const MemorySpan& span) {
    if (!plainWrites()) {
        for (uint32_t i = 0; i < span.count; ++i) cpuWrite(offset + i, span[i]);
        return;
    }
    // The branches below must choose planes and addresses just as writeTarget does, or a span
    // would land elsewhere than the same bytes written singly.
    const uint8_t mapMask = regs_.mapMask();
    const uint32_t wrap = planeBytes_ - 1;
    uint8_t* const memory = memory_.data();
    auto store = [](uint8_t* planes, uint8_t reached, uint8_t value) {
        for (int p = 0; p < 4; ++p)
            if (reached & (1 << p)) planes[p] = value;
    };
    if (regs_.chain4()) {  // address bits 0-1 pick the plane
        for (uint32_t i = 0; i < span.count;) {
            const uint32_t at = offset + i;
            uint8_t* const planes = memory + std::size_t((at & ~3u) & wrap) * 4;
            // Seven bytes from offset 2 go as 2 and 3 singly, 4 to 7 in one copy and 8 singly. A
            // partial map mask takes the single path, so that closed planes stay untouched.
            if (mapMask == 0x0F && (at & 3) == 0 && span.count - i >= 4) {
                // Four bytes from a multiple of 4: the four planes of one address.
                const uint8_t bytes[4] = {span[i], span[i + 1], span[i + 2], span[i + 3]};
                std::memcpy(planes, bytes, 4);
                i += 4;
                continue;
            }
            if (mapMask & (1u << (at & 3))) planes[at & 3] = span[i];
            ++i;
        }
    } else if (regs_.oddEvenAddressing()) {  // address bit 0 picks planes 0/2 or 1/3
        for (uint32_t i = 0; i < span.count;) {
            const uint32_t at = offset + i;
            uint8_t* const planes = memory + std::size_t((at & ~1u) & wrap) * 4;
            // With mask 03h two bytes are copied and planes 2 and 3 keep their contents. Masks
            // other than these two go byte by byte through store.
            if ((mapMask == 0x03 || mapMask == 0x0F) && (at & 1) == 0 && span.count - i >= 2) {
                // An even and an odd byte: planes 0 and 1 (and 2 and 3) of one
                // address, as the text modes store character and attribute.
                const uint8_t bytes[4] = {span[i], span[i + 1], span[i], span[i + 1]};
                if (mapMask == 0x0F)
                    std::memcpy(planes, bytes, 4);
                else
                    std::memcpy(planes, bytes, 2);
                i += 2;
                continue;
            }
            store(planes, uint8_t(mapMask & ((at & 1) ? 0x0A : 0x05)), span[i]);
            ++i;
        }
    } else if (mapMask == 0x0F && span.fill() && uint8_t(span.pattern) == uint8_t(span.pattern >> 8) &&
               (offset & wrap) + span.count <= planeBytes_) {
        // The fill is one byte value and does not cross the end of the planes, so it is a single
        // run: 100 addresses are 400 bytes. A fill that would wrap takes the loop below.
        std::memset(memory + std::size_t(offset & wrap) * 4, uint8_t(span.pattern), std::size_t(span.count) * 4);
    } else {
        for (uint32_t i = 0; i < span.count; ++i)
            store(memory + std::size_t((offset + i) & wrap) * 4, mapMask, span[i]);
    }
}

// Loads the latches from all four planes even when one plane's byte is returned, because a later
// cpuWrite may mix them in.
uint8_t VgaCard::cpuRead(uint32_t offset) {
    const VgaRegisters& r = regs_;
    uint32_t address = offset;
    int plane = r.readMapSelect();
    if (r.chain4()) {
        plane = int(offset & 3);
        address = offset & ~3u;
    } else if (r.oddEvenReads()) {
        // Bit 1 of the map select is kept and bit 0 comes from the address: select 2 and offset 5
        // read plane 3 at address 4.
        plane = (plane & 2) | int(offset & 1);
        address = offset & ~1u;
    }
    address &= planeBytes_ - 1;
    const uint8_t* planes = cell(address);
    for (int p = 0; p < 4; ++p) regs_.latches[p] = planes[p];
    if (!r.readModeCompare()) return regs_.latches[plane];
    // Read mode 1: a bit is set where every plane that "colour don't care"
    // selects matches the colour compare register.
    uint8_t match = 0xFF;
    // With no plane selected the answer stays FFh. For a latch of F0h, a compare bit of 1 leaves
    // F0h and a compare bit of 0 leaves 0Fh.
    for (int p = 0; p < 4; ++p) {
        if (!((r.colourDontCare() >> p) & 1)) continue;
        uint8_t want = (r.colourCompare() >> p) & 1 ? 0xFF : 0x00;
        match &= uint8_t(~(regs_.latches[p] ^ want));
    }
    return match;
}

// Registers.

bool VgaCard::readPort(uint16_t port, uint8_t& value, Microseconds now) {
    const bool readable = registersReadable();
    if (port == statusPort()) {
        value = inputStatus(now);
        return true;
    }
    if (readable && port == crtcBase()) {
        value = regs_.crtcIndex;
        return true;
    }
    if (readable && port == crtcBase() + 1) {
        value = regs_.crtcIndex < regs_.crtc.size() ? regs_.crtc[regs_.crtcIndex] : 0xFF;
        return true;
    }
    if (!readable && port != 0x3C2) return false;
    const bool dac = hasDac();
    switch (port) {
        case 0x3C0:
            value = regs_.attributeIndex;
            return true;
        case 0x3C1: {
            uint8_t index = regs_.attributeIndex & 0x1F;
            value = index < regs_.attribute.size() ? regs_.attribute[index] : 0xFF;
            return true;
        }
        case 0x3C2:
            value = 0x10;
            return true;  // input status 0: switch sense
        case 0x3C4:
            value = regs_.sequencerIndex;
            return true;
        case 0x3C5:
            value = regs_.sequencerIndex < 5 ? regs_.sequencer[regs_.sequencerIndex] : 0xFF;
            return true;
        case 0x3C6:
        case 0x3C7:
        case 0x3C8:
        case 0x3C9:
            if (!dac) return false;
            value = regs_.dac.read(port);
            return true;
        case 0x3CA:
            value = regs_.featureControl;
            return true;
        case 0x3CC:
            value = regs_.miscOutput;
            return true;
        case 0x3CE:
            value = regs_.graphicsIndex;
            return true;
        case 0x3CF:
            value = regs_.graphicsIndex < 9 ? regs_.graphics[regs_.graphicsIndex] : 0xFF;
            return true;
        default:
            return false;
    }
}

bool VgaCard::writePort(uint16_t port, uint8_t value, Microseconds) {
    if (port == crtcBase()) {
        regs_.crtcIndex = value;
        return true;
    }
    if (port == crtcBase() + 1) {
        uint8_t index = regs_.crtcIndex;
        if (index >= regs_.crtc.size()) return true;
        // Register 11h bit 7 protects registers 0-7 (bit 4 of 7 stays writable).
        if (index < 8 && regs_.registersProtected()) {
            // While protected, 00h written over 1Fh leaves 0Fh: bit 4 follows the write and the
            // rest stays.
            if (index == 7) regs_.crtc[7] = uint8_t((regs_.crtc[7] & ~0x10) | (value & 0x10));
            return true;
        }
        regs_.crtc[index] = value;
        return true;
    }
    if (port == statusPort()) {
        regs_.featureControl = value;
        return true;
    }
    switch (port) {
        case 0x3C0:
            writeAttribute(value);
            return true;
        case 0x3C2:
            regs_.miscOutput = value;
            return true;
        case 0x3C4:
            regs_.sequencerIndex = value & 0x07;
            return true;
        case 0x3C5:
            if (regs_.sequencerIndex < 5) regs_.sequencer[regs_.sequencerIndex] = value;
            return true;
        case 0x3C6:
        case 0x3C7:
        case 0x3C8:
        case 0x3C9:
            if (!hasDac()) return false;
            regs_.dac.write(port, value);
            return true;
        case 0x3CE:
            regs_.graphicsIndex = value & 0x0F;
            return true;
        case 0x3CF:
            if (regs_.graphicsIndex < 9) regs_.graphics[regs_.graphicsIndex] = value;
            return true;
        default:
            return false;
    }
}

// The CRT controller and status at 3B4h/3BAh or 3D4h/3DAh, the other
// register sets between them; the super VGA chips keep their extended
// registers in the same stretch.
std::span<const PortRange> VgaCard::portRanges() const {
    static constexpr PortRange ranges[] = {{0x3B0, 0x3DF}};
    return ranges;
}

// One port takes index and data in turn, told apart by the flip-flop. The stored index keeps bit
// 5, the palette address source, which is masked off to form the register number.
void VgaCard::writeAttribute(uint8_t value) {
    if (!regs_.attributeFlipFlop) {
        regs_.attributeIndex = value & 0x3F;
    } else {
        uint8_t index = regs_.attributeIndex & 0x1F;
        // The palette registers take writes only while the palette address
        // source bit is clear, that is while the display is blanked.
        bool palette = index < 16;
        if (index < regs_.attribute.size() && !(palette && (regs_.attributeIndex & 0x20)))
            regs_.attribute[index] = value;
    }
    // Turns over even when the data was refused, so the next write is an index again.
    regs_.attributeFlipFlop = !regs_.attributeFlipFlop;
}

// Input status 1: bit 3 vertical retrace, bit 0 display disabled (either
// blanking interval). Reading it resets the attribute flip-flop.
uint8_t VgaCard::inputStatus(Microseconds now) {
    regs_.attributeFlipFlop = false;
    const VgaBeam b = beam(now);
    return uint8_t((b.verticalRetrace ? 0x08 : 0) | (b.displayDisabled ? 0x01 : 0));
}

// The position follows from the time and the current registers; no beam state is kept. With 100
// character clocks of 8 dots at 25.175 MHz a line lasts about 31.78 microseconds, and 525 lines
// about 16.7 milliseconds.
VgaBeam VgaCard::beam(Microseconds now) const {
    const VgaRegisters& r = regs_;
    const double charClocks = double(r.horizontalTotal() + horizontalTotalExtra());
    const double dotsPerChar = r.eightDotCharacters() ? 8 : 9;
    const double lineMicroseconds = charClocks * dotsPerChar / dotClockMHz();
    const double frame = lineMicroseconds * (r.verticalTotal() + verticalTotalExtra());
    const double intoFrame = std::fmod(double(now), frame);
    const uint32_t line = uint32_t(intoFrame / lineMicroseconds);
    const double intoLine = std::fmod(intoFrame, lineMicroseconds);
    // The retrace ends on the first line whose low four bits equal register
    // 11h's low four bits.
    const uint32_t start = r.verticalRetraceStart();
    // Start 1ECh with end bits 2 gives 1E2h, which is not after the start, so 10h is added to make
    // 1F2h. Equal low bits thus give 16 lines of retrace.
    uint32_t end = (start & ~0x0Fu) | r.verticalRetraceEndBits();
    if (end <= start) end += 0x10;
    // The vertical display end is the last visible line, hence the + 1. With 80 of 100 characters
    // displayed, the last fifth of a line counts as blanked.
    const bool blanked =
        line >= r.verticalDisplayEnd() + 1 || intoLine >= lineMicroseconds * r.displayedCharacters() / charClocks;
    return {line, line >= start && line < end, blanked};
}

double VgaCard::dotClockMHz() const {
    // Miscellaneous output bits 2-3: 25.175 or 28.322 MHz; sequencer
    // clocking mode bit 3 halves it.
    double clock = regs_.clockSelect() == 1 ? 28.322 : 25.175;
    return regs_.halfDotClock() ? clock / 2 : clock;
}

// Widens the 6-bit components by repeating their top two bits at the bottom, so 3Fh becomes FFh
// and 20h becomes 82h. The result holds red in bits 16-23, then green, then blue.
uint32_t VgaCard::dacColour(uint8_t index) const {
    const auto& entry = regs_.dac.entries[index];
    auto expand = [](uint8_t v) { return uint32_t(((v << 2) | (v >> 4)) & 0xFF); };
    return (expand(entry[0]) << 16) | (expand(entry[1]) << 8) | expand(entry[2]);
}

uint32_t VgaCard::outputColour(uint8_t attributeOutput) const {
    return dacColour(uint8_t(attributeOutput & regs_.dac.mask));
}

}  // namespace emu
