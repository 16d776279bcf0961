// Picture rows from the raster in the image to video memory: raw or run-length
// coded, plain, plane by plane, or through the super VGA banks.
#include "viewer/viewer.h"

#include "viewer/platform/pc.h"

namespace {

constexpr uint16_t sequencerIndexPort = 0x3C4;
constexpr uint8_t mapMaskIndex = 0x02;

bool codedRows() { return headerWord(PictureHeader::compression) == PictureHeader::codedRows; }

// Raster bytes that can be read from `source` on: up to the end of the image
// (the picture's last byte) and no further than the end of the segment, so a
// row whose data runs out stops instead of reading what lies beyond.
uint16_t rasterBytesFrom(RasterPosition source) {
    const uint32_t at = uint32_t(uint16_t(source.segment - pc::codeSegment())) * 16 + source.offset;
    const uint32_t end = pc::imageBytes();
    if (at >= end) return 0;
    uint32_t left = end - at;
    const uint32_t segmentRoom = 0x10000 - uint32_t(source.offset);
    if (left > segmentRoom) left = segmentRoom;
    return left > 0xFFFF ? 0xFFFF : uint16_t(left);
}

// Counts as limits: a negative `copyBytes` or `planeBytes` stores nothing.
uint16_t limit(int16_t count) { return count > 0 ? uint16_t(count) : 0; }

// Stores `count` bytes at `offset`: copies of `value` (`from` null) or the
// raster bytes at `from`, which moves on with them. On a bank-crossing row
// each string store ends where the bank window does, and the window moves on
// to the next bank once the offset has wrapped past FFFFh; elsewhere the
// offset wraps within the segment as the string instructions do.
void storeBytes(uint16_t& offset, uint16_t count, uint8_t value, RasterPosition* from, bool crossing) {
    ViewerState& s = viewerState;
    while (count != 0) {
        uint16_t part = count;
        const uint16_t windowLeft = uint16_t(0 - offset);  // 0: the whole 64 KB
        if (crossing && windowLeft != 0 && part > windowLeft) part = windowLeft;
        if (from) {
            pc::moveBytes(s.videoSegment, offset, from->segment, from->offset, part);
            from->offset = uint16_t(from->offset + part);
        } else {
            pc::fillBytes(s.videoSegment, offset, value, part);
        }
        offset = uint16_t(offset + part);
        count = uint16_t(count - part);
        if (crossing && offset == 0) selectBank(uint16_t(s.currentBank + 1));
    }
}

uint16_t smaller(uint16_t a, uint16_t b) { return a < b ? a : b; }

// The run-length decoder of one plane row. The codes that reach past
// neither the row's stored part nor the bank window are expanded in bulk,
// the row's last code with them where the stored part is the whole row; a
// code at a limit, a code of C0h (a run of none, which consumes its value
// byte and stores nothing) and the codes near the end of the data are taken
// one at a time. Decoding ends once the plane's length is decoded
// (a run may go past it), where the data ends, or at a code whose value byte
// is missing; bytes past the store limit are decoded but not stored.
RasterPosition decodePlane(RasterPosition source, uint16_t offset, bool crossing) {
    ViewerState& s = viewerState;
    const uint16_t start = source.offset;
    uint16_t available = rasterBytesFrom(source);
    uint16_t toStore = limit(s.copyBytes);
    uint16_t toDecode = limit(s.planeBytes);
    for (;;) {
        // The stored part never outgrows the row (copyBytes is at most
        // planeBytes), so a room of the whole rest ends the row there.
        uint16_t room = smaller(toStore, toDecode);
        const uint16_t windowLeft = uint16_t(0 - offset);  // 0: the whole 64 KB
        if (windowLeft != 0) room = smaller(room, windowLeft);
        if (room != 0) {
            pc::RunSpan span{source.segment, source.offset, s.videoSegment, offset, available, room, room == toDecode};
            pc::expandRuns(span);
            const uint16_t stored = uint16_t(span.dstOffset - offset);
            available = uint16_t(available - uint16_t(span.srcOffset - source.offset));
            source.offset = span.srcOffset;
            offset = span.dstOffset;
            toStore = uint16_t(toStore - stored);
            toDecode = uint16_t(toDecode - stored);
            if (crossing && offset == 0 && stored != 0) selectBank(uint16_t(s.currentBank + 1));
            if (toDecode == 0) break;
        }
        if (available == 0) break;
        uint8_t value = pc::peekb(source.segment, source.offset++);
        --available;
        uint16_t count = 1;
        if ((value & 0xC0) == 0xC0) {
            if (available == 0) break;
            count = value & 0x3F;
            value = pc::peekb(source.segment, source.offset++);
            --available;
        }
        const uint16_t stored = smaller(count, toStore);
        toStore = uint16_t(toStore - stored);
        storeBytes(offset, stored, value, nullptr, crossing);
        if (count >= toDecode) break;
        toDecode = uint16_t(toDecode - count);
    }
    s.rowAdvance = uint16_t(s.rowAdvance + uint16_t(source.offset - start));
    return source;
}

// The first `copyBytes` raw bytes of a plane row, as far as the data lasts.
uint16_t rawBytesToCopy(RasterPosition source) {
    return smaller(limit(viewerState.copyBytes), rasterBytesFrom(source));
}

}  // namespace

void setMapMask(uint8_t mask) {
    pc::outw(sequencerIndexPort, uint16_t(mapMaskIndex | mask << 8));  // sequencer map mask
}

RasterPosition decodeRuns(RasterPosition source, uint16_t offset) { return decodePlane(source, offset, false); }

RasterPosition decodeRunsBanked(RasterPosition source, uint16_t offset) { return decodePlane(source, offset, true); }

RasterPosition transferRow(RasterPosition source, uint16_t offset) {
    if (codedRows()) return decodeRuns(source, offset);
    pc::moveBytes(viewerState.videoSegment, offset, source.segment, source.offset, rawBytesToCopy(source));
    source.offset = uint16_t(source.offset + viewerState.planeBytes);
    return source;
}

void transferRowBanked(RasterPosition source, uint16_t offset, uint8_t bank, uint8_t crossesBank) {
    selectBank(bank);
    if (codedRows()) {
        if (crossesBank)
            decodeRunsBanked(source, offset);
        else
            decodeRuns(source, offset);
    } else if (!crossesBank) {
        transferRow(source, offset);
    } else {
        storeBytes(offset, rawBytesToCopy(source), 0, &source, true);
    }
}

void transferPictureRow(RasterPosition source, uint16_t offset, uint8_t bank, uint8_t crossesBank) {
    if (viewerState.bankedRows) {
        transferRowBanked(source, offset, bank, crossesBank);
        return;
    }
    const int16_t bitsPerPixel = int16_t(headerWord(PictureHeader::bitsPerPixel));
    if (bitsPerPixel == 1 || bitsPerPixel > 4) {
        transferRow(source, offset);
        return;
    }
    // Plane by plane at the same offset, each plane's data behind the last.
    for (uint8_t plane = 0; plane < 4; ++plane) {
        setMapMask(uint8_t(1 << plane));
        source = transferRow(source, offset);
        if (plane + 1 == bitsPerPixel) break;
    }
    setMapMask(15);
}
