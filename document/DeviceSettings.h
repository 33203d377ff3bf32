#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonarch {

class GlobalConfigurations;

// The port choice and timing of the "Configure Device" dialog. Each port is kept by its number
// and its name; a name is empty in settings written before names were kept, and for no port.
struct DeviceSettings {
    int inputPort = -1;
    int outputPort = -1;
    int bPort = -1;
    int controllerPort = -1;
    std::string inputName;
    std::string outputName;
    std::string bName;
    std::string controllerName;
    std::uint32_t deviceId = 0x10;
    std::uint32_t longTimeout = 1000;
    std::uint32_t writeDelay = 500;
    std::uint32_t sysExDelay = 0;
    std::uint32_t startupDelay = 500;

    static DeviceSettings FromOptions(GlobalConfigurations& options);
    bool operator==(const DeviceSettings&) const = default;
};

// Names the chosen ports after the lists the dialog showed; a port that is none or not listed
// gets an empty name.
void NameChosenPorts(DeviceSettings& settings, const std::vector<std::string>& inputs,
                     const std::vector<std::string>& outputs);

// A configured port that is not in the device lists now, by its name.
struct MissingPort {
    enum class Side { kInput, kOutput, kB, kController };
    Side side;
    std::string name;
};

// The stored choice as the devices are numbered now: each named port found by its name
// (FindDeviceByName, its stored number preferred among equal names), -1 with an entry in missing
// when it is not there; a port stored without a name keeps its number. Missing ports are listed
// input, output, B, controller.
struct ResolvedPorts {
    DeviceSettings settings;
    std::vector<MissingPort> missing;
    bool ModuleMissing() const;
};
ResolvedPorts ResolvePorts(const DeviceSettings& stored, const std::vector<std::string>& inputs,
                           const std::vector<std::string>& outputs);

// A number as the dialog reads it: decimal, hexadecimal after "0x", octal after a leading 0.
// Nothing for text that is not such a number.
std::optional<std::uint32_t> ParseDialogNumber(std::string_view text);

// The device lists of the dialog: the devices in their order, after a "None" item in the B port
// and controller lists. The item to select for the current device; nothing for a device that is
// not listed in a list without "None", so that the user chooses rather than getting the first.
std::optional<int> DeviceListIndex(int device, std::size_t deviceCount, bool withNone);
// The device an item stands for: -1 for "None", for no selection (-1) and for an empty list.
int DeviceAtListIndex(int index, std::size_t deviceCount, bool withNone);

// What is wrong with a choice, as the dialog checks it, in this order: the string-table number
// of the message (220 no input or output, 223 controller equals input, 221 B port equals
// output), kDeviceIdOutOfRange for a device id no module answers to; nothing when it is fine.
inline constexpr int kDeviceIdOutOfRange = -1;
std::optional<int> CheckDeviceSettings(const DeviceSettings& settings);

// What applying a confirmed dialog changed.
struct DeviceChanges {
    bool modulePort = false;     // input, output or device id: the module port is reopened
    bool alternatePort = false;  // controller or B port: the alternate port is reopened
};

// Writes the confirmed choice to the options and tells what has to be reopened (before and after
// are numbered as the devices are now). A change of the module's ports or device id makes the
// capabilities unknown again. The ports' numbers and names are written as chosen, so that a
// port found under another number, or stored without its name, is stored as it is now.
DeviceChanges ApplyDeviceSettings(GlobalConfigurations& options, const DeviceSettings& before,
                                  const DeviceSettings& after);

}  // namespace tonarch

namespace tonarch {

// Checks a choice as the dialog does on OK; shows what is wrong (and logs it) and returns false,
// or returns true.
bool ConfirmDeviceSettings(const DeviceSettings& settings);

}  // namespace tonarch
