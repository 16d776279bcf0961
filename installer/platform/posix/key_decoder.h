// Keys from a VT terminal in DOS's terms: a plain key is its character code,
// an arrow, function, Home, End, PgUp, PgDn, Ins or Del key arrives as 0 and
// then its PC scan code, a lone Esc as 27.
#pragma once

#include "host/terminal/keys.h"

#include <cstdint>
#include <functional>
#include <string>

namespace dos::posix {

// The next byte from the terminal, waiting at most `timeoutMs` (-1: for
// ever); -1 when none came in time, -2 at the end of the input.
using ByteSource = std::function<int(int timeoutMs)>;

constexpr int noByte = -1;
constexpr int endOfInput = -2;

// How long the bytes of one escape sequence may lag behind each other.
constexpr int escapeTimeoutMs = int(host::terminal::escapePause.count());

// Reads one key press and returns its DOS codes: one code, 0 and a scan
// code, or Esc and a key for Alt and a key; empty at the end of the input.
// Unknown escape sequences, and keys with Shift, Ctrl or Alt sent as xterm's
// modifier parameter, are read to their end and dropped, and the next key is
// read. `decoder` keeps what was read beyond the key for the next call.
std::string readDosKey(const ByteSource& next, host::terminal::KeyDecoder& decoder);

}  // namespace dos::posix
