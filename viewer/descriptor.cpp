// The picture's descriptor and palette, read where they lie: in the
// viewer's own image, through its code segment.
#include "viewer/viewer.h"

#include "viewer/platform/pc.h"

uint16_t headerWord(uint16_t imageOffset) { return pc::peekw(pc::codeSegment(), imageOffset); }

uint8_t paletteByte(uint16_t index) { return pc::peekb(pc::codeSegment(), uint16_t(PictureHeader::palette + index)); }
