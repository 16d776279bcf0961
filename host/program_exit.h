#pragma once
// Thrown where a host machine stands in for DOS's terminate call, and caught
// where that machine runs the program: the program's exit code.

namespace host {

struct ProgramExit {
    int code;
};

}  // namespace host
