/*
 * Helpers that make the sounds the library tests import: NamedPreset builds a preset with a name
 * and chosen ROM ids, PresetDumpOf turns it into the SysEx messages of a whole dump, and
 * MessagesOf or FileBytesOf repackage those messages as a DumpMessages list or as the bytes of a
 * SysEx file. Tests chain them in that order, for example FileBytesOf(PresetDumpOf(NamedPreset("My
 * Pad"), 7)).
 */
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "catalogue/parameters/ParameterNumbers.h"
#include "emulator/dumps/PresetDump.h"
#include "emulator/model/ModuleProfile.h"
#include "emulator/model/PresetData.h"
#include "library/sounds/PresetDumpValues.h"
#include "protocol/PresetDumpCodec.h"

namespace tonarch {

// A preset of the virtual module as a whole handshaken dump addressed to slot number.
inline std::vector<std::vector<std::uint8_t>> PresetDumpOf(const emulator::PresetData& preset,
                                                           int number,
                                                           std::uint8_t deviceId = 0x10) {
    PresetDumpHeader header;
    header.subCode = 0x01;
    header.preset = number;
    // The counts come from the small arp profile and are given both to the header and to the data
    // built from them, so the two describe the same layout.
    header.counts = emulator::CountsFor(emulator::TinyArpProfile());
    const auto data = emulator::PresetDumpData(preset, header.counts);
    // The header's length is set only after the data is built, from its actual size.
    header.dataLength = static_cast<std::uint32_t>(data.size());
    return BuildWholePresetDump(deviceId, true, header, data);
}

inline DumpMessages MessagesOf(const std::vector<std::vector<std::uint8_t>>& dump) {
    DumpMessages messages;
    for (const auto& message : dump) {
        // Each message becomes one entry, in the dump's order.
        messages.emplace_back(message);
    }
    return messages;
}

// The messages one after another, as a SysEx file holds them.
inline std::vector<std::uint8_t> FileBytesOf(const std::vector<std::vector<std::uint8_t>>& dump) {
    std::vector<std::uint8_t> bytes;
    for (const auto& message : dump) {
        // No separators are added between messages, so the file is just their bytes back to back.
        bytes.insert(bytes.end(), message.begin(), message.end());
    }
    return bytes;
}

// A preset with a name, its layers' instruments from the ROMs given (0: no instrument).
inline emulator::PresetData NamedPreset(const std::string& name,
                                        std::vector<int> layerRoms = {2, 0, 0, 0},
                                        int riffRom = 0) {
    emulator::PresetData preset;
    preset.SetName(name);
    for (int layer = 0; layer < static_cast<int>(layerRoms.size()); ++layer) {
        const int rom = layerRoms[static_cast<std::size_t>(layer)];
        // A layer is given an instrument only where its ROM id is not 0; with the default {2, 0,
        // 0, 0} only the first layer names a ROM, ROM 2.
        preset.Set(LAYER_INSTRUMENT, layer, rom != 0 ? 5 : 0);
        preset.Set(LAYER_INST_ROM_ID, layer, rom);
    }
    preset.Set(PRESET_RIFF, 0, riffRom != 0 ? 3 : 0);
    preset.Set(PRESET_RIFF_ROM_ID, 0, riffRom);
    // The arp pattern and both links are set to ROM 0, so the only ROM ids the preset carries are
    // its layers' and its riff's.
    preset.Set(PRESET_ARP_PATTERN_ROM_ID, 0, 0);
    preset.Set(LINK_1_PRESET_ROM_ID, 0, 0);
    preset.Set(LINK_2_PRESET_ROM_ID, 0, 0);
    return preset;
}

}  // namespace tonarch
