#include "sdl_library.h"

#include <dlfcn.h>

namespace picshow {
namespace {

// The name the runtime package installs, for the ABI of the header built
// against.
constexpr const char* libraryName = "libSDL2-2.0.so.0";

struct Loaded {
    SdlLibrary functions;
    std::string error;
};

Loaded load() {
    Loaded loaded;
    // Never closed: SDL keeps threads and handlers of its own until the end.
    void* handle = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        loaded.error = dlerror();
        return loaded;
    }
#define PICSHOW_SDL_LOOKUP(name)                                                       \
    loaded.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
    if (!loaded.functions.name) {                                                      \
        loaded.error = std::string(libraryName) + " has no " #name;                    \
        return loaded;                                                                 \
    }
    PICSHOW_SDL_FUNCTIONS(PICSHOW_SDL_LOOKUP)
#undef PICSHOW_SDL_LOOKUP
    return loaded;
}

}  // namespace

const SdlLibrary* sdlLibrary(std::string& error) {
    static const Loaded loaded = load();
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace picshow
