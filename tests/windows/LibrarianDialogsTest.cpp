// The librarian dialogs without windows: where each starts whatever was chosen before, which
// lists they show for which choice, and what OK gives the caller. Picks stay in the dialog.
#include <gtest/gtest.h>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/FakeListener.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/SelectCtrl.h"
#include "windows/chooselayer/ChooseLayerPresenter.h"
#include "windows/copyarp/CopyArpPresenter.h"
#include "windows/copypreset/CopyPresetPresenter.h"
#include "windows/dumppreset/DumpPresetPresenter.h"
#include "windows/exportdata/ExportDataPresenter.h"

namespace tonarch {
namespace {

// Indexes of the lists' items the tests choose.
constexpr std::size_t kCopyPresetLink = 4;
// Item 0 and kCopyPresetLink hide both layer lists of the copy dialog. kCopyLayerEnvelope shows
// the source layer list, and also the destination one once a single layer is the source.
constexpr std::size_t kCopyLayerEnvelope = 9;
// kExportPresetLink hides both the layer list and the closed-loop switch of the export dialog.
// kExportLayerFilter shows the layer list and hides the switch, as the export cases below check.
constexpr std::size_t kExportPresetLink = 5;
constexpr std::size_t kExportLayerFilter = 8;
// Indexes into the source layer list: with kAllLayers the destination layer list stays hidden.
// kLayer2 comes out of Ok as source layer 1, while a dialog with no layer chosen gives -1.
constexpr std::size_t kAllLayers = 0;
constexpr std::size_t kLayer2 = 2;

// The panel as the dialogs see it: the channel plays preset 200 of ROM 2.
class Channel : public FakeListener {
public:
    // The dialogs find the preset and arp parameters through these entries, so each test can
    // change the channel's values and ROM before or after opening a dialog.
    Channel() {
        others[MULTIMODE_PRESET] = &preset;
        others[ARP_PATTERN_SELECT] = &arp;
    }
    // The last argument is the ROM the value belongs to: Source().romId reads 2 from here, and the
    // arp picker reports ROM 3 with value 17 from the line below.
    Parameter preset{"MULTIMODE_PRESET", MULTIMODE_PRESET, 200, 0, 4095, 0, false, 2};
    Parameter arp{"ARP_PATTERN_SELECT", ARP_PATTERN_SELECT, 17, 0, 299, 0, false, 3};
};

TEST(CopyPresetPresenterTest, TheDestinationIsTheSamePlaceInTheUserBankOrItsLastPreset) {
    struct Case {
        std::int32_t preset;
        std::int32_t userPresets;
        std::int32_t destination;
    };
    // Each case is source preset, user bank size and expected destination. A preset past the
    // bank's end goes to its last slot (200 with 128 gives 127), and one inside keeps its number
    // (5 gives 5, 300 with 512 gives 300).
    for (const Case& c :
         {Case{200, 128, 127}, Case{127, 128, 127}, Case{5, 128, 5}, Case{300, 512, 300}}) {
        Channel channel;
        channel.preset.value = c.preset;
        CopyPresetPresenter dialog("Copy Preset", &channel, c.userPresets);
        EXPECT_EQ(dialog.Source().romId, 2);
        EXPECT_EQ(dialog.Source().value, c.preset);
        EXPECT_EQ(dialog.Source().number, CopyPresetPresenter::kSourceNumber);
        EXPECT_EQ(dialog.Destination().number, CopyPresetPresenter::kDestinationNumber);
        EXPECT_EQ(dialog.Destination().romId, 0);
        // The ROM the preset came from is kept as the previous value.
        EXPECT_EQ(dialog.Destination().previousValue, 2);
        EXPECT_EQ(dialog.Destination().value, c.destination) << c.preset;
    }
}

TEST(CopyPresetPresenterTest, LayerListsFollowThePartAndTheSourceLayer) {
    struct Case {
        std::size_t item;
        std::size_t sourceLayer;
        bool sourceShown;
        bool destinationShown;
    };
    for (const Case& c : {Case{0, kAllLayers, false, false}, Case{0, kLayer2, false, false},
                          Case{kCopyPresetLink, kLayer2, false, false},
                          Case{kCopyLayerEnvelope, kAllLayers, true, false},
                          Case{kCopyLayerEnvelope, kLayer2, true, true}}) {
        Channel channel;
        CopyPresetPresenter dialog("Copy Preset", &channel, 128);
        // The item is chosen before the source layer, so the destination list is judged with both
        // in place.
        dialog.ChooseItem(c.item);
        dialog.ChooseSourceLayer(c.sourceLayer);
        EXPECT_EQ(dialog.SourceLayerListShown(), c.sourceShown) << c.item;
        EXPECT_EQ(dialog.DestinationLayerListShown(), c.destinationShown) << c.item;
    }
}

TEST(CopyPresetPresenterTest, OkGivesThePartTheSourceAndTheDestination) {
    Channel channel;
    CopyPresetPresenter dialog("Copy Preset", &channel, 128);
    // Straight after construction Ok gives part 0x20, the channel's ROM 2 preset 200, all layers
    // as -1, destination 127 pulled into the 128-preset bank, and destination layer 0. Choosing
    // item 9 turns the part into 0x29.
    EXPECT_EQ(dialog.Ok(), (PresetCopyChoice{0x20, 2, 200, -1, 127, 0}));
    dialog.ChooseItem(kCopyLayerEnvelope);
    dialog.ChooseSourceLayer(kLayer2);
    dialog.ChooseDestinationLayer(3);
    EXPECT_EQ(dialog.Ok(), (PresetCopyChoice{0x29, 2, 200, 1, 127, 3}));
    // Out of the lists: nothing changes.
    dialog.ChooseItem(kCopyChoices.size());
    dialog.ChooseSourceLayer(kLayerChoices.size());
    dialog.ChooseDestinationLayer(kSingleLayerChoices.size());
    EXPECT_EQ(dialog.Ok(), (PresetCopyChoice{0x29, 2, 200, 1, 127, 3}));
}

TEST(CopyPresetPresenterTest, APickEditsTheDialogsRecordAndNeverTheModule) {
    Channel channel;
    CopyPresetPresenter dialog("Copy Preset", &channel, 128);
    // The control is bound to the dialog's own Destination record, not to the channel's parameter.
    SelectCtrl destination(dialog);
    destination.BindOne(nullptr, 0, dialog.Destination());
    destination.Setup(1, true, true, "PresetSelection", "Select Destination Preset", 20104, {});
    dialog.RegisterControl(destination);
    int changes = 0;
    dialog.SetChangedHook([&changes] { ++changes; });

    // OnSelect returns true and the pick lands only in the dialog's record: the channel keeps 200,
    // its edit list stays empty and the changed hook runs once.
    EXPECT_TRUE(destination.OnSelect(1, 0, 42));
    EXPECT_EQ(dialog.Destination().value, 42);
    EXPECT_EQ(dialog.Ok().destinationPreset, 42);
    EXPECT_EQ(channel.preset.value, 200);
    EXPECT_TRUE(channel.edits.empty());
    EXPECT_EQ(changes, 1);
}

TEST(CopyPresetPresenterTest, OpeningStartsFromTheChannelWhateverWasChosenBefore) {
    Channel channel;
    CopyPresetPresenter dialog("Copy Preset", &channel, 128);
    dialog.ChooseItem(kCopyLayerEnvelope);
    dialog.ChooseSourceLayer(kLayer2);
    // Item, layer and source value are all changed, and the channel is moved to ROM 0 preset 64,
    // so Start must drop every pick and reread the channel.
    dialog.Source().value = 3;
    channel.preset.value = 64;
    channel.preset.romId = 0;
    dialog.Start();
    // Preset 64 lies inside a 128-preset bank, so the destination follows it to 64 rather than
    // moving to the bank's end.
    EXPECT_EQ(dialog.Ok(), (PresetCopyChoice{0x20, 0, 64, -1, 64, 0}));
    EXPECT_FALSE(dialog.SourceLayerListShown());
}

TEST(ExportDataPresenterTest, TheSubCodeAndTheControlsShownFollowTheChoice) {
    struct Case {
        std::size_t item;
        bool closedLoop;
        int subCode;
        bool layerShown;
        bool closedLoopShown;
    };
    for (const Case& c : {Case{0, true, 0x02, false, true}, Case{0, false, 0x04, false, true},
                          Case{kExportPresetLink, false, 0x14, false, false},
                          Case{kExportLayerFilter, true, 0x22, true, false},
                          Case{kExportLayerFilter, false, 0x22, true, false}}) {
        Channel channel;
        ExportDataPresenter dialog("Export Preset", &channel);
        dialog.ChooseItem(c.item);
        // The switch is bound after ChooseItem. Refresh loads the record's default 1 into it, and
        // one Click turns it off for the open-loop cases.
        SwitchCtrl closedLoop(dialog);
        closedLoop.BindOne(nullptr, 0, dialog.ClosedLoop());
        dialog.RegisterControl(closedLoop);
        closedLoop.Refresh();
        if (!c.closedLoop) {
            closedLoop.Click();
        }
        // Only item 0 reads the switch, giving 0x02 when on and 0x04 when off; kExportLayerFilter
        // gives 0x22 either way.
        EXPECT_EQ(dialog.SubCode(), c.subCode) << c.item;
        EXPECT_EQ(dialog.LayerListShown(), c.layerShown) << c.item;
        EXPECT_EQ(dialog.ClosedLoopShown(), c.closedLoopShown) << c.item;
        // Flipping the switch edits only the dialog's record.
        EXPECT_TRUE(channel.edits.empty());
    }
}

TEST(ExportDataPresenterTest, OpeningStartsAtAWholePresetInClosedLoopOnTheChannelsPreset) {
    Channel channel;
    ExportDataPresenter dialog("Export Preset", &channel);
    // The closed-loop record belongs to the dialog: ROM 0, default 1, writable.
    EXPECT_EQ(dialog.ClosedLoop().number, ExportDataPresenter::kClosedLoopNumber);
    EXPECT_EQ(dialog.ClosedLoop().romId, 0);
    EXPECT_EQ(dialog.ClosedLoop().defaultValue, 1);
    EXPECT_FALSE(dialog.ClosedLoop().readOnly);
    dialog.ChooseItem(kExportLayerFilter);
    dialog.ChooseLayer(3);
    dialog.ClosedLoop().value = 0;
    // PresetExport holds sub-code, ROM, preset and layer. Turning the switch off leaves
    // kExportLayerFilter's 0x22 unchanged.
    EXPECT_EQ(dialog.Ok(), (PresetExport{0x22, 2, 200, 3}));

    // Start returns to item 0, layer 0 and the switch's default, so the sub-code is the
    // closed-loop 0x02 again.
    dialog.Start();
    EXPECT_EQ(dialog.Ok(), (PresetExport{0x02, 2, 200, 0}));
    EXPECT_TRUE(dialog.ClosedLoopShown());
}

TEST(PickerDialogsTest, DumpAndCopyArpStartFromTheModulesSelection) {
    Channel channel;
    DumpPresetPresenter dump("Dump Preset", &channel);
    EXPECT_EQ(dump.Preset().number, DumpPresetPresenter::kPresetNumber);
    // Both pickers start on the channel's current values: the preset's ROM 2 and 200, then the
    // arp's ROM 3 and 17.
    EXPECT_EQ(dump.Ok(), (PickedObject{2, 200}));
    CopyArpPresenter arp("Copy Arp", &channel);
    EXPECT_EQ(arp.Source().number, CopyArpPresenter::kSourceNumber);
    EXPECT_EQ(arp.Ok(), (PickedObject{3, 17}));
    EXPECT_EQ(arp.HelpTopic(), "Librarian.htm");
}

TEST(ChooseLayerPresenterTest, StartsOnTheLayerGivenAndAnswersTheChosenOne) {
    Channel channel;
    // The third argument is the starting layer, and Ok without a choice answers it.
    EXPECT_EQ(ChooseLayerPresenter("Choose Layer", &channel, 2).Ok(), 2);
    // A layer that is none starts on the first.
    EXPECT_EQ(ChooseLayerPresenter("Choose Layer", &channel, -1).Ok(), 0);
    ChooseLayerPresenter dialog("Choose Layer", &channel, 0);
    dialog.ChooseLayer(3);
    EXPECT_EQ(dialog.Ok(), 3);
}

}  // namespace
}  // namespace tonarch
