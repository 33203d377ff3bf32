// Identification of the module: the device enquiry, the family check, the capabilities, the
// hardware configuration with its ROM list, and the enumeration of modules on one port.
#include <algorithm>

#include "catalogue/ParameterNumbers.h"
#include "module/ModuleTexts.h"
#include "module/Proteus.h"
#include "module/StackedProgress.h"
#include "platform/UserMessages.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusRequests.h"
#include "protocol/ReplyPrefixes.h"
#include "protocol/SysExValue.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"
#include "services/ShowMessage.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

// The identity assumed in test UI mode. The manufacturer is also one of the two values that let a
// real reply be accepted.
constexpr int kDefaultManufacturer = 24;
constexpr int kDefaultMember = 3;
constexpr const char* kDefaultRevision = "2.26";

// Replies are copied up to this many bytes after their prefix: more than any real module sends,
// and every record is then checked against what actually arrived.
constexpr std::size_t kHardwareReplyCapacity = 256;
// Passed to Request as the number of bytes to copy after the identity prefix.
constexpr std::size_t kIdentityReplyRest = 10;  // nine bytes and the closing 0xF7

// The revision a simulated family member reports.
std::string SimulatedRevision(int member) {
    // Called only when the Simulate option is non-zero. Every member outside these two groups gets
    // the same revision as kDefaultRevision.
    if ((member >= 13 && member <= 15) || member == 23 || member == 24) {
        return "2.00";
    }
    if (member >= 17 && member <= 20) {
        return "1.07";
    }
    return "2.26";
}

// Members that, without a setup dump to tell, have 16 channels and no B port.
bool IsSixteenChannelMember(int member) {
    static constexpr int kMembers[] = {2, 4, 5, 7, 11, 17, 18, 19, 21};
    return std::find(std::begin(kMembers), std::end(kMembers), member) != std::end(kMembers);
}

// Held in capabilities_ only while ProbeCapabilities runs; its result then replaces this value.
constexpr std::uint32_t kEveryCapabilityButKnown = 0x1FF0;

// The channel count a setup dump carries in its bytes 16-17; 0 when the dump is too short.
int SetupDumpChannels(std::span<const std::uint8_t> dump) {
    // Bytes 16 and 17 are two 7-bit SysEx data bytes joined by DecodeValue14. A dump of 17 bytes
    // or fewer yields 0, which the caller treats like any count other than 32.
    constexpr std::size_t kChannelsAt = 16;
    if (dump.size() < kChannelsAt + 2) {
        return 0;
    }
    return DecodeValue14(dump[kChannelsAt], dump[kChannelsAt + 1]);
}

}  // namespace

// Returns the DeviceId option when it is at most kHighestDeviceId. Otherwise it uses the option
// record's default, or 0 when no record is found. Example: a stored 200 with a default of D logs
// one warning, writes D back and returns D.
std::uint8_t Proteus::StoredDeviceId(GlobalConfigurations& options) {
    const std::uint32_t stored = options.GetNumber(ConfigOption::DeviceId);
    if (stored <= kHighestDeviceId) {
        return static_cast<std::uint8_t>(stored);
    }
    const OptionRecord* option = FindOption(ConfigOption::DeviceId);
    const std::uint32_t replacement = option != nullptr ? option->defaultNumber : 0;
    TONARCH_LOG(kLogWarning,
                "The stored device id %u is not a module's device id (0 to %u): %u is used "
                "instead",
                stored, kHighestDeviceId, replacement);
    // Written back, so the settings say what is used and the report comes once.
    options.SetNumber(ConfigOption::DeviceId, replacement);
    return static_cast<std::uint8_t>(replacement);
}

// Rejects an out-of-range id before changing anything. On success the id is set in deviceId_, in
// the MASTER_MIDI_ID parameter and in the DeviceId option, so later requests, the parameter and
// the stored settings agree.
bool Proteus::SetDeviceId(int id) {
    // Only the identity request is ever broadcast; a module answers to 0..126.
    if (id < 0 || static_cast<std::uint32_t>(id) > kHighestDeviceId) {
        TONARCH_LOG(kLogWarning, "Device id %d is not a module's device id", id);
        return false;
    }
    deviceId_ = static_cast<std::uint8_t>(id);
    FindParameter(MASTER_MIDI_ID).value = id;
    GetConfigurations().SetNumber(ConfigOption::DeviceId, static_cast<std::uint32_t>(id));
    return true;
}

