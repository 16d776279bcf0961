#include "threads.h"

#include <cstdlib>
#include <omp.h>

namespace mkpicshow {

// Measured with bench/mkpicshow-vs-imagemagick: below this many source
// pixels a second thread costs more in spinning than it saves.
constexpr std::size_t pixelsPerThread = 2'000'000;

void useThreadsFor(std::size_t pixels) {
    if (std::getenv("OMP_NUM_THREADS")) return;
    const std::size_t wanted = pixels / pixelsPerThread + 1;
    const auto available = std::size_t(omp_get_num_procs());
    omp_set_num_threads(int(wanted < available ? wanted : available));
}

}  // namespace mkpicshow
