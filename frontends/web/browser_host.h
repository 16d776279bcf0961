// The browser as the web build's host: what the page's script (picshow.js,
// through browser_host.js) does for the C++ code of one run. Each call goes
// to the run's own host object on the JavaScript side.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Draws a graphics screen on the canvas: `rgba` holds width x height pixels
// of red, green, blue and alpha bytes, top row first. The canvas takes the
// screen's size.
void qira_present(const uint8_t* rgba, int width, int height);
// The card is back in a text mode: the canvas goes black.
void qira_text_mode();
// Text the program printed (DOS's print service), line ends as it wrote them.
void qira_print(const char* text, size_t length);
// The text screen of 80 columns: `length` bytes, its rows each ended by
// '\n', the cursor at `row` and `column` (from 1).
void qira_text_screen(const char* text, size_t length, int row, int column);
// The viewer's wait begins: the page's onWait, with the screen as it stands.
void qira_wait_begins();
// The run failed before the program started (the message as picshow gives it).
void qira_fail(const char* message);
// The next key typed in the page: its KeyboardEvent.code into `code` (NUL
// ended, at most `capacity` bytes) and its shift states as qira_key_* bits.
// False when none is waiting.
bool qira_next_key(char* code, int capacity, int* modifiers);
// True once a later run on the same canvas has ended this one.
bool qira_stopped();
// Gives the browser its event loop back for `milliseconds` (the run resumes
// in a later task), sooner when `wakeOn` (qira_wake_* bits) says so. The
// one call that suspends the WebAssembly stack.
void qira_sleep(double milliseconds, int wakeOn);
}

// Bits of qira_next_key's shift states.
enum : int { qira_key_shift = 1, qira_key_ctrl = 2, qira_key_alt = 4, qira_key_caps = 8, qira_key_num = 16 };
// Bits of qira_sleep's early wake: a key typed, the display's next frame.
enum : int { qira_wake_key = 1, qira_wake_frame = 2 };
