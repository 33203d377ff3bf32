/*
 * Saves a module's user memory as a stream of SysEx messages built by the protocol's reply
 * builders. Loading restores it by handing each message back to VirtualModule::Handle, so the
 * module interprets its own dumps. The file functions wrap these two, with reads capped at 4 MiB
 * and writes going through ReplaceFileAtomically.
 */
#include "emulator/attachments/StateFile.h"

#include <fcntl.h>

#include "emulator/dumps/PresetDump.h"
#include "emulator/dumps/SetupDump.h"
#include "platform/files/AtomicFile.h"
#include "protocol/ProteusReplyBuilders.h"
#include "protocol/ProteusRequests.h"
#include "protocol/SysExFraming.h"

namespace tonarch::emulator {
namespace {

// A state file is never near this size; anything larger is not one.
constexpr std::size_t kMaxStateBytes = 4 * 1024 * 1024;

// A builder that returns nothing adds nothing, and the stream then lacks that item.
void Append(SysExBytes& out, const std::optional<SysExBytes>& message) {
    if (message) {
        out.insert(out.end(), message->begin(), message->end());
    }
}

}  // namespace

SysExBytes SaveModuleState(const VirtualModule& module) {
    const ModuleModel& model = module.Model();
    const ModuleProfile& profile = model.Profile();
    const std::uint8_t id = model.DeviceId();
    SysExBytes out;
    for (int n = 0; n < profile.UserSetups(); ++n) {
        // Each stored setup is dumped over the current one and then copied from the current setup
        // (-1) into its slot. For n = 2, that is a dump of stored setup 2 followed by a copy into
        // slot 2, built with the id from that setup's MIDI id global, kept to 7 bits.
        Append(out, BuildSetupDump(id, *model.StoredSetup(n), profile));
        // The setup now current goes to its place; the stored setup keeps its own device id.
        Append(out, BuildSetupCopy(model.StoredSetup(n)->Global(ParameterNumber::kMidiId) & 0x7F,
                                   SetupCopy{-1, n}));
    }
    // The current setup is dumped after the stored ones, so on load it is what stays current once
    // they have passed through it.
    Append(out, BuildSetupDump(id, model.CurrentSetup(), profile));
    Append(out, BuildBankMap(id, model.Banks()));
    const PresetDumpCounts counts = CountsFor(profile);
    for (int n = 0; n < profile.UserPresets(); ++n) {
        // Presets and arps are read from bank 0. Each preset goes out as a whole dump whose header
        // carries its number and its data size.
        const SysExBytes data = PresetDumpData(*model.PresetAt(0, n), counts);
        const PresetDumpHeader header{0, n, static_cast<std::uint32_t>(data.size()), counts, 0};
        for (const SysExBytes& message : BuildWholePresetDump(id, false, header, data)) {
            Append(out, message);
        }
    }
    for (int n = 0; n < profile.UserArps(); ++n) {
        Append(out, BuildArpDump(id, ArpPatternDump(n, *model.ArpAt(0, n))));
    }
    for (int n = 0; n < profile.UserTunings(); ++n) {
        Append(out, BuildTuningDump(id, n, model.TuningAt(n)));
    }
    return out;
}

bool LoadModuleState(VirtualModule& module, std::span<const std::uint8_t> bytes) {
    FaultPlan noFaults;
    // Replies the module produces while loading are collected here and discarded, and no faults
    // are applied.
    std::vector<OutgoingMessage> ignored;
    bool any = false;
    while (!bytes.empty()) {
        const MessageSpan span = NextMessage(bytes);
        if (span.length == 0) {
            break;
        }
        // Only complete messages that begin with the SysEx start byte are handed on; anything else
        // is stepped over.
        if (span.complete && bytes.front() == SysExByte::kStart) {
            // Each message goes to the device id the module has when it arrives, which a setup
            // dump may just have changed.
            SysExBytes message(bytes.begin(),
                               bytes.begin() + static_cast<std::ptrdiff_t>(span.length));
            // Restamping lets a file saved from a module at one device id load into a module at
            // another.
            RestampDeviceId(message, module.DeviceId());
            module.Handle(message, 0, noFaults, ignored);
            // any becomes true at the first complete SysEx message, whether or not the module
            // accepts it.
            any = true;
        }
        bytes = bytes.subspan(span.length);
    }
    return any;
}

bool SaveModuleStateFile(const VirtualModule& module, const std::filesystem::path& path,
                         std::string& error) {
    const SysExBytes bytes = SaveModuleState(module);
    const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // True once ReplaceFileAtomically yields a value; otherwise its error text is left in error.
    return ReplaceFileAtomically(path, content, error).has_value();
}

bool LoadModuleStateFile(VirtualModule& module, const std::filesystem::path& path,
                         std::string& error) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsOpen()) {
        error = "cannot open " + path.string();
        return false;
    }
    // The read is bounded by kMaxStateBytes, 4 MiB, before any parsing.
    const auto content = ReadWholeFile(fd.Get(), kMaxStateBytes, error);
    if (!content) {
        return false;
    }
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(content->data()), content->size());
    if (!LoadModuleState(module, bytes)) {
        error = path.string() + " holds no module state";
        return false;
    }
    return true;
}

}  // namespace tonarch::emulator
