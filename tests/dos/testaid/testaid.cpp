// TESTAID.EXE: the DOS side of the DOSBox tests.
//
//   TESTAID KEY cccc [cccc ...]   puts keystrokes (hex: scan code, character)
//                                 into the BIOS keyboard buffer
//   TESTAID KEYS                  takes every keystroke out of the buffer and
//                                 prints each as 4 hex digits, or NONE
//   TESTAID TICKS                 prints the BIOS tick count (8 hex digits)
//   TESTAID VECTOR                prints the interrupt 1Ch vector, segment
//                                 then offset (8 hex digits)
//   TESTAID FREE                  prints the paragraphs of the largest free
//                                 memory block once TESTAID has ended: the
//                                 largest now, with TESTAID's own block and
//                                 its header above which it lies (4 hex digits)
//   TESTAID MODE nn               sets BIOS video mode nn (hex)
//   TESTAID DUMP FILE             writes the display's state to FILE
//
// The dump: "QDMP", the BIOS mode byte (0040:0049), a flags byte (bit 0: VGA
// registers and DAC present), the misc output register, sequencer 0-4, CRT
// controller 0-18h, graphics controller 0-8, attribute controller 0-14h, the
// DAC mask, 768 DAC bytes, then a 32-bit byte count and the video memory:
// 4 planes of 64 KB (EGA and VGA planar modes, by read map select), 64,000
// bytes (mode 13h), 5 banks of 64 KB (Tseng Labs 2Eh, Paradise 5Fh, by the
// chips' bank registers), 32 KB at B000h (mode 07h: Hercules graphics or
// monochrome text) or 16 KB at B800h (every other mode).
#include "dos/runtime/dos_calls.h"
#include "dos/runtime/dos_files.h"
#include "dos/runtime/dos_process.h"

namespace {

constexpr uint16_t biosData = 0x0040;

uint8_t peekb(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%%bx), %b0" : "=q"(value) : "r"(segment), "b"(offset) : "memory");
    return value;
}

void outb(uint16_t port, uint8_t value) { asm volatile("outb %b0, %w1" : : "a"(value), "d"(port)); }

uint8_t inb(uint16_t port) {
    uint8_t value;
    asm volatile("inb %w1, %b0" : "=a"(value) : "d"(port));
    return value;
}

uint8_t readIndexed(uint16_t port, uint8_t index) {
    outb(port, index);
    return inb(uint16_t(port + 1));
}

[[noreturn]] void exitWith(uint8_t code) { doscall::exitProgram(code); }

void print(const char* text) {
    uint16_t length = 0;
    while (text[length]) ++length;
    doscall::writeFile(doscall::standardOutput, text, length);
}

[[noreturn]] void fail(const char* text) {
    print(text);
    exitWith(1);
}

// The command tail, NUL-terminated, and a cursor over its words.
char tail[128];
uint16_t cursor;

void readTail() {
    const uint16_t psp = doscall::pspSegment();
    const uint8_t length = peekb(psp, 0x80);
    for (uint8_t i = 0; i < length && i < 126; ++i) tail[i] = char(peekb(psp, uint16_t(0x81 + i)));
    tail[length < 126 ? length : 126] = 0;
}

const char* nextWord() {
    while (tail[cursor] == ' ') ++cursor;
    if (!tail[cursor]) return nullptr;
    const char* word = &tail[cursor];
    while (tail[cursor] && tail[cursor] != ' ') ++cursor;
    if (tail[cursor]) tail[cursor++] = 0;
    return word;
}

bool same(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if ((*a & 0xDF) != (*b & 0xDF)) return false;
    return *a == *b;
}

bool parseHex(const char* text, uint16_t& value) {
    value = 0;
    if (!*text) return false;
    for (; *text; ++text) {
        char c = *text;
        uint8_t digit;
        if (c >= '0' && c <= '9')
            digit = uint8_t(c - '0');
        else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
            digit = uint8_t((c | 0x20) - 'a' + 10);
        else
            return false;
        value = uint16_t(value << 4 | digit);
    }
    return true;
}

void stuffKeys() {
    const char* word;
    while ((word = nextWord())) {
        uint16_t key;
        if (!parseHex(word, key)) fail("TESTAID: bad key\r\n");
        uint16_t status;
        // INT 16h AH=05h: store keystroke CH = scan code, CL = character.
        asm volatile("pushw %%bp\n\tint $0x16\n\tpopw %%bp"
                     : "=a"(status), "+c"(key)
                     : "a"(uint16_t(0x0500))
                     : "memory", "cc");
        if (status & 0xFF) fail("TESTAID: keyboard buffer full\r\n");
    }
}

