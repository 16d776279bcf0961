// Keys typed in the SDL window, as BIOS keystrokes: the physical key (SDL's
// scan code) picks the PC key, and the shift states pick what it gives.
#pragma once

#include "frontends/keystroke.h"

#include <SDL2/SDL_keyboard.h>
#include <optional>

namespace picshow {

std::optional<BiosKey> biosKeyFromSdl(SDL_Scancode key, uint16_t sdlModifiers);

}  // namespace picshow
