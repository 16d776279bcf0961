// The emulated monitor in an SDL window: scaled to fit with the 4:3 shape of
// a PC monitor whatever the mode's pixel count, pixels kept crisp, keys
// turned into BIOS keystrokes.
#include "frontends/display.h"
#include "frontends/sdl_keys.h"
#include "frontends/sdl_library.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace picshow {
namespace {

// Whether a GPU can draw the window: the kernel gives every GPU it drives a
// DRM render node. Without one, SDL's OpenGL renderer runs on Mesa's
// software rasteriser: under Xvfb its first frame took 210 ms and 108 MB
// (llvmpipe and libLLVM), SDL's own software renderer, which draws into the
// window's surface, 80 ms and 18 MB, for the same picture.
bool gpuPresent() {
    for (int minor = 128; minor < 192; ++minor)
        if (access(("/dev/dri/renderD" + std::to_string(minor)).c_str(), R_OK | W_OK) == 0) return true;
    return false;
}

// What SDL and the libraries it loads (Wayland's, X11's, D-Bus) print on
// standard error while a display is probed, held back: a stale DISPLAY or an
// unset XDG_RUNTIME_DIR makes them complain although picshow then draws in
// the terminal. The words are kept for when the window cannot open.
class StandardErrorHeld {
public:
    StandardErrorHeld() {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = dup(STDERR_FILENO);
        if (!file_ || saved_ < 0 || dup2(fileno(file_), STDERR_FILENO) < 0) release();
    }
    ~StandardErrorHeld() {
        release();
        if (file_) std::fclose(file_);
    }
    StandardErrorHeld(const StandardErrorHeld&) = delete;
    StandardErrorHeld& operator=(const StandardErrorHeld&) = delete;

    // Standard error back, and what was written to it meanwhile.
    std::string release() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
        }
        std::string text;
        if (!file_) return text;
        std::rewind(file_);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) text.append(buffer, n);
        std::fclose(file_);
        file_ = nullptr;
        return text;
    }

private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

// SDL's video, set up for picshow's window. The hints have the normal
// priority, so the SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION
// variables of the environment still choose.
bool startVideo(const SdlLibrary& sdl, std::string& error) {
    sdl.SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    sdl.SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (!gpuPresent()) {
        sdl.SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        // Else the window is made for OpenGL, which loads Mesa all the same.
        sdl.SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (sdl.SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = sdl.SDL_GetError();
        return false;
    }
    // Where X11 or Wayland cannot be reached, SDL goes on to drivers that
    // show nothing (KMS/DRM off a console, offscreen): no window anyone
    // sees, and no key could come. A driver the user chose is taken as it is.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const char* driver = sdl.SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if ((!chosen || !*chosen) && name != "x11" && name != "wayland") {
        sdl.SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no X11 or Wayland display could be reached (SDL found only its " + name + " driver)";
        return false;
    }
    return true;
}

class WindowDisplay final : public Display {
public:
    explicit WindowDisplay(const SdlLibrary& sdl) : sdl_(sdl) {}
    WindowDisplay(const WindowDisplay&) = delete;
    WindowDisplay& operator=(const WindowDisplay&) = delete;

