// Popups without windows: who holds a popup, what closing it asks, its reload, its remembered
// placement and its design size.
#include <gtest/gtest.h>

#include "controls/FakeListener.h"
#include "controls/dialogs/ModalDialog.h"
#include "controls/dialogs/Popup.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {
namespace {

// Records what the popup asks of its window. PlaceWindow also replaces rect, so a later WindowRect
// returns the last placement.
class FakeView : public PopupView {
public:
    void SetWindowTitle(const std::string& text) override { title = text; }
    void ShowOnTop() override { shown = true; }
    void HideWindow() override { shown = false; }
    PlacementRect WindowRect() const override { return rect; }
    PlacementRect ScreenRect() const override { return screen; }
    void PlaceWindow(const PlacementRect& to, bool withSize) override {
        placed = to;
        placedWithSize = withSize;
        rect = to;
    }

    std::string title;
    bool shown = false;
    PlacementRect rect{100, 100, 300, 250};
    PlacementRect screen{0, 0, 1920, 1080};
    std::optional<PlacementRect> placed;
    bool placedWithSize = false;
};

// Counts how often it is asked to give up the popup, and answers with letGo.
class Holder : public PopupListener {
public:
    bool OnPopupClosing() override {
        ++asked;
        return letGo;
    }
    int asked = 0;
    bool letGo = true;
};

// An owner with a popup registry, as the main panel has.
class Owner : public FakeListener {
public:
    void AddPopup(const std::string& name, ControlNotification* popup) override {
        popups[name] = popup;
    }
    ControlNotification* FindPopup(const std::string& name) override {
        const auto found = popups.find(name);
        return found == popups.end() ? nullptr : found->second;
    }
    void RemovePopup(const std::string& name) override { popups.erase(name); }
    std::map<std::string, ControlNotification*> popups;
};

// A control that counts what reaches it.
class Counting : public ControlBase {
public:
    explicit Counting(ControlListener& listener) : ControlBase(listener) {}
    void OnParameterChanged(const Parameter& changed) override { heard.push_back(changed); }
    std::vector<Parameter> heard;
};

// Members are built in declaration order: owner, view, popup (given the owner), then control
// (given the popup). The popup therefore exists before the control binds to it. The constructor
// then attaches the view, initialises the popup and registers the control.
struct Fixture {
    Fixture() : popup("PresetSelection", false, &owner) {
        popup.SetView(&view);
        popup.Initialise();
        popup.RegisterControl(control);
    }
    Owner owner;
    FakeView view;
    Popup popup;
    Counting control{popup};
};

// Opening shows the window under the given title and sends each control the reload notifier,
// numbered 10001 with value 1. Opening again for the same holder sends nothing more. A new holder
// makes the popup ask the old one to let go, but not the new one, and a second reload goes out.
TEST(PopupTest, OpeningShowsReloadedAndASecondHolderTakesThePopupOver) {
    Fixture f;
    Holder first;
    Holder second;
    f.popup.Open(&first, "Select Preset");
    EXPECT_TRUE(f.view.shown);
    EXPECT_EQ(f.view.title, "Select Preset");
    ASSERT_EQ(f.control.heard.size(), 1u);
    EXPECT_EQ(f.control.heard[0].number, 10001);
    EXPECT_EQ(f.control.heard[0].name, "POPUP_RELOAD_NOTIFIER");
    EXPECT_EQ(f.control.heard[0].value, 1);

    // The same holder again: nothing happens.
    f.popup.Open(&first, "Select Preset");
    EXPECT_EQ(f.control.heard.size(), 1u);

    f.popup.Open(&second, "");
    EXPECT_EQ(first.asked, 1);
    EXPECT_EQ(second.asked, 0);
    EXPECT_EQ(f.popup.Requester(), &second);
    EXPECT_EQ(f.view.title, "Select Preset");  // an empty title keeps the caption
    EXPECT_EQ(f.control.heard.size(), 2u);
    EXPECT_TRUE(f.view.shown);
}

// Opening for no holder hides the popup and clears its requester without asking the old holder.
TEST(PopupTest, OpeningWithNoneHidesWithoutAskingTheHolder) {
    Fixture f;
    Holder holder;
    f.popup.Open(&holder, "Select Preset");
    f.popup.Open(nullptr, {});
    EXPECT_EQ(holder.asked, 0);
    EXPECT_FALSE(f.view.shown);
    EXPECT_EQ(f.popup.Requester(), nullptr);
}

// The owner's changes reach the popup's controls only between Open and Close. After opening, the
// control has heard the reload and then the change, two messages in all.
TEST(PopupTest, ChangesReachTheControlsOnlyWhileHeld) {
    Fixture f;
    Parameter change = Record("LAYER_PAN", LAYER_PAN, 3, -64, 63);
    // Through the owner, as the module's changes come.
    f.owner.NotifyControls(change);
    EXPECT_TRUE(f.control.heard.empty());

    Holder holder;
    f.popup.Open(&holder, "x");
    f.owner.NotifyControls(change);
    ASSERT_EQ(f.control.heard.size(), 2u);
    EXPECT_EQ(f.control.heard[1].number, LAYER_PAN);

    ASSERT_TRUE(f.popup.Close());
    f.owner.NotifyControls(change);
    EXPECT_EQ(f.control.heard.size(), 2u);
}

// The holder is asked once on each Close. A refusal leaves the window shown and the holder in
// place.
TEST(PopupTest, ClosingAsksTheHolderAndARefusalKeepsItOpen) {
    Fixture f;
    Holder holder;
    holder.letGo = false;
    f.popup.Open(&holder, "x");
    EXPECT_FALSE(f.popup.Close());
    EXPECT_TRUE(f.view.shown);
    EXPECT_EQ(f.popup.Requester(), &holder);
    holder.letGo = true;
    EXPECT_TRUE(f.popup.Close());
    EXPECT_FALSE(f.view.shown);
    EXPECT_EQ(holder.asked, 2);
}

// Initialise registers the popup under its name. Destruction removes it from the owner's popups
// and leaves the owner with no controls.
TEST(PopupTest, RegistersUnderItsNameAndLeavesAtDestruction) {
    Owner owner;
    {
        Popup popup("PresetSelection", false, &owner);
        popup.Initialise();
        EXPECT_EQ(owner.FindPopup("PresetSelection"), &popup);
    }
    EXPECT_TRUE(owner.popups.empty());
    EXPECT_TRUE(owner.Controls().empty());
}

// Two switches share the "MasterEditor" popup, bound to system records 9021 and 9022.
class SwitchFixture : public ::testing::Test {
protected:
    SwitchFixture() {
        popup.SetView(&view);
        popup.Initialise();
        first.BindOne(nullptr, 0, firstRecord);
        second.BindOne(nullptr, 0, secondRecord);
    }
    Owner owner;
    FakeView view;
    Popup popup{"MasterEditor", false, &owner};
    Parameter firstRecord = SystemParameter(9021);
    Parameter secondRecord = SystemParameter(9022);
    PopupSwitchCtrl first{owner, "MasterEditor"};
    PopupSwitchCtrl second{owner, "MasterEditor"};
};

// The second click hands the popup to the second switch, which turns the first off and writes 0 to
// its record. Clicking the holding switch again hides the popup and clears the requester.
TEST_F(SwitchFixture, ASecondSwitchTakesThePopupAndTheFirstShowsOff) {
    first.Click();
    EXPECT_TRUE(first.IsOn());
    EXPECT_EQ(popup.Requester(), &first);
    EXPECT_TRUE(view.shown);

    second.Click();
    EXPECT_EQ(popup.Requester(), &second);
    EXPECT_FALSE(first.IsOn());
    EXPECT_EQ(firstRecord.value, 0);
    EXPECT_TRUE(second.IsOn());
    EXPECT_TRUE(view.shown);

    first.Click();
    EXPECT_EQ(popup.Requester(), &first);
    EXPECT_FALSE(second.IsOn());

    first.Click();
    EXPECT_FALSE(view.shown);
    EXPECT_EQ(popup.Requester(), nullptr);
}

// The fake owner declines edits to numbers in refuse. Closing must set 9021 back to 0, so when
// that edit is refused, Close fails and the switch, its value 1 and the window all stay. Once
// edits are allowed, the switch turns off and the window hides.
TEST_F(SwitchFixture, ARefusedEditAtTheCloseBoxKeepsTheSwitchOnAndThePopupOpen) {
    first.Click();
    ASSERT_TRUE(first.IsOn());
    owner.refuse.insert(9021);
    EXPECT_FALSE(popup.Close());
    EXPECT_TRUE(first.IsOn());
    EXPECT_EQ(firstRecord.value, 1);
    EXPECT_TRUE(view.shown);

    owner.refuse.clear();
    EXPECT_TRUE(popup.Close());
    EXPECT_FALSE(first.IsOn());
    EXPECT_FALSE(view.shown);
}

// Only four integers separated by spaces parse, with surrounding spaces allowed. Clamping shifts a
// rectangle back onto the screen without resizing it, so {-30, -40, 170, 160} moves to {0, 0, 200,
// 200}.
TEST(PopupPlacementTest, StoredRectangles) {
    EXPECT_EQ(ParsePlacement("10 20 310 220"), (PlacementRect{10, 20, 310, 220}));
    EXPECT_EQ(ParsePlacement(" -5 0 100 90 "), (PlacementRect{-5, 0, 100, 90}));
    for (const char* bad : {"12 abc", "", "1 2 3", "1 2 3 4 5", "1,2,3,4", "1 2 3 4x"}) {
        EXPECT_EQ(ParsePlacement(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(FormatPlacement({-5, 0, 100, 90}), "-5 0 100 90");

    const PlacementRect screen{0, 0, 1920, 1080};
    // 50 px past the right edge comes back 50 px to the left, size unchanged.
    EXPECT_EQ(ClampRect({1770, 100, 1970, 300}, screen), (PlacementRect{1720, 100, 1920, 300}));
    EXPECT_EQ(ClampRect({-30, -40, 170, 160}, screen), (PlacementRect{0, 0, 200, 200}));
}

// The stored rectangle is 300 by 400 at x 1770. The resizable popup keeps that size and moves back
// 150 so its right edge is 1920. The fixed popup keeps its view's own 200 by 150 at the stored
// corner, and moves back 50. Destroy saves the window's current rectangle under the popup's name.
TEST(PopupPlacementTest, RestoredUnderTheNameWithTheSizeOnlyWhenResizable) {
    struct Sized : ResizingPopup {
        using ResizingPopup::ResizingPopup;
        DesignSize DesignUnits() const override { return {200, 150}; }
    };
    GetConfigurations().SetNamedText("PresetSelection", "1770 100 2070 500");
    GetConfigurations().SetNamedText("MasterEditor", "1770 100 2070 500");
    {
        Owner owner;
        FakeView view;
        Sized resizing("PresetSelection", false, &owner);
        resizing.SetView(&view);
        resizing.Initialise();
        ASSERT_TRUE(view.placed);
        EXPECT_TRUE(view.placedWithSize);
        EXPECT_EQ(*view.placed, (PlacementRect{1620, 100, 1920, 500}));

        FakeView fixedView;
        Popup fixed("MasterEditor", false, &owner);
        fixed.SetView(&fixedView);
        fixed.Initialise();
        ASSERT_TRUE(fixedView.placed);
        EXPECT_FALSE(fixedView.placedWithSize);
        EXPECT_EQ(*fixedView.placed, (PlacementRect{1720, 100, 1920, 250}));

        // The caption is never the setting's name.
        Holder holder;
        resizing.Open(&holder, "Select Preset");
        view.rect = {40, 50, 340, 450};
        resizing.Destroy();
    }
    EXPECT_EQ(GetConfigurations().GetNamedText("PresetSelection", ""), "40 50 340 450");
    EXPECT_EQ(GetConfigurations().GetNamedText("Select Preset", "none"), "none");

    // A placement that does not read leaves the window where it is.
    GetConfigurations().SetNamedText("MasterEditor", "12 abc");
    Owner owner;
    FakeView view;
    Popup popup("MasterEditor", false, &owner);
    popup.SetView(&view);
    popup.Initialise();
    EXPECT_FALSE(view.placed);
}

// Units convert as width × 7 / 4 and height × 13 / 8, so 200 becomes 350 and 150 becomes 243.75,
// truncated to 243.
TEST(PopupDesignSizeTest, DialogUnitsInPixels) {
    // Letters 338 px wide: an average of (338 / 26 + 1) / 2 = 7 px.
    EXPECT_EQ(DialogUnitsToPixels(200, 150, 338, 13, 1920, 1080), (DesignSize{350, 243}));
    // Capped to the screen.
    EXPECT_EQ(DialogUnitsToPixels(200, 150, 338, 13, 300, 200), (DesignSize{300, 200}));

    struct Sized : ResizingPopup {
        using ResizingPopup::ResizingPopup;
        DesignSize DesignUnits() const override { return {200, 150}; }
    };
    Sized popup("Sized", false, nullptr);
    EXPECT_TRUE(popup.IsResizable());
    // The first call's metrics fix the size; the second call's doubled metrics give the same
    // result.
    EXPECT_EQ(popup.GetDesignSize({338, 13, 1920, 1080, 1040}), (DesignSize{350, 243}));
    // Computed once.
    EXPECT_EQ(popup.GetDesignSize({676, 26, 1920, 1080, 1040}), (DesignSize{350, 243}));
}

// A control that reads its record from the module when refreshed, as a value display does.
class Reading : public Counting {
public:
    using Counting::Counting;
    // Refreshing requests the control's own record from its listener, which fills in the module's
    // value.
    void Refresh() override { Listener().ParameterRequest(*Own()); }
};

// Registering a control sends no request. The first shown timer refreshes the controls once,
// bringing in 12 from the owner, and a second timer sends no more requests. While the modal dialog
// is open, distributed changes do not reach its controls.
TEST(ModalDialogTest, ControlsAskTheModuleOnceShownAndHearNoChangesWhileOpen) {
    Owner owner;
    owner.moduleValues[LAYER_PAN] = 12;
    Parameter record = Record("LAYER_PAN", LAYER_PAN, 0, -64, 63);
    ModalDialog dialog("Copy Preset", false, &owner);
    Reading value(dialog);
    value.BindOne(nullptr, 0, record);
    dialog.RegisterControl(value);
    EXPECT_TRUE(owner.requests.empty());

    dialog.OnShownTimer();
    EXPECT_EQ(owner.requests, std::vector<std::int32_t>{LAYER_PAN});
    EXPECT_EQ(record.value, 12);
    dialog.OnShownTimer();
    EXPECT_EQ(owner.requests.size(), 1u);

    dialog.DistributeChange(Record("LAYER_PAN", LAYER_PAN, 40, -64, 63));
    EXPECT_TRUE(value.heard.empty());
}

}  // namespace
}  // namespace tonarch
