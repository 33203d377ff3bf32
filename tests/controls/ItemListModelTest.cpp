// The name list without pixels: the texts of an item, the filter, the sort orders, the user
// bank alone, and the selector's caption.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "catalogue/SimmData.h"
#include "controls/FakeListener.h"
#include "controls/dialogs/ItemListModel.h"
#include "controls/dialogs/NameSelection.h"
#include "controls/kinds/SelectCtrl.h"

namespace tonarch {
namespace {

// A user bank and two ROMs whose names are given by the test.
class FakeNames : public ObjectNameSource {
public:
    std::vector<Rom> Roms(int kind) override {
        (void)kind;
        return roms;
    }
    std::string ObjectName(int kind, std::int32_t simmId, std::int32_t number) override {
        ++asked;
        const auto found = names.find({kind, simmId, number});
        return found == names.end() ? std::string() : found->second;
    }
    std::string RomName(std::int32_t simmId) override {
        const auto found = romNames.find(simmId);
        return found == romNames.end() ? std::string() : found->second;
    }
    std::string ObjectTooltip(int kind, std::int32_t simmId, std::int32_t number) override {
        const auto found = tips.find({kind, simmId, number});
        return found == tips.end() ? std::string() : found->second;
    }

    std::vector<Rom> roms;
    std::map<std::tuple<int, std::int32_t, std::int32_t>, std::string> names;
    std::map<std::tuple<int, std::int32_t, std::int32_t>, std::string> tips;
    std::map<std::int32_t, std::string> romNames{{0, "User"}, {3, "Composer"}, {9, "Orchestral"}};
    int asked = 0;
};

using Key = ItemListModel::Key;

std::vector<std::string> Column(const ItemListModel& list, int column) {
    std::vector<std::string> texts;
    for (const Key key : list.Rows()) {
        texts.push_back(list.ColumnText(key, column));
    }
    return texts;
}

TEST(ItemListModelTest, TextsOfAnItem) {
    FakeNames names;
    names.roms = {{3, 200}};
    names.names[{1, 3, 130}] = "Pad:Warm Strings";
    names.names[{1, 3, 131}] = "Syn:Hi-Pass Lead";
    names.names[{1, 3, 132}] = "Plain Name";
    names.names[{6, 3, 5}] = "BTS-Funk:Break 2";
    names.tips[{1, 3, 131}] = "A bright lead";

    ItemListModel presets(kObjectPreset, names);
    const ItemTexts warm = presets.Texts(ItemListModel::KeyOf(3, 130));
    EXPECT_EQ(warm.name, "Warm Strings");
    EXPECT_EQ(warm.category, "Pad");
    EXPECT_EQ(warm.location, "Composer");
    EXPECT_EQ(warm.id, "1:002");
    EXPECT_EQ(ItemListModel::KeyOf(3, 130), 3u * 65536u + 130u);

    // A hyphen in a preset's name stays in the name.
    EXPECT_EQ(presets.Texts(ItemListModel::KeyOf(3, 131)).name, "Hi-Pass Lead");
    EXPECT_EQ(presets.Texts(ItemListModel::KeyOf(3, 132)).category, "");
    EXPECT_EQ(presets.Texts(ItemListModel::KeyOf(3, 132)).name, "Plain Name");
    // No name at all.
    const ItemTexts none = presets.Texts(ItemListModel::KeyOf(3, 7));
    EXPECT_EQ(none.name, "None");
    EXPECT_EQ(none.full, "None");
    EXPECT_EQ(presets.Texts(ItemListModel::KeyOf(3, 0)).id, "0:000");

    // Riffs split at the first hyphen.
    ItemListModel riffs(kObjectRiff, names);
    const ItemTexts riff = riffs.Texts(ItemListModel::KeyOf(3, 5));
    EXPECT_EQ(riff.category, "BTS");
    EXPECT_EQ(riff.name, "Funk:Break 2");

    // The tip: the object's tooltip, else its full name.
    EXPECT_EQ(presets.Tip(ItemListModel::KeyOf(3, 131)), "A bright lead");
    EXPECT_EQ(presets.Tip(ItemListModel::KeyOf(3, 130)), "Pad:Warm Strings");
}

// Three presets in the user bank and three in each of two ROMs.
struct Bank {
    Bank() {
        names.roms = {{9, 3}, {3, 3}, {0, 3}};
        const std::array<std::array<const char*, 3>, 3> table{{
            {"Pad:Warm Strings", "Bas:Deep Bass", "Ld:Saw Lead"},   // ROM 9 "Orchestral"
            {"Pad:Warm Strings", "Org:Drawbars", "Bas:Acid Bass"},  // ROM 3 "Composer"
            {"My Pad", "Pad:Glass Pad", ""},                        // user
        }};
        const std::array<std::int32_t, 3> ids{9, 3, 0};
        for (std::size_t r = 0; r < 3; ++r) {
            for (std::int32_t n = 0; n < 3; ++n) {
                names.names[{1, ids[r], n}] = table[r][static_cast<std::size_t>(n)];
            }
        }
    }
    FakeNames names;
};

TEST(ItemListModelTest, FilledOnceOverEveryRomAndSortedByLocationFirst) {
    Bank bank;
    ItemListModel list(kObjectPreset, bank.names);
    EXPECT_EQ(bank.names.asked, 0);
    list.Fill();
    EXPECT_TRUE(list.Filled());
    EXPECT_EQ(list.SortColumn(), kColumnLocation);
    EXPECT_EQ(Column(list, kColumnLocation),
              (std::vector<std::string>{"Composer", "Composer", "Composer", "Orchestral",
                                        "Orchestral", "Orchestral", "User", "User", "User"}));
    EXPECT_EQ(Column(list, kColumnId).front(), "0:000");
}

TEST(ItemListModelTest, EachSortOrder) {
    Bank bank;
    ItemListModel list(kObjectPreset, bank.names);
    list.Fill();

    list.SortBy(kColumnName);
    // Equal names in two ROMs: by ROM name, then ID.
    EXPECT_EQ(Column(list, kColumnName),
              (std::vector<std::string>{"Acid Bass", "Deep Bass", "Drawbars", "Glass Pad", "My Pad",
                                        "None", "Saw Lead", "Warm Strings", "Warm Strings"}));
    EXPECT_EQ(Column(list, kColumnLocation)[7], "Composer");
    EXPECT_EQ(Column(list, kColumnLocation)[8], "Orchestral");

    list.SortBy(kColumnCategory);
    EXPECT_EQ(Column(list, kColumnCategory),
              (std::vector<std::string>{"", "", "Bas", "Bas", "Ld", "Org", "Pad", "Pad", "Pad"}));
    EXPECT_EQ(Column(list, kColumnName),
              (std::vector<std::string>{"My Pad", "None", "Acid Bass", "Deep Bass", "Saw Lead",
                                        "Drawbars", "Glass Pad", "Warm Strings", "Warm Strings"}));

    // By ID: bank and program as numbers, then the ROM's name.
    FakeNames wide;
    wide.roms = {{3, 300}, {9, 300}};
    ItemListModel ids(kObjectPreset, wide);
    ids.Fill();
    ids.SortBy(kColumnId);
    const std::vector<std::string> id = Column(ids, kColumnId);
    const std::vector<std::string> location = Column(ids, kColumnLocation);
    EXPECT_EQ(id[0], "0:000");
    EXPECT_EQ(location[0], "Composer");
    EXPECT_EQ(location[1], "Orchestral");
    EXPECT_EQ(id[2], "0:001");
    // 1:000 (number 128) comes after 0:127, and 2:000 after 1:127.
    EXPECT_EQ(id[255], "0:127");
    EXPECT_EQ(id[256], "1:000");
    EXPECT_EQ(id[512], "2:000");
}

TEST(ItemListModelTest, FilterNarrowsOnlyWhileTheTextGrowsAndRebuildsOtherwise) {
    Bank bank;
    ItemListModel list(kObjectPreset, bank.names);
    list.Fill();

    // The category, name, ROM name and ID, in any case.
    EXPECT_TRUE(list.SetFilter("bass"));
    EXPECT_EQ(list.Rows().size(), 2u);
    list.SetFilter("COMP");
    EXPECT_EQ(list.Rows().size(), 3u);
    list.SetFilter("pad: warm");
    EXPECT_EQ(list.Rows().size(), 2u);
    list.SetFilter("0:002");
    EXPECT_EQ(list.Rows().size(), 3u);
    EXPECT_FALSE(list.SetFilter("0:002"));

    // Typing on only narrows: a name that passes now is not brought back by the narrowing...
    list.SetFilter("pad");
    ASSERT_EQ(list.Rows().size(), 4u);
    bank.names.names[{1, 3, 1}] = "Pad:Drawbars";  // renamed meanwhile
    list.SetFilter("pad:");
    EXPECT_EQ(list.Rows().size(), 3u);
    // ...deleting a letter rebuilds, and so does a pasted text that does not hold the old one.
    list.SetFilter("pad");
    EXPECT_EQ(list.Rows().size(), 5u);
    list.SetFilter("x");
    EXPECT_TRUE(list.Rows().empty());
    list.SetFilter("Warm Strings");
    EXPECT_EQ(list.Rows().size(), 2u);
    list.SetFilter("");
    EXPECT_EQ(list.Rows().size(), 9u);
}

TEST(ItemListModelTest, UserOnlyListsTheUserBank) {
    Bank bank;
    ItemListModel list(kObjectPreset, bank.names);
    list.Fill();
    EXPECT_TRUE(list.SetUserOnly(true));
    EXPECT_EQ(Column(list, kColumnLocation), (std::vector<std::string>{"User", "User", "User"}));
    EXPECT_FALSE(list.SetUserOnly(true));
    list.SetFilter("pad");
    EXPECT_EQ(list.Rows().size(), 2u);
    list.SetUserOnly(false);
    EXPECT_EQ(list.Rows().size(), 4u);
}

// The popup's logic with a list view that records what it is told.
class RecordingView : public ItemListView {
public:
    void RowsChanged() override { ++changes; }
    void SelectRow(std::optional<std::size_t> row) override { selected = row; }
    void PostPick(ItemListModel::Key key) override { posted.push_back(key); }
    int changes = 0;
    std::optional<std::size_t> selected;
    std::vector<ItemListModel::Key> posted;
};

class Picker : public PopupListener {
public:
    bool OnPopupClosing() override { return true; }
    bool OnSelect(int kind, std::int32_t simmId, std::int32_t number) override {
        picks.push_back({kind, simmId, number});
        return accept;
    }
    std::vector<std::tuple<int, std::int32_t, std::int32_t>> picks;
    bool accept = true;
};

TEST(NameSelectionTest, APickIsPostedByKeyAndARefusalSnapsBack) {
    Bank bank;
    FakeListener owner;
    NameSelectionPopupBase popup("PresetSelection", kObjectPreset, &owner, bank.names);
    RecordingView view;
    popup.SetListView(&view);
    Picker picker;
    popup.Open(&picker, "Select Preset");
    ASSERT_TRUE(popup.List().Filled());
    popup.SetSelection(3, 1);
    const std::size_t currentRow = *popup.List().CurrentRow();
    EXPECT_EQ(view.selected, currentRow);

    // The current row again: no pick.
    popup.OnRowSelected(currentRow);
    EXPECT_TRUE(view.posted.empty());

    popup.OnRowSelected(0);
    ASSERT_EQ(view.posted.size(), 1u);
    const ItemListModel::Key key = view.posted[0];
    EXPECT_EQ(key, popup.List().Rows()[0]);

    // The filter changed before the pick arrived: the row number means another item now, the
    // key does not.
    popup.SetFilter("Composer");
    ASSERT_TRUE(popup.List().Contains(key));
    EXPECT_TRUE(popup.ApplyPick(key));
    ASSERT_EQ(picker.picks.size(), 1u);
    EXPECT_EQ(picker.picks[0], std::make_tuple(kObjectPreset, ItemListModel::SimmOf(key),
                                               ItemListModel::NumberOf(key)));
    EXPECT_EQ(popup.List().Current(), key);

    // Refused: the highlight goes back to the current item.
    picker.accept = false;
    const ItemListModel::Key other = popup.List().Rows()[2];
    EXPECT_FALSE(popup.ApplyPick(other));
    EXPECT_EQ(popup.List().Current(), key);
    EXPECT_EQ(view.selected, popup.List().RowOf(key));

    // An item a rebuild removed is dropped without asking.
    picker.accept = true;
    const ItemListModel::Key user = ItemListModel::KeyOf(0, 0);
    ASSERT_FALSE(popup.List().Contains(user));
    EXPECT_FALSE(popup.ApplyPick(user));
    EXPECT_EQ(picker.picks.size(), 2u);
}

// The selector's caption with the names an owner gives.
class NamingOwner : public FakeListener {
public:
    std::string GetObjectName(int, std::int32_t, std::int32_t number) override {
        return number == 1 ? "R&B Organ" : number == 2 ? "(NOT INSTLD)" : number == 3 ? "" : "Pad";
    }
};

TEST(SelectCtrlTest, Captions) {
    NamingOwner owner;
    Parameter record = Record("MIDI_PRESET", 9000, 1, 0, 1000);
    struct Case {
        std::string label;
        bool showRom;
        std::int32_t number;
        std::string caption;
    };
    // Without a module object the ROM's name is empty.
    const std::vector<Case> cases{
        {"", false, 1, "R&&B Organ"},
        {"Preset", false, 1, "Preset: R&&B Organ"},
        {"", true, 0, "Pad ()"},
        {"Preset", true, 0, "Preset: Pad ()"},
        {"Preset", true, 2, "Preset: (NOT INSTLD)"},
        {"", true, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        SelectCtrl select(owner);
        record.value = c.number;
        select.BindOne(nullptr, 0, record);
        select.Setup(kObjectPreset, false, c.showRom, "PresetSelection", "", 0, c.label);
        EXPECT_EQ(select.Caption(), c.caption);
    }
    SelectCtrl unbound(owner);
    unbound.Setup(kObjectRiff, false, false, "RiffSelection", "", 0, "Riff");
    EXPECT_EQ(unbound.Caption(), "Riff:");
    EXPECT_EQ(unbound.PopupTitle(), "SelectRiff");
    unbound.Setup(9, false, false, "X", "", 0, "");
    EXPECT_EQ(unbound.PopupTitle(), "SelectUnknown");
    unbound.Setup(kObjectPreset, false, false, "X", "Select Preset", 0, "");
    EXPECT_EQ(unbound.PopupTitle(), "Select Preset");
    // Without its popup a click only redraws.
    unbound.Toggle();
    EXPECT_FALSE(unbound.IsOpen());
}

}  // namespace
}  // namespace tonarch
