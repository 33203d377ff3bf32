#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "module/transfers/ByteBlock.h"
#include "platform/files/OleProps.h"

namespace tonarch {

class DumpTransfers;
class MidiDevices;
class ModuleCommands;
class ModuleLink;
class OtherDumps;
class ProteusData;
class StackedProgress;
struct SimmEntry;

// The kinds of user data a backup or restore takes part in.
struct BackupKinds {
    bool setups = true;
    bool presets = true;
    bool arps = true;
    bool tunings = true;
    bool bankMap = true;
    bool operator==(const BackupKinds&) const = default;
};

// Backup and restore of the module's whole user memory as a folder of SysEx files with a text
// that marks the folder as a backup: it drives the dumps, the setup copies and the names of the
// module over the module link.
class ModuleBackup {
public:
    // The parts it drives, and the MIDI devices the support information names.
    struct Parts {
        DumpTransfers& dumps;
        OtherDumps& otherDumps;
        ModuleCommands& commands;
        // A restored setup's name kept with the configuration's settings; none without it.
        std::function<void(std::int32_t, const std::string&)> storeSetupName = {};
    };
    ModuleBackup(ModuleLink& link, ProteusData& data, MidiDevices& devices, Parts parts)
        : link_(link), data_(data), devices_(devices), parts_(parts) {}

    // Which folders a backup may be written into.
    enum class Into {
        // A new or empty folder, or an older backup (which the new one replaces).
        kEmptyOrBackup,
        // Also a folder of other files, which the user agreed to write into: only files of the
        // backup's own names are replaced there.
        kAnyFolder,
    };
    // Backs up the module's user memory into folder, or restores it from there: the kinds asked
    // for whose capability the module has. A backup is complete only with its marker
    // "TonarchBackup.txt"; the module's current setup and edit preset are kept in the data
    // folder's "Kept" folder while the run changes the module, and put back however it ends.
    // False, logged, on the first step that fails (StoppedAt and StopReason say which).
    bool BackupModule(const std::filesystem::path& folder, bool isBackup, BackupKinds kinds,
                      Into into = Into::kEmptyOrBackup);
    // The module, its ROMs, the program's options and the MIDI devices, as one text.
    std::string SupportInformation();
    // Where the last run stopped ("Preset 37", "the marker") and why ("its download failed");
    // empty after a run that worked. The warning logged then says both.
    const std::string& StoppedAt() const { return stoppedAt_; }
    const std::string& StopReason() const { return stopReason_; }
    std::string StopWarning() const;
    // When the run could not leave the module on its device id with its current setup and edit
    // preset as they were: what it was left with, where its own are kept and how to put them
    // back. Empty otherwise.
    const std::string& PutBackNotice() const { return putBackNotice_; }
    // The notes of the copies that runs left in the data folder without putting them back,
    // until the user removes them.
    static std::vector<std::string> KeptPutBackNotes();

    // Asked before each object of a run: true stops the run there with the reason kCancelled,
    // the module's current setup and edit preset put back as after any stop. Empty: never.
    void SetCancelCheck(std::function<bool()> cancelled) { cancelled_ = std::move(cancelled); }
    static constexpr const char* kCancelled = "cancelled";

private:
    enum class Type { kSetup, kPreset, kArp, kTuning, kBankMap };
    struct Object {
        Type type = Type::kSetup;
        std::int32_t number = 0;
        std::string label;  // "Setup 3"
        std::string file;   // "Setup3.sysex"
        // The object kind of its name and description; 0 for tunings and the bank map.
        int NameKind() const;
    };

    BackupKinds Supported(BackupKinds kinds) const;
    bool RunKinds(const std::filesystem::path& folder, bool isBackup, BackupKinds kinds,
                  StackedProgress& progress, const SimmEntry& user);
    // Backs up or restores one object, once more from its start after a quiet time when the
    // link failed it (a stall can outlast every read's and transfer's own tries).
    bool RunObject(const Object& object, const std::filesystem::path& folder, bool isBackup);
    bool BackUp(const Object& object, const std::filesystem::path& folder);
    bool Restore(const Object& object, const std::filesystem::path& folder);
    bool Download(const Object& object, DumpList& dump, std::string& name);
    // Loads a stored setup into the current setup and downloads it, making sure it is that one.
    bool StageSetup(const Object& object, DumpList& dump);
    bool Upload(const Object& object, const DumpList& dump);
    // A read the module answers only after what was sent before it: true when it came.
    bool RoundTrip();
    // Error replies that came while nothing waited (an upload or a copy has no reply): false,
    // logged, when there was one.
    bool NoErrorReplies(const std::string& label);
    bool WriteMarker(const std::filesystem::path& folder);
    std::string Description(const Object& object);
    void StoreDescription(const Object& object, const std::string& comment);
    void RefreshName(const Object& object, const DumpList& dump, const OleProps& info);
    bool Stop(const std::string& where, const std::string& why);

    ModuleLink& link_;
    ProteusData& data_;
    MidiDevices& devices_;
    Parts parts_;

    void KeepSetupName(std::int32_t index, const std::string& name) {
        if (parts_.storeSetupName) {
            parts_.storeSetupName(index, name);
        }
    }
    bool isBackup_ = true;
    std::string stoppedAt_;
    std::string stopReason_;
    std::string putBackNotice_;
    // The setup the run last loaded into the module's current setup ("Setup 37", "the setup of
    // Setup37.sysex"); empty while it loaded none.
    std::string lastStaged_;
    // The current setup as last downloaded (at first the one kept to put back).
    DumpList lastSetupDump_;
    std::function<bool()> cancelled_;
};

}  // namespace tonarch
