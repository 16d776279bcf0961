// The program's own segment, the size of its load image and the place of
// the data segment. DOS loads the whole file less its 64-byte header, so the
// image is as long as the file that the program was started from: DOS 3 and
// later name it behind the environment strings, and a seek to its end gives
// the length. The data segment goes to the top of the memory block, above
// the image.
#include "viewer/platform/dos/dos_program.h"

#include "viewer/platform/pc.h"

namespace pc {
namespace {

constexpr uint32_t executableHeaderBytes = 64;
constexpr uint16_t environmentField = 0x2C;  // PSP: segment of the environment
constexpr uint16_t memoryTopField = 0x02;    // PSP: first segment past the program's block

uint32_t knownImageBytes;

// Offset of the program's path in the environment: behind the empty string
// that ends the variables and a word that counts the strings that follow.
uint16_t programPathOffset(uint16_t environment) {
    uint16_t countAt = 1;  // no variables: the empty string is the first byte
    if (peekb(environment, 0)) {
        uint16_t at = 0;
        while (peekb(environment, at) || peekb(environment, uint16_t(at + 1))) {
            ++at;
            if (at > 0x7FF0) return 0;  // no end within 32 KB: no usable environment
        }
        countAt = uint16_t(at + 2);
    }
    if (peekw(environment, countAt) == 0) return 0;
    return uint16_t(countAt + 2);
}

bool fileBytes(uint16_t segment, uint16_t offset, uint32_t& bytes) {
    Registers r;
    r.ax = 0x3D00;  // open for reading
    r.ds = segment;
    r.dx = offset;
    biosInt(0x21, r);
    if (r.flags & carryFlag) return false;
    const uint16_t handle = r.ax;
    r.bx = handle;
    r.cx = r.dx = 0;
    r.ax = 0x4202;  // move the file pointer to the end, CX:DX = 0 past it: DX:AX = length
    biosInt(0x21, r);
    const bool seeked = !(r.flags & carryFlag);
    bytes = uint32_t(r.dx) << 16 | r.ax;
    r.bx = handle;
    r.ax = 0x3E00;  // close
    biosInt(0x21, r);
    return seeked;
}

}  // namespace

uint16_t codeSegment() {
    uint16_t segment;
    asm("movw %%cs, %w0" : "=r"(segment));
    return segment;
}

uint32_t imageBytes() { return knownImageBytes; }

}  // namespace pc

extern "C" char __data_paragraphs[];  // linker script: size of the data segment

extern "C" uint16_t placeDataSegment() {
    using namespace pc;
    const uint32_t image = codeSegment();
    const uint32_t top = peekw(programPrefix, memoryTopField);
    const uint32_t paragraphs = uint16_t(reinterpret_cast<uintptr_t>(__data_paragraphs));
    if (top < image + paragraphs) return 0;
    const uint32_t place = top - paragraphs;
    const uint16_t environment = peekw(programPrefix, environmentField);
    const uint16_t path = environment ? programPathOffset(environment) : 0;
    uint32_t bytes = 0;
    if (path && fileBytes(environment, path, bytes) && bytes > executableHeaderBytes) {
        knownImageBytes = bytes - executableHeaderBytes;
        if (image + ((knownImageBytes + 15) >> 4) > place) return 0;
    } else {
        // Without the file's name (DOS 2), the memory below the data
        // segment bounds the image from above.
        knownImageBytes = (place - image) << 4;
    }
    return uint16_t(place);
}