bool Proteus::GetDeviceDetails(DeviceDetails& details) {
    TONARCH_LOG(kLogCalls, "%s()", "Proteus::GetDeviceDetails");
    // details is reset first, so on every false return the caller sees a default-constructed
    // DeviceDetails rather than stale values.
    details = DeviceDetails();
    if (!IsUsable()) {
        return false;
    }
    std::vector<std::uint8_t> reply;
    // The lambda makes Request accept only a reply that decodes as an identity. The reply is
    // decoded again below to read its fields.
    const auto result = Request(
        WaitCommand::kIdentity, BuildIdentityRequest(deviceId_), IdentityReplyPrefix(deviceId_),
        kIdentityReplyRest,
        [](std::span<const std::uint8_t> bytes) { return DecodeIdentityReply(bytes).has_value(); },
        reply);
    if (result != RequestResult::kAnswered) {
        LogRequestFailure(result, "Failed to send Device Enquiry",
                          "No response to send Device Enquiry",
                          "Error received for Device Enquiry");
        return false;
    }
    const auto identity = DecodeIdentityReply(reply);
    if (!identity) {
        TONARCH_LOG(kLogWarning, "No response to send Device Enquiry");
        return false;
    }
    details.manufacturer = identity->manufacturer;
    details.family = identity->family;
    details.member = identity->member;
    details.revision = identity->revision;
    return true;
}

// Fills rows with one entry per ROM record the reply decoded, then one more for the user bank.
// That last entry is default-constructed apart from its preset count. The three texts let each
// caller log its own wording for the three ways a request can fail.
bool Proteus::ReadRomRows(std::vector<SimmEntry>& rows, std::uint8_t device, std::size_t capacity,
                          const char* sendFailure, const char* noResponse,
                          const char* errorReceived) {
    rows.clear();
    std::vector<std::uint8_t> reply;
    const auto result = Request(
        WaitCommand::kHardwareConfig, BuildHardwareConfigRequest(device),
        ModuleCommandPrefix(device, ProteusCommand::kHardwareConfigReply), capacity,
        [](std::span<const std::uint8_t> bytes) {
            return DecodeHardwareConfigReply(bytes).has_value();
        },
        reply);
    if (result != RequestResult::kAnswered) {
        LogRequestFailure(result, sendFailure, noResponse, errorReceived);
        return false;
    }
    // The reply is the module's word on its own memory: only records that arrived whole count.
    const auto config = DecodeHardwareConfigReply(reply);
    if (!config) {
        TONARCH_LOG(kLogWarning, "%s", noResponse);
        return false;
    }
    // A truncated reply is still used: its whole records are kept and only a warning is logged.
    if (config->truncated) {
        TONARCH_LOG(kLogWarning, "Hardware configuration reply ended before all its ROMs");
    }
    for (const auto& simm : config->simms) {
        SimmEntry row;
        row.id = simm.simmId;
        row.presets = simm.presets;
        row.instruments = simm.instruments;
        rows.push_back(row);
    }
    SimmEntry user;
    user.presets = config->userPresets;
    rows.push_back(user);
    return true;
}

// Reads the ROM rows of the connected module and trims them to fit the SIMM table. The user bank's
// entry always stays as the last row.
bool Proteus::GetHardwareConfiguration(std::vector<SimmEntry>& rows) {
    TONARCH_LOG(kLogCalls, "%s()", "Proteus::GetHardwareConfiguration");
    rows.clear();
    if (!IsUsable()) {
        return false;
    }
    if (!ReadRomRows(rows, deviceId_, kHardwareReplyCapacity,
                     "Failed to send Hardware Configuration Request",
                     "No response to Hardware Configuration Request",
                     "Error received for Hardware Configuration Enquiry")) {
        return false;
    }
    // The table keeps the user bank last; ROMs beyond its room are reported and left out.
    if (rows.size() > SimmTable::kCapacity) {
        TONARCH_LOG(kLogWarning, "Module reports %d ROMs; only the first %d are used",
                    rows.size() - 1, SimmTable::kCapacity - 1);
        const SimmEntry user = rows.back();
        rows.resize(SimmTable::kCapacity - 1);
        rows.push_back(user);
    }
    return true;
}

