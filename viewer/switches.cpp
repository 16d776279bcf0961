// The command tail: adapter overrides, /DIS, /Wnn, /KEY, /FAD, /VER and "?".
#include "viewer/viewer.h"

#include "viewer/platform/pc.h"

namespace {

// Positions of the names in `switchTable`; every name has four characters
// but "/W", which has two.
enum SwitchName : uint8_t {
    switchCga,
    switchEga,
    switchVga,
    switchHer,
    switchVer,
    switchDis,
    switchPar,
    switchAti,
    switchTng,
    switchTri,
    switchOak,
    switchWait,
    switchKey,
    switchFad,
    switchCount
};

constexpr uint16_t tailLength = 0x80;  // PSP: count of tail characters
constexpr uint16_t tailText = 0x81;    // PSP: the characters, then CR

uint8_t upperCase(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 0x20) : c; }

uint16_t nameStart(uint8_t name) { return name <= switchWait ? uint16_t(name * 4) : uint16_t(name * 4 - 2); }

bool nameMatches(uint16_t psp, uint16_t position, uint8_t name) {
    const uint16_t start = nameStart(name);
    const uint16_t length = name == switchWait ? 2 : 4;
    for (uint16_t i = 0; i < length; ++i)
        if (upperCase(pc::peekb(psp, uint16_t(position + i))) != upperCase(uint8_t(viewerState.switchTable[start + i])))
            return false;
    return true;
}

bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

void chooseAdapter(int16_t kind, uint8_t banked) {
    viewerState.adapterKind = kind;
    viewerState.bankedRows = banked;
}

// A super VGA kind only suits pictures of one byte per pixel; other pictures
// go to the plain VGA.
void chooseSuperVga(int16_t kind) {
    if (int16_t(headerWord(PictureHeader::bitsPerPixel)) > 4)
        chooseAdapter(kind, 0xFF);
    else
        chooseAdapter(adapterVga, 0);
}

// /W followed by one or two digits; characters past the second are not read.
void takeWaitDigits(uint16_t psp, uint16_t position) {
    ViewerState& s = viewerState;
    const uint8_t first = pc::peekb(psp, uint16_t(position + 2));
    if (!isDigit(first)) return;
    s.waitSeconds = int16_t(first - '0');
    const uint8_t second = pc::peekb(psp, uint16_t(position + 3));
    if (isDigit(second)) s.waitSeconds = int16_t(s.waitSeconds * s.decimalBase + (second - '0'));
}

void applySwitch(uint8_t name, uint16_t psp, uint16_t position) {
    ViewerState& s = viewerState;
    switch (name) {
        case switchCga:
            chooseAdapter(adapterCga, 0);
            break;
        case switchEga:
            chooseAdapter(adapterEga, 0);
            break;
        case switchVga:
            chooseAdapter(adapterVga, 0);
            break;
        case switchHer:
            chooseAdapter(adapterHercules, 0);
            break;
        case switchVer:
            printText(versionNotice);
            exitProgram(0);
        case switchDis:
            s.keepGraphics = 0xFF;
            break;
        case switchPar:
            chooseSuperVga(adapterParadise);
            break;
        case switchAti:
            chooseSuperVga(adapterAti);
            break;
        case switchTng:
            chooseSuperVga(adapterTseng);
            break;
        case switchTri:
            chooseSuperVga(adapterTrident);
            break;
        case switchOak:
            chooseSuperVga(adapterOak);
            break;
        case switchWait:
            takeWaitDigits(psp, position);
            break;
        case switchKey:
            s.keyEndsWait = 0xFFFF;
            break;
        case switchFad:
            s.fadeWanted = 0xFF;
            break;
    }
}

}  // namespace

void parseSwitches() {
    ViewerState& s = viewerState;
    s.adapterKind = adapterNone;

    pc::Registers regs;
    regs.ax = 0x6200;  // INT 21h AH=62h: segment of the program segment prefix
    pc::biosInt(0x21, regs);
    const uint16_t psp = regs.bx;

    s.tailLeft = pc::peekb(psp, tailLength);
    uint16_t position = tailText;
    while (s.tailLeft > 0) {
        const uint8_t c = pc::peekb(psp, position);
        if (c != '/' && c != '?') {
            ++position;
            --s.tailLeft;
            continue;
        }
        // A switch takes four characters from its first, whatever its name.
        s.tailLeft = int16_t(s.tailLeft - 4);
        if (c == '?') {
            printText(helpText);
            printText(versionNotice);
            exitProgram(0);
        }
        for (uint8_t name = 0; name < switchCount; ++name)
            if (nameMatches(psp, position, name)) {
                applySwitch(name, psp, position);
                break;
            }
        position = uint16_t(position + 4);
    }
}
