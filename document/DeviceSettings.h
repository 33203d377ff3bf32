#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tonarch {

class GlobalConfigurations;

// The port choice and timing of the "Configure Device" dialog.
struct DeviceSettings {
    int inputPort = -1;
    int outputPort = -1;
    int bPort = -1;
    int controllerPort = -1;
    std::uint32_t deviceId = 0x10;
    std::uint32_t longTimeout = 1000;
    std::uint32_t writeDelay = 500;
    std::uint32_t sysExDelay = 0;
    std::uint32_t startupDelay = 500;

    static DeviceSettings FromOptions(GlobalConfigurations& options);
    bool operator==(const DeviceSettings&) const = default;
};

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

// Writes the confirmed choice to the options and tells what has to be reopened. A change of the
// module's ports or device id makes the capabilities unknown again.
DeviceChanges ApplyDeviceSettings(GlobalConfigurations& options, const DeviceSettings& before,
                                  const DeviceSettings& after);

}  // namespace tonarch

namespace tonarch {

// Checks a choice as the dialog does on OK; shows what is wrong (and logs it) and returns false,
// or returns true.
bool ConfirmDeviceSettings(const DeviceSettings& settings);

}  // namespace tonarch
