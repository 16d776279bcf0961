// DOS file-name rules on the host.
#include <string_view>

#include "installer/platform/posix/drives.h"

namespace dos::posix {

namespace {

// Characters DOS refuses in a file or directory name, besides the control
// codes.
constexpr std::string_view forbiddenCharacters = "\"*+,/:;<=>?[]|";

unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

}  // namespace

bool isForbiddenInName(unsigned char c) {
    return c < 0x20 || c == 0x7F || forbiddenCharacters.find(char(c)) != std::string_view::npos;
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(static_cast<unsigned char>(a[i])) != upper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace dos::posix
