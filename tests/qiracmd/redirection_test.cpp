// Which redirection targets name one of DOS's devices rather than a file,
// as a table of cases.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tools/qiracmd/dos_command_line.h"

namespace {

// Checks redirectionDevice first on literal targets, then on one that parseCommandLine produced.
// The last path component decides, whatever its case, drive, trailing colon or extension:
// C:\TEMP\nul.log gives NUL, but NUL\OUT.TXT is a file.
TEST(Redirection, DevicesAreFoundInEveryFolderAndWithAnyExtension) {
    const struct {
        const char* target;
        const char* device;  // nullptr: a file
    } cases[] = {
        {"NUL", "NUL"},
        {"nul", "NUL"},
        {"Nul:", "NUL"},
        {"C:NUL", "NUL"},
        {"c:nul:", "NUL"},
        {"NUL.TXT", "NUL"},
        {"C:\\NUL", "NUL"},
        {"C:\\TEMP\\nul.log", "NUL"},
        {"con", "CON"},
        {"PRN", "PRN"},
        {"lpt1.out", "LPT1"},
        {"COM4", "COM4"},
        {"NULL", nullptr},
        {"NU", nullptr},
        {"C:", nullptr},
        {"OUT.TXT", nullptr},
        {"XNUL", nullptr},
        {"", nullptr},
        {"NUL\\OUT.TXT", nullptr},
        {"COM5", nullptr},
        {"C:\\TEMP\\", nullptr},
        {"nul.textfiles", "NUL"},
    };
    for (const auto& c : cases) {
        const auto device = qiracmd::redirectionDevice(c.target);
        // A null device expects an empty optional; the failure text dereferences it only when it
        // holds a value.
        if (c.device)
            EXPECT_EQ(device, std::optional<std::string>(c.device)) << c.target;
        else
            EXPECT_FALSE(device) << c.target << " names " << *device;
    }
}

TEST(Redirection, TheParsedTargetIsTheOneTested) {
    const auto line = qiracmd::parseCommandLine("copy A.TXT B.TXT >nul");
    // Stops here if parsing failed or found no output redirection, because the lines below
    // dereference both.
    ASSERT_TRUE(line && line->output);
    EXPECT_EQ(qiracmd::redirectionDevice(line->output->target), "NUL");
    EXPECT_FALSE(line->output->append);
}

}  // namespace
