#include "frontends/sdl_library.h"

#include "host/loaded_library.h"

namespace picshow {
namespace {

void findAll(host::LoadedLibrary& library, SdlLibrary& functions) {
#define PICSHOW_SDL_LOOKUP(name) library.find(functions.name, #name)&&
    (void)(PICSHOW_SDL_FUNCTIONS(PICSHOW_SDL_LOOKUP) true);
#undef PICSHOW_SDL_LOOKUP
}

}  // namespace

const SdlLibrary* sdlLibrary(std::string& error) { return host::loadOnce("libSDL2-2.0.so.0", findAll, error); }

}  // namespace picshow
