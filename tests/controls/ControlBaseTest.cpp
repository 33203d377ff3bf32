// The logic every control shares: commits, refusals, registries, dependencies, "Default Value",
// the context menus and the tooltips.
#include <gtest/gtest.h>

#include "controls/ControlBase.h"
#include "controls/FakeListener.h"
#include "controls/Tooltips.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/TrackerCtrl.h"
#include "module/CapturedLog.h"
#include "services/GlobalConfigurations.h"

namespace tonarch {
namespace {

// The option EnableTooltips for one test.
class TooltipModeScope {
public:
    // Saves the current EnableTooltips value before overwriting it, and the destructor writes it
    // back, so each case leaves the global configuration as it found it.
    explicit TooltipModeScope(std::uint32_t mode)
        : saved_(GetConfigurations().GetNumber(ConfigOption::EnableTooltips)) {
        GetConfigurations().SetNumber(ConfigOption::EnableTooltips, mode);
    }
    ~TooltipModeScope() { GetConfigurations().SetNumber(ConfigOption::EnableTooltips, saved_); }

private:
    std::uint32_t saved_;
};

// A refused edit: Commit returns false, the record keeps 10, the command hook still runs and the
// owner records the attempted -5. Once accepted, the same commit sets value to -5 and keeps 10 as
// previousValue.
TEST(ControlBaseTest, RefusedEditRestoresTheValueAndTheParentStillHearsOfIt) {
    FakeListener owner;
    Parameter volume = Record("LAYER_VOLUME", LAYER_VOLUME, 10, -96, 10);
    TrackerCtrl slider(owner);
    slider.BindOne(nullptr, 0, volume);
    int commands = 0;
    // Counts every command the control sends to its parent, whether refused or not.
    slider.SetCommandHook([&](ControlBase&) { ++commands; });

    // FakeListener refuses edits to every number in this set.
    owner.refuse.insert(LAYER_VOLUME);
    EXPECT_FALSE(slider.Commit(-5));
    EXPECT_EQ(volume.value, 10);
    EXPECT_EQ(commands, 1);
    ASSERT_EQ(owner.refused.size(), 1u);
    EXPECT_EQ(owner.refused[0].value, -5);

    owner.refuse.clear();
    EXPECT_TRUE(slider.Commit(-5));
    EXPECT_EQ(volume.value, -5);
    EXPECT_EQ(volume.previousValue, 10);
    EXPECT_EQ(commands, 2);
}

// Value 5 in 0..8 counts as on. A click on a switch that is on sends 0 and shows it off. A later
// Space press and release tries to turn it back on, but the refusal leaves both the switch and its
// record at 0.
TEST(ControlBaseTest, SwitchShowsAnyNonZeroValueAsOnAndAClickSendsZero) {
    FakeListener owner;
    Parameter solo = Record("LAYER_SOLO", LAYER_SOLO, 5, 0, 8);
    SwitchCtrl toggle(owner);
    toggle.BindOne(nullptr, 0, solo);
    toggle.Refresh();
    EXPECT_TRUE(toggle.IsOn());
    toggle.MousePress();
    toggle.MouseRelease(true);
    ASSERT_EQ(owner.edits.size(), 1u);
    EXPECT_EQ(owner.edits[0].value, 0);
    EXPECT_FALSE(toggle.IsOn());

    // Space, and a refused switch stays as its record says.
    owner.refuse.insert(LAYER_SOLO);
    EXPECT_TRUE(toggle.KeyPress(ControlKeyCode::kSpace));
    // The switch shows as pressed between the key's press and its release.
    EXPECT_TRUE(toggle.IsPressed());
    EXPECT_TRUE(toggle.KeyRelease(ControlKeyCode::kSpace));
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_EQ(solo.value, 0);
}

// A press counts only when the button is released inside it (MouseRelease(true)). Each inside
// release of the bound button sends value 1, so a double click sends two edits. The unbound button
// runs its command hook but adds no edit.
TEST(ControlBaseTest, ButtonsClickOnlyWhenReleasedInsideAndUnboundOnesStillReachTheParent) {
    FakeListener owner;
    Parameter audition = SystemParameter(AUDITION_BUTTON);
    ButtonCtrl bound(owner);
    bound.BindOne(nullptr, 0, audition);
    ButtonCtrl unbound(owner);
    int commands = 0;
    unbound.SetCommandHook([&](ControlBase&) { ++commands; });

    bound.MousePress();
    EXPECT_TRUE(bound.IsPressed());
    // Released outside: nothing is sent.
    bound.MouseRelease(false);
    EXPECT_TRUE(owner.edits.empty());
    bound.MousePress();
    bound.MouseRelease(true);
    // A double click is two presses.
    bound.MousePress();
    bound.MouseRelease(true);
    EXPECT_EQ(owner.edits, (std::vector<FakeListener::Edit>{{AUDITION_BUTTON, 1, {}},
                                                            {AUDITION_BUTTON, 1, {}}}));

    unbound.MousePress();
    unbound.MouseRelease(true);
    EXPECT_EQ(commands, 1);
    EXPECT_EQ(owner.edits.size(), 2u);
}

// ScriptedPicker records each colour it is offered and returns answer; an empty answer acts as a
// cancel.
TEST(ControlBaseTest, ASwatchAsksForAColourAndACancelChangesNothing) {
    struct ScriptedPicker : ColourPicker {
        std::optional<std::uint32_t> Pick(std::uint32_t initial) override {
            asked.push_back(initial);
            return answer;
        }
        std::vector<std::uint32_t> asked;
        std::optional<std::uint32_t> answer;
    } picker;
    // The picker is global, so it is reset to nullptr at the end and later tests cannot reach this
    // local object.
    SetColourPicker(&picker);
    FakeListener owner;
    Parameter colour = SystemParameter(9333);
    colour.maximum = 0xFFFFFF;
    colour.value = 0x686159;
    ColourSwatchCtrl swatch(owner);
    swatch.BindOne(nullptr, 0, colour);
    int commands = 0;
    swatch.SetCommandHook([&](ControlBase&) { ++commands; });

    // Cancelled: no edit is sent, yet the command hook still runs.
    swatch.Click();
    EXPECT_TRUE(owner.edits.empty());
    EXPECT_EQ(commands, 1);
    picker.answer = 0x00123456;
    swatch.Click();
    // Both requests offer 0x686159, because the cancel left the record as it was.
    EXPECT_EQ(picker.asked, (std::vector<std::uint32_t>{0x686159, 0x686159}));
    EXPECT_EQ(swatch.Colour(), 0x123456u);
    EXPECT_EQ(owner.edits.size(), 1u);
    EXPECT_EQ(commands, 2);
    SetColourPicker(nullptr);
}

// On a clash the registries keep the first entry. ControlForNumber and FindControl return the
// first control, and OwnParameter returns the first record of a number registered twice. GetBound
// with an index past the single bound record returns nullptr and logs.
TEST(ControlBaseTest, RegistriesKeepTheFirstAndABadIndexIsLogged) {
    FakeListener owner;
    Parameter pan = Record("LAYER_PAN", LAYER_PAN, 0, -64, 63);
    TrackerCtrl first(owner);
    TrackerCtrl second(owner);
    first.BindOne(nullptr, 0, pan);
    second.BindOne(nullptr, 0, pan);
    // The second argument is the key FindControl looks up; sameKey below reuses 7.
    first.Register(0, 7);
    second.Register(0, 8);
    owner.RegisterControl(first);
    owner.RegisterControl(second);
    EXPECT_EQ(owner.ControlForNumber(LAYER_PAN), &first);
    // Both controls stay registered, even though only the first answers for LAYER_PAN.
    EXPECT_EQ(owner.Controls().size(), 2u);

    TrackerCtrl sameKey(owner);
    sameKey.Register(0, 7);
    owner.RegisterControl(sameKey);
    EXPECT_EQ(owner.FindControl(7), &first);

    Parameter other = Record("LAYER_PAN", LAYER_PAN, 3, 0, 0);
    owner.RegisterParameter(pan);
    owner.RegisterParameter(other);
    EXPECT_EQ(owner.OwnParameter(LAYER_PAN), &pan);

    // Both controls show a change.
    Parameter changed = pan;
    changed.value = 12;
    owner.NotifyControls(changed);
    // pan is bound to both controls, so the notified value lands in it.
    EXPECT_EQ(pan.value, 12);

    CapturedLog log;
    // Index 1 on a control that is bound to only one record.
    EXPECT_EQ(first.GetBound(1), nullptr);
    EXPECT_EQ(log.Count("Invalid parameter reference"), 1u);
}

// A control reads its records again only when a number in its dependency set changes, or on
// kEveryParameterChanged. A change to an unrelated number, or to one of its own records, asks the
// module for nothing. Each reread requests the records in bound order and redraws once.
TEST(ControlBaseTest, DependentsReadTheirRecordsAgainOnTheirSetAndOnEveryParameter) {
    FakeListener owner;
    Parameter source = Record("LAYER_CORD0_SRC", LAYER_CORD0_SRC, 1, 0, 200);
    Parameter amount = Record("LAYER_CORD0_AMT", LAYER_CORD0_AMT, 2, -100, 100);
    const DependencySet layer{LAYER_SELECT, PRESET_SELECT};
    ButtonCtrl control(owner);
    // Binds two records under the layer dependency set; the reread values come from moduleValues.
    control.Bind(&layer, 0, {&source, &amount});
    owner.moduleValues = {{LAYER_CORD0_SRC, 40}, {LAYER_CORD0_AMT, -7}};
    int redraws = 0;
    control.SetRedrawHook([&] { ++redraws; });

    struct Case {
        std::int32_t changed;
        std::vector<std::int32_t> reread;
    };
    for (const Case& c : {Case{LAYER_VOLUME, {}}, Case{LAYER_CORD0_SRC, {}},
                          Case{LAYER_SELECT, {LAYER_CORD0_SRC, LAYER_CORD0_AMT}},
                          Case{kEveryParameterChanged, {LAYER_CORD0_SRC, LAYER_CORD0_AMT}}}) {
        SCOPED_TRACE(c.changed);
        owner.requests.clear();
        redraws = 0;
        control.OnParameterChanged(Record("changed", c.changed, 0, 0, 0));
        EXPECT_EQ(owner.requests, c.reread);
        EXPECT_EQ(redraws, c.reread.empty() ? 0 : 1);
    }
    // These are the values the last rereads fetched from moduleValues.
    EXPECT_EQ(source.value, 40);
    EXPECT_EQ(amount.value, -7);
}

// Three records whose defaults (the sixth Record argument) are 0, 127 and 5. Each has the text
// "t", so the edits below carry that text.
class DefaultValueTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (Parameter* record : {&a, &b, &c}) {
            record->text = "t";
        }
    }
    Parameter a = Record("LAYER_VEL_LOW", LAYER_VEL_LOW, 10, 0, 127, 0);
    Parameter b = Record("LAYER_VEL_HIGH", LAYER_VEL_HIGH, 20, 0, 127, 127);
    Parameter c = Record("LAYER_KEY_LOW", LAYER_KEY_LOW, 30, 0, 127, 5);
    FakeListener owner;
};

