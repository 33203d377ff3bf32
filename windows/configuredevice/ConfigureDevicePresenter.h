#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "document/DeviceSettings.h"

namespace tonarch {

// The "Configure Device" dialog without pixels: what it shows of the settings it is handed, and
// what its OK makes of the user's entries. The window draws a list for each port and a field
// for each number, in these orders.
class ConfigureDevicePresenter {
public:
    static constexpr const char* kTitle = "Configure Device";
    static constexpr const char* kHelpTopic = "ConfigureDevice.htm";
    static constexpr std::size_t kLists = 4;
    static constexpr std::size_t kFields = 5;

    // A list of devices: its label ("&" marks the mnemonic), its lines ("None" first where the
    // port may be left out) and the line of the current device (none: no line is chosen).
    struct DeviceList {
        std::string label;
        std::vector<std::string> lines;
        std::optional<int> shown;
    };
    // A number field: its label and its text.
    struct NumberField {
        std::string label;
        std::string text;
    };
    // What OK makes of the entries: the settings, or the first field that holds no number and
    // the message that asks for one.
    struct Answer {
        std::optional<DeviceSettings> settings;
        std::size_t wrongField = 0;
        std::string message;
    };

    ConfigureDevicePresenter(const DeviceSettings& settings, const std::vector<std::string>& inputs,
                             const std::vector<std::string>& outputs);

    const std::array<DeviceList, kLists>& Lists() const { return lists_; }
    const std::array<NumberField, kFields>& Fields() const { return fields_; }
    // chosenLines: the line chosen in each list, -1 for none; texts: each field's text.
    Answer Read(const std::array<int, kLists>& chosenLines,
                const std::array<std::string, kFields>& texts) const;

private:
    DeviceSettings settings_;
    std::array<DeviceList, kLists> lists_;
    std::array<NumberField, kFields> fields_;
};

}  // namespace tonarch
