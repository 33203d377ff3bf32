/*
 * Builds the port lists and number fields from the settings and device names it is handed, and
 * turns the user's chosen lines and field texts back into settings. kPortRows and kNumberRows fix
 * the order of the lists and fields. Each row points, through a member pointer, at the setting it
 * reads and writes, so the constructor and Read walk the same rows in the same order.
 */
#include "windows/configuredevice/ConfigureDevicePresenter.h"

#include "services/StringTable.h"

namespace tonarch {

namespace {

constexpr int kTextNone = 219;

// The ports in the lists' order: which devices each offers, whether it may be left out, and
// where the choice is kept.
struct PortRow {
    const char* label;
    bool outputs;
    bool withNone;
    // A member pointer: settings.*port reads or writes that port's setting in any DeviceSettings.
    int DeviceSettings::*port;
};
// The row order must match the order in which the window draws the lists, since both index the
// same arrays.
constexpr std::array<PortRow, ConfigureDevicePresenter::kLists> kPortRows{{
    {"MIDI &Input:", false, false, &DeviceSettings::inputPort},
    {"MIDI &Output:", true, false, &DeviceSettings::outputPort},
    {"&B Port:", true, true, &DeviceSettings::bPort},
    {"&Controller Port:", false, true, &DeviceSettings::controllerPort},
}};

// The numbers in the fields' order, with the name a message gives each.
struct NumberRow {
    const char* label;
    const char* name;
    std::uint32_t DeviceSettings::*value;
};
constexpr std::array<NumberRow, ConfigureDevicePresenter::kFields> kNumberRows{{
    {"&Device ID:", "device ID", &DeviceSettings::deviceId},
    {"Response &Timeout (ms):", "response timeout", &DeviceSettings::longTimeout},
    {"&Write Delay (ms):", "write delay", &DeviceSettings::writeDelay},
    {"&SysEx Delay (ms):", "SysEx delay", &DeviceSettings::sysExDelay},
    {"Start&up Delay (ms):", "start-up delay", &DeviceSettings::startupDelay},
}};

}  // namespace

ConfigureDevicePresenter::ConfigureDevicePresenter(const DeviceSettings& settings,
                                                   const std::vector<std::string>& inputs,
                                                   const std::vector<std::string>& outputs)
    : settings_(settings) {
    for (std::size_t i = 0; i < kLists; ++i) {
        const PortRow& row = kPortRows[i];
        const std::vector<std::string>& names = row.outputs ? outputs : inputs;
        DeviceList& list = lists_[i];
        list.label = row.label;
        // Putting "None" first shifts every device down one line, so withNone is passed on to
        // convert between line and device index.
        if (row.withNone) {
            list.lines.push_back(StringText(kTextNone));
        }
        list.lines.insert(list.lines.end(), names.begin(), names.end());
        // shown may be empty, and then no line is chosen.
        list.shown = DeviceListIndex(settings.*row.port, names.size(), row.withNone);
    }
    for (std::size_t i = 0; i < kFields; ++i) {
        fields_[i] = {kNumberRows[i].label, std::to_string(settings.*kNumberRows[i].value)};
    }
}

ConfigureDevicePresenter::Answer ConfigureDevicePresenter::Read(
    const std::array<int, kLists>& chosenLines,
    const std::array<std::string, kFields>& texts) const {
    // Starting from a copy keeps every setting that no list or field covers.
    DeviceSettings chosen = settings_;
    for (std::size_t i = 0; i < kLists; ++i) {
        const PortRow& row = kPortRows[i];
        // The device count leaves out the "None" line. For example, three outputs on the B port
        // make four lines but three devices.
        const std::size_t devices = lists_[i].lines.size() - (row.withNone ? 1 : 0);
        chosen.*row.port = DeviceAtListIndex(chosenLines[i], devices, row.withNone);
    }
    for (std::size_t i = 0; i < kFields; ++i) {
        const auto parsed = ParseDialogNumber(texts[i]);
        // Read stops at the first field that is not a number. The answer then carries no settings,
        // so the ports already read are dropped as well.
        if (!parsed) {
            return {std::nullopt, i,
                    std::string("Please enter a number for the ") + kNumberRows[i].name};
        }
        chosen.*kNumberRows[i].value = *parsed;
    }
    return {chosen, 0, {}};
}

}  // namespace tonarch
