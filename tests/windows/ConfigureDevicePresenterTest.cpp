// The "Configure Device" dialog without pixels: the lists and fields it shows for the settings
// it is handed, and what OK makes of the user's entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/configuredevice/ConfigureDevicePresenter.h"

namespace tonarch {
namespace {

// Two inputs and three outputs. The current settings name an output past the end of this list.
const std::vector<std::string> kInputs{"In A", "In B"};
const std::vector<std::string> kOutputs{"Out A", "Out B", "Out C"};

// Output 7 is beyond the three outputs. bPort -1 stands for None. Controller port 0 is the first
// input.
DeviceSettings Current() {
    DeviceSettings settings;
    settings.inputPort = 1;
    settings.outputPort = 7;  // no longer listed
    settings.bPort = -1;
    settings.controllerPort = 0;
    settings.deviceId = 0x10;
    settings.longTimeout = 2500;
    return settings;
}

TEST(ConfigureDevicePresenterTest, TheListsOfferTheDevicesWithNoneWhereAPortMayBeLeftOut) {
    const ConfigureDevicePresenter presenter(Current(), kInputs, kOutputs);
    const auto& lists = presenter.Lists();
    EXPECT_EQ(lists[0].label, "MIDI &Input:");
    EXPECT_EQ(lists[0].lines, kInputs);
    EXPECT_EQ(lists[0].shown, 1);
    // A device that is gone is not replaced by the first one: the user chooses.
    EXPECT_EQ(lists[1].lines, kOutputs);
    // The missing output leaves the list with nothing shown rather than moving to index 0.
    EXPECT_EQ(lists[1].shown, std::nullopt);
    // The B list puts None before the outputs, so bPort -1 is shown at index 0.
    EXPECT_EQ(lists[2].lines, (std::vector<std::string>{"None", "Out A", "Out B", "Out C"}));
    EXPECT_EQ(lists[2].shown, 0);
    EXPECT_EQ(lists[3].lines, (std::vector<std::string>{"None", "In A", "In B"}));
    // The controller list also starts with None, so port 0 is shown at index 1.
    EXPECT_EQ(lists[3].shown, 1);
    EXPECT_EQ(presenter.Fields()[0].label, "&Device ID:");
    // Device ID 0x10 is shown in decimal as "16".
    EXPECT_EQ(presenter.Fields()[0].text, "16");
    EXPECT_EQ(presenter.Fields()[1].text, "2500");
}

TEST(ConfigureDevicePresenterTest, OkGivesTheChosenDevicesAndNumbersOrTheFirstFieldWithoutANumber) {
    const ConfigureDevicePresenter presenter(Current(), kInputs, kOutputs);
    // The indices map like this: output index 2 becomes port 2, B index 0 is None and becomes -1,
    // and controller index 2 skips None to become port 1. "0x11" is read as hex. "010" has a
    // leading zero and is read as octal, giving 8.
    const auto answer = presenter.Read({0, 2, 0, 2}, {"0x11", "3000", "010", "0", "250"});
    ASSERT_TRUE(answer.settings.has_value());
    EXPECT_EQ(answer.settings->inputPort, 0);
    EXPECT_EQ(answer.settings->outputPort, 2);
    EXPECT_EQ(answer.settings->bPort, -1);  // "None"
    EXPECT_EQ(answer.settings->controllerPort, 1);
    EXPECT_EQ(answer.settings->deviceId, 0x11u);
    EXPECT_EQ(answer.settings->longTimeout, 3000u);
    EXPECT_EQ(answer.settings->writeDelay, 8u);
    EXPECT_EQ(answer.settings->sysExDelay, 0u);
    EXPECT_EQ(answer.settings->startupDelay, 250u);

    struct Case {
        std::array<std::string, ConfigureDevicePresenter::kFields> texts;
        std::size_t wrongField;
        const char* message;
    };
    // Only the first bad field is reported. "soon" is named in field 1 even though "x" in field 2
    // is bad too. A negative "-5" is refused as well.
    const Case cases[] = {
        {{"", "1", "1", "1", "1"}, 0, "Please enter a number for the device ID"},
        {{"1", "soon", "x", "1", "1"}, 1, "Please enter a number for the response timeout"},
        {{"1", "1", "1", "1", "-5"}, 4, "Please enter a number for the start-up delay"},
    };
    for (const Case& c : cases) {
        const auto wrong = presenter.Read({0, 0, 0, 0}, c.texts);
        EXPECT_FALSE(wrong.settings.has_value()) << c.message;
        EXPECT_EQ(wrong.wrongField, c.wrongField) << c.message;
        EXPECT_EQ(wrong.message, c.message);
    }
}

}  // namespace
}  // namespace tonarch
