// The machines built on the further card families: the colour and
// monochrome cards that the motherboard BIOS drives, and the five super VGA
// chips with their own video BIOS.
#include "emulator/ati.h"
#include "emulator/cga.h"
#include "emulator/hercules.h"
#include "emulator/machine.h"
#include "emulator/mda.h"
#include "emulator/oak.h"
#include "emulator/paradise.h"
#include "emulator/system_video_bios.h"
#include "emulator/trident.h"
#include "emulator/tseng.h"

#include <memory>

namespace emu {

namespace {

template <class CardType, class BiosType, class... BiosArguments>
HardwareFactory machineOf(BiosArguments... arguments) {
    return [=] {
        Hardware h;
        h.cards.push_back(std::make_unique<CardType>());
        h.videoBios = std::make_unique<BiosType>(arguments...);
        return h;
    };
}

}  // namespace

void addCardMachines() {
    using Display = SystemVideoBios::Display;
    registerMachine("cga", machineOf<CgaCard, SystemVideoBios>(Display::colour));
    registerMachine("hercules", machineOf<HerculesCard, SystemVideoBios>(Display::monochrome));
    registerMachine("mda", machineOf<MdaCard, SystemVideoBios>(Display::monochrome));
    registerMachine("paradise", machineOf<ParadiseCard, ParadiseBios>());
    registerMachine("ati", machineOf<AtiCard, AtiBios>());
    registerMachine("trident", machineOf<TridentCard, TridentBios>());
    registerMachine("tseng", machineOf<TsengCard, TsengBios>());
    registerMachine("oak", machineOf<OakCard, OakBios>());
}

}  // namespace emu
