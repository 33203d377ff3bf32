// The value picker's menu: items in range and order, columns, "Other..." and its range.
#include <gtest/gtest.h>

#include <algorithm>

#include "controls/FakeListener.h"
#include "controls/kinds/MenuCtrl.h"

namespace tonarch {
namespace {

// Stands in for the "Other..." value dialog that SetUp installs. Run keeps the record and caption
// the menu passed, so tests can check the offered range afterwards. It returns the scripted
// answer, and an unset answer gives an empty result.
class ScriptedOtherDialog : public OtherValueDialog {
public:
    std::optional<std::int32_t> Run(Parameter& editTracker, const std::string& caption) override {
        shown = editTracker;
        shownCaption = caption;
        return answer;
    }
    Parameter shown;
    std::string shownCaption;
    std::optional<std::int32_t> answer;
};

class MenuCtrlTest : public ::testing::Test {
protected:
    // SetUp points the menu's global dialog hook at this fixture's member. TearDown clears the
    // hook again so it never outlives the fixture.
    void SetUp() override { SetOtherValueDialog(&dialog); }
    void TearDown() override { SetOtherValueDialog(nullptr); }

    // Flattens a menu to its values so a whole menu compares as one vector. The "Other..." item
    // becomes 9999, a number outside every range these tests use.
    static std::vector<std::int32_t> Values(const std::vector<MenuCtrlItem>& items) {
        std::vector<std::int32_t> values;
        for (const MenuCtrlItem& item : items) {
            values.push_back(item.other ? 9999 : item.value);
        }
        return values;
    }

    FakeListener owner;
    ScriptedOtherDialog dialog;
};

// Names at -1, 0, 2 and 5 are set against five ranges. In 0..4, -1 and 5 fall outside, leaving 0
// and 2. In case three, value 3 has no name, so "Other..." is appended and is the checked item.
// Case four expects no "Other..." even though 1, 3 and 4 are unnamed. That is because they lie
// between names while the names reach both ends of -1..5. Case five gains one for 6..9, which lie
// above the highest name.
TEST_F(MenuCtrlTest, ItemsAreTheNamedValuesInRangeInOrder) {
    const ValueNameTable names{"test", {{-1, "Off"}, {0, "Zero"}, {2, "Two"}, {5, "Five"}}};
    struct Case {
        std::int32_t minimum;
        std::int32_t maximum;
        std::int32_t value;
        int mode;
        std::vector<std::int32_t> values;
        std::int32_t checked;  // 9999: "Other..."
    };
    for (const Case& c : {Case{-1, 5, 2, MenuCtrl::kPlain, {-1, 0, 2, 5}, 2},
                          Case{0, 4, 0, MenuCtrl::kPlain, {0, 2}, 0},
                          Case{0, 4, 3, MenuCtrl::kWithOther, {0, 2, 9999}, 9999},
                          Case{-1, 5, 5, MenuCtrl::kWithOther, {-1, 0, 2, 5}, 5},
                          Case{-1, 9, 5, MenuCtrl::kWithOther, {-1, 0, 2, 5, 9999}, 5}}) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " mode " << c.mode);
        Parameter record = Record("LAYER_LOOP", LAYER_LOOP, c.value, c.minimum, c.maximum);
        MenuCtrl menu(owner);
        menu.BindOne(nullptr, 0, record);
        menu.Setup(c.mode, &names, 0);
        const auto items = menu.Items();
        EXPECT_EQ(Values(items), c.values);
        for (const MenuCtrlItem& item : items) {
            // Exactly one item may be checked, the one whose value, or 9999 for "Other...", equals
            // the case's checked value.
            EXPECT_EQ(item.checked, (item.other ? 9999 : item.value) == c.checked) << item.text;
        }
    }
}

// The "All" entry (-1) is dropped while EDIT_ALL_LAYERS reads 0. It comes back once that record
// reads 1. Items() is called again without a new Setup, so the list is rebuilt from the other
// record's current value on each call.
TEST_F(MenuCtrlTest, AllLayersIsLeftOutWhileTheModuleEditsOneLayer) {
    const ValueNameTable names{"layers", {{-1, "All"}, {0, "1"}, {1, "2"}, {2, "3"}, {3, "4"}}};
    Parameter layer = Record("LAYER_SELECT", LAYER_SELECT, 0, -1, 3);
    Parameter allLayers = Record("EDIT_ALL_LAYERS", EDIT_ALL_LAYERS, 0, 0, 1);
    // Makes allLayers findable through the fake owner under EDIT_ALL_LAYERS; later only its value
    // is changed.
    owner.others[EDIT_ALL_LAYERS] = &allLayers;
    MenuCtrl menu(owner);
    menu.BindOne(nullptr, 0, layer);
    menu.Setup(MenuCtrl::kPlain, &names, 0);
    EXPECT_EQ(Values(menu.Items()), (std::vector<std::int32_t>{0, 1, 2, 3}));
    allLayers.value = 1;
    EXPECT_EQ(Values(menu.Items()), (std::vector<std::int32_t>{-1, 0, 1, 2, 3}));
}

