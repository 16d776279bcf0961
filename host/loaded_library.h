// A shared library that a program loads only when it first needs it, kept
// for the rest of the run: picshow's PNG output and runs without a display
// never pay for loading and relocating SDL2, chafa or the terminfo library.
// Its functions are looked up by name, each with the type of the library's
// own header.
#pragma once

#include <dlfcn.h>

#include <string>

namespace host {

class LoadedLibrary {
public:
    // `name`: the file name the runtime package installs, for the ABI of
    // the header built against.
    explicit LoadedLibrary(const char* name) : name_(name) {
        // Never closed: the libraries keep threads and handlers of their own
        // until the end.
        handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!handle_) error_ = dlerror();
    }

    // Sets `function` to the library's `symbol`; false, with the error set,
    // when the library did not load or lacks it.
    template <typename Function>
    bool find(Function& function, const char* symbol) {
        if (!handle_) return false;
        function = reinterpret_cast<Function>(dlsym(handle_, symbol));
        if (!function) error_ = name_ + " has no " + symbol;
        return function != nullptr;
    }

    // Empty while the library and every function looked up were found.
    const std::string& error() const { return error_; }

private:
    std::string name_;
    void* handle_ = nullptr;
    std::string error_;
};

// The functions of library `name`, found by `findAll` on the first call and
// kept for the rest of the run; nullptr with `error` set when the library
// cannot be loaded or lacks one of them.
template <typename Functions>
const Functions* loadOnce(const char* name, void (*findAll)(LoadedLibrary&, Functions&), std::string& error) {
    struct Loaded {
        Functions functions;
        std::string error;
    };
    static const Loaded loaded = [&] {
        LoadedLibrary library(name);
        Loaded result;
        findAll(library, result.functions);
        result.error = library.error();
        return result;
    }();
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace host
