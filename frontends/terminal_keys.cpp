#include "frontends/terminal_keys.h"

#include "frontends/pc_keyboard.h"

namespace picshow {
namespace {

using host::terminal::KeyEvent;

std::optional<BiosKey> biosKey(const KeyEvent& event) {
    switch (event.kind) {
        case KeyEvent::Kind::character:
            // LF is Enter where the terminal translates CR.
            if (event.byte == 0x0A) return pcKeystroke(scan::enter, {});
            return keystrokeForCharacter(event.byte);
        case KeyEvent::Kind::altCharacter: {
            const auto plain = keystrokeForCharacter(event.byte);
            if (!plain) return std::nullopt;
            return pcKeystroke(plain->scanCode, {.alt = true});
        }
        case KeyEvent::Kind::key:
            break;
    }
    return pcKeystroke(event.make,
                       {.shift = event.modifiers.shift, .ctrl = event.modifiers.ctrl, .alt = event.modifiers.alt});
}

}  // namespace

std::optional<BiosKey> TerminalKeyDecoder::next() {
    while (const auto event = decoder_.next())
        if (const auto key = biosKey(*event)) return key;
    return std::nullopt;
}

}  // namespace picshow
