// "Edit Bank Map" without pixels: the pages of sixteen programs, what a choice changes and when
// it is stored, and that nothing reaches the window that asks.
#include <gtest/gtest.h>

#include "catalogue/SimmData.h"
#include "controls/FakeListener.h"
#include "controls/dialogs/NameSelection.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/SelectCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "platform/text/Format.h"
#include "windows/bankmap/BankMapPresenter.h"

namespace tonarch {
namespace {

// The ROM id used by the test map. The name source below lists it with 512 objects beside the
// 128-object user bank 0.
constexpr std::int32_t kMapRom = 3;

// Names every object "User n" or "Rom n" from its id and number, so captions show which bank a
// choice came from.
class MapBankSource : public ObjectNameSource {
public:
    std::vector<Rom> Roms(int) override { return {{0, 128}, {kMapRom, 512}}; }
    std::string ObjectName(int, std::int32_t simmId, std::int32_t number) override {
        return Format("%s %d", simmId == 0 ? "User" : "Rom", number);
    }
    std::string RomName(std::int32_t simmId) override { return simmId == 0 ? "User" : "P2K"; }
};

// The main panel as the dialog sees it: names and the preset selection.
class MapOwner : public FakeListener {
public:
    // The shared preset selection is built against this owner and its name source.
    MapOwner() : selection("PresetSelection", kObjectPreset, this, names) {}
    std::string GetObjectName(int kind, std::int32_t romId, std::int32_t number) override {
        return names.ObjectName(kind, romId, number);
    }
    // The dialog's selectors find the shared selection by the name "PresetSelection" and get null
    // for any other name.
    ControlNotification* FindPopup(const std::string& name) override {
        return name == "PresetSelection" ? &selection : nullptr;
    }
    MapBankSource names;
    NameSelectionPopupBase selection;
};

class BankMapPresenterTest : public ::testing::Test {
protected:
    // A map of presets of the ROM: program p selects ROM preset 200 + p.
    static BankMapPresenter::Map RomMap() {
        // The first kPrograms entries hold preset numbers and the next kPrograms hold ROM ids. For
        // example, program 20 is index 19, so map[19] = 219 and map[128 + 19] = kMapRom.
        BankMapPresenter::Map map{};
        for (int p = 0; p < BankMapPresenter::kPrograms; ++p) {
            map[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(200 + p);
            map[static_cast<std::size_t>(BankMapPresenter::kPrograms + p)] = kMapRom;
        }
        return map;
    }
    // Clicks the button the given number of times.
    static void Turn(ButtonCtrl& button, int times) {
        for (int i = 0; i < times; ++i) {
            button.Click();
        }
    }

    MapOwner owner;
};

TEST_F(BankMapPresenterTest, EachPageShowsItsSixteenProgramsAndTheButtonsStopAtTheEnds) {
    struct Case {
        int page;
        int firstProgram;
        bool previous;
        bool next;
    };
    for (const Case& c :
         {Case{0, 1, false, true}, Case{1, 17, true, true}, Case{7, 113, true, false}}) {
        BankMapPresenter dialog("Bank Map", owner);
        dialog.SetMap(RomMap());
        Turn(dialog.Next(), c.page);
        ASSERT_EQ(dialog.Page(), c.page);
        for (int line = 0; line < BankMapPresenter::kLines; ++line) {
            EXPECT_EQ(dialog.Label(line).Caption(), std::to_string(c.firstProgram + line));
            EXPECT_EQ(dialog.LineRecord(line).value, 200 + c.firstProgram - 1 + line);
            EXPECT_EQ(dialog.LineRecord(line).romId, kMapRom);
        }
        EXPECT_EQ(dialog.Previous().IsEnabledSelf(), c.previous) << c.page;
        EXPECT_EQ(dialog.Next().IsEnabledSelf(), c.next) << c.page;
        EXPECT_EQ(dialog.PageLabel().Caption(), "Page " + std::to_string(c.page + 1) + " of 8");
        EXPECT_FALSE(dialog.Changed());
    }
    // The lines are named by their place on the page, the label given room for the last page.
    EXPECT_EQ(BankMapPresenter::SelectorName(0), "Preset for program 1");
    EXPECT_EQ(BankMapPresenter::SelectorName(15), "Preset for program 16");
    EXPECT_EQ(BankMapPresenter::WidestPageText(), "Page 8 of 8");
    BankMapPresenter dialog("Bank Map", owner);
    EXPECT_EQ(dialog.Title(), "Bank Map");
    EXPECT_EQ(BankMapPresenter("", owner).Title(), "Edit Bank Map");
    EXPECT_EQ(dialog.TooltipId(), 20670);
    EXPECT_EQ(dialog.Selector(0).TooltipId(), 20671);
    EXPECT_EQ(dialog.Selector(15).TooltipId(), 20686);
    EXPECT_EQ(dialog.Previous().TooltipId(), 20688);
    EXPECT_EQ(dialog.Next().TooltipId(), 20687);
}

TEST_F(BankMapPresenterTest, AFreshMapSelectsEachProgramsOwnNumberInTheUserBank) {
    BankMapPresenter dialog("Bank Map", owner);
    for (int line = 0; line < BankMapPresenter::kLines; ++line) {
        // With no SetMap, line i selects user preset i in bank 0.
        EXPECT_EQ(dialog.LineRecord(line).value, line);
        EXPECT_EQ(dialog.LineRecord(line).romId, 0);
    }
    dialog.OnShownTimer();
    // rfind(prefix, 0) == 0 is a starts-with test. The caption is checked after the shown timer
    // has run.
    EXPECT_EQ(dialog.Selector(3).ComputeCaption().rfind("User 3", 0), 0u)
        << dialog.Selector(3).ComputeCaption();
}

TEST_F(BankMapPresenterTest, AChoiceIsStoredOnOkOrAPageTurnAndOnlyWhenItChangesTheEntry) {
    // Program 20 is line 3 of page 1.
    BankMapPresenter dialog("Bank Map", owner);
    dialog.SetMap(RomMap());
    Turn(dialog.Next(), 1);
    // Program 20 already selects ROM preset 219, so accepting the same choice must not count as a
    // change.
    ASSERT_TRUE(dialog.Selector(3).OnSelect(kObjectPreset, kMapRom, 219));
    dialog.Accept();
    EXPECT_FALSE(dialog.Changed()) << "the entry already held that preset";

    ASSERT_TRUE(dialog.Selector(3).OnSelect(kObjectPreset, 0, 7));
    EXPECT_EQ(dialog.GetMap()[19], 219) << "kept in the line until the page is stored";
    dialog.Accept();
    EXPECT_TRUE(dialog.Changed());
    // On Accept, the user preset 7 replaces the preset number and user bank 0 replaces the ROM id,
    // while program 19 (index 18) keeps its entries.
    EXPECT_EQ(dialog.GetMap()[19], 7);
    EXPECT_EQ(dialog.GetMap()[128 + 19], 0);
    EXPECT_EQ(dialog.GetMap()[18], 218);
    EXPECT_EQ(dialog.GetMap()[128 + 18], kMapRom);
    // Nothing went to the window that asks.
    EXPECT_TRUE(owner.edits.empty());
}

TEST_F(BankMapPresenterTest, TurningThePageStoresTheChoiceAndComingBackShowsIt) {
    BankMapPresenter dialog("Bank Map", owner);
    dialog.SetMap(RomMap());
    ASSERT_TRUE(dialog.Selector(0).OnSelect(kObjectPreset, 0, 42));
    // Turning the page stores page 0's choice into the map before page 1 is shown.
    Turn(dialog.Next(), 1);
    // Cancel now would leave the caller's map alone; the dialog says it changed all the same.
    EXPECT_TRUE(dialog.Changed());
    EXPECT_EQ(dialog.GetMap()[0], 42);
    Turn(dialog.Previous(), 1);
    // Coming back reloads the line from the stored map, so the user preset 42 and its bank show
    // again.
    EXPECT_EQ(dialog.LineRecord(0).value, 42);
    EXPECT_EQ(dialog.LineRecord(0).romId, 0);
    EXPECT_EQ(dialog.Selector(0).Caption().rfind("User 42", 0), 0u) << dialog.Selector(0).Caption();
}

TEST_F(BankMapPresenterTest, NegativeEntriesStaySigned) {
    BankMapPresenter::Map map = RomMap();
    map[5] = -1;
    BankMapPresenter dialog("Bank Map", owner);
    dialog.SetMap(map);
    // The entry stays signed through the line and back on Accept: -1 returns as -1, not as a large
    // unsigned number, and with no real change Changed stays false.
    EXPECT_EQ(dialog.LineRecord(5).value, -1);
    dialog.Accept();
    EXPECT_FALSE(dialog.Changed());
    EXPECT_EQ(dialog.GetMap()[5], -1);
}

}  // namespace
}  // namespace tonarch
