#include "document/DeviceSettings.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "module/link/Proteus.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {

namespace {

int PortOption(GlobalConfigurations& options, ConfigOption id) {
    // The option keeps "no port" as 0xFFFFFFFF, which reads back as -1.
    return static_cast<int>(options.GetNumber(id));
}

}  // namespace

DeviceSettings DeviceSettings::FromOptions(GlobalConfigurations& options) {
    DeviceSettings settings;
    settings.inputPort = PortOption(options, ConfigOption::InputPort);
    settings.outputPort = PortOption(options, ConfigOption::OutputPort);
    settings.bPort = PortOption(options, ConfigOption::BPort);
    settings.controllerPort = PortOption(options, ConfigOption::ControllerPort);
    settings.deviceId = Proteus::StoredDeviceId(options);
    settings.longTimeout = options.GetNumber(ConfigOption::LongTimeout);
    settings.writeDelay = options.GetNumber(ConfigOption::WriteDelay);
    settings.sysExDelay = options.GetNumber(ConfigOption::SysExDelay);
    settings.startupDelay = options.GetNumber(ConfigOption::StartupDelay);
    return settings;
}

std::optional<std::uint32_t> ParseDialogNumber(std::string_view text) {
    const std::string copy(text);
    if (copy.empty() || copy.find_first_not_of(" \t") == std::string::npos ||
        copy.find('-') != std::string::npos) {
        return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(copy.c_str(), &end, 0);
    if (errno != 0 || end == copy.c_str() || value > 0xFFFFFFFFull) {
        return std::nullopt;
    }
    while (*end == ' ' || *end == '\t') {
        ++end;
    }
    if (*end != '\0') {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::optional<int> DeviceListIndex(int device, std::size_t deviceCount, bool withNone) {
    const bool listed = device >= 0 && static_cast<std::size_t>(device) < deviceCount;
    if (withNone) {
        return listed ? device + 1 : 0;
    }
    return listed ? std::optional<int>(device) : std::nullopt;
}

int DeviceAtListIndex(int index, std::size_t deviceCount, bool withNone) {
    const int device = withNone ? index - 1 : index;
    return device >= 0 && static_cast<std::size_t>(device) < deviceCount ? device : -1;
}

std::optional<int> CheckDeviceSettings(const DeviceSettings& settings) {
    constexpr int kNeedBothPorts = 220;
    constexpr int kControllerIsInput = 223;
    constexpr int kBPortIsOutput = 221;
    if (settings.inputPort == -1 || settings.outputPort == -1) {
        return kNeedBothPorts;
    }
    if (settings.controllerPort != -1 && settings.controllerPort == settings.inputPort) {
        return kControllerIsInput;
    }
    if (settings.bPort != -1 && settings.bPort == settings.outputPort) {
        return kBPortIsOutput;
    }
    if (settings.deviceId > Proteus::kHighestDeviceId) {
        return kDeviceIdOutOfRange;
    }
    return std::nullopt;
}

DeviceChanges ApplyDeviceSettings(GlobalConfigurations& options, const DeviceSettings& before,
                                  const DeviceSettings& after) {
    options.SetNumber(ConfigOption::LongTimeout, after.longTimeout);
    options.SetNumber(ConfigOption::WriteDelay, after.writeDelay);
    options.SetNumber(ConfigOption::SysExDelay, after.sysExDelay);
    options.SetNumber(ConfigOption::StartupDelay, after.startupDelay);
    DeviceChanges changes;
    if (after.inputPort != before.inputPort || after.outputPort != before.outputPort ||
        after.deviceId != before.deviceId) {
        // Both the module reached until now and the configuration's own (when that was another,
        // the built-in virtual module) are asked again.
        options.SetNumber(ConfigOption::Capabilities, 0);
        options.SetOwnNumber(ConfigOption::Capabilities, 0);
        options.SetNumber(ConfigOption::InputPort, static_cast<std::uint32_t>(after.inputPort));
        options.SetNumber(ConfigOption::OutputPort, static_cast<std::uint32_t>(after.outputPort));
        options.SetNumber(ConfigOption::DeviceId, after.deviceId);
        changes.modulePort = true;
    }
    if (after.controllerPort != before.controllerPort) {
        options.SetNumber(ConfigOption::ControllerPort,
                          static_cast<std::uint32_t>(after.controllerPort));
        changes.alternatePort = true;
    }
    if (after.bPort != before.bPort) {
        options.SetNumber(ConfigOption::BPort, static_cast<std::uint32_t>(after.bPort));
        changes.alternatePort = true;
    }
    return changes;
}

}  // namespace tonarch

#include "platform/UserMessages.h"
#include "services/ShowMessage.h"

namespace tonarch {

bool ConfirmDeviceSettings(const DeviceSettings& settings) {
    const auto problem = CheckDeviceSettings(settings);
    if (!problem) {
        return true;
    }
    if (*problem == kDeviceIdOutOfRange) {
        GetUserMessages().Show(nullptr, "Tonarch", "The device ID must be a number from 0 to 126",
                               kMessageBoxOk);
    } else {
        ShowMessage(nullptr, kMessageBoxOk, true, *problem);
    }
    return false;
}

}  // namespace tonarch
