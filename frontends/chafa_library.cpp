#include "frontends/chafa_library.h"

#include "host/loaded_library.h"

namespace picshow {
namespace {

void findAll(host::LoadedLibrary& library, ChafaLibrary& functions) {
#define PICSHOW_CHAFA_LOOKUP(name) library.find(functions.name, #name)&&
    (void)(PICSHOW_CHAFA_FUNCTIONS(PICSHOW_CHAFA_LOOKUP) true);
#undef PICSHOW_CHAFA_LOOKUP
}

}  // namespace

const ChafaLibrary* chafaLibrary(std::string& error) { return host::loadOnce("libchafa.so.0", findAll, error); }

}  // namespace picshow
