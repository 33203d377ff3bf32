// Identification of the module: the device enquiry, the family check, the capabilities, the
// hardware configuration with its ROM list, and the enumeration of modules on one port.
#include "module/link/ModuleIdentification.h"

#include <algorithm>

#include "catalogue/ProteusData.h"
#include "module/link/ModuleLink.h"
#include "module/link/ModuleTexts.h"
#include "module/link/StackedProgress.h"
#include "platform/UserMessages.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusRequests.h"
#include "protocol/ReplyPrefixes.h"
#include "services/CallName.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"
#include "services/ShowMessage.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

// These are the identity assumed when test UI gets no reply; the acceptance check compares the
// manufacturer against kDefaultManufacturer.
constexpr int kDefaultManufacturer = 24;
constexpr int kDefaultMember = 3;
constexpr const char* kDefaultRevision = "2.26";

// Replies are copied up to this many bytes after their prefix: more than any real module sends,
// and every record is then checked against what actually arrived.
constexpr std::size_t kHardwareReplyCapacity = 256;
constexpr std::size_t kIdentityReplyRest = 10;  // nine bytes and the closing 0xF7

// The revision a simulated family member reports.
std::string SimulatedRevision(int member) {
    // A member outside these ranges reports the same revision as kDefaultRevision.
    if ((member >= 13 && member <= 15) || member == 23 || member == 24) {
        return "2.00";
    }
    if (member >= 17 && member <= 20) {
        return "1.07";
    }
    return "2.26";
}

constexpr std::uint32_t kEveryCapabilityButKnown = 0x1FF0;

}  // namespace