// Values 0..39 are named and the range runs to 40, so 40 is unnamed and "Other..." makes 41 items.
// Breaks fall at indices 16 and 32 only, and the final "Other..." at index 40 starts no column.
TEST_F(MenuCtrlTest, EverySixteenthItemStartsAColumn) {
    ValueNameTable names{"many", {}};
    for (int v = 0; v < 40; ++v) {
        names.names[v] = "n" + std::to_string(v);
    }
    Parameter record = Record("LAYER_LOOP", LAYER_LOOP, 0, 0, 40);
    MenuCtrl menu(owner);
    menu.BindOne(nullptr, 0, record);
    menu.Setup(MenuCtrl::kWithOther, &names, 0);
    const auto items = menu.Items();
    ASSERT_EQ(items.size(), 41u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].columnBreak, i == 16 || i == 32) << i;
    }
    EXPECT_TRUE(items.back().other);
}

// Before SetPictures no item has a picture. With the glide set, each named item's picture index
// equals its value (0, 1, 4, 8), and "Other..." gets none. ShownPicture follows the record's
// current value, so changing record.value alone changes it.
TEST_F(MenuCtrlTest, GlideCurvesHaveAPictureForEachValueAndOtherHasNone) {
    const ValueNameTable names{"LAYER_GLIDE_CURVE",
                               {{0, "Linear"}, {1, "Slowest"}, {4, "Slow"}, {8, "Fastest"}}};
    Parameter record = Record("LAYER_GLIDE_CURVE", LAYER_GLIDE_CURVE, 4, 0, 12);
    MenuCtrl menu(owner);
    menu.BindOne(nullptr, 0, record);
    menu.Setup(MenuCtrl::kWithOther, &names, 0);
    EXPECT_FALSE(menu.Items().front().picture.has_value());
    menu.SetPictures(MenuPictureSet::kGlideCurves);
    std::vector<int> pictures;
    for (const MenuCtrlItem& item : menu.Items()) {
        pictures.push_back(item.picture ? item.picture->index : -1);
    }
    EXPECT_EQ(pictures, (std::vector<int>{0, 1, 4, 8, -1}));
    EXPECT_EQ(menu.ShownPicture(), (MenuPicture{MenuPictureSet::kGlideCurves, 4}));
    record.value = 10;  // a value past the curves: no picture
    EXPECT_FALSE(menu.ShownPicture().has_value());
}

TEST(GlideCurveLevelTest, SlowCurvesLagFastOnesLeadAndEachStepBendsFurther) {
    for (int curve = 0; curve < kGlideCurveCount; ++curve) {
        SCOPED_TRACE(curve);
        EXPECT_DOUBLE_EQ(GlideCurveLevel(curve, 0.0), 0.0);
        EXPECT_DOUBLE_EQ(GlideCurveLevel(curve, 1.0), 1.0);
    }
    EXPECT_DOUBLE_EQ(GlideCurveLevel(0, 0.5), 0.5);
    // Halfway: Slowest (1) lowest up to Slow (4), then Fast (5) to Fastest (8) highest.
    for (int curve = 1; curve < kGlideCurveCount - 1; ++curve) {
        SCOPED_TRACE(curve);
        EXPECT_LT(GlideCurveLevel(curve, 0.5), GlideCurveLevel(curve + 1, 0.5));
    }
    EXPECT_LT(GlideCurveLevel(4, 0.5), 0.5);
    EXPECT_GT(GlideCurveLevel(5, 0.5), 0.5);
}

