#include "frontends/sdl_keys.h"

#include "frontends/pc_keyboard.h"

#include <algorithm>
#include <array>

namespace picshow {
namespace {

struct SdlKey {
    SDL_Scancode key;
    uint8_t make;
    bool keypad;  // NumLock and Shift apply (the cursor block beside it gives no digits)
};

// clang-format off
constexpr std::array sdlKeys{
    SdlKey{SDL_SCANCODE_ESCAPE, 0x01, false},
    SdlKey{SDL_SCANCODE_1, 0x02, false},
    SdlKey{SDL_SCANCODE_2, 0x03, false},
    SdlKey{SDL_SCANCODE_3, 0x04, false},
    SdlKey{SDL_SCANCODE_4, 0x05, false},
    SdlKey{SDL_SCANCODE_5, 0x06, false},
    SdlKey{SDL_SCANCODE_6, 0x07, false},
    SdlKey{SDL_SCANCODE_7, 0x08, false},
    SdlKey{SDL_SCANCODE_8, 0x09, false},
    SdlKey{SDL_SCANCODE_9, 0x0A, false},
    SdlKey{SDL_SCANCODE_0, 0x0B, false},
    SdlKey{SDL_SCANCODE_MINUS, 0x0C, false},
    SdlKey{SDL_SCANCODE_EQUALS, 0x0D, false},
    SdlKey{SDL_SCANCODE_BACKSPACE, 0x0E, false},
    SdlKey{SDL_SCANCODE_TAB, 0x0F, false},
    SdlKey{SDL_SCANCODE_Q, 0x10, false},
    SdlKey{SDL_SCANCODE_W, 0x11, false},
    SdlKey{SDL_SCANCODE_E, 0x12, false},
    SdlKey{SDL_SCANCODE_R, 0x13, false},
    SdlKey{SDL_SCANCODE_T, 0x14, false},
    SdlKey{SDL_SCANCODE_Y, 0x15, false},
    SdlKey{SDL_SCANCODE_U, 0x16, false},
    SdlKey{SDL_SCANCODE_I, 0x17, false},
    SdlKey{SDL_SCANCODE_O, 0x18, false},
    SdlKey{SDL_SCANCODE_P, 0x19, false},
    SdlKey{SDL_SCANCODE_LEFTBRACKET, 0x1A, false},
    SdlKey{SDL_SCANCODE_RIGHTBRACKET, 0x1B, false},
    SdlKey{SDL_SCANCODE_RETURN, 0x1C, false},
    SdlKey{SDL_SCANCODE_KP_ENTER, 0x1C, false},
    SdlKey{SDL_SCANCODE_A, 0x1E, false},
    SdlKey{SDL_SCANCODE_S, 0x1F, false},
    SdlKey{SDL_SCANCODE_D, 0x20, false},
    SdlKey{SDL_SCANCODE_F, 0x21, false},
    SdlKey{SDL_SCANCODE_G, 0x22, false},
    SdlKey{SDL_SCANCODE_H, 0x23, false},
    SdlKey{SDL_SCANCODE_J, 0x24, false},
    SdlKey{SDL_SCANCODE_K, 0x25, false},
    SdlKey{SDL_SCANCODE_L, 0x26, false},
    SdlKey{SDL_SCANCODE_SEMICOLON, 0x27, false},
    SdlKey{SDL_SCANCODE_APOSTROPHE, 0x28, false},
    SdlKey{SDL_SCANCODE_GRAVE, 0x29, false},
    SdlKey{SDL_SCANCODE_BACKSLASH, 0x2B, false},
    SdlKey{SDL_SCANCODE_NONUSBACKSLASH, 0x2B, false},
    SdlKey{SDL_SCANCODE_Z, 0x2C, false},
    SdlKey{SDL_SCANCODE_X, 0x2D, false},
    SdlKey{SDL_SCANCODE_C, 0x2E, false},
    SdlKey{SDL_SCANCODE_V, 0x2F, false},
    SdlKey{SDL_SCANCODE_B, 0x30, false},
    SdlKey{SDL_SCANCODE_N, 0x31, false},
    SdlKey{SDL_SCANCODE_M, 0x32, false},
    SdlKey{SDL_SCANCODE_COMMA, 0x33, false},
    SdlKey{SDL_SCANCODE_PERIOD, 0x34, false},
    SdlKey{SDL_SCANCODE_SLASH, 0x35, false},
    SdlKey{SDL_SCANCODE_KP_DIVIDE, 0x35, false},
    SdlKey{SDL_SCANCODE_KP_MULTIPLY, 0x37, true},
    SdlKey{SDL_SCANCODE_SPACE, 0x39, false},
    SdlKey{SDL_SCANCODE_F1, 0x3B, false},
    SdlKey{SDL_SCANCODE_F2, 0x3C, false},
    SdlKey{SDL_SCANCODE_F3, 0x3D, false},
    SdlKey{SDL_SCANCODE_F4, 0x3E, false},
    SdlKey{SDL_SCANCODE_F5, 0x3F, false},
    SdlKey{SDL_SCANCODE_F6, 0x40, false},
    SdlKey{SDL_SCANCODE_F7, 0x41, false},
    SdlKey{SDL_SCANCODE_F8, 0x42, false},
    SdlKey{SDL_SCANCODE_F9, 0x43, false},
    SdlKey{SDL_SCANCODE_F10, 0x44, false},
    SdlKey{SDL_SCANCODE_F11, 0x57, false},
    SdlKey{SDL_SCANCODE_F12, 0x58, false},
    SdlKey{SDL_SCANCODE_HOME, 0x47, false},
    SdlKey{SDL_SCANCODE_KP_7, 0x47, true},
    SdlKey{SDL_SCANCODE_UP, 0x48, false},
    SdlKey{SDL_SCANCODE_KP_8, 0x48, true},
    SdlKey{SDL_SCANCODE_PAGEUP, 0x49, false},
    SdlKey{SDL_SCANCODE_KP_9, 0x49, true},
    SdlKey{SDL_SCANCODE_KP_MINUS, 0x4A, true},
    SdlKey{SDL_SCANCODE_LEFT, 0x4B, false},
    SdlKey{SDL_SCANCODE_KP_4, 0x4B, true},
    SdlKey{SDL_SCANCODE_KP_5, 0x4C, true},
    SdlKey{SDL_SCANCODE_RIGHT, 0x4D, false},
    SdlKey{SDL_SCANCODE_KP_6, 0x4D, true},
    SdlKey{SDL_SCANCODE_KP_PLUS, 0x4E, true},
    SdlKey{SDL_SCANCODE_END, 0x4F, false},
    SdlKey{SDL_SCANCODE_KP_1, 0x4F, true},
    SdlKey{SDL_SCANCODE_DOWN, 0x50, false},
    SdlKey{SDL_SCANCODE_KP_2, 0x50, true},
    SdlKey{SDL_SCANCODE_PAGEDOWN, 0x51, false},
    SdlKey{SDL_SCANCODE_KP_3, 0x51, true},
    SdlKey{SDL_SCANCODE_INSERT, 0x52, false},
    SdlKey{SDL_SCANCODE_KP_0, 0x52, true},
    SdlKey{SDL_SCANCODE_DELETE, 0x53, false},
    SdlKey{SDL_SCANCODE_KP_PERIOD, 0x53, true},
};
// clang-format on

}  // namespace

std::optional<BiosKey> biosKeyFromSdl(SDL_Scancode key, uint16_t sdlModifiers) {
    const auto it = std::find_if(sdlKeys.begin(), sdlKeys.end(), [key](const SdlKey& k) { return k.key == key; });
    if (it == sdlKeys.end()) return std::nullopt;
    return hostKeystroke({it->make, it->keypad}, {
                                                     .shift = (sdlModifiers & KMOD_SHIFT) != 0,
                                                     .ctrl = (sdlModifiers & KMOD_CTRL) != 0,
                                                     .alt = (sdlModifiers & KMOD_ALT) != 0,
                                                     .capsLock = (sdlModifiers & KMOD_CAPS) != 0,
                                                     .numLock = (sdlModifiers & KMOD_NUM) != 0,
                                                 });
}

}  // namespace picshow
