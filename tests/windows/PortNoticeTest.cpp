// The main window's line about configured MIDI ports that are not there.
#include <gtest/gtest.h>

#include "windows/mainpanel/PortNotice.h"

namespace tonarch {
namespace {

TEST(PortNoticeTest, NamesThePortsThatAreNotThereAndWhatHappensNext) {
    struct Case {
        MissingPorts missing;
        const char* text;
    };
    const Case cases[] = {
        {{}, ""},
        {{.module = {"UM-ONE"}},
         "MIDI port 'UM-ONE' is not there: Tonarch connects when it is plugged in."},
        {{.module = {"In A", "Out B"}},
         "MIDI ports 'In A' and 'Out B' are not there: Tonarch connects when they are plugged "
         "in."},
        {{.module = {"UM-ONE"}, .gone = true},
         "MIDI port 'UM-ONE' is gone: Tonarch connects again when it is back."},
        // The module's ports come first; a controller is named once they are there.
        {{.module = {"UM-ONE"}, .others = {"Keys"}},
         "MIDI port 'UM-ONE' is not there: Tonarch connects when it is plugged in."},
        {{.others = {"Keys", "B Out", "Pads"}},
         "MIDI ports 'Keys', 'B Out' and 'Pads' are not there."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PortNotice::PortNoticeText(c.missing), c.text);
    }
}

}  // namespace
}  // namespace tonarch
