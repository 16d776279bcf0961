// Keys typed in a web page, as BIOS keystrokes: the physical key (the DOM's
// KeyboardEvent.code, "KeyA", "Enter", "Numpad7") picks the PC key, and the
// shift states pick what it gives, as on the host's window.
#pragma once

#include "frontends/keystroke.h"

#include <optional>
#include <string_view>

namespace picshow {

std::optional<BiosKey> biosKeyFromBrowser(std::string_view code, const KeyModifiers& modifiers);

// The next key typed in the page that the PC keyboard has (others are
// skipped); nothing when none is waiting.
std::optional<BiosKey> nextTypedKey();

}  // namespace picshow
