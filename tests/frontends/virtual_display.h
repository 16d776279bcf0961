// A virtual X server (Xvfb) on a display number of its own choosing, for as
// long as the object lives.
#pragma once

#include "tests/frontends/fixtures.h"

#include <gtest/gtest.h>

#include <memory>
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

// A test suite's one virtual display, for tests that type keys with xdotool
// and take screenshots with ImageMagick's import: started before the suite's
// first test when all three programs are there; a test without it is skipped.
template <class Suite>
class OnVirtualDisplay : public Suite {
protected:
    static void SetUpTestSuite() {
        if (haveProgram("Xvfb") && haveProgram("xdotool") && haveProgram("import"))
            display_ = std::make_unique<VirtualDisplay>();
    }
    static void TearDownTestSuite() { display_.reset(); }
    void SetUp() override {
        if (!display_ || display_->name().empty()) GTEST_SKIP() << "no Xvfb, xdotool or import";
    }
    static const std::string& displayName() { return display_->name(); }

private:
    inline static std::unique_ptr<VirtualDisplay> display_;
};

}  // namespace picshow::testing