void printHex(uint32_t value, int digits) {
    char text[11];
    for (int i = 0; i < digits; ++i) text[i] = "0123456789ABCDEF"[(value >> (4 * (digits - 1 - i))) & 15];
    text[digits] = '\r';
    text[digits + 1] = '\n';
    text[digits + 2] = 0;
    print(text);
}

void takeKeys() {
    bool any = false;
    for (;;) {
        uint16_t key, flags;
        // INT 16h AH=01h: zero flag clear when a keystroke waits, AX = keystroke.
        asm volatile("pushw %%bp\n\tint $0x16\n\tpushfw\n\tpopw %w1\n\tpopw %%bp"
                     : "=a"(key), "=r"(flags)
                     : "a"(uint16_t(0x0100))
                     : "memory", "cc");
        if (flags & 0x40) break;
        // INT 16h AH=00h: take it out.
        asm volatile("pushw %%bp\n\tint $0x16\n\tpopw %%bp" : "=a"(key) : "a"(uint16_t(0x0000)) : "memory", "cc");
        printHex(key, 4);
        any = true;
    }
    if (!any) print("NONE\r\n");
}

void printTicks() {
    uint32_t ticks = uint32_t(peekb(biosData, 0x6C)) | uint32_t(peekb(biosData, 0x6D)) << 8 |
                     uint32_t(peekb(biosData, 0x6E)) << 16 | uint32_t(peekb(biosData, 0x6F)) << 24;
    printHex(ticks, 8);
}

void printTimerVector() {
    const uint32_t vector = uint32_t(peekb(0, 0x70)) | uint32_t(peekb(0, 0x71)) << 8 | uint32_t(peekb(0, 0x72)) << 16 |
                            uint32_t(peekb(0, 0x73)) << 24;
    printHex(vector, 8);
}

void printFreeMemory() {
    DosRegisters r;
    r.ax = 0x4800;  // allocate FFFFh paragraphs: fails with BX = the largest block
    r.bx = 0xFFFF;
    int21(r);
    const uint16_t largest = r.bx;
    const uint16_t psp = doscall::pspSegment();  // its memory header lies just below
    const uint16_t own = uint16_t(peekb(uint16_t(psp - 1), 3) | peekb(uint16_t(psp - 1), 4) << 8);
    printHex(uint16_t(largest + own + 1), 4);
}

void setMode() {
    uint16_t mode;
    const char* word = nextWord();
    if (!word || !parseHex(word, mode)) fail("TESTAID: bad mode\r\n");
    DosRegisters r;
    r.ax = uint16_t(mode & 0xFF);
    int10(r);
}

// ---------------------------------------------------------------------------
// The dump file.
// ---------------------------------------------------------------------------
int16_t dumpHandle;
uint8_t chunk[4096];

void writeBytes(const void* bytes, uint16_t count) {
    if (doscall::writeFile(dumpHandle, bytes, count) != count) fail("TESTAID: cannot write the dump\r\n");
}

// `count` bytes of video memory from segment:0, through the CPU's reads.
void writeVideo(uint16_t segment, uint32_t count) {
    uint32_t offset = 0;
    while (count) {
        const uint16_t part = count < sizeof chunk ? uint16_t(count) : uint16_t(sizeof chunk);
        for (uint16_t i = 0; i < part; ++i) chunk[i] = peekb(segment, uint16_t(offset + i));
        writeBytes(chunk, part);
        offset += part;
        count -= part;
    }
}

bool hasVga() {
    DosRegisters r;
    r.ax = 0x1A00;  // read display combination code: AL = 1Ah on VGA BIOSes
    int10(r);
    return (r.ax & 0xFF) == 0x1A;
}

uint16_t inputStatusPort() { return (inb(0x3CC) & 1) ? 0x3DA : 0x3BA; }

struct VgaRegisters {
    uint8_t misc;
    uint8_t sequencer[5];
    uint8_t crtc[0x19];
    uint8_t graphics[9];
    uint8_t attribute[0x15];
    uint8_t dacMask;
    uint8_t dac[768];
} __attribute__((packed));

VgaRegisters vga;

void readVgaRegisters() {
    vga.misc = inb(0x3CC);
    const uint16_t crtcPort = (vga.misc & 1) ? 0x3D4 : 0x3B4;
    for (uint8_t i = 0; i < 5; ++i) vga.sequencer[i] = readIndexed(0x3C4, i);
    for (uint8_t i = 0; i < 0x19; ++i) vga.crtc[i] = readIndexed(crtcPort, i);
    for (uint8_t i = 0; i < 9; ++i) vga.graphics[i] = readIndexed(0x3CE, i);
    for (uint8_t i = 0; i < 0x15; ++i) {
        inb(inputStatusPort());          // attribute controller flip-flop to index
        outb(0x3C0, uint8_t(i | 0x20));  // index, palette address source kept on
        vga.attribute[i] = inb(0x3C1);
    }
    inb(inputStatusPort());
    outb(0x3C0, 0x20);
    vga.dacMask = inb(0x3C6);
    outb(0x3C7, 0);  // DAC read index
    for (uint16_t i = 0; i < 768; ++i) vga.dac[i] = inb(0x3C9);
}

