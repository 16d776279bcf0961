/*
 * Turns keys typed in the web page into BIOS keystrokes. A constant table pairs the browser's name
 * for a key position with a PC make code and a keypad mark, and hostKeystroke makes the keystroke
 * from that pair and the shift states. nextTypedKey pulls keys from the page one at a time through
 * qira_next_key, unpacks their shift bits and sends each through the table until one gives a
 * keystroke. Nothing is kept between calls: the queue of typed keys is on the page's side.
 */
#include "frontends/web/browser_keys.h"

#include "frontends/pc_keyboard.h"
#include "frontends/web/browser_host.h"

#include <algorithm>
#include <array>

namespace picshow {
namespace {

// A key of the page's keyboard by its position, as the DOM names it, and the
// PC key at that place on the US keyboard; keypad keys are marked.
struct BrowserKey {
    // Compared whole and with case, so "keya" would not find "KeyA". No name occurs twice in the
    // table, so the order of its rows does not affect a lookup.
    std::string_view code;
    // Not unique: "Home" and "Numpad7" both have 0x47, and just the keypad mark tells them apart.
    uint8_t make;
    // False for "NumpadEnter" and "NumpadDivide" too: their rows equal those of "Enter" and
    // "Slash", so they give the same keystrokes as these.
    bool keypad;
};

// clang-format off
constexpr std::array browserKeys{
    BrowserKey{"Escape",         0x01, false},
    BrowserKey{"Digit1",         0x02, false},
    BrowserKey{"Digit2",         0x03, false},
    BrowserKey{"Digit3",         0x04, false},
    BrowserKey{"Digit4",         0x05, false},
    BrowserKey{"Digit5",         0x06, false},
    BrowserKey{"Digit6",         0x07, false},
    BrowserKey{"Digit7",         0x08, false},
    BrowserKey{"Digit8",         0x09, false},
    BrowserKey{"Digit9",         0x0A, false},
    BrowserKey{"Digit0",         0x0B, false},
    BrowserKey{"Minus",          0x0C, false},
    BrowserKey{"Equal",          0x0D, false},
    BrowserKey{"Backspace",      0x0E, false},
    BrowserKey{"Tab",            0x0F, false},
    BrowserKey{"KeyQ",           0x10, false},
    BrowserKey{"KeyW",           0x11, false},
    BrowserKey{"KeyE",           0x12, false},
    BrowserKey{"KeyR",           0x13, false},
    BrowserKey{"KeyT",           0x14, false},
    BrowserKey{"KeyY",           0x15, false},
    BrowserKey{"KeyU",           0x16, false},
    BrowserKey{"KeyI",           0x17, false},
    BrowserKey{"KeyO",           0x18, false},
    BrowserKey{"KeyP",           0x19, false},
    BrowserKey{"BracketLeft",    0x1A, false},
    BrowserKey{"BracketRight",   0x1B, false},
    BrowserKey{"Enter",          0x1C, false},
    BrowserKey{"NumpadEnter",    0x1C, false},
    BrowserKey{"KeyA",           0x1E, false},
    BrowserKey{"KeyS",           0x1F, false},
    BrowserKey{"KeyD",           0x20, false},
    BrowserKey{"KeyF",           0x21, false},
    BrowserKey{"KeyG",           0x22, false},
    BrowserKey{"KeyH",           0x23, false},
    BrowserKey{"KeyJ",           0x24, false},
    BrowserKey{"KeyK",           0x25, false},
    BrowserKey{"KeyL",           0x26, false},
    BrowserKey{"Semicolon",      0x27, false},
    BrowserKey{"Quote",          0x28, false},
    BrowserKey{"Backquote",      0x29, false},
    BrowserKey{"Backslash",      0x2B, false},
    BrowserKey{"IntlBackslash",  0x2B, false},
    BrowserKey{"KeyZ",           0x2C, false},
    BrowserKey{"KeyX",           0x2D, false},
    BrowserKey{"KeyC",           0x2E, false},
    BrowserKey{"KeyV",           0x2F, false},
    BrowserKey{"KeyB",           0x30, false},
    BrowserKey{"KeyN",           0x31, false},
    BrowserKey{"KeyM",           0x32, false},
    BrowserKey{"Comma",          0x33, false},
    BrowserKey{"Period",         0x34, false},
    BrowserKey{"Slash",          0x35, false},
    BrowserKey{"NumpadDivide",   0x35, false},
    BrowserKey{"NumpadMultiply", 0x37, true},
    BrowserKey{"Space",          0x39, false},
    BrowserKey{"F1",             0x3B, false},
    BrowserKey{"F2",             0x3C, false},
    BrowserKey{"F3",             0x3D, false},
    BrowserKey{"F4",             0x3E, false},
    BrowserKey{"F5",             0x3F, false},
    BrowserKey{"F6",             0x40, false},
    BrowserKey{"F7",             0x41, false},
    BrowserKey{"F8",             0x42, false},
    BrowserKey{"F9",             0x43, false},
    BrowserKey{"F10",            0x44, false},
    BrowserKey{"F11",            0x57, false},
    BrowserKey{"F12",            0x58, false},
    BrowserKey{"Home",           0x47, false},
    BrowserKey{"Numpad7",        0x47, true},
    BrowserKey{"ArrowUp",        0x48, false},
    BrowserKey{"Numpad8",        0x48, true},
    BrowserKey{"PageUp",         0x49, false},
    BrowserKey{"Numpad9",        0x49, true},
    BrowserKey{"NumpadSubtract", 0x4A, true},
    BrowserKey{"ArrowLeft",      0x4B, false},
    BrowserKey{"Numpad4",        0x4B, true},
    BrowserKey{"Numpad5",        0x4C, true},
    BrowserKey{"ArrowRight",     0x4D, false},
    BrowserKey{"Numpad6",        0x4D, true},
    BrowserKey{"NumpadAdd",      0x4E, true},
    BrowserKey{"End",            0x4F, false},
    BrowserKey{"Numpad1",        0x4F, true},
    BrowserKey{"ArrowDown",      0x50, false},
    BrowserKey{"Numpad2",        0x50, true},
    BrowserKey{"PageDown",       0x51, false},
    BrowserKey{"Numpad3",        0x51, true},
    BrowserKey{"Insert",         0x52, false},
    BrowserKey{"Numpad0",        0x52, true},
    BrowserKey{"Delete",         0x53, false},
    BrowserKey{"NumpadDecimal",  0x53, true},
};
// clang-format on

// The longest code name of a key (KeyboardEvent.code) that is kept.
constexpr int keyCodeBytes = 32;

}  // namespace

std::optional<BiosKey> biosKeyFromBrowser(std::string_view code, const KeyModifiers& modifiers) {
    const auto it =
        std::find_if(browserKeys.begin(), browserKeys.end(), [code](const BrowserKey& k) { return k.code == code; });
    // Keys without a row end here, before the iterator is read. "ShiftLeft" is one: a shift key
    // gives no keystroke of its own and counts through the modifiers of other keys.
    if (it == browserKeys.end()) return std::nullopt;
    // The table holds one row per position and no shifted forms, so "Digit1" passes 0x02 with or
    // without shift, and the modifiers make the difference.
    return hostKeystroke({it->make, it->keypad}, modifiers);
}

std::optional<BiosKey> nextTypedKey() {
    // Room enough for the table's longest names, such as "NumpadSubtract": 14 characters and the
    // NUL.
    char code[keyCodeBytes];
    int bits = 0;
    // A loop, because an empty result tells the caller that the queue is drained: stopping at an
    // unknown key would leave the keys typed after it waiting until a later poll.
    while (qira_next_key(code, keyCodeBytes, &bits)) {
        // Bits 5, for example, is 1 + 4: shift and alt set, the rest false. The comparisons with 0
        // give real bools, since braces refuse to narrow an int to bool.
        const KeyModifiers modifiers{
            .shift = (bits & qira_key_shift) != 0,
            .ctrl = (bits & qira_key_ctrl) != 0,
            .alt = (bits & qira_key_alt) != 0,
            .capsLock = (bits & qira_key_caps) != 0,
            .numLock = (bits & qira_key_num) != 0,
        };
        // The buffer is read up to its NUL. A key that gives nothing has already left the queue,
        // so it is dropped and the next one is fetched.
        if (const auto key = biosKeyFromBrowser(code, modifiers)) return key;
    }
    return std::nullopt;
}

}  // namespace picshow