// Resetting several records wraps their edits in a START_UNDO/END_UNDO pair labelled "Change to
// Default". Between the markers comes one edit per record, in bound order, each carrying the
// record's text.
TEST_F(DefaultValueTest, SeveralRecordsAreOneLabelledStep) {
    ButtonCtrl control(owner);
    control.Bind(nullptr, 0, {&a, &b, &c});
    control.OnContextCommand(kDefaultValueCommand);
    EXPECT_EQ(owner.edits, (std::vector<FakeListener::Edit>{
                               {START_UNDO, 0, "Change to Default"},
                               {LAYER_VEL_LOW, 0, "t"},
                               {LAYER_VEL_HIGH, 127, "t"},
                               {LAYER_KEY_LOW, 5, "t"},
                               {END_UNDO, 0, "Change to Default"},
                           }));
}

// A refused record is skipped: the others still reset and the group still closes. b keeps its
// value, text, ROM id and all of its previous fields untouched.
TEST_F(DefaultValueTest, ARefusedEditLeavesItsRecordWhole) {
    ButtonCtrl control(owner);
    control.Bind(nullptr, 0, {&a, &b, &c});
    b.previousValue = 99;
    b.previousText = "before";
    b.previousRomId = 4;
    const Parameter untouched = b;
    owner.refuse.insert(LAYER_VEL_HIGH);
    control.ResetToDefaults();
    EXPECT_EQ(owner.EditedNumbers(),
              (std::vector<std::int32_t>{START_UNDO, LAYER_VEL_LOW, LAYER_KEY_LOW, END_UNDO}));
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(c.value, 5);
    EXPECT_EQ(b.value, untouched.value);
    EXPECT_EQ(b.previousValue, untouched.previousValue);
    EXPECT_EQ(b.text, untouched.text);
    EXPECT_EQ(b.previousText, untouched.previousText);
    EXPECT_EQ(b.romId, untouched.romId);
    EXPECT_EQ(b.previousRomId, untouched.previousRomId);
}