// Runs in this order: device enquiry, family check, capabilities, then the Simulate override and
// the ROM list with per-ROM object counts. In test UI mode failures are passed over and a default
// identity is used. Otherwise a silent or foreign module closes the port and shows a message.
bool Proteus::IdentifyModule() {
    StackedProgress progress(*this, true, 0, 7, "%s", StringText(kTextCheckingHardware));
    const bool testUI = TestUI();
    if (!testUI && !IsUsable()) {
        return false;
    }
    TONARCH_LOG(kLogModuleFacts, "SendDeviceInquiry to %d", deviceId_);
    DeviceDetails details{kDefaultManufacturer, kModuleFamilyCode, kDefaultMember, ""};
    DeviceDetails answered;
    // In test UI mode a failed enquiry simply leaves details at the defaults set above.
    if (GetDeviceDetails(answered)) {
        details = answered;
    } else if (!testUI) {
        ClosePort();
        ShowMessage(nullptr, kMessageBoxIconExclamation, true, kTextDeviceNotResponding);
        return false;
    }
    // Either match is enough: a reply with the expected manufacturer or with the expected family
    // is taken as a module of this kind.
    const bool accepted =
        details.manufacturer == kDefaultManufacturer || details.family == kModuleFamilyCode;
    if (testUI) {
        details = DeviceDetails{kDefaultManufacturer, kModuleFamilyCode, kDefaultMember,
                                kDefaultRevision};
    } else if (!accepted) {
        ClosePort();
        ShowMessage(nullptr, kMessageBoxIconExclamation, true, kTextNotAProteus);
        return false;
    }
    // The probe decides some capabilities by the family member: it must see this module's.
    Hardware().Set(details.manufacturer, details.family, details.member, details.revision);
    if (!DetermineCapabilities() && !testUI) {
        ClosePort();
        return false;
    }
    progress.SetText("%s", StringText(kTextSettingUpDetails));
    progress.Step();

    const auto simulate = static_cast<int>(GetConfigurations().GetNumber(ConfigOption::Simulate));
    if (simulate != 0) {
        details.member = simulate;
        details.revision = SimulatedRevision(simulate);
    }
    // Set a second time because the Simulate option may have replaced the member and revision
    // after capabilities were decided from the real ones.
    Hardware().Set(details.manufacturer, details.family, details.member, details.revision);
    TONARCH_LOG(kLogModuleFacts,
                "Device - Manufacturer %d, Family %d, Family Number %d, Revision %s, Device %s",
                details.manufacturer, details.family, details.member, Hardware().revision,
                MemberName(details.member));

    std::vector<SimmEntry> rows;
    if (!GetHardwareConfiguration(rows)) {
        // In test UI mode a missing ROM list still counts as identified, though no table is
        // stored.
        return testUI;
    }
    const bool hasArps = HasCapability(kCapabilityArps);
    // Each row costs one progress step. Rows with id 0 get no riff count and are marked as not
    // ROM, and arps are counted only when the capability is present.
    for (SimmEntry& row : rows) {
        progress.SetText("%s %s", StringText(kTextGetting), RomName(row.id));
        progress.Step();
        row.arps = hasArps ? CountRomObjects(kObjectArp, row.id) : 0;
        row.setups = CountRomObjects(kObjectSetup, row.id);
        row.demos = CountRomObjects(kObjectDemo, row.id);
        row.riffs = row.id != 0 ? CountRomObjects(kObjectRiff, row.id) : 0;
        row.isRom = row.id != 0;
    }
    StoreSimmTable(rows);
    return true;
}

// A stored value with a kCapabilitiesKnown bit set is taken without asking the module. Otherwise
// the probe's result is both written to the option and taken. Both paths return true.
bool Proteus::DetermineCapabilities() {
    const std::uint32_t stored = GetConfigurations().GetNumber(ConfigOption::Capabilities);
    if ((stored & kCapabilitiesKnown) != 0) {
        capabilities_ = stored;
        return true;
    }
    StackedProgress progress(*this, true, 0, 7, "%s", StringText(kTextCheckingDevice));
    // The quiet guard lasts until the method returns, covering every request the probe makes.
    SuppressWarningMessages quiet(*this);
    // No request is refused for lack of a capability while the module is asked what it has.
    capabilities_ = kEveryCapabilityButKnown;
    const std::uint32_t flags = ProbeCapabilities();
    GetConfigurations().SetNumber(ConfigOption::Capabilities, flags);
    capabilities_ = flags;
    return true;
}

