// The registry of machines by name.
#include "emulator/ega.h"
#include "emulator/ega_bios.h"
#include "emulator/machine.h"
#include "emulator/vga.h"
#include "emulator/vga_bios.h"

#include <algorithm>
#include <utility>

namespace emu {

namespace {

struct MachineModel {
    std::string name;
    HardwareFactory build;
};

// Being a function-local static, the list is built on first use, so registerMachine() may be
// called from static initialisers in any file.
std::vector<MachineModel>& models() {
    static std::vector<MachineModel> list;
    return list;
}

Hardware vgaMachine() {
    Hardware h;
    h.cards.push_back(std::make_unique<VgaCard>());
    h.videoBios = std::make_unique<VgaBios>();
    return h;
}

Hardware egaMachine() {
    Hardware h;
    h.cards.push_back(std::make_unique<EgaCard>());
    h.videoBios = std::make_unique<EgaBios>();
    return h;
}

// create() and names() come through here, so the built-in models are registered once, before the
// first search. The initialiser reaches the list through models(); calling allModels() from inside
// it would re-enter a static that is still being initialised.
const std::vector<MachineModel>& allModels() {
    static bool filled = [] {
        registerMachine("vga", vgaMachine);
        registerMachine("ega", egaMachine);
        addCardMachines();
        return true;
    }();
    (void)filled;
    return models();
}

}  // namespace

// A name already in the list keeps its place and takes the new factory, so names stay unique.
void registerMachine(std::string name, HardwareFactory build) {
    auto& list = models();
    auto same = std::find_if(list.begin(), list.end(), [&](const MachineModel& m) { return m.name == name; });
    if (same != list.end())
        same->build = std::move(build);
    else
        list.push_back({std::move(name), std::move(build)});
}

// Each call runs the model's factory again. An unknown name gives null, which the caller must
// check for.
std::unique_ptr<Machine> Machine::create(std::string_view name) {
    for (const auto& model : allModels())
        if (model.name == name) return std::make_unique<Machine>(model.build());
    return nullptr;
}

std::vector<std::string> Machine::names() {
    std::vector<std::string> result;
    for (const auto& model : allModels()) result.push_back(model.name);
    return result;
}

}  // namespace emu
