// The small operations built on single-section dumps: layer data for keymaps, riff data for
// beats, and muting a layer.
#include "catalogue/ProteusData.h"
#include "module/link/ModuleLink.h"
#include "module/link/ObjectNumbers.h"
#include "module/transfers/DumpTransfers.h"
#include "protocol/PresetDumpCodec.h"
#include "protocol/SysExFields.h"
#include "services/CallName.h"
#include "services/Logger.h"

namespace tonarch {
namespace {

// Sub-codes handed to DownloadPreset: the preset-wide section, which is asked for with layer -1,
// and a layer's general section.
constexpr int kPresetCommon = 0x10;
constexpr int kLayerGeneral = 0x21;
// Object kind passed to LookupObjectName to name the riff.
constexpr int kRiffKind = 6;

// Where the layer general section holds what a keymap needs.
struct LayerGeneralField {
    // Each offset starts a two-byte 14-bit value read with Value14; kInstrumentRomId is the last,
    // so checking its two bytes covers every other field.
    static constexpr std::size_t kInstrument = 13;
    static constexpr std::size_t kKeyLow = 21;
    static constexpr std::size_t kKeyHigh = 25;
    static constexpr std::size_t kTranspose = 53;
    static constexpr std::size_t kNonTranspose = 55;
    static constexpr std::size_t kInstrumentRomId = 73;
};
// Where the preset-wide section holds the riff.
constexpr std::size_t kRiffNumber = 59;
constexpr std::size_t kRiffRomId = 61;

}  // namespace

// Needs section dumps and a usable link, then downloads the layer general section of the given
// preset and layer, which must come back as exactly one message, and decodes six 14-bit fields
// into data; data is untouched on any failure.
bool DumpTransfers::DownloadLayerData(std::int32_t simmId, std::int32_t preset, int layer,
                                      LayerData& data) {
    TONARCH_LOG_CALL(kLogCalls, "(%d, %d, %d, ...)", simmId, preset, layer);
    if (!link_.HasCapability(kCapabilitySectionDumps)) {
        return false;
    }
    TONARCH_LOG(4, "Downloading Layer Data %s(%d)", data_.LookupObjectName(1, simmId, preset),
                layer);
    if (!link_.IsUsable()) {
        return false;
    }
    DumpList dump;
    if (!DownloadPreset(kLayerGeneral, simmId, preset, layer, false, dump) || dump.size() != 1) {
        return false;
    }
    const SysExFields fields(dump.front()->Bytes());
    // Every value read lies before the closing byte of the message.
    if (!fields.Has(LayerGeneralField::kInstrumentRomId, 2)) {
        TONARCH_LOG(kLogWarning, "Layer Download returned a short section");
        return false;
    }
    data.instrument = fields.Value14(LayerGeneralField::kInstrument);
    data.keyLow = fields.Value14(LayerGeneralField::kKeyLow);
    data.keyHigh = fields.Value14(LayerGeneralField::kKeyHigh);
    data.transpose = fields.Value14(LayerGeneralField::kTranspose);
    data.nonTranspose = fields.Value14(LayerGeneralField::kNonTranspose);
    data.romId = fields.Value14(LayerGeneralField::kInstrumentRomId);
    return true;
}

// Reads the preset-wide section with layer -1; the capability and link checks happen in the short
// download underneath, and riff is untouched on failure.
bool DumpTransfers::DownloadRiffData(std::int32_t simmId, std::int32_t preset, RiffData& riff) {
    TONARCH_LOG_CALL(kLogCalls, "(%d, %d)", simmId, preset);
    TONARCH_LOG(4, "Downloading Riff Data %s", data_.LookupObjectName(1, simmId, preset));
    DumpList dump;
    if (!DownloadPreset(kPresetCommon, simmId, preset, -1, false, dump)) {
        return false;
    }
    if (dump.size() != 1) {
        TONARCH_LOG(kLogWarning, "RIFF Download returned invalid number of blocks");
        return false;
    }
    const SysExFields fields(dump.front()->Bytes());
    if (!fields.Has(kRiffRomId, 2)) {
        TONARCH_LOG(kLogWarning, "RIFF Download returned a short section");
        return false;
    }
    riff.number = fields.Value14(kRiffNumber);
    riff.romId = fields.Value14(kRiffRomId);
    // The name comes from the catalogue by the riff's ROM id and number, not from the module.
    riff.name = data_.LookupObjectName(kRiffKind, riff.romId, riff.number);
    return true;
}

// Copies the edit buffer's general section of the layer into a plain vector so it can be edited
// and sent back; true only when the two instrument bytes that MuteLayer writes into are present.
bool DumpTransfers::ReadLayerGeneral(int layer, std::vector<std::uint8_t>& section) {
    DumpList dump;
    if (!DownloadPreset(kLayerGeneral, 0, kEditBuffer, layer, false, dump) || dump.size() != 1) {
        return false;
    }
    section.assign(dump.front()->Bytes().begin(), dump.front()->Bytes().end());
    return SysExFields(section).Has(LayerGeneralField::kInstrument, 2);
}

bool DumpTransfers::MuteLayer(int layer, bool mute) {
    // muteMemory_ holds four entries, so only layers 0 to 3 can be muted.
    if (layer < 0 || static_cast<std::size_t>(layer) >= muteMemory_.size()) {
        return false;
    }
    std::vector<std::uint8_t> section;
    if (!ReadLayerGeneral(layer, section)) {
        return false;
    }
    // A value of 0 in this slot means no instrument is remembered for the layer.
    std::int32_t& memory = muteMemory_[static_cast<std::size_t>(layer)];
    const std::size_t at = LayerGeneralField::kInstrument;
    if (mute) {
        // A layer muted twice keeps the instrument it had before the first time.
        if (memory == 0) {
            memory = SysExFields(section).Value14(at);
        }
        section[at] = 0;
        section[at + 1] = 0;
    } else if (memory != 0) {
        // Splits the instrument back into two 7-bit bytes, low first: 300 gives 44 then 2.
        section[at] = static_cast<std::uint8_t>(memory & 0x7F);
        section[at + 1] = static_cast<std::uint8_t>((memory >> 7) & 0x7F);
    }
    // Sent as a short upload: rewrite stamps the edit buffer and this layer into the copy, and the
    // module's reply afterwards decides success.
    if (!UploadPreset(true, kEditBuffer, layer, DumpList{MakeByteBlock(section)}, true)) {
        return false;
    }
    // The instrument is forgotten only once the module took it back: an unmute that failed
    // can be made again.
    if (!mute) {
        memory = 0;
    }
    return true;
}

void DumpTransfers::UnmuteAllLayers() {
    for (std::size_t layer = 0; layer < muteMemory_.size(); ++layer) {
        if (muteMemory_[layer] != 0) {
            // Failures are ignored here; a layer whose unmute failed keeps its instrument and is
            // still reported by AnyLayerMuted.
            MuteLayer(static_cast<int>(layer), false);
        }
    }
}

bool DumpTransfers::AnyLayerMuted() const {
    for (const std::int32_t memory : muteMemory_) {
        if (memory != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace tonarch