// Each velocity curve rises with the played velocity within the module's range, and no two
// draw the same picture: a musician tells them apart by their shapes.
TEST(VelocityCurveLevelTest, EveryCurveRisesStaysInRangeAndLooksItsOwn) {
    // Each curve is sampled at nine points, 0, 1/8 … 1, and must stay within 0..1 without falling.
    // Its samples must match no earlier curve's, and its picture index must equal its number,
    // while one past the last curve has index -1.
    std::vector<std::vector<double>> shapes;
    for (int curve = 0; curve < kVelocityCurveCount; ++curve) {
        SCOPED_TRACE(curve);
        std::vector<double> shape;
        for (int step = 0; step <= 8; ++step) {
            const double level = VelocityCurveLevel(curve, step / 8.0);
            EXPECT_GE(level, 0.0);
            EXPECT_LE(level, 1.0);
            if (!shape.empty()) {
                EXPECT_GE(level, shape.back());
            }
            shape.push_back(level);
        }
        EXPECT_EQ(std::count(shapes.begin(), shapes.end(), shape), 0);
        shapes.push_back(shape);
        EXPECT_EQ(MenuPictureIndex(MenuPictureSet::kVelocityCurves, curve), curve);
    }
    // Curve 0 is the identity: 0.3 in, 0.3 out.
    EXPECT_DOUBLE_EQ(VelocityCurveLevel(0, 0.3), 0.3);
    EXPECT_EQ(MenuPictureIndex(MenuPictureSet::kVelocityCurves, kVelocityCurveCount), -1);
}

// The third field the cases expect is the current value clamped into the offered range. In 2..127,
// value 0 becomes 2. In 0..127, value 130 becomes 127. Value 50 in 0..99 stays 50. When names fill
// the range, or minimum exceeds maximum, there is no range. In that case no "Other..." item may
// appear, and the empty check covers a menu with no items.
TEST_F(MenuCtrlTest, OtherOffersTheValuesWithoutAName) {
    struct Case {
        std::map<std::int32_t, std::string> names;
        std::int32_t minimum;
        std::int32_t maximum;
        std::int32_t value;
        std::optional<OtherRange> range;
    };
    for (const Case& c : {
             // Names at the bottom: above the highest name.
             Case{{{0, "Off"}, {1, "Sync"}}, 0, 127, 0, OtherRange{2, 127, 2}},
             // Names at the top: below the lowest.
             Case{{{100, "a"}, {101, "b"}}, 0, 101, 50, OtherRange{0, 99, 50}},
             // Names outside the range do not count.
             Case{{{-5, "x"}, {200, "y"}}, 0, 127, 130, OtherRange{0, 127, 127}},
             // No value left without a name.
             Case{{{0, "a"}, {1, "b"}}, 0, 1, 0, std::nullopt},
             // An empty range.
             Case{{}, 5, 4, 5, std::nullopt},
         }) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum);
        const ValueNameTable names{"t", c.names};
        Parameter record = Record("LAYER_LOOP", LAYER_LOOP, c.value, c.minimum, c.maximum);
        MenuCtrl menu(owner);
        menu.BindOne(nullptr, 0, record);
        menu.Setup(MenuCtrl::kWithOther, &names, 0);
        EXPECT_EQ(menu.GetOtherRange(), c.range);
        const auto items = menu.Items();
        EXPECT_EQ(!items.empty() && items.back().other, c.range.has_value());
    }
}

// Choosing the value already held sends nothing, and choosing 0 commits it. "Other..." opens the
// dialog on an EDIT_TRACKER record spanning 2..99, above the highest name. It starts at 2 because
// the current 0 is clamped. The caption loses its ampersand. An answer of 40 is committed and
// shown as "40", since it has no name. A cancelled dialog leaves 40 in place, so only two edits
// were ever sent.
TEST_F(MenuCtrlTest, ChoosingCommitsAChangeAndOtherAsksTheSlider) {
    const ValueNameTable names{"t", {{0, "Off"}, {1, "On"}}};
    Parameter record = Record("LAYER_LOOP", LAYER_LOOP, 1, 0, 99);
    MenuCtrl menu(owner);
    menu.BindOne(nullptr, 0, record);
    menu.Setup(MenuCtrl::kWithOther, &names, 0);
    menu.SetCaption("&Loop");
    auto items = menu.Items();
    menu.Choose(items[1]);  // the current value: nothing to send
    EXPECT_TRUE(owner.edits.empty());
    menu.Choose(items[0]);
    EXPECT_EQ(record.value, 0);

    dialog.answer = 40;
    menu.Choose(menu.Items().back());
    EXPECT_EQ(dialog.shown.number, EDIT_TRACKER);
    EXPECT_EQ(dialog.shown.name, "EDIT_TRACKER");
    EXPECT_EQ(dialog.shown.minimum, 2);
    EXPECT_EQ(dialog.shown.maximum, 99);
    EXPECT_EQ(dialog.shown.value, 2);
    EXPECT_EQ(dialog.shownCaption, "Loop");
    EXPECT_EQ(record.value, 40);
    EXPECT_EQ(menu.ShownText(), "40");

    dialog.answer.reset();
    menu.Choose(menu.Items().back());
    EXPECT_EQ(record.value, 40);
    EXPECT_EQ(owner.edits.size(), 2u);
}

}  // namespace
}  // namespace tonarch
