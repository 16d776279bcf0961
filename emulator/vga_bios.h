// The VGA's video BIOS: mode set from its parameter tables (programmed
// register by register through the bus), palette and DAC services, the
// functionality/state information, the current mode. The super VGA BIOSes
// derive from it and add their modes.
#pragma once

#include "emulator/video_bios.h"

#include <array>
#include <cstdint>
#include <span>

namespace emu {

// One entry of the BIOS's video parameter table.
struct VgaModeParameters {
    enum class Colours { ega64, cga64, mono64, vga256 };  // the DAC contents the mode starts with

    uint8_t mode;
    bool graphics;
    uint16_t segment;  // B800h, B000h or A000h
    uint8_t columns;   // text columns (characters across)
    uint8_t rows;      // text rows less one
    uint8_t charHeight;
    uint16_t pageBytes;
    Colours colours;
    uint8_t miscOutput;
    std::array<uint8_t, 4> sequencer;  // registers 1 to 4
    std::array<uint8_t, 25> crtc;
    std::array<uint8_t, 20> attribute;  // registers 0 to 13h
    std::array<uint8_t, 9> graphicsController;
};

// The static functionality table of INT 10h AX=1B00h: bytes 0 to 2 hold one
// bit per mode 00h to 13h.
using FunctionalityTable = std::array<uint8_t, 16>;

class VgaBios : public VideoBios {
public:
    static constexpr uint32_t functionalityTableAddress = 0xFE100;  // F000:E100 in the system ROM

    void powerOn(Bus& bus) override;
    void interrupt(Registers& regs, Bus& bus) override;

protected:
    // The modes this BIOS knows; a derived BIOS adds its own and passes the
    // rest on.
    virtual const VgaModeParameters* findMode(uint8_t mode) const;
    // AH=00h. Programs the registers, loads the DAC, clears the screen
    // (unless bit 7 of the mode is set) and updates the BIOS data area.
    // Returns false for a mode the BIOS does not know (nothing changes).
    virtual bool setMode(uint8_t mode, Bus& bus);
    virtual FunctionalityTable functionality() const;
    virtual uint8_t powerOnMode() const { return 0x03; }
    // EGA-class BIOSes answer neither the state call nor the DAC services.
    virtual bool answersStateCall() const { return true; }
    virtual bool hasDac() const { return true; }
    virtual uint8_t displayCombinationCode() const { return 0x08; }  // VGA with colour display

    void programRegisters(const VgaModeParameters& p, Bus& bus) const;
    void loadDac(VgaModeParameters::Colours colours, Bus& bus) const;
    void clearScreen(const VgaModeParameters& p, Bus& bus) const;
    void writeBiosData(const VgaModeParameters& p, Bus& bus) const;
    void setPaletteRegister(uint8_t index, uint8_t value, Bus& bus) const;
    void setDacRegister(uint8_t index, uint8_t red, uint8_t green, uint8_t blue, Bus& bus) const;
    void stateInformation(Registers& regs, Bus& bus) const;
    uint16_t statusPort(Bus& bus) const;
};

// The IBM VGA BIOS's standard modes (00h to 13h that the VGA machine offers).
std::span<const VgaModeParameters> vgaStandardModes();

}  // namespace emu
