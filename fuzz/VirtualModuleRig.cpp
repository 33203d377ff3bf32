/*
 * Builds the one module rig of the process. The constructor makes a scratch folder named after the
 * process id and points the data folder, the settings file and the message boxes into it. It also
 * joins a virtual MIDI pair to a virtual module port that holds one small-profile module at device
 * id 0x10. Get runs Connect once. Connect opens the module object on that pair and settles the
 * traffic on the manual clock before it checks that the object is usable. Reconnect opens the port
 * again only when the object lost it.
 */
#include "fuzz/VirtualModuleRig.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "emulator/model/ModuleProfile.h"
#include "platform/settings/SettingsStore.h"
#include "services/GlobalConfigurations.h"

namespace tonarch::fuzz {
namespace {

// The same id goes to the module added to the port and to the port the module object opens.
constexpr std::uint8_t kDevice = 0x10;

// A function-local static, so the atexit handler, which takes no arguments, can reach the folder
// that the constructor chose.
std::filesystem::path& ScratchFolder() {
    static std::filesystem::path folder;
    return folder;
}

// The error_code overload keeps a failed removal at exit from throwing.
void RemoveScratchFolder() {
    std::error_code error;
    std::filesystem::remove_all(ScratchFolder(), error);
}

}  // namespace

VirtualModuleRig* VirtualModuleRig::Get() {
    // Never destroyed: the module's thread and the port outlive every input, and the process
    // ends without tearing them down in an order the fuzzer does not know.
    static VirtualModuleRig* const rig = [] {
        auto* made = new VirtualModuleRig();
        // When Connect fails, the rig is left unfreed, and because the static is set only once,
        // every later Get returns null.
        if (!made->Connect()) {
            return static_cast<VirtualModuleRig*>(nullptr);
        }
        return made;
    }();
    return rig;
}

// port_ takes clock_, which is declared before it and so is built first.
VirtualModuleRig::VirtualModuleRig() : port_(clock_) {
    std::error_code error;
    folder_ = std::filesystem::temp_directory_path(error) /
              ("tonarch-fuzz-module-" + std::to_string(static_cast<long>(::getpid())));
    ScratchFolder() = folder_;
    std::filesystem::remove_all(folder_, error);
    std::filesystem::create_directories(folder_ / "data", error);
    // This is registered only after ScratchFolder holds the name, so the cleanup removes this
    // process's folder.
    std::atexit(RemoveScratchFolder);
    ::setenv("TONARCH_DATA_DIR", (folder_ / "data").c_str(), 1);
    SetSettingsStorePath(folder_ / "settings.conf");
    GetConfigurations().SetNumber(ConfigOption::StartupDelay, 0);
    // From here on, every box is answered with its type's default button.
    SetUserMessages(&messages_);

    backend_ = std::make_shared<VirtualMidiBackend>(clock_);
    pair_ = backend_->AddPair("Virtual Module");
    devices_.AddBackend(backend_);
    port_.AddModule(emulator::TinyArpProfile(), kDevice);
    attachment_ = std::make_unique<emulator::PairAttachment>(
        port_, pair_, emulator::AttachMode::kDeviceThread, clock_);
}

bool VirtualModuleRig::Connect() {
    // Each call makes a new module object, so Reconnect starts from a fresh one.
    proteus_ = std::make_unique<RigProteus>(devices_, clock_);
    // Device 0 both ways: the backend was given only the one pair.
    if (!proteus_->OpenPort({.inputDevice = 0,
                             .outputDevice = 0,
                             .deviceId = kDevice,
                             .responseTimeoutMs = 1000,
                             .writeDelayMs = 0,
                             .paceEdits = false})) {
        return false;
    }
    // Replies to what OpenPort sent must arrive and be handled before IsUsable is asked.
    Settle();
    if (!proteus_->IsUsable()) {
        return false;
    }
    // Every member of the family has 100 user arps, and the module object knows it without
    // asking: the small profile has fewer.
    const int arps = WithModule(
        [](emulator::VirtualModule& module) { return module.Model().Profile().UserArps(); });
    SimmTable& simms = proteus_->Simms();
    // Only the rows whose id is 0 get the module's user arp count.
    for (std::size_t i = 0; i < simms.count; ++i) {
        if (simms.rows[i].id == 0) {
            simms.rows[i].arps = arps;
        }
    }
    return true;
}

bool VirtualModuleRig::Reconnect() {
    if (proteus_->IsUsable()) {
        return true;
    }
    // The lost port is closed before Connect replaces the object that held it.
    proteus_->ClosePort();
    return Connect();
}

void VirtualModuleRig::Settle() {
    // Flush and dispatch run three times, so messages sent while one round is handled can still
    // arrive in the next.
    for (int round = 0; round < 3; ++round) {
        pair_->Flush();
        proteus_->Window().DispatchPending();
    }
}

// Errors are ignored: the path is returned even when the folder could not be made.
std::filesystem::path VirtualModuleRig::FreshFolder() {
    const std::filesystem::path input = folder_ / "input";
    std::error_code error;
    std::filesystem::remove_all(input, error);
    std::filesystem::create_directories(input, error);
    return input;
}

}  // namespace tonarch::fuzz
