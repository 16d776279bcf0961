// How many threads the colour reduction (libimagequant) and the image
// library's resampling (ImageMagick) may use, both through OpenMP. Between
// their many short parallel stretches OpenMP's idle threads spin on the
// processor: on the picture sizes of a PC's screen one thread is faster than
// all of them and takes a fraction of the processor time; only the
// resampling of very large sources gains from a second thread.
#pragma once

#include <cstddef>

namespace mkpicshow {

// Sets the thread counts for a source of `pixels`; OMP_NUM_THREADS, when
// set, has the last word.
void useThreadsFor(std::size_t pixels);

}  // namespace mkpicshow
