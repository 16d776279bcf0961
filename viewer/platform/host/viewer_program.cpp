#include "viewer_program.h"

#include "../../viewer.h"

namespace emu {

int runViewerOn(Machine& machine)
{
    // The handler is the core's own procedure; the machine calls it when a
    // tick finds the 1Ch vector at the address that pc::tickHandlerAddress
    // hands the viewer.
    machine.setHostHandler(Machine::programTickHandler, &timerTickHandler);
    const int code = machine.run([] {
        loadViewerState();
        runViewer();
    });
    machine.setHostHandler(Machine::programTickHandler, nullptr);
    return code;
}

}  // namespace emu
