// A virtual X server (Xvfb) on a display number of its own choosing, for as
// long as the object lives.
#pragma once

#include <string>

namespace picshow::testing {

class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    // ":N", or empty when the server did not start.
    const std::string& name() const { return name_; }

private:
    int pid_ = -1;
    std::string name_;
};

}  // namespace picshow::testing
