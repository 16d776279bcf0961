// The viewer's fixed texts, each "$"-terminated for the DOS print service.
#include "viewer/viewer.h"

#define LINE(text) text "\r\n"
#define HELP(text) LINE("       " text)

const char noCardMessage[] = LINE("No graphics card available") "$";

const char unsuitableCardMessage[] = LINE("Inappropriate video card.") "$";

// The texts line by line, as the screen shows them.
// clang-format off
const char helpText[] =
    HELP("Command line display overrides:")
    HELP("/CGA - CGA card")
    HELP("/EGA - EGA card")
    HELP("/VGA - VGA and super VGA cards")
    HELP("/HER - Hercules monochrome card")
    HELP("/PAR - Paradise super VGA 640 by 480 - 512K or better")
    HELP("/OAK - Oak Technologies super VGA 640 by 480 - 512K or better")
    HELP("/ATI - ATI super VGA 640 by 480 - 512K or better")
    HELP("/TRI - Trident 8900 super VGA 640 by 480 - 512K or better")
    HELP("/TNG - Tseng Labs 4000 super VGA 640 by 480 - 512K or better")
    HELP("/VER - Displays version information")
    HELP("/DIS - Disables return to text mode")
    HELP("/Wnn - Wait nn seconds (00-99) and then exit")
    HELP("/KEY - Allows /Wnn switch to be interrupted by a keypress")
    HELP("/FAD - Fade in and out (VGA only)")
    "$";

const char versionNotice[] =
    LINE("This is a self executing picture created by Imagiforge, from")
    LINE("Quillmere Inc., 214 Tannery Lane, Harrowgate Falls, VT 05999. The version")
    LINE("number of the software in this picture is 1.3.")
    "$";
// clang-format on
