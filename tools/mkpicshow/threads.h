// How many threads the colour reduction (libimagequant, through OpenMP) may
// use. Between its many short parallel stretches OpenMP's idle threads spin
// on the processor; on the picture sizes of a PC's screen one thread is
// faster than all, and uses a fraction of the processor time.
#pragma once

#include <cstddef>

namespace mkpicshow {

// Sets the thread count for a source of `pixels`; OMP_NUM_THREADS, when set,
// has the last word.
void useThreadsFor(std::size_t pixels);

}  // namespace mkpicshow
