#include "tools/mkpicshow/threads.h"

#include <Magick++.h>

#include <algorithm>
#include <cstdlib>
#include <omp.h>

namespace mkpicshow {

// Measured with bench/mkpicshow-vs-imagemagick and bench/photo-like sources
// from 320x200 to 4000x3000: one more thread for every this many source
// pixels, at most `mostThreads`. The colour reduction works on the fitted
// picture (at most 640x480), where one thread is always best.
constexpr std::size_t pixelsPerThread = 6'000'000;
constexpr std::size_t mostThreads = 4;

void useThreadsFor(std::size_t pixels) {
    if (std::getenv("OMP_NUM_THREADS")) return;
    const std::size_t available = std::size_t(std::max(1, omp_get_num_procs()));
    const std::size_t threads = std::min({pixels / pixelsPerThread + 1, mostThreads, available});
    omp_set_num_threads(1);  // libimagequant
    Magick::ResourceLimits::thread(threads);
}

}  // namespace mkpicshow