bool ModuleIdentification::GetDeviceDetails(ModuleDeviceDetails& details) {
    TONARCH_LOG_CALL(kLogCalls, "()");
    // details is reset first, so any failure returns default details.
    details = ModuleDeviceDetails();
    if (!link_.IsUsable()) {
        return false;
    }
    std::vector<std::uint8_t> reply;
    // The request goes to the configured device id. The validator makes only a decodable identity
    // reply end the wait, and the reply is decoded again below to fill details.
    const auto result = link_.Request(
        WaitCommand::kIdentity, BuildIdentityRequest(link_.DeviceId()),
        IdentityReplyPrefix(link_.DeviceId()), kIdentityReplyRest,
        [](std::span<const std::uint8_t> bytes) { return DecodeIdentityReply(bytes).has_value(); },
        reply);
    if (result != ModuleLink::Result::kAnswered) {
        // LogRequestFailure chooses among the three texts according to the failure result.
        link_.LogRequestFailure(result, "Failed to send Device Enquiry",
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

bool ModuleIdentification::ReadRomRows(std::vector<SimmEntry>& rows, std::uint8_t device,
                                       std::size_t capacity, const char* sendFailure,
                                       const char* noResponse, const char* errorReceived) {
    // rows is cleared first, so a failure leaves it empty. This helper serves both the
    // single-module read and the per-device signature read, which differ only in device id and log
    // texts.
    rows.clear();
    std::vector<std::uint8_t> reply;
    const auto result = link_.Request(
        WaitCommand::kHardwareConfig, BuildHardwareConfigRequest(device),
        ModuleCommandPrefix(device, ProteusCommand::kHardwareConfigReply), capacity,
        [](std::span<const std::uint8_t> bytes) {
            return DecodeHardwareConfigReply(bytes).has_value();
        },
        reply);
    if (result != ModuleLink::Result::kAnswered) {
        link_.LogRequestFailure(result, sendFailure, noResponse, errorReceived);
        return false;
    }
    // The reply is the module's word on its own memory: only records that arrived whole count.
    const auto config = DecodeHardwareConfigReply(reply);
    if (!config) {
        TONARCH_LOG(kLogWarning, "%s", noResponse);
        return false;
    }
    // A truncated reply is still used for the SIMM records it carries.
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
    // The user bank is appended last, with only presets taken from the reply.
    SimmEntry user;
    user.presets = config->userPresets;
    rows.push_back(user);
    return true;
}

bool ModuleIdentification::GetHardwareConfiguration(std::vector<SimmEntry>& rows) {
    TONARCH_LOG_CALL(kLogCalls, "()");
    rows.clear();
    if (!link_.IsUsable()) {
        return false;
    }
    if (!ReadRomRows(rows, link_.DeviceId(), kHardwareReplyCapacity,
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

bool ModuleIdentification::IdentifyModule() {
    // The progress display counts 7 steps for the whole identification.
    StackedProgress progress(link_, true, 0, 7, "%s", StringText(kTextCheckingHardware));
    const bool testUI = link_.TestUI();
    if (!testUI && !link_.IsUsable()) {
        return false;
    }
    TONARCH_LOG(kLogModuleFacts, "SendDeviceInquiry to %d", link_.DeviceId());
    // These defaults are used only when test UI continues without a reply.
    ModuleDeviceDetails details{kDefaultManufacturer, kModuleFamilyCode, kDefaultMember, ""};
    ModuleDeviceDetails answered;
    if (GetDeviceDetails(answered)) {
        details = answered;
    } else if (!testUI) {
        // Outside test UI, a silent module closes the port and the user is told.
        host_.ClosePort();
        ShowMessage(nullptr, kMessageBoxIconExclamation, true, kTextDeviceNotResponding);
        return false;
    }
    // The module is accepted when either the manufacturer or the family matches; both are not
    // required.
    const bool accepted =
        details.manufacturer == kDefaultManufacturer || details.family == kModuleFamilyCode;
    if (testUI) {
        // Test UI replaces whatever answered with the fixed defaults, including kDefaultRevision.
        details = ModuleDeviceDetails{kDefaultManufacturer, kModuleFamilyCode, kDefaultMember,
                                      kDefaultRevision};
    } else if (!accepted) {
        host_.ClosePort();
        ShowMessage(nullptr, kMessageBoxIconExclamation, true, kTextNotAProteus);
        return false;
    }
    // The probe decides some capabilities by the family member: it must see this module's.
    data_.Hardware().Set(details.manufacturer, details.family, details.member, details.revision);
    if (!DetermineCapabilities() && !testUI) {
        host_.ClosePort();
        return false;
    }
    progress.SetText("%s", StringText(kTextSettingUpDetails));
    progress.Step();

    // Simulation is applied after the probe, so capabilities come from the reported member while
    // the hardware record shows the simulated member and its revision.
    const auto simulate = static_cast<int>(GetConfigurations().GetNumber(ConfigOption::Simulate));
    if (simulate != 0) {
        details.member = simulate;
        details.revision = SimulatedRevision(simulate);
    }
    data_.Hardware().Set(details.manufacturer, details.family, details.member, details.revision);
    TONARCH_LOG(kLogModuleFacts,
                "Device - Manufacturer %d, Family %d, Family Number %d, Revision %s, Device %s",
                details.manufacturer, details.family, details.member, data_.Hardware().revision,
                data_.MemberName(details.member));

    std::vector<SimmEntry> rows;
    if (!GetHardwareConfiguration(rows)) {
        // Without a hardware table, identification still counts as successful in test UI, but no
        // SIMM table is stored.
        return testUI;
    }
    const bool hasArps = link_.HasCapability(kCapabilityArps);
    for (SimmEntry& row : rows) {
        progress.SetText("%s %s", StringText(kTextGetting), data_.RomName(row.id));
        progress.Step();
        // Arpeggiators are counted only when the module has that capability. A row with id 0 gets
        // no riffs and is not marked as ROM.
        row.arps = hasArps ? host_.CountRomObjects(kObjectArp, row.id) : 0;
        row.setups = host_.CountRomObjects(kObjectSetup, row.id);
        row.demos = host_.CountRomObjects(kObjectDemo, row.id);
        row.riffs = row.id != 0 ? host_.CountRomObjects(kObjectRiff, row.id) : 0;
        row.isRom = row.id != 0;
    }
    data_.StoreSimmTable(rows);
    return true;
}

bool ModuleIdentification::DetermineCapabilities() {
    const std::uint32_t stored = GetConfigurations().GetNumber(ConfigOption::Capabilities);
    // A stored value with the kCapabilitiesKnown bit set skips the probe entirely.
    if ((stored & kCapabilitiesKnown) != 0) {
        capabilities_ = stored;
        return true;
    }
    StackedProgress progress(link_, true, 0, 7, "%s", StringText(kTextCheckingDevice));
    QuietRequests quiet(link_);
    // No request is refused for lack of a capability while the module is asked what it has.
    capabilities_ = kEveryCapabilityButKnown;
    const std::uint32_t flags = host_.ProbeCapabilities();
    // The probed flags are saved to configuration, so a later connect skips the probe if those
    // flags carry kCapabilitiesKnown. This method returns true on every path.
    GetConfigurations().SetNumber(ConfigOption::Capabilities, flags);
    capabilities_ = flags;
    return true;
}

bool ModuleIdentification::EnumerateDevices(std::vector<RequestEngine::EnumeratedDevice>& devices,
                                            bool& duplicates) {
    devices.clear();
    duplicates = false;
    // The host collects every identity reply that arrives between BeginEnumeration and
    // EndEnumeration.
    host_.BeginEnumeration();
    const auto request = BuildIdentityRequest(0x7F);
    if (!request || !link_.SendToModule(*request)) {
        // EndEnumeration is still called on a send failure, so the host leaves enumeration; its
        // result is discarded.
        host_.EndEnumeration();
        TONARCH_LOG(kLogWarning, "Failed to send Broadcast Device Enquiry");
        return false;
    }
    Clock& clock = link_.LinkClock();
    const std::uint32_t start = clock.NowMs();
    // Listening lasts the full response timeout so that every module on the port can answer; it
    // stops early only when pumping fails.
    while (TicksBetween(start, clock.NowMs()) < link_.ResponseTimeout()) {
        if (!host_.PumpRequestMessages()) {
            break;
        }
    }
    devices = host_.EndEnumeration();
    // Sorting by id puts duplicates side by side: ids 5, 2, 5 become 2, 5, 5, and the pair of 5s
    // is found.
    std::stable_sort(
        devices.begin(), devices.end(),
        [](const RequestEngine::EnumeratedDevice& a, const RequestEngine::EnumeratedDevice& b) {
            return a.deviceId < b.deviceId;
        });
    for (std::size_t i = 1; i < devices.size(); ++i) {
        if (devices[i].deviceId == devices[i - 1].deviceId) {
            duplicates = true;
            // When duplicates are found, the result is true but no ROM ids have been read, so the
            // caller must check the duplicates flag.
            return true;
        }
    }
    for (auto& device : devices) {
        std::vector<SimmEntry> rows;
        // Each device is asked with its own id. One failure fails the whole enumeration, and
        // devices read before it keep their ids.
        if (!ReadRomRows(rows, static_cast<std::uint8_t>(device.deviceId), kHardwareReplyCapacity,
                         "Failed to send Hardware Configuration Request for Signature",
                         "No response to Hardware Configuration Request for Signature",
                         "Error received for Hardware Configuration Enquiry for Signature")) {
            return false;
        }
        for (const auto& row : rows) {
            // The user row's id is appended along with the ROM ids.
            device.simmIds.push_back(row.id);
        }
    }
    return true;
}

}  // namespace tonarch
