// mkpicshow --help.
#include "tools/mkpicshow/mkpicshow_options.h"

namespace mkpicshow {

std::string usageText(const std::string& defaultStub, const std::string& defaultPicshow,
                      const std::vector<std::string>& machines) {
    std::string text =
        "Usage: mkpicshow [OPTION]... INPUT OUTPUT\n"
        "  or:  mkpicshow --preview=MACHINE:PNG... [OPTION]... INPUT\n"
        "Makes a self-displaying picture from INPUT: PNG, JPEG, GIF, BMP, TGA and the\n"
        "other formats ImageMagick reads, PCX, or a self-displaying picture. The rows\n"
        "of an 8-bit PCX or of a picture file are carried over as they stand when\n"
        "nothing needs changing. A picture larger than the VGA shows whole (320x200\n"
        "in 256 colours) is fitted to it, keeping its shape on the 4:3 screen, and\n"
        "centred on the background; --for=svga keeps 640x480. INPUT \"-\" is the\n"
        "standard input, OUTPUT \"-\" the standard output.\n"
        "\n"
        "  --for=ADAPTER       fit the picture to one adapter's mode and colours,\n"
        "                      centred on the background:\n"
        "                        vga       640x480 in 16 colours (2 to 4 bits) or\n"
        "                                  320x200 in 256 colours (8 bits); 6-bit DAC\n"
        "                        svga      640x480 in 256 colours (8 bits); 6-bit DAC\n"
        "                        ega       640x350, 16 of the EGA's 64 colours\n"
        "                                  (2 to 4 bits)\n"
        "                        cga       640x200, black and white (1 bit)\n"
        "                        hercules  720x348, black and white (1 bit)\n"
        "  --bits=N            1, 2, 3, 4 (bit planes) or 8 (256 colours); default:\n"
        "                      the fewest that hold the picture's colours and the\n"
        "                      background, 8 for photographs. One-bit pictures are\n"
        "                      black and white; the EGA and VGA show them in their\n"
        "                      own colours, so those take 2 bits or more.\n"
        "  --resize=HOW        with a mode to fit: shrink (default) shrinks a picture\n"
        "                      larger than the screen, keeping its shape on the 4:3\n"
        "                      screen; fit also enlarges it to fill the screen; none\n"
        "                      keeps its pixels.\n"
        "  --place=WHERE       centre (default) or top-left: where a picture smaller\n"
        "                      than the mode's screen goes; the rest is background.\n"
        "                      Only a picture fitted to a mode is placed: one that\n"
        "                      keeps its pixels without --for is shown at the top\n"
        "                      left of whichever mode the viewer sets.\n"
        "  --background=COLOUR palette entry 0, the screen around the picture and behind\n"
        "                      its transparent parts: a colour name or #RRGGBB;\n"
        "                      default black. The EGA shows the nearest of its 64\n"
        "                      colours, CGA and Hercules black or white.\n"
        "  --dither[=HOW]      how reduced colours are mixed: diffusion (the default\n"
        "                      where colours must be reduced) spreads each pixel's\n"
        "                      error over its neighbours; ordered lays a regular\n"
        "                      pattern, steadier on flat-coloured drawings\n"
        "  --no-dither         each pixel the nearest colour the display shows\n"
        "  --target=dos        OUTPUT is the DOS program (the default for a name\n"
        "                      ending in .EXE, in any case); a warning tells when its\n"
        "                      name is not a DOS name (8 characters, a dot and 3)\n"
        "  --target=linux      OUTPUT is the host picshow with the picture behind it\n"
        "                      (the default for every other name, \"-\" too); made\n"
        "                      executable\n"
        "  --stub=FILE         the DOS viewer's image to put in front; default, while it\n"
        "                      is there (else the empty stub, with which files show on\n"
        "                      the host picshow only):\n"
        "                      " +
        defaultStub + "\n";
    text +=
        "  --picshow=FILE      the host picshow for --target=linux; default:\n"
        "                      " +
        defaultPicshow + "\n";
    text +=
        "  --dump=FILE         also write the picture as the display shows it (PPM)\n"
        "  --preview=MACHINE:PNG\n"
        "                      also write what that emulated machine shows (PNG), at the\n"
        "                      monitor's 4:3 shape; a card that refuses the picture\n"
        "                      shows its text screen. all:PREFIX writes PREFIX-vga.png\n"
        "                      and one for every machine, and PREFIX-all.png, all of\n"
        "                      them on one sheet. OUTPUT may then be left out.\n"
        "                      MACHINE is a --for name (svga is the\n"
        "                      " +
        std::string(defaultSuperVga) + " chip) or one of:\n                       ";
    if (machines.empty()) {
        text += " none: this build has no emulated PC\n";
    } else {
        std::size_t column = 23;
        for (const std::string& m : machines) {
            if (column + m.size() + 1 > 79) {
                text += "\n                       ";
                column = 23;
            }
            text += " " + m;
            column += m.size() + 1;
        }
        text += "\n";
    }
    text +=
        "  --preview-pixels    previews at the mode's own pixels (CGA: 640x200)\n"
        "  -v, --verbose       tell what was made\n"
        "  -h, --help          show this help and exit\n"
        "      --version       show the version and exit\n"
        "\n"
        "Exit status: 0 done, 1 the picture cannot be made (nothing written),\n"
        "2 the command line makes no sense.\n"
        "mkpicshow is free software under the GNU GPL version 3 (it uses libimagequant).\n";
    return text;
}

}  // namespace mkpicshow
