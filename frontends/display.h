// A place where the emulated monitor's picture is shown and keys are typed:
// an SDL window or the terminal. Opened when the viewer first sets a
// graphics mode; "text mode" gives the window or terminal back as it was.
#pragma once

#include "frontends/keystroke.h"
#include "frontends/picshow_options.h"

#include "emulator/card.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace picshow {

class Display {
public:
    virtual ~Display() = default;
    // Names the picture shown: the window's title, or the terminal's where
    // it keeps one to give back.
    virtual void setTitle(const std::string& title) = 0;
    // Shows a graphics frame.
    virtual void present(const emu::Frame& frame) = 0;
    // The viewer went back to text mode: the window or terminal as it was.
    virtual void textMode() = 0;
    // The program ends with `last` on the screen (after /DIS).
    virtual void leaveGraphics(const emu::Frame& last) = 0;
    // Collects keys typed since the last call, waiting at most `timeout`.
    virtual void collectKeys(std::vector<BiosKey>& keys, std::chrono::milliseconds timeout) = 0;
    // True once no key can come any more (the window was closed).
    virtual bool closed() const = 0;
    // The shortest time between two frames worth showing.
    virtual std::chrono::microseconds frameInterval() const = 0;
};

// Checks whether a window can be opened here (a graphical display is
// reachable and SDL starts).
bool windowAvailable();
std::unique_ptr<Display> openWindow(const std::string& title, std::string& error);
// Draws in the terminal with this protocol and these colours (automatic:
// as the terminal can show them).
std::unique_ptr<Display> openTerminal(TerminalFormat format, TerminalColours colours, std::string& error);

}  // namespace picshow
