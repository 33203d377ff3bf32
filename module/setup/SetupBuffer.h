#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "catalogue/parameters/Parameter.h"
#include "module/setup/SetupDumpLayout.h"
#include "module/transfers/ByteBlock.h"

namespace tonarch {

// Of a file's messages the one a setup is taken from: the first that begins as a setup dump (a
// bank recorded from a sequencer may hold presets before it), else the first; none when the
// dump is empty.
TPtr<_ByteBlock> SetupMessageOf(const DumpList& dump);

class ModuleCommands;
class ModuleLink;
class OtherDumps;
class ProteusData;

// The module's current multi setup as one setup dump in memory: its parameters read and written
// in place by number, so that a whole setup is shown and changed without asking the module for
// each value, and the setup moved to and from the module and files. The module object owns one
// and keeps it in step with its edits.
class SetupBuffer {
public:
    SetupBuffer(ModuleLink& link, ProteusData& data, OtherDumps& otherDumps,
                ModuleCommands& commands);
    virtual ~SetupBuffer();
    SetupBuffer(const SetupBuffer&) = delete;
    SetupBuffer& operator=(const SetupBuffer&) = delete;

    // The layer the layer parameters address (a beat part's index on the beat channel), which
    // the module object keeps; layer 0 without it.
    void SetCurrentLayer(std::function<std::int32_t()> layer) { currentLayer_ = std::move(layer); }

    // Takes the module's current setup again (at connection and when the setup changed there).
    virtual void Reload();
    // An edit made through the module object, written into the dump for the basic channel.
    virtual void ParameterChanged(const Parameter& record);
    // Nothing to do here: a place kept for a later use.
    virtual void Refresh() {}
    // Drops the dump (the module went away).
    virtual void Discard();

    // The module's current setup: true when it came and is valid. An invalid one is kept, and
    // every later read or write refuses it.
    bool LoadEditBuffer();
    // Sends the dump to the module as its current setup, keeping the module's device id.
    bool SaveEditBuffer();
    // Reads a SysEx file and sends it as the current setup; kept (and announced) only when the
    // file holds a valid setup and it was sent. The module keeps its device id unless
    // adoptDeviceId asks for the file's.
    bool LoadFile(const std::filesystem::path& path, bool adoptDeviceId = false);
    // Writes the dump to a SysEx file titled with the setup's name.
    bool SaveFile(const std::filesystem::path& path);
    // Copies the module's current setup into its stored setup number setup.
    bool StoreSetup(std::int32_t setup);
    // Loads stored setup number setup into the module's current setup and takes it again; every
    // control that shows a part of the setup draws it again.
    bool RestoreSetup(std::int32_t setup);

    // A parameter's value (and ROM id) for channel from the dump. False only when the dump is
    // not valid or the channel, trigger or part is outside the dump; a parameter with no place
    // in the dump is left as it is.
    bool GetSetupParameter(std::int32_t channel, Parameter& record);
    // The value (and ROM id) the dump holds for a parameter of channel; nothing when the dump
    // has no place for it or its section is too short to hold it.
    struct HeldValue {
        std::int32_t value = 0;
        std::optional<std::int32_t> romId;
    };
    // Triggers and parts are those of beatIndex when given, else of the current beat layer.
    std::optional<HeldValue> HeldValueOf(std::int32_t channel, std::int32_t number,
                                         std::optional<std::int32_t> beatIndex = {}) const;
    // Writes a parameter's value (and ROM id) for channel into the dump, as the dump was found
    // at its last validation. False also for a value that does not fit a 14-bit number (or a
    // name character above 127).
    bool SetSetupParameter(std::int32_t channel, const Parameter& record);
    // The same after validating the dump again first.
    bool SetSetupParameter(std::int32_t channel, const Parameter& record, bool validateFirst);
    // Whether the dump is a setup dump holding every section its counts announce.
    bool ValidateSetupBuffer(std::int32_t* triggers = nullptr, std::int32_t* parts = nullptr) const;

    std::int32_t ChannelCount() const { return channels_; }
    std::int32_t TriggerCount() const { return triggers_; }
    std::int32_t PartCount() const { return parts_; }
    TPtr<_ByteBlock> Dump() const { return dump_; }
    // The setup's name from bytes 20 to 35, trimmed of white space at both ends.
    std::string SetupName() const;
    // Takes dump as the current setup (validated; an invalid one is kept and refused as any).
    bool TakeDump(TPtr<_ByteBlock> dump);

    // The file the setup comes from when the system runs without a module.
    static constexpr const char* kTestSetupFile = "TestUISetup.syx";

private:
    struct Place;
    // Where the record's value (and ROM id) lie for channel; nothing when it has no place.
    // Triggers and parts are those of beatIndex, or of the current beat layer when it has none.
    std::optional<Place> FindPlace(std::int32_t channel, std::int32_t number, bool& refused,
                                   std::optional<std::int32_t> beatIndex = std::nullopt) const;
    std::int32_t Read14(std::uint64_t at) const;
    void Write14(std::uint64_t at, std::int32_t value);
    bool Validate(bool log) const;

    std::int32_t CurrentLayer() const { return currentLayer_ ? currentLayer_() : 0; }

    ModuleLink& link_;
    ProteusData& data_;
    std::function<std::int32_t()> currentLayer_;
    OtherDumps& otherDumps_;
    ModuleCommands& commands_;
    std::int32_t channels_ = 16;
    std::int32_t parts_ = 0;
    std::int32_t triggers_ = 0;
    TPtr<_ByteBlock> dump_;
    // The layout of the dump at its last validation; nothing while it is not valid.
    mutable std::optional<SetupDumpLayout> layout_;
};

}  // namespace tonarch
