#include "document/DeviceSettings.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include "midi/MidiDevices.h"
#include "module/Proteus.h"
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
    settings.inputName = options.GetText(ConfigOption::InputPortName);
    settings.outputName = options.GetText(ConfigOption::OutputPortName);
    settings.bName = options.GetText(ConfigOption::BPortName);
    settings.controllerName = options.GetText(ConfigOption::ControllerPortName);
    settings.deviceId = Proteus::StoredDeviceId(options);
    settings.longTimeout = options.GetNumber(ConfigOption::LongTimeout);
    settings.writeDelay = options.GetNumber(ConfigOption::WriteDelay);
    settings.sysExDelay = options.GetNumber(ConfigOption::SysExDelay);
    settings.startupDelay = options.GetNumber(ConfigOption::StartupDelay);
    return settings;
}

namespace {

std::string ListedName(const std::vector<std::string>& names, int device) {
    return device >= 0 && static_cast<std::size_t>(device) < names.size()
               ? names[static_cast<std::size_t>(device)]
               : std::string();
}

}  // namespace

void NameChosenPorts(DeviceSettings& settings, const std::vector<std::string>& inputs,
                     const std::vector<std::string>& outputs) {
    settings.inputName = ListedName(inputs, settings.inputPort);
    settings.outputName = ListedName(outputs, settings.outputPort);
    settings.bName = ListedName(outputs, settings.bPort);
    settings.controllerName = ListedName(inputs, settings.controllerPort);
}

bool ResolvedPorts::ModuleMissing() const {
    for (const MissingPort& port : missing) {
        if (port.side == MissingPort::Side::kInput || port.side == MissingPort::Side::kOutput) {
            return true;
        }
    }
    return false;
}

ResolvedPorts ResolvePorts(const DeviceSettings& stored, const std::vector<std::string>& inputs,
                           const std::vector<std::string>& outputs) {
    ResolvedPorts resolved{stored, {}};
    auto resolve = [&resolved](int& number, const std::string& name,
                               const std::vector<std::string>& names, MissingPort::Side side) {
        if (name.empty()) {
            return;  // stored by number only: the number as it is
        }
        number = FindDeviceByName(names, name, number);
        if (number == -1) {
            resolved.missing.push_back({side, name});
        }
    };
    DeviceSettings& s = resolved.settings;
    resolve(s.inputPort, s.inputName, inputs, MissingPort::Side::kInput);
    resolve(s.outputPort, s.outputName, outputs, MissingPort::Side::kOutput);
    resolve(s.bPort, s.bName, outputs, MissingPort::Side::kB);
    resolve(s.controllerPort, s.controllerName, inputs, MissingPort::Side::kController);
    return resolved;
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
        options.SetNumber(ConfigOption::DeviceId, after.deviceId);
        changes.modulePort = true;
    }
    changes.alternatePort =
        after.controllerPort != before.controllerPort || after.bPort != before.bPort;
    const std::pair<ConfigOption, int> numbers[] = {
        {ConfigOption::InputPort, after.inputPort},
        {ConfigOption::OutputPort, after.outputPort},
        {ConfigOption::BPort, after.bPort},
        {ConfigOption::ControllerPort, after.controllerPort}};
    for (const auto& [id, number] : numbers) {
        options.SetNumber(id, static_cast<std::uint32_t>(number));
    }
    const std::pair<ConfigOption, const std::string*> names[] = {
        {ConfigOption::InputPortName, &after.inputName},
        {ConfigOption::OutputPortName, &after.outputName},
        {ConfigOption::BPortName, &after.bName},
        {ConfigOption::ControllerPortName, &after.controllerName}};
    for (const auto& [id, name] : names) {
        if (options.GetText(id) != *name) {
            options.SetText(id, *name);
        }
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
