/*
 * Checks the path from a parameter number to the text a control shows. DisplayOf picks a display
 * for a number and the module's capability bits. DisplayText then formats a value with that
 * display through ProteusData's name tables. ValueOfText runs the other way: it finds the value
 * whose shown text matches a typed string, counting only values within the parameter's range.
 */
#include <gtest/gtest.h>

#include "catalogue/ParameterDisplay.h"
#include "catalogue/ProteusData.h"
#include "catalogue/parameters/ParameterNumbers.h"

namespace tonarch {
namespace {

// The two masks differ only in bit 0x0010. The channel cases show this bit switches channel names
// from 16 channels to 32 with A/B banks: value 17 shows "2" with the first mask and "2B" with the
// second.
constexpr std::uint32_t k16Channels = 0x0001;
constexpr std::uint32_t k32Channels = 0x0011;

TEST(ParameterDisplayTest, ValuesShowAsTheEditorsShowThem) {
    const ProteusData data;
    struct Case {
        std::int32_t number;
        std::uint32_t capabilities;
        std::int32_t value;
        const char* text;
    };
    const Case cases[] = {
        {MASTER_TUNE, k16Channels, -3, "- 4.7 cents"},
        {LAYER_PAN, k16Channels, -10, "10 L"},
        {MULTIMODE_PAN, k16Channels, 64, "C"},
        // Channels are named by the module's channel count.
        {MULTIMODE_BASIC_CHANNEL, k16Channels, 17, "2"},
        {MULTIMODE_BASIC_CHANNEL, k32Channels, 17, "2B"},
        {MULTIMODE_FX_CTRL_CHANNEL, k32Channels, -1, "Master"},
        {BEATS_CHANNEL, k16Channels, -1, "Basic"},
        // Menus show the names of their values.
        {MASTER_FX_A_ALGORITHM, k16Channels, 5, "Hall 2"},
        {PRESET_FX_A_ALGORITHM, k16Channels, 0, "Master"},
        {LAYER_FILT_TYPE, k16Channels, 127, "No Filter"},
        {MASTER_ARP_SYNC, k16Channels, 1, "Quantized"},
        {LAYER_SELECT, k16Channels, -1, "All Layers"},
        // Patch cords: source, destination, amount.
        {PRESET_CORD_0_SOURCE, k16Channels, 17, "Mod Wheel"},
        {PRESET_CORD_11_DEST, k16Channels, 96, "Arp Rate"},
        {PRESET_CORD_11_AMOUNT, k16Channels, 96, "96"},
        {LAYER_CORD0_SRC, k16Channels, 98, "White Noise"},
        {LAYER_CORD23_DST, k16Channels, 56, "Filter Freq"},
        // Rates and delays with note values below zero.
        {LAYER_LFO1_RATE, k16Channels, 0, " 0.08 Hz"},
        {LAYER_LFO1_RATE, k16Channels, -10, "Quarter"},
        {MASTER_FX_B_DELAY, k16Channels, 10, " 50 ms"},
        {MASTER_FX_B_DELAY, k16Channels, -1, "32th"},
        // Anything no editor binds specially is a plain number.
        {LAYER_FILT_FREQ, k16Channels, 12345, "12345"},
        // An object that is not selected.
        {LINK_1_PRESET, k16Channels, -1, "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " " + std::to_string(c.value));
        // DisplayOf is evaluated per case, so each row's capability mask takes effect; the trace
        // gives the number and value of a failing row.
        EXPECT_EQ(DisplayText(data, DisplayOf(c.number, c.capabilities), c.value, 0), c.text);
    }
}

TEST(ParameterDisplayTest, ATextFindsTheValueThatShowsIt) {
    const ProteusData data;
    // Positional fields are name, number, value, minimum, maximum, default, readOnly and ROM id,
    // so the range here is 1..44.
    Parameter algorithm("MASTER_FX_A_ALGORITHM", MASTER_FX_A_ALGORITHM, 0, 1, 44, 1, false, 0);
    const ParameterDisplay display = DisplayOf(MASTER_FX_A_ALGORITHM, 0);
    // Matching ignores case and surrounding spaces: "  hall 2 " finds 5, the value shown as "Hall
    // 2".
    EXPECT_EQ(ValueOfText(data, display, algorithm, "  hall 2 "), 5);
    // A partial name matches nothing, and empty text yields no value rather than a default.
    EXPECT_EQ(ValueOfText(data, display, algorithm, "Hall"), std::nullopt);
    EXPECT_EQ(ValueOfText(data, display, algorithm, ""), std::nullopt);
    // Only values inside the range count.
    algorithm.maximum = 4;
    // With the maximum lowered to 4, value 5 falls outside the range, so its text no longer
    // matches.
    EXPECT_EQ(ValueOfText(data, display, algorithm, "Hall 2"), std::nullopt);
}

}  // namespace
}  // namespace tonarch
