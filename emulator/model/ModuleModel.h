#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "emulator/model/ArpPattern.h"
#include "emulator/model/ModuleProfile.h"
#include "emulator/model/PresetData.h"
#include "emulator/model/SetupState.h"
#include "emulator/model/TuningTable.h"
#include "protocol/ProteusMessages.h"

namespace tonarch::emulator {

// Where an edit or request of a scoped parameter lands: the selectors the module keeps between
// messages.
struct Selections {
    int channel = 0;     // MULTIMODE_CHANNEL_SELECT (129)
    int preset = -1;     // PRESET_SELECT (897); -1 the edit buffer as it is
    int layer = 0;       // LAYER_SELECT (898): layer 0-3, -1 all layers, beat parts up to 23
    int arpPattern = 0;  // ARP_PATTERN_SELECT (769)
    int arpStep = 0;     // ARP_PATTERN_STEP_SELECT (770)
    // The channel's preset ROM id (138) as last sent: the bank of the next preset number given
    // for the selected channel (130, or PRESET_SELECT from 0), which is when the channel takes
    // it. Sent alone (with the channel and PRESET_SELECT -1 after a preset dump) it moves no
    // channel to another bank.
    std::optional<int> presetRomId;
    bool operator==(const Selections&) const = default;
};

// The state of one module: its identity, its parameters, its edit buffer and its user memory
// (512 presets, 64 setups, 100 arps, 12 tunings and the bank map). Everything a dump carries is
// kept here once, so an edit by parameter shows in the next dump and a received dump in the next
// parameter request. Not thread-safe: the module that owns it serialises access.
class ModuleModel {
public:
    explicit ModuleModel(ModuleProfile profile);

    const ModuleProfile& Profile() const { return profile_; }

    std::uint8_t DeviceId() const;
    void SetDeviceId(std::uint8_t id);
    // The id the unit was set up with: the current setup and every stored one carry it, as on a
    // unit whose setups were all saved at that id, so that loading one keeps the module where
    // it is.
    void SetHomeDeviceId(std::uint8_t id);
    IdentityInfo Identity() const;
    HardwareConfigReply Hardware() const;

    // Parameters as this module has them; nothing for a parameter it lacks.
    std::optional<ParameterSpec> Spec(int number) const;
    std::optional<int> Read(int number) const;
    // Values are limited to the parameter's range; an edit of a read-only parameter is ignored.
    // False only for a parameter the module lacks.
    bool Write(int number, int value);
    const Selections& Selected() const { return selections_; }

    // A name as the module answers a name request; nothing where it answers with an error (a ROM
    // that is not installed, an unknown kind, a preset, instrument or setup past the last).
    std::optional<std::string> NameOf(int kind, int romId, int number) const;

    // Presets: ROM id 0 is the user bank, where number -1 is the edit buffer.
    std::optional<PresetData> PresetAt(int romId, int number) const;
    bool StorePreset(int number, const PresetData& preset);
    PresetData& EditBuffer() { return editBuffer_; }
    const PresetData& EditBuffer() const { return editBuffer_; }
    // Loads a preset into the edit buffer, as selecting it on the basic channel does.
    bool LoadEditBuffer(int romId, int number);

    std::optional<ArpPattern> ArpAt(int romId, int number) const;
    bool StoreArp(int number, const ArpPattern& pattern);
    bool HasArp(int romId, int number) const;

    // Tuning programs 0-11 are the user tunings; the others answer a factory table. A key given
    // 7F 7F 7F (semitone 127, fraction 16383) keeps the tuning it had.
    TuningTable TuningAt(int program) const;
    bool StoreTuning(int program, const TuningTable& table);

    const BankMap& Banks() const { return bankMap_; }
    void SetBanks(const BankMap& map) { bankMap_ = map; }

    SetupState& CurrentSetup() { return current_; }
    const SetupState& CurrentSetup() const { return current_; }
    std::optional<SetupState> StoredSetup(int number) const;
    // A stored setup carrying another MIDI device id than the module's, as on a unit whose id
    // was changed after the setup was stored: loading it moves the module to that id. False
    // for a setup that does not exist.
    bool SetStoredSetupDeviceId(int number, std::uint8_t id);
    // The current setup replaces itself; its MIDI device id comes with it.
    void SetCurrentSetup(const SetupState& setup);

    // Commands. False where the module answers with an error (a source or destination that does
    // not exist).
    bool CopyPresetPart(const PresetCopy& copy);
    bool CopyLayerPart(const LayerCopy& copy);
    bool CopyArp(const ArpCopy& copy);
    bool CopySetup(const SetupCopy& copy);
    void Randomise();

    // Channel messages the module acts on: bank select and program change choose a channel's
    // preset; controllers 7 (volume) and 10 (pan) set the channel's volume and pan, as its
    // multimode parameters (131, 132) read afterwards. channelOffset is 16 for the B input.
    void ShortMessage(std::span<const std::uint8_t> message, int channelOffset = 0);

private:
    std::optional<int> ReadScoped(const ParameterSpec& spec) const;
    void WriteScoped(const ParameterSpec& spec, int value);
    void AfterSelectorWrite(int number, int value);
    ChannelValues& Channel(int channel);
    const ChannelValues& Channel(int channel) const;
    void SelectChannelPreset(int channel, int romId, int number);
    void SetChannelValue(int channel, int number, int value);

    ModuleProfile profile_;
    SetupState current_;
    std::vector<SetupState> stored_;
    PresetData editBuffer_;
    std::vector<PresetData> userPresets_;
    std::vector<ArpPattern> userArps_;
    std::vector<TuningTable> tunings_;
    BankMap bankMap_;
    Selections selections_;
    std::vector<std::array<int, 2>> bankSelect_;  // controller 0 and 32 per channel
    std::uint32_t randomState_ = 1;
};

}  // namespace tonarch::emulator
