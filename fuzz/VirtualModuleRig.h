#pragma once

// The module object connected to the in-process virtual module on a manual clock, for the fuzz
// targets that drive a whole operation (a document load, a restore) rather than one parser. It
// is made once per process, with its settings and data files in a scratch folder of its own, and
// every message box is answered as nobody pressing a button would.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "emulator/VirtualModule.h"
#include "emulator/attachments/PairAttachment.h"
#include "emulator/attachments/VirtualModulePort.h"
#include "midi/MidiDevices.h"
#include "midi/VirtualMidiBackend.h"
#include "module/Proteus.h"
#include "platform/UserMessages.h"
#include "platform/time/ManualClock.h"

namespace tonarch::fuzz {

// The module object with the configuration cache's load at hand, which a connection runs.
class RigProteus : public Proteus {
public:
    using Proteus::Proteus;
    bool ReloadConfigurationCache() { return LoadConfigurationCache(); }
};

class VirtualModuleRig {
public:
    // The rig of the process, connected on first use to a module of the small profile; null when
    // the scratch folder could not be made or the connection failed (the caller aborts).
    static VirtualModuleRig* Get();

    RigProteus& Module() { return *proteus_; }
    emulator::VirtualModulePort& Port() { return port_; }
    ManualClock& Clock() { return clock_; }
    // The data folder, where the caches are.
    std::filesystem::path DataFolder() const { return folder_ / "data"; }
    // A folder for the input's files, emptied by each call.
    std::filesystem::path FreshFolder();

    // Message boxes are answered by the rig again, after an input answered them its own way.
    void RestoreMessages() { SetUserMessages(&messages_); }
    // Lets what the virtual pair still carries arrive and be handled.
    void Settle();
    // Opens the port again when the module object lost it.
    bool Reconnect();
    template <typename Action>
    auto WithModule(Action action) {
        return port_.WithModule(0, [&](emulator::VirtualModule& module) { return action(module); });
    }

private:
    class SilentMessages : public UserMessages {
    public:
        int Show(void*, const std::string&, const std::string&, std::uint32_t type) override {
            return DefaultButton(type);
        }
    };

    VirtualModuleRig();
    bool Connect();

    std::filesystem::path folder_;
    ManualClock clock_;
    MidiDevices devices_;
    std::shared_ptr<VirtualMidiBackend> backend_;
    std::shared_ptr<VirtualMidiPair> pair_;
    emulator::VirtualModulePort port_;
    std::unique_ptr<emulator::PairAttachment> attachment_;
    std::unique_ptr<RigProteus> proteus_;
    SilentMessages messages_;
};

}  // namespace tonarch::fuzz
