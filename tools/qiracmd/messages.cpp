// Messages in DOS's words, on the standard output and error.
#include <cstdio>

#include "tools/qiracmd/commands.h"

namespace qiracmd {

void sayError(const std::string& text) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", text.c_str());
}

void say(const std::string& text) { std::printf("%s\n", text.c_str()); }

}  // namespace qiracmd
