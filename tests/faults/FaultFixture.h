#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editors/ArpEditor.h"
#include "editors/ProteusArpHost.h"
#include "editors/ProteusTuningHost.h"
#include "editors/TuningEditor.h"
#include "emulator/FaultPlan.h"
#include "emulator/VirtualModule.h"
#include "emulator/model/ModuleProfile.h"
#include "module/CacheFixture.h"
#include "module/librarian/keymaps/KeyMapData.h"

namespace tonarch::faults {

// Everything the module keeps that an operation may write, object by object.
struct ModuleMemory {
    std::vector<emulator::SetupState> setups;
    std::vector<emulator::PresetData> presets;
    std::vector<emulator::ArpPattern> arps;
    std::vector<emulator::TuningTable> tunings;
    BankMap banks;
    emulator::SetupState current;
    emulator::PresetData edit;
    bool operator==(const ModuleMemory&) const = default;
};

// Every file under a folder, by its path relative to it, with its contents.
using FolderFiles = std::map<std::string, std::string>;

class FaultRun;

ModuleMemory MemoryOf(const emulator::ModuleModel& model);

// The files under a folder; a backup's marker stands as "(the marker)" unless markerAsItIs, as
// it says when it was written.
FolderFiles ReadFolder(const std::filesystem::path& folder, bool markerAsItIs = false);
void WriteFolder(const std::filesystem::path& folder, const FolderFiles& files);

// One long operation of the module object (or of an editor on it).
struct Operation {
    const char* name = nullptr;
    // Readies what the operation needs (a dump to upload, a backup to restore) before the
    // traffic is recorded.
    std::function<void(FaultRun&)> prepare = {};
    std::function<bool(FaultRun&)> run = {};
    // What the operation produced besides the module's memory and the files: a dump, a count.
    std::function<std::string(FaultRun&)> result = {};
    // The text that tells the user why it failed; by default the last message box.
    std::function<std::string(FaultRun&)> failure = {};
    // The module's own faults that apply: handshakes on dumps the editor uploads (NAK, WAIT)
    // and on preset dumps either way (CANCEL).
    bool uploadsPresets = false;
    bool presetDumps = false;
    // A cache filled as the replies come: a reply that never came leaves its part out, so that
    // the next run asks again. Its result and files may then hold part of what a fault-free run's
    // do, never anything else.
    bool keepsWhatCame = false;
    // Sends without reading anything after it: an error reply is left for the caller's next
    // read to bring (the setup buffer sends the current setup after every change of it).
    bool callerConfirms = false;
    // Writes a user arp value by value: with the port lost part way nothing can take back what
    // was written, and the user is told the pattern may be partly changed.
    bool arpStepByStep = false;
    // Reads back each setup, arp, tuning and bank map dump it sends, each preset after its EOF
    // and each setup it copies: one of them lost or damaged on the way is sent again, never left
    // unnoticed.
    bool readsBack = false;
    // A whole-module job: a single message lost, late past every time-out or damaged anywhere
    // costs a retry of one object, never the job, and it ends as the fault-free run did.
    bool recovers = false;
    // Leaves the module as it found it when nothing goes wrong (a backup): its current setup,
    // edit buffer and device id included.
    bool leavesModuleAsItWas = false;
};

// Whether every element of an XML text (or every line of another) is one of meant's.
bool IsPartOf(const std::string& text, const std::string& meant);

const std::vector<Operation>& Operations();
const Operation* FindOperation(const std::string& name);

// The virtual module with few user objects on the port, the module object connected to it with
// its caches in a data folder of the run's own.
class FaultRun : public CacheTest {
protected:
    // The module the run talks to: the small one, unless a test needs the whole memory.
    virtual emulator::ModuleProfile Profile() const { return emulator::TinyArpProfile(); }
    void SetUp() override;
    void TearDown() override;

public:
    // Opens the port again (after a lost connection too) and waits for the connection.
    void Reconnect();
    void SettleAll();
    void ExpectTheModulesUserArps();
    Proteus& Module() { return *cached; }
    ModuleMemory Memory();
    FolderFiles Files() const;
    std::filesystem::path Folder() const { return scratch.Path() / "files"; }
    std::filesystem::path CachePath() const { return CacheFile(); }
    std::string LastShown() const;
    template <typename Action>
    auto WithModule(Action action) {
        return port->WithModule(0, [&](emulator::VirtualModule& module) { return action(module); });
    }

    // State operations share between prepare and run.
    DumpList input;
    DumpList output;
    PresetKeymaps keymaps;
    std::unique_ptr<ProteusTuningHost> tuningHost;
    std::unique_ptr<TuningEditor> tuningEditor;
    std::unique_ptr<ProteusArpHost> arpHost;
    std::unique_ptr<ArpEditor> arpEditor;
    // Drops the editors, which hold on to the module object, before it goes.
    void ResetEditors();
};

std::string Hex(const DumpList& dump);

// The user memory moved away from what a backup of it holds, so that a restore writes every
// object.
void Scramble(FaultRun& run);

}  // namespace tonarch::faults
