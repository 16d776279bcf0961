// The US PC keyboard as the BIOS reads it (INT 16h AH=00h): for each key its
// make code and the keystroke it gives alone, with Shift, with Ctrl and with
// Alt. The host displays map their own key codes onto these make codes.
#pragma once

#include "frontends/keystroke.h"

#include "host/terminal/keys.h"

#include <optional>
#include <string_view>

namespace picshow {

// Make codes of keys that the displays and the key names refer to: the
// terminal layer's list.
namespace scan = host::terminal::make;

// The keystroke that the key with this make code gives under these shift
// states; nothing when the BIOS ignores the combination.
std::optional<BiosKey> pcKeystroke(uint8_t makeCode, const KeyModifiers& modifiers);

// A key of a host keyboard, found by its position: the PC key it stands for,
// and whether it lies on the keypad. The shift states pick what it gives:
// NumLock only on the keypad, and the grey cursor block beside it gives the
// cursor keystrokes whatever Shift says.
struct HostKey {
    uint8_t make;
    bool keypad;
};
std::optional<BiosKey> hostKeystroke(HostKey key, KeyModifiers modifiers);

// The key and shift state that type this character on a US keyboard, as the
// BIOS would hand it over (control codes come from the Ctrl row, DEL from
// Ctrl-Backspace); nothing for bytes of 80h and above.
std::optional<BiosKey> keystrokeForCharacter(uint8_t character);

// Keys by name: enter, esc, space, tab, backspace, f1 to f12, up, down, left,
// right, home, end, pgup, pgdn, ins, del, comma (case does not matter).
std::optional<BiosKey> namedKeystroke(std::string_view name);

}  // namespace picshow
