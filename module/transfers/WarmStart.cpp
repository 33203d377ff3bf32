// A connection's values from one setup dump and one dump of the edit buffer.
#include "module/transfers/WarmStart.h"

#include <array>
#include <vector>

#include "catalogue/ProteusData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "catalogue/parameters/RomIdCompanion.h"
#include "module/link/ModuleLink.h"
#include "module/link/ObjectNumbers.h"
#include "module/setup/SetupBuffer.h"
#include "module/transfers/DumpTransfers.h"
#include "protocol/PresetDumpCodec.h"
#include "protocol/SysExValue.h"
#include "services/Logger.h"

namespace tonarch {

namespace {

// Passed to DownloadPreset as the subcode, together with false, where PresetSaving passes
// kHandshakenData and true.
constexpr int kUnacknowledgedDump = 0x04;
// The sixteen name characters open a whole dump, one byte each.
constexpr std::int32_t kFirstNameCharacter = 899;
constexpr std::size_t kNameCharacters = 16;
// The first parameter of each section of a whole dump, in dump order: the preset's general,
// arp, effects and link values, then for each layer its general, filter, LFO, envelope and
// patch-cord values. A section holds consecutive numbers, at most a block of 128.
constexpr std::array<std::int32_t, 4> kPresetSections = {915, 1025, 1153, 1281};
// A value's parameter number is its section's first number plus its position: the third value of
// the second layer section is 1537 + 2 = 1539.
constexpr std::array<std::int32_t, 5> kLayerSections = {1409, 1537, 1665, 1793, 1921};
// Values past the 128th of a section are stepped over but not kept.
constexpr std::int32_t kBlock = 128;
// Index of the layer count among the header's counts; the layer section sizes follow at 5 to 9.
constexpr std::size_t kLayerCountAt = 4;

}  // namespace

bool WarmStart::Applies() const {
    // All four conditions must hold: enabled, not the test UI, and both dump capabilities.
    return enabled_ && !link_.TestUI() && link_.HasCapability(kCapabilitySetupDumps) &&
           link_.HasCapability(kCapabilityPresetDumps);
}

bool WarmStart::Prepare() {
    // Each call starts from nothing, so an earlier call's values and flags never outlive a failed
    // one.
    values_.clear();
    setupLoaded_ = false;
    setupForBeats_ = false;
    if (!Applies()) {
        return false;
    }
    // Channel values are answered for the channel the module has selected.
    std::int32_t channel = 0;
    // The selected channel is read before the dumps so that KeepSetupValues takes the channel
    // values for it; when this read fails, nothing is loaded.
    if (!link_.LowLevelParameterRequest(MULTIMODE_CHANNEL_SELECT, channel)) {
        return false;
    }
    setup_.Reload();
    if (!setup_.ValidateSetupBuffer()) {
        TONARCH_LOG(kLogInfo, "No setup dump: the settings are read one by one");
        return false;
    }
    // Both flags stay set even when the edit buffer dump then fails, because the setup buffer is
    // loaded by then and can still be used.
    setupLoaded_ = true;
    setupForBeats_ = true;
    DumpList dump;
    if (!dumps_.DownloadPreset(kUnacknowledgedDump, 0, kEditBuffer, -1, false, dump) ||
        !KeepPresetValues(dump)) {
        TONARCH_LOG(kLogInfo, "No dump of the edit buffer: the settings are read one by one");
        // At this point values_ holds only a partial parse of the edit buffer dump, since the
        // setup values are not yet taken, and none of it is kept.
        values_.clear();
        return false;
    }
    // The setup values go in after the preset ones, so a number held by both takes the setup's
    // value.
    for (ParameterTable* group :
         {&data_.MasterParameters(), &data_.MasterArpParameters(), &data_.MultimodeParameters()}) {
        KeepSetupValues(*group, channel);
    }
    TONARCH_LOG(4, "%d values taken from the setup and edit buffer dumps",
                static_cast<int>(values_.size()));
    return true;
}

std::optional<std::int32_t> WarmStart::Find(std::int32_t number) const {
    const auto found = values_.find(number);
    return found != values_.end() ? std::optional<std::int32_t>(found->second) : std::nullopt;
}

bool WarmStart::TakeSetupForBeats() {
    // Reading clears the flag, so only the first caller after a Prepare sees true.
    const bool loaded = setupForBeats_;
    setupForBeats_ = false;
    return loaded;
}

bool WarmStart::TakeSetupLoaded() {
    const bool loaded = setupLoaded_;
    setupLoaded_ = false;
    return loaded;
}

void WarmStart::KeepSetupValues(ParameterTable& group, std::int32_t channel) {
    for (const auto& [number, record] : group) {
        // Numbers the setup buffer does not hold for this channel are left out; Find then gives
        // nothing for them and they are asked.
        const auto held = setup_.HeldValueOf(channel, number);
        if (!held) {
            continue;
        }
        values_[number] = held->value;
        const std::int32_t companion = RomIdCompanion(record);
        // A companion gets the ROM id only when the record has a companion and the held value
        // carries a ROM id.
        if (companion != -1 && held->romId) {
            values_[companion] = *held->romId;
        }
    }
}

bool WarmStart::KeepPresetValues(const DumpList& dump) {
    // A missing or null first message, a first message that is no header, a later message that is
    // no block, or data shorter than announced or than the name each rejects the whole dump.
    if (dump.empty() || !dump.front()) {
        return false;
    }
    const auto header = ParsePresetDumpHeader(dump.front()->Bytes());
    if (!header) {
        return false;
    }
    std::vector<std::uint8_t> data;
    for (std::size_t i = 1; i < dump.size(); ++i) {
        const auto block = dump[i] ? ParsePresetDataBlock(dump[i]->Bytes()) : std::nullopt;
        if (!block) {
            return false;
        }
        data.insert(data.end(), block->data.begin(), block->data.end());
    }
    if (data.size() < header->dataLength || data.size() < kNameCharacters) {
        return false;
    }
    std::size_t at = 0;
    for (; at < kNameCharacters; ++at) {
        // Name characters are kept to seven bits, one byte each.
        values_[kFirstNameCharacter + static_cast<std::int32_t>(at)] = data[at] & 0x7F;
    }
    // Only layer 0 is kept: the connection reads the layer values with layer 0 selected.
    auto section = [&](std::int32_t first, int count, bool keep) {
        for (int i = 0; i < count; ++i) {
            // A section running past the data returns false, which makes the whole dump count as
            // not read.
            if (at + 2 > data.size()) {
                return false;
            }
            if (keep && i < kBlock) {
                // Each value's two bytes are decoded as one 14-bit value.
                values_[first + i] = DecodeValue14(data[at], data[at + 1]);
            }
            at += 2;
        }
        return true;
    };
    for (std::size_t s = 0; s < kPresetSections.size(); ++s) {
        if (!section(kPresetSections[s], header->counts[s], true)) {
            return false;
        }
    }
    const int layers = header->counts[kLayerCountAt];
    // min(layers, 1) walks at most layer 0, so the bytes of later layers are never parsed; with a
    // layer count of 0, no layer value is kept and the dump still counts as read.
    for (int layer = 0; layer < std::min(layers, 1); ++layer) {
        for (std::size_t s = 0; s < kLayerSections.size(); ++s) {
            if (!section(kLayerSections[s], header->counts[kLayerCountAt + 1 + s], layer == 0)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace tonarch
