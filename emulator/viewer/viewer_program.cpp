#include "emulator/viewer/viewer_program.h"

#include "viewer/viewer.h"

namespace emu {

int runViewerOn(Machine& machine) {
    // The handler is the core's own procedure; the machine calls it when a
    // tick finds the 1Ch vector at the address that pc::tickHandlerAddress
    // hands the viewer.
    struct TickHandlerInstalled {
        Machine& machine;
        ~TickHandlerInstalled() { machine.setHostHandler(Machine::programTickHandler, nullptr); }
    } installed{machine};
    machine.setHostHandler(Machine::programTickHandler, &timerTickHandler);
    return machine.run([] {
        loadViewerState();
        runViewer();
    });
}

}  // namespace emu
