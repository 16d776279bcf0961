// The small formatter of the DOS build: the conversions the dialogue uses
// (%s, %c, %d and %ld with an optional "-" and a field width), written into a
// caller's buffer.
#include "dos/runtime/format.h"

namespace {

struct Output {
    char* buffer;
    int16_t room;
    int16_t length;

    void put(char c) {
        if (length < room - 1) buffer[length] = c;
        ++length;
    }
};

int16_t textLength(const char* text) {
    int16_t n = 0;
    while (text[n]) ++n;
    return n;
}

void putField(Output& out, const char* text, int16_t length, int16_t width, bool leftAlign) {
    if (!leftAlign)
        for (int16_t i = length; i < width; ++i) out.put(' ');
    for (int16_t i = 0; i < length; ++i) out.put(text[i]);
    if (leftAlign)
        for (int16_t i = length; i < width; ++i) out.put(' ');
}

// Decimal digits of a signed 32-bit value into `digits` (at least 12 bytes).
int16_t decimal(int32_t value, char* digits) {
    char reversed[12];
    int16_t n = 0;
    uint32_t magnitude = value < 0 ? uint32_t(0) - uint32_t(value) : uint32_t(value);
    do {
        reversed[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    int16_t length = 0;
    if (value < 0) digits[length++] = '-';
    while (n) digits[length++] = reversed[--n];
    return length;
}

}  // namespace

int16_t formatText(char* buffer, int16_t room, const char* format, va_list args) {
    Output out{buffer, room, 0};
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out.put(*p);
            continue;
        }
        ++p;
        bool leftAlign = false;
        if (*p == '-') {
            leftAlign = true;
            ++p;
        }
        int16_t width = 0;
        while (*p >= '0' && *p <= '9') width = int16_t(width * 10 + (*p++ - '0'));
        bool isLong = false;
        if (*p == 'l') {
            isLong = true;
            ++p;
        }
        switch (*p) {
            case 's': {
                const char* text = va_arg(args, const char*);
                if (!text) text = "(null)";
                putField(out, text, textLength(text), width, leftAlign);
                break;
            }
            case 'c': {
                char c = char(va_arg(args, int));
                putField(out, &c, 1, width, leftAlign);
                break;
            }
            case 'd': {
                int32_t value = isLong ? int32_t(va_arg(args, long)) : int32_t(va_arg(args, int));
                char digits[12];
                putField(out, digits, decimal(value, digits), width, leftAlign);
                break;
            }
            case '%':
                out.put('%');
                break;
            case '\0':
                --p;  // a lone "%" at the end of the format
                break;
            default:
                out.put('%');
                out.put(*p);
                break;
        }
    }
    if (room > 0) buffer[out.length < room ? out.length : room - 1] = '\0';
    return out.length;
}
