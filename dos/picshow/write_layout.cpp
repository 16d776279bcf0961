// write_layout: PICSHOW.EXE's image layout from viewer/image_layout.h, for
// the parts of the DOS build that C++ cannot include.
//
//   write_layout LINKER.ld CHECK.cmake
//
// LINKER.ld defines the layout's offsets as symbols for picshow.ld (its
// memory regions) and for the start-up code (the stack's first top);
// CHECK.cmake sets them for stub_size.cmake.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "viewer/image_layout.h"

namespace {

struct Offset {
    const char* symbol;    // in the linker script and the start-up code
    const char* variable;  // in the size check
    uint16_t value;
};

constexpr Offset offsets[] = {
    {"viewerPartStart", "viewer_part_start", viewerPartStart},
    {"stackArea", "stack_area", stackArea},
    {"rasterStart", "raster_start", rasterStart},
};

// 0336h: the form of the build's messages.
std::string hexText(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04Xh", value);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: write_layout LINKER.ld CHECK.cmake\n";
        return 2;
    }
    std::ofstream linker(argv[1]), check(argv[2]);
    linker << "/* PICSHOW.EXE's image layout, written by write_layout from viewer/image_layout.h. */\n";
    check << "# PICSHOW.EXE's image layout, written by write_layout from viewer/image_layout.h.\n";
    for (const Offset& offset : offsets) {
        linker << offset.symbol << " = 0x" << std::hex << offset.value << std::dec << ";\n";
        check << "set(" << offset.variable << " " << offset.value << ")\n"
              << "set(" << offset.variable << "_text " << hexText(offset.value) << ")\n";
    }
    linker.close();
    check.close();
    if (!linker || !check) {
        std::cerr << "write_layout: cannot write " << argv[1] << " and " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