// Each capability is found by trying the request it governs: a request that succeeds sets the bit.
// In test UI mode every test passes without asking the module.
std::uint32_t Proteus::ProbeCapabilities() {
    const bool testUI = TestUI();
    std::uint32_t flags = 0;
    DumpList dump;
    // Channels and setup dumps: a setup dump tells how many channels the module has.
    if (testUI) {
        flags = 0x0211;
    } else if (DownloadSetup(dump) && dump.size() == 1) {
        // Only a single-message setup dump is read for channels. Exactly 32 selects the first
        // value; any other count, including 0 from a short dump, selects the second.
        flags = SetupDumpChannels(dump.front()->Bytes()) == 32 ? 0x0211 : 0x0201;
    } else {
        // Without a usable setup dump, the reported family member decides.
        flags = IsSixteenChannelMember(Hardware().member) ? 0x0001 : 0x0011;
    }
    std::int32_t value = 0;
    if (testUI || LowLevelParameterRequest(MASTER_ARP_STATUS, value)) {
        flags |= kCapabilityArps;
    }
    if (testUI || LowLevelParameterRequest(MASTER_MIDI_M_CONTROL, value)) {
        flags |= kCapability16Controllers;
    }
    if (testUI || (DownloadTuning(12, dump) && dump.size() == 1)) {
        flags |= kCapabilityTuningDumps;
    }
    if (testUI || (DownloadBankMap(dump) && dump.size() == 1)) {
        flags |= kCapabilityBankMapDumps;
    }
    constexpr std::int32_t kEditBuffer = -1;
    dump.clear();
    // The section dump is tried only after a whole edit-buffer preset dump succeeded. Its success
    // adds the section bit; otherwise only the preset bit is set.
    if (testUI || DownloadPreset(0x02, 0, kEditBuffer, -1, false, dump)) {
        dump.clear();
        if (testUI || (DownloadPreset(0x22, 0, kEditBuffer, 0, false, dump) && dump.size() == 1)) {
            flags |= kCapabilityPresetDumps | kCapabilitySectionDumps;
        } else {
            flags |= kCapabilityPresetDumps;
        }
    }
    if (Hardware().member != 15) {
        flags |= kCapabilityLcd;
    }
    return flags;
}

// Broadcasts the identity request, collects replies until ConnectTimeout, sorts them by device id,
// then reads each module's ROM ids. Returns true with duplicates set, and no ROM ids read, when
// two modules share an id. Returns false when the send or any ROM read fails.
bool Proteus::EnumerateDevices(std::vector<EnumeratedDevice>& devices, bool& duplicates) {
    devices.clear();
    duplicates = false;
    BeginEnumeration();
    // 0x7F is the MIDI all-devices id, so every module on the port may answer.
    const auto request = BuildIdentityRequest(0x7F);
    if (!request || !Send(request->data(), request->size())) {
        EndEnumeration();
        TONARCH_LOG(kLogWarning, "Failed to send Broadcast Device Enquiry");
        return false;
    }
    Clock& clock = GetClock();
    const std::uint32_t start = clock.NowMs();
    while (TicksBetween(start, clock.NowMs()) < ConnectTimeout()) {
        // A false from PumpMessages ends the wait early, and the replies gathered so far are still
        // taken.
        if (!PumpMessages()) {
            break;
        }
    }
    devices = EndEnumeration();
    // Sorting puts any duplicate ids side by side for the single pass below. stable_sort keeps
    // arrival order among equal ids.
    std::stable_sort(devices.begin(), devices.end(),
                     [](const EnumeratedDevice& a, const EnumeratedDevice& b) {
                         return a.deviceId < b.deviceId;
                     });
    for (std::size_t i = 1; i < devices.size(); ++i) {
        if (devices[i].deviceId == devices[i - 1].deviceId) {
            duplicates = true;
            return true;
        }
    }
    for (auto& device : devices) {
        std::vector<SimmEntry> rows;
        // One failing module ends the enumeration with false, while devices keeps the ROM ids
        // already read for earlier modules.
        if (!ReadRomRows(rows, static_cast<std::uint8_t>(device.deviceId), kHardwareReplyCapacity,
                         "Failed to send Hardware Configuration Request for Signature",
                         "No response to Hardware Configuration Request for Signature",
                         "Error received for Hardware Configuration Enquiry for Signature")) {
            return false;
        }
        for (const auto& row : rows) {
            // The user bank's row is included, so each device's list ends with that entry's id.
            device.simmIds.push_back(row.id);
        }
    }
    return true;
}

}  // namespace tonarch
