#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "catalogue/parameters/AssignableControllers.h"
#include "module/files/PresetDocuments.h"
#include "module/files/PresetLoadListener.h"
#include "module/files/SysExFile.h"
#include "module/librarian/backup/ModuleBackup.h"
#include "module/librarian/keymaps/Keymaps.h"
#include "module/link/PortConnection.h"
#include "module/names/ModuleCaches.h"
#include "module/names/RomNames.h"
#include "module/names/RomObjectCounts.h"
#include "module/setup/SetupBuffer.h"
#include "module/transfers/ByteBlock.h"
#include "module/transfers/DumpTransfers.h"
#include "module/transfers/ModuleCommands.h"
#include "module/transfers/OtherDumps.h"
#include "module/transfers/PresetSaving.h"
#include "module/transfers/WarmStart.h"

namespace tonarch {

// The module object: the connection to the module (module/link/PortConnection.h) and the parts
// that serve it, one job each, which it makes over the connection's link and hands out
// (module.Dumps(), module.Setup()...). It gives the connection the steps that need the parts: the
// caches and names loaded at connection, the setup buffer kept in step, the beat data, the
// capability probe by dumps.
class Proteus : public PortConnection, private CacheHost, private RomNameHost {
public:
    explicit Proteus(MidiDevices& devices = GetMidiDevices(), Clock& clock = SystemClock());
    ~Proteus() override;

    // The names of a ROM (or of the user bank) asked of the module (module/names/RomNames.h).
    tonarch::RomNames& RomNames() { return romNames_; }
    // The configuration and user caches (module/names/ModuleCaches.h).
    ModuleCaches& Caches() { return caches_; }
    // The first preset named exactly name, searched where the display says the module is.
    [[nodiscard]] bool FindPreset(const std::string& name, std::int32_t& romId,
                                  std::int32_t& preset);
    // "bank:place", for example 130 is "1:002".
    static std::string FormatObjectNumber(std::int32_t number);

    // Beat settings kept for the 24 beat parts, and the beat trigger channel and offset.
    struct BeatData {
        static constexpr std::size_t kParts = 24;
        std::array<std::int32_t, kParts> triggerKey{};
        std::array<std::int32_t, kParts> triggerLatch{};
        std::array<std::int32_t, kParts> velocity{};
        std::array<std::int32_t, kParts> transpose{};
        std::array<std::int32_t, kParts> group{};
        std::int32_t channel = -1;
        std::int32_t triggerChannel = 0;
        std::int32_t triggerOffset = 0;
        // The beat channel's preset and the riff it plays.
        BeatPreset preset;
    };
    const BeatData& Beats() const { return beats_; }

    // The commands that make the module act: copies, buttons, the display (module/
    // ModuleCommands.h).
    ModuleCommands& Commands() { return moduleCommands_; }
    // The preset a channel (-1: the basic channel) plays, with its riff.
    bool GetBeatData(std::int32_t channel, BeatPreset& preset);
    // An object's name from the module: false when the request fails.
    [[nodiscard]] bool GetObjectName(int kind, std::int32_t romId, std::int32_t number,
                                     std::string& name) override {
        return PortConnection::GetObjectName(kind, romId, number, name);
    }

    // Object counts of a ROM (remembered in the settings once learnt) and the probe behind them.
    std::int32_t CountRomObjects(int kind, std::int32_t romId) override;

    // Preset dumps: whole presets and sections, in both directions
    // (module/transfers/DumpTransfers.h).
    DumpTransfers& Dumps() { return dumpTransfers_; }
    // Keymaps (module/librarian/keymaps/Keymaps.h): what each key of every preset plays, with
    // the layer data kept in the keymap cache between runs, and the instrument definition file
    // they are for.
    Keymaps& KeymapCollection() { return keymaps_; }

    // The assignable controllers, filled from their constant table at construction.
    std::span<const AssignableController> AssignableControllers() const {
        return assignableControllers_;
    }

    // The single-message dumps (module/transfers/OtherDumps.h): the multi setup, arp patterns,
    // tuning tables and the bank map.
    tonarch::OtherDumps& OtherDumps() { return otherDumps_; }
    // The module's current multi setup, kept as its dump.
    SetupBuffer& Setup() { return setupBuffer_; }
    // Backup and restore of the module's user memory, and the support information
    // (module/librarian/backup/ModuleBackup.h).
    ModuleBackup& Backup() { return backup_; }
    const ModuleBackup& Backup() const { return backup_; }
    // Saving the edit buffer into a user preset (module/transfers/PresetSaving.h).
    tonarch::PresetSaving& PresetSaving() { return presetSaving_; }
    // Preset documents: the edit buffer's values to and from XML (module/files/PresetDocuments.h).
    tonarch::PresetDocuments& PresetDocuments() { return presetDocuments_; }
    // The values a connection takes from the setup and edit-buffer dumps
    // (module/transfers/WarmStart.h).
    tonarch::WarmStart& WarmStart() { return warmStart_; }