// A single record is reset without undo markers.
TEST_F(DefaultValueTest, OneRecordHasNoMarkersNorDoesAnOwnerWithoutThem) {
    ButtonCtrl single(owner);
    single.BindOne(nullptr, 0, b);
    single.ResetToDefaults();
    EXPECT_EQ(owner.EditedNumbers(), (std::vector<std::int32_t>{LAYER_VEL_HIGH}));

    // The markers are refused: no closing marker for a group that never opened.
    owner.edits.clear();
    // With START_UNDO refused, no END_UNDO is sent either, and the records' edits go out bare.
    owner.refuse.insert(START_UNDO);
    ButtonCtrl several(owner);
    several.Bind(nullptr, 0, {&a, &c});
    several.ResetToDefaults();
    EXPECT_EQ(owner.EditedNumbers(), (std::vector<std::int32_t>{LAYER_VEL_LOW, LAYER_KEY_LOW}));
}

// In mode 2 the menu holds "Edit Tooltip..." only when the control has a tooltip id, and "Default
// Value" only when it is bound. A separator sits between them when both appear. With
// EnableTooltips at 1 or 0 the menu is empty even then. The log list menu has four fixed items.
TEST(ContextMenuTest, ItemsFollowTheControlAndTheTooltipOption) {
    FakeListener owner;
    Parameter record = Record("LAYER_PAN", LAYER_PAN, 0, -64, 63);
    const std::vector<ContextMenuItem> both{{kEditTooltipCommand, "Edit Tooltip...\tShift+F2"},
                                            {0, {}},
                                            {kDefaultValueCommand, "Default Value"}};
    const std::vector<ContextMenuItem> tooltipOnly{both[0]};
    const std::vector<ContextMenuItem> defaultOnly{both[2]};
    struct Case {
        std::uint32_t mode;
        int tooltipId;
        bool bound;
        std::vector<ContextMenuItem> items;
    };
    for (const Case& c : {Case{2, 20100, true, both}, Case{2, 0, true, defaultOnly},
                          Case{2, 20100, false, tooltipOnly}, Case{2, 0, false, {}},
                          Case{1, 20100, true, {}}, Case{0, 20100, true, {}}}) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.tooltipId << " " << c.bound);
        TooltipModeScope mode(c.mode);
        ButtonCtrl control(owner);
        if (c.bound) {
            control.BindOne(nullptr, 0, record);
        }
        // An id of 0 gives the control no tooltip, so its menu item is left out.
        control.Register(c.tooltipId);
        EXPECT_EQ(control.ContextMenu(kControlContextMenu), c.items);
    }
    TooltipModeScope mode(2);
    ButtonCtrl logList(owner);
    const auto items = logList.ContextMenu(kLogListContextMenu);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].id, kCopyToClipboardCommand);
    EXPECT_EQ(items[1].id, kClearCommand);
    EXPECT_EQ(items[3].id, kKeepOnTopCommand);
}