    ~WindowDisplay() override {
        if (texture_) sdl_.SDL_DestroyTexture(texture_);
        if (renderer_) sdl_.SDL_DestroyRenderer(renderer_);
        if (window_) sdl_.SDL_DestroyWindow(window_);
        sdl_.SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool open(const std::string& title, std::string& error) {
        StandardErrorHeld held;
        const bool opened = create(title, error);
        const std::string complaints = held.release();
        if (!opened) std::fputs(complaints.c_str(), stderr);
        return opened;
    }

    bool create(const std::string& title, std::string& error) {
        std::string why;
        if (!startVideo(sdl_, why)) {
            error = "cannot open a window: " + why;
            return false;
        }
        const auto [width, height] = initialSize();
        window_ = sdl_.SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_) renderer_ = sdl_.SDL_CreateRenderer(window_, -1, 0);  // the hinted one, else the first
        if (window_ && !renderer_) renderer_ = sdl_.SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error = std::string("cannot open a window: ") + sdl_.SDL_GetError();
            return false;
        }
        SDL_DisplayMode mode{};
        if (sdl_.SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) refreshRate_ = mode.refresh_rate;
        return true;
    }

    void setTitle(const std::string& title) override { sdl_.SDL_SetWindowTitle(window_, title.c_str()); }

    void present(const emu::Frame& frame) override {
        if (frame.width <= 0 || frame.height <= 0) return;
        if (!texture_ || frame.width != textureWidth_ || frame.height != textureHeight_) {
            if (texture_) sdl_.SDL_DestroyTexture(texture_);
            // RGB888 is 0x00RRGGBB per pixel, the frame's own layout.
            texture_ = sdl_.SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                              frame.width, frame.height);
            textureWidth_ = frame.width;
            textureHeight_ = frame.height;
        }
        if (!texture_) return;
        sdl_.SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), frame.width * 4);
        if (!shown_) {
            sdl_.SDL_ShowWindow(window_);
            sdl_.SDL_RaiseWindow(window_);
            shown_ = true;
        }
        redraw();
    }

    void textMode() override {
        if (shown_) sdl_.SDL_HideWindow(window_);
        shown_ = false;
        sdl_.SDL_PumpEvents();
    }

    void leaveGraphics(const emu::Frame&) override {}

    void collectKeys(std::vector<BiosKey>& keys, std::chrono::milliseconds timeout) override {
        SDL_Event event;
        bool got = timeout.count() > 0 ? sdl_.SDL_WaitEventTimeout(&event, int(timeout.count())) != 0
                                       : sdl_.SDL_PollEvent(&event) != 0;
        while (got) {
            handle(event, keys);
            got = sdl_.SDL_PollEvent(&event) != 0;
        }
    }

    bool closed() const override { return closed_; }

    std::chrono::microseconds frameInterval() const override {
        return std::chrono::microseconds(1'000'000 / refreshRate_);
    }

private:
    // The largest 4:3 size in steps of 160 by 120 that leaves room on the
    // desktop, at least 640 by 480.
    std::pair<int, int> initialSize() const {
        SDL_Rect usable{0, 0, 1280, 960};
        sdl_.SDL_GetDisplayUsableBounds(0, &usable);
        int steps = std::clamp(std::min(usable.w * 9 / 10 / 160, usable.h * 9 / 10 / 120), 4, 8);
        return {160 * steps, 120 * steps};
    }

    void redraw() {
        int width = 0, height = 0;
        sdl_.SDL_GetRendererOutputSize(renderer_, &width, &height);
        // The monitor's 4:3 picture, as large as the window allows, centred.
        SDL_Rect target{0, 0, width, width * 3 / 4};
        if (target.h > height) target = {0, 0, height * 4 / 3, height};
        target.x = (width - target.w) / 2;
        target.y = (height - target.h) / 2;
        sdl_.SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        sdl_.SDL_RenderClear(renderer_);
        if (texture_) sdl_.SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        sdl_.SDL_RenderPresent(renderer_);
    }

    void handle(const SDL_Event& event, std::vector<BiosKey>& keys) {
        switch (event.type) {
            case SDL_QUIT:
                closed_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
                if (shown_ && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                               event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
                    redraw();
                break;
            case SDL_KEYDOWN:
                if (const auto key = biosKeyFromSdl(event.key.keysym.scancode, event.key.keysym.mod))
                    keys.push_back(*key);
                break;
            default:
                break;
        }
    }

    const SdlLibrary& sdl_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    int refreshRate_ = 60;
    bool shown_ = false;
    bool closed_ = false;
};

}  // namespace

// A graphical display is reachable: X11 or Wayland named in the
// environment, or a video driver that the user chose for SDL.
bool graphicalDisplayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

bool windowAvailable() {
    if (!graphicalDisplayNamed()) return false;
    std::string error;
    const SdlLibrary* sdl = sdlLibrary(error);
    // Left initialised: the window opens on it. What SDL says when it
    // cannot start is no matter here: picshow draws in the terminal then.
    const StandardErrorHeld held;
    return sdl && startVideo(*sdl, error);
}

std::unique_ptr<Display> openWindow(const std::string& title, std::string& error) {
    if (!graphicalDisplayNamed()) {
        // SDL would fall back on drivers that nobody sees, and no key could come.
        error = "cannot open a window: no graphical display (DISPLAY and WAYLAND_DISPLAY are not set)";
        return nullptr;
    }
    const SdlLibrary* sdl = sdlLibrary(error);
    if (!sdl) {
        error = "cannot open a window: " + error;
        return nullptr;
    }
    auto display = std::make_unique<WindowDisplay>(*sdl);
    if (!display->open(title, error)) return nullptr;
    return display;
}

}  // namespace picshow