// The graphics controller reads back on the VGA only; on the EGA the BIOS
// mode set left read mode 0 and read map 0, which the dump leaves behind.
void writePlanes(bool vgaPresent) {
    const uint8_t readMap = vgaPresent ? readIndexed(0x3CE, 4) : 0;
    const uint8_t graphicsMode = vgaPresent ? readIndexed(0x3CE, 5) : 0;
    outb(0x3CE, 5);  // graphics mode: read mode 0
    outb(0x3CF, uint8_t(graphicsMode & ~0x08));
    for (uint8_t plane = 0; plane < 4; ++plane) {
        outb(0x3CE, 4);  // read map select
        outb(0x3CF, plane);
        writeVideo(0xA000, 0x10000);
    }
    outb(0x3CE, 5);
    outb(0x3CF, graphicsMode);
    outb(0x3CE, 4);
    outb(0x3CF, readMap);
}

constexpr uint8_t bankedBanks = 5;  // 640 x 480 bytes in 64 KB banks

void writeTsengBanks() {
    const uint8_t saved = inb(0x3CD);
    for (uint8_t bank = 0; bank < bankedBanks; ++bank) {
        outb(0x3CD, uint8_t(bank << 4 | bank));  // segment select: read bank high, write bank low
        writeVideo(0xA000, 0x10000);
    }
    outb(0x3CD, saved);
}

void writeParadiseBanks() {
    const uint8_t lock = readIndexed(0x3CE, 0x0F);
    outb(0x3CE, 0x0F);  // PR5: 05h unlocks PR0 to PR4
    outb(0x3CF, 0x05);
    const uint8_t saved = readIndexed(0x3CE, 0x09);
    for (uint8_t bank = 0; bank < bankedBanks; ++bank) {
        outb(0x3CE, 0x09);  // PR0A: window offset in 4 KB units
        outb(0x3CF, uint8_t(bank * 16));
        writeVideo(0xA000, 0x10000);
    }
    outb(0x3CE, 0x09);
    outb(0x3CF, saved);
    outb(0x3CE, 0x0F);
    outb(0x3CF, lock);
}

void dump() {
    const char* name = nextWord();
    if (!name) fail("TESTAID: no dump file\r\n");
    dumpHandle = doscall::createFile(name);
    if (dumpHandle == doscall::noHandle) fail("TESTAID: cannot create the dump\r\n");

    const uint8_t mode = peekb(biosData, 0x49);
    const bool vgaPresent = hasVga();
    if (vgaPresent) readVgaRegisters();
    const uint8_t head[6] = {'Q', 'D', 'M', 'P', mode, uint8_t(vgaPresent ? 1 : 0)};
    writeBytes(head, sizeof head);
    writeBytes(&vga, sizeof vga);

    uint32_t bytes;
    if (mode >= 0x0D && mode <= 0x12)
        bytes = 4 * 0x10000UL;
    else if (mode == 0x13)
        bytes = 64000;
    else if (mode == 0x2E || mode == 0x5F)
        bytes = bankedBanks * 0x10000UL;
    else if (mode == 0x07)
        bytes = 0x8000;
    else
        bytes = 0x4000;
    writeBytes(&bytes, sizeof bytes);
    if (mode >= 0x0D && mode <= 0x12)
        writePlanes(vgaPresent);
    else if (mode == 0x13)
        writeVideo(0xA000, bytes);
    else if (mode == 0x2E)
        writeTsengBanks();
    else if (mode == 0x5F)
        writeParadiseBanks();
    else
        writeVideo(mode == 0x07 ? 0xB000 : 0xB800, bytes);

    doscall::closeFile(dumpHandle);
}

}  // namespace

extern "C" [[noreturn]] void dosMain() {
    readTail();
    const char* command = nextWord();
    if (!command) fail("TESTAID KEY|KEYS|TICKS|VECTOR|FREE|MODE|DUMP ...\r\n");
    if (same(command, "KEY"))
        stuffKeys();
    else if (same(command, "KEYS"))
        takeKeys();
    else if (same(command, "TICKS"))
        printTicks();
    else if (same(command, "VECTOR"))
        printTimerVector();
    else if (same(command, "FREE"))
        printFreeMemory();
    else if (same(command, "MODE"))
        setMode();
    else if (same(command, "DUMP"))
        dump();
    else
        fail("TESTAID: unknown command\r\n");
    exitWith(0);
}