// Leading and trailing separators are dropped and runs of them collapse to one; a list of only
// separators becomes empty.
TEST(ContextMenuTest, SeparatorsAreTidied) {
    std::vector<ContextMenuItem> items{{0, {}}, {1, "a"}, {0, {}}, {0, {}}, {2, "b"}, {0, {}}};
    TidySeparators(items);
    EXPECT_EQ(items, (std::vector<ContextMenuItem>{{1, "a"}, {0, {}}, {2, "b"}}));
    std::vector<ContextMenuItem> only{{0, {}}, {0, {}}};
    TidySeparators(only);
    EXPECT_TRUE(only.empty());
}

// EnableTooltips 0 shows no tooltip. Otherwise a control with a text id uses that text whatever
// the window id; with no control, the window id picks the text. For window 1234 the third argument
// matters: 20975 gives a text, 0 gives none.
TEST(TooltipTest, TextsAndWidthByOptionAndWindow) {
    FakeListener owner;
    ButtonCtrl control(owner);
    control.Register(129);  // any string-table text will do
    struct Case {
        std::uint32_t mode;
        const ControlBase* control;
        int windowId;
        std::optional<std::string> text;
    };
    for (const Case& c : {
             Case{0, &control, 1000, std::nullopt},
             Case{1, &control, 1000, "Accepts the current settings of the dialog"},
             Case{2, &control, 1000, "Accepts the current settings of the dialog"},
             Case{1, nullptr, kOkButtonId, "Accepts the current settings of the dialog"},
             Case{2, nullptr, kCancelButtonId, "Cancels the dialog"},
             Case{1, nullptr, 1234, "The new tooltip for the object"},
             Case{0, nullptr, kCancelButtonId, std::nullopt},
         }) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.windowId);
        TooltipModeScope mode(c.mode);
        const auto shown = ResolveTooltip(c.control, c.windowId, 20975, 120);
        ASSERT_EQ(shown.has_value(), c.text.has_value());
        if (shown) {
            EXPECT_EQ(shown->text, *c.text);
            // With the arguments 20975 and 120 the width comes out as 250, not the value passed.
            EXPECT_EQ(shown->maxWidth, 250);
        }
    }
    TooltipModeScope mode(1);
    // Here the 400 passed in comes back unchanged as the width.
    EXPECT_EQ(ResolveTooltip(nullptr, kOkButtonId, 0, 400)->maxWidth, 400);
    // A window without any text shows none.
    EXPECT_FALSE(ResolveTooltip(nullptr, 1234, 0, 400).has_value());
}

// The mnemonic marker & is dropped, a doubled && leaves a single &, and a lone & leaves an empty
// name.
TEST(ControlBaseTest, AccessibleNamesDropTheMnemonic) {
    FakeListener owner;
    ButtonCtrl control(owner);
    for (const auto& [caption, name] : std::vector<std::pair<std::string, std::string>>{
             {"Send &1", "Send 1"}, {"R&&D", "R&D"}, {"&", ""}, {"Plain", "Plain"}}) {
        control.SetCaption(caption);
        EXPECT_EQ(control.AccessibleName(), name);
    }
}

}  // namespace
}  // namespace tonarch
