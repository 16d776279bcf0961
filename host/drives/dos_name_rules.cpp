// DOS's file-name rules on the host.
#include "dos/runtime/dos_names.h"
#include "host/drives/drive_map.h"

namespace dos::posix {

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    return dosname::sameName(a.data(), uint32_t(a.size()), b.data(), uint32_t(b.size()));
}

}  // namespace dos::posix
