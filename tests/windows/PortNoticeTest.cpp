// The main window's line about configured MIDI ports that are not there.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "windows/mainpanel/PortNotice.h"

namespace tonarch {
namespace {

// Fills a MissingPorts from its three fields, so each case below is one call; others defaults to
// empty because most cases name only the module's ports.
MissingPorts PortsMissing(std::vector<std::string> module, bool gone,
                          std::vector<std::string> others = {}) {
    MissingPorts missing;
    missing.module = std::move(module);
    missing.gone = gone;
    missing.others = std::move(others);
    return missing;
}

// An empty MissingPorts gives no text. One port reads "port ... it" and two read "ports 'A' and
// 'B' ... they". Three are joined with commas and a final "and". gone picks the "is gone ... again
// when it is back" wording.
TEST(PortNoticeTest, NamesThePortsThatAreNotThereAndWhatHappensNext) {
    struct Case {
        MissingPorts missing;
        const char* text;
    };
    const Case cases[] = {
        {{}, ""},
        {PortsMissing({"UM-ONE"}, false),
         "MIDI port 'UM-ONE' is not there: Tonarch connects when it is plugged in."},
        {PortsMissing({"In A", "Out B"}, false),
         "MIDI ports 'In A' and 'Out B' are not there: Tonarch connects when they are plugged "
         "in."},
        {PortsMissing({"UM-ONE"}, true),
         "MIDI port 'UM-ONE' is gone: Tonarch connects again when it is back."},
        // The module's ports come first; a controller is named once they are there.
        {PortsMissing({"UM-ONE"}, false, {"Keys"}),
         "MIDI port 'UM-ONE' is not there: Tonarch connects when it is plugged in."},
        {PortsMissing({}, false, {"Keys", "B Out", "Pads"}),
         "MIDI ports 'Keys', 'B Out' and 'Pads' are not there."},
    };
    // Each case's text must match character for character, quotes and full stop included.
    for (const Case& c : cases) {
        EXPECT_EQ(PortNotice::PortNoticeText(c.missing), c.text);
    }
}

}  // namespace
}  // namespace tonarch
