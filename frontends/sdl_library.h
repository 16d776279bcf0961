// SDL2, loaded when a window is first wanted rather than when picshow
// starts: the library and the sound, X11, Wayland and D-Bus libraries it
// brings take more time to load than a whole run without a window. The
// functions the window uses are looked up once, by name, with the types of
// SDL's own header.
#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace picshow {

// One entry a line: every SDL function the window calls.
#define PICSHOW_SDL_FUNCTIONS(F)  \
    F(SDL_CreateRenderer)         \
    F(SDL_CreateTexture)          \
    F(SDL_CreateWindow)           \
    F(SDL_DestroyRenderer)        \
    F(SDL_DestroyTexture)         \
    F(SDL_DestroyWindow)          \
    F(SDL_GetCurrentDisplayMode)  \
    F(SDL_GetCurrentVideoDriver)  \
    F(SDL_GetDisplayUsableBounds) \
    F(SDL_GetError)               \
    F(SDL_GetRendererInfo)        \
    F(SDL_GetRendererOutputSize)  \
    F(SDL_HideWindow)             \
    F(SDL_InitSubSystem)          \
    F(SDL_PollEvent)              \
    F(SDL_PumpEvents)             \
    F(SDL_QuitSubSystem)          \
    F(SDL_RaiseWindow)            \
    F(SDL_RenderClear)            \
    F(SDL_RenderCopy)             \
    F(SDL_RenderPresent)          \
    F(SDL_SetHint)                \
    F(SDL_SetRenderDrawColor)     \
    F(SDL_SetWindowTitle)         \
    F(SDL_ShowWindow)             \
    F(SDL_UpdateTexture)          \
    F(SDL_WaitEventTimeout)

struct SdlLibrary {
#define PICSHOW_SDL_POINTER(name) decltype(&::name) name = nullptr;
    PICSHOW_SDL_FUNCTIONS(PICSHOW_SDL_POINTER)
#undef PICSHOW_SDL_POINTER
};

// The library, loaded on the first call and kept for the rest of the run;
// nullptr with `error` set when it cannot be loaded or lacks a function.
const SdlLibrary* sdlLibrary(std::string& error);

}  // namespace picshow
