// The DOSBox tests skip (exit code 77) on machines without DOSBox.
#include "tests/dos/dosbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!dosbox::program()) {
        std::cout << "DOSBox is not installed: skipped\n";
        return 77;
    }
    return RUN_ALL_TESTS();
}