    // CacheHost, and for callers as the connection has them.
    bool ParameterRequestWithMinMaxNoCache(Parameter& parameter) override {
        return PortConnection::ParameterRequestWithMinMaxNoCache(parameter);
    }
    RequestWindow& ReadWindow() override { return PortConnection::ReadWindow(); }
    std::uint64_t RetryCount() const override { return PortConnection::RetryCount(); }

protected:
    // The connection's steps that need the parts.
    void OnConnecting() override;
    void OnDisconnected() override;
    void ReloadSetupBuffer() override;
    void LoadSetupBuffer() override;
    void ClearSetupBuffer() override;
    bool LoadConfigurationCache() override;
    bool LoadModuleData() override;
    void UpdateBeatDataCache() override;
    bool SetupBufferChannelPreset(Parameter& parameter) override;
    void KeepParameterChange(const Parameter& parameter) override;
    std::optional<std::int32_t> HeldValue(std::int32_t number) override;
    void BeforeParameterEdit() override;
    std::uint32_t ProbeCapabilities() override;
    bool TakeUnmatchedMessage(std::span<const std::uint8_t> message) override {
        return dumpTransfers_.TakeUnmatched(message);
    }
    // The preset of any channel as the setup buffer holds it.
    virtual bool SetupBufferPresetOfChannel(std::int32_t channel, Parameter& preset);
    // The beat channel's preset again, after the beat channel or its preset changed.
    virtual void ReadBeatData(std::int32_t channel);
    // The user's setup names kept with the configuration's settings, by setup number (an empty
    // text where none is kept), and storing one. Nothing without resource documents.
    std::vector<std::string> StoredSetupNames() override;
    void StoreSetupName(std::int32_t index, const std::string& name) override;
    // An object's name after the configuration's mappings in the mappings document: its fixed
    // name when it has one, then the ROM's replacement pairs, then the kind's. Without resource
    // documents the module's name as it is.
    std::string MappedObjectName(int kind, std::int32_t romId, std::int32_t index,
                                 const std::string& name) override;
    // What the display shows where the module tells which bank it is in; false when the
    // display cannot be read.
    virtual bool ReadDisplayBankScope(std::string& scope);

private:
    bool ObjectExists(int kind, std::int32_t romId, std::int32_t index);
    void KeepBeatValue(const Parameter& parameter);
    // A beat part's values from the setup dump; false when the dump does not hold them all.
    bool BeatPartFromSetup(std::size_t part);
    bool LoadUserNames(StackedProgress& progress);
    void MakeTestUserNames();
    // RomNameHost: the names of one kind of a ROM are read next.
    void PlanObjectNames(int kind, std::int32_t romId, std::int32_t count) override {
        PlanNameReads(kind, romId, count);
    }
    // CacheHost
    bool AsksModuleForRange(const Parameter& parameter) const override {
        return PortConnection::AsksModuleForRange(parameter);
    }
    RequestEngine::Read RangeRead(std::int32_t number) const override {
        return PortConnection::RangeRead(number);
    }

    RomObjectCounts romObjectCounts_;
    tonarch::RomNames romNames_{*this, *this};
    ModuleCaches caches_{Link(), *this, *this, romNames_, Identification()};
    BeatData beats_;
    DumpTransfers dumpTransfers_{Link(), *this};
    ModuleCommands moduleCommands_{Link(), *this};
    Keymaps keymaps_{Link(), *this, dumpTransfers_};
    std::vector<AssignableController> assignableControllers_{AssignableControllerTable().begin(),
                                                             AssignableControllerTable().end()};
    tonarch::OtherDumps otherDumps_{Link(), *this};
    SetupBuffer setupBuffer_{Link(), *this, otherDumps_, moduleCommands_};
    ModuleBackup backup_{
        Link(),
        *this,
        Devices(),
        {dumpTransfers_, otherDumps_, moduleCommands_,
         [this](std::int32_t index, const std::string& name) { StoreSetupName(index, name); }}};
    tonarch::PresetSaving presetSaving_{Link(), *this, dumpTransfers_};
    tonarch::PresetDocuments presetDocuments_{Link(), *this};
    tonarch::WarmStart warmStart_{Link(), *this, setupBuffer_, dumpTransfers_};
};

using ProteusTransaction = Proteus::Transaction;

}  // namespace tonarch
