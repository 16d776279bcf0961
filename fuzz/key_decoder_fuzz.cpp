// The terminal key decoder that picshow and qira-install share, given any
// bytes at any pace: what a terminal replies, a paste, a string that never
// ends. Whatever came before, once the terminal has been silent for longer
// than a string may last, the decoder waits for nothing, and the next key
// typed is read as that key.
//
// Input: pairs of bytes. The first of a pair picks the pause before the
// second (bits 0-2) and whether the program's read timed out in that pause
// (bit 3), as the programs' read loops tell the decoder; the second is the
// byte the terminal sends.
#include "host/terminal/keys.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using host::terminal::KeyDecoder;
using host::terminal::KeyEvent;
using namespace std::chrono_literals;

// Around the decoder's own limits: the Esc pause (60 ms) and a reply's
// pace (100 ms a byte); several pauses together pass a string's whole
// second.
constexpr std::chrono::milliseconds pauses[] = {0ms, 1ms, 20ms, 59ms, 61ms, 99ms, 101ms, 400ms};

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "key decoder fault: %s\n", what);
    std::abort();
}

void drain(KeyDecoder& decoder) {
    while (decoder.next()) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    KeyDecoder decoder;
    KeyDecoder::Clock::time_point now{};
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        now += pauses[data[i] & 7];
        if (data[i] & 8) decoder.pauseElapsed(now);
        decoder.feed(data[i + 1], now);
        drain(decoder);
    }
    now += host::terminal::longestString + host::terminal::replyTime;
    decoder.pauseElapsed(now);
    drain(decoder);
    if (decoder.pending()) fault("still waiting for more after the longest string's time of silence");
    decoder.feed('x', now + 1ms);
    const auto key = decoder.next();
    if (!key || key->kind != KeyEvent::Kind::character || key->byte != 'x' || decoder.next())
        fault("a key typed after the silence is not read as that key");
    return 0;
}
