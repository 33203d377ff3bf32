#pragma once

#include <array>
#include <cstdint>

namespace tonarch {

// One item of a list the librarian dialogs offer: its text in the string table and the value the
// caller acts on (a dump sub-code, a layer).
struct LibrarianChoice {
    int textId = 0;
    std::int32_t value = 0;
};

// What "Copy Preset" can copy, in the list's order, with the copy sub-codes the module takes.
inline constexpr std::array<LibrarianChoice, 11> kCopyChoices{{
    {178, 0x20},  // Preset
    {179, 0x21},  // Preset Common
    {180, 0x22},  // Preset Arp
    {181, 0x23},  // Preset FX
    {182, 0x24},  // Preset Link
    {183, 0x25},  // Layer
    {184, 0x26},  // Layer Common
    {185, 0x27},  // Layer Filter
    {186, 0x28},  // Layer LFO
    {187, 0x29},  // Layer Envelope
    {188, 0x2A},  // Layer Cords
}};

// What "Export Data" can export, in the list's order, with the dump sub-codes the module takes.
inline constexpr std::array<LibrarianChoice, 12> kExportChoices{{
    {178, 0x02},  // Preset (handshaken; without closed loop 0x04)
    {189, 0x10},  // Preset Parameters
    {190, 0x11},  // Preset General
    {180, 0x12},  // Preset Arp
    {181, 0x13},  // Preset FX
    {182, 0x14},  // Preset Link
    {191, 0x20},  // Layer Parameters
    {192, 0x21},  // Layer General
    {185, 0x22},  // Layer Filter
    {186, 0x23},  // Layer LFO
    {187, 0x24},  // Layer Envelope
    {188, 0x25},  // Layer Cords
}};

// The first copy sub-code that acts on one layer, and the first such dump sub-code.
inline constexpr std::int32_t kFirstLayerCopy = 0x25;
inline constexpr std::int32_t kFirstLayerSection = 0x20;
// A whole preset: handshaken, and sent without waiting for the editor's answers.
inline constexpr std::int32_t kWholePresetDump = 0x02;
inline constexpr std::int32_t kOpenLoopPresetDump = 0x04;

// Every layer, then each layer.
inline constexpr std::array<LibrarianChoice, 5> kLayerChoices{{
    {193, -1},  // All Layers
    {194, 0},   // Layer 1
    {195, 1},   // Layer 2
    {196, 2},   // Layer 3
    {197, 3},   // Layer 4
}};
// The lists that name one layer leave out "All Layers".
inline constexpr std::array<LibrarianChoice, 4> kSingleLayerChoices{
    {kLayerChoices[1], kLayerChoices[2], kLayerChoices[3], kLayerChoices[4]}};

}  // namespace tonarch
