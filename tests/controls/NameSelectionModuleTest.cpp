// The name selection against the virtual module: the list comes from the names cached at
// connection, and a pick selects the channel's preset unless a guarded edit refuses it.
#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/SimmData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ModuleRoot.h"
#include "controls/dialogs/NameSelection.h"
#include "controls/kinds/SelectCtrl.h"
#include "module/EmulatorProteusFixture.h"
#include "module/link/StackedProgress.h"

namespace tonarch {
namespace {

// The main panel's popup registry over the root.
class Panel : public ModuleRoot {
public:
    using ModuleRoot::ModuleRoot;
    // Keeps popups by name. FindPopup returns null for a name never added or already removed. That
    // is how the SelectCtrl set up with "PresetSelection" reaches the popup created under the same
    // name.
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

// An editor holding unsaved work that declines a change of the channel's preset.
class Guard : public ControlBase {
public:
    explicit Guard(ControlListener& listener) : ControlBase(listener) {}
    // Declines only MULTIMODE_PRESET edits, and only while refuse is set; every other edit is
    // allowed.
    bool OnParameterEditing(const Parameter& parameter) override {
        return !(refuse && parameter.number == MULTIMODE_PRESET);
    }
    bool refuse = false;
};

class NameSelectionModuleTest : public EmulatorProteusTest {
protected:
    // Order matters here. The ROM names for each SIMM are loaded after connecting, so the popup's
    // list can be named from the cache. The panel and name source must exist before the popup that
    // takes them. The record is read from the module before the selector binds it. The selector's
    // popup name matches the popup's, and the guard registers after it.
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        AddModule(emulator::SmallRackProfile());
        Connect();
        ASSERT_TRUE(proteus->IsInitialised());
        // The names the configuration cache holds in the program.
        for (std::size_t i = 0; i < proteus->Simms().count; ++i) {
            StackedProgress progress(proteus->Link(), false, 0, 0, "names");
            ASSERT_TRUE(proteus->RomNames().LoadRomNames(progress, proteus->Simms().rows[i].id));
        }
        panel = std::make_unique<Panel>(*proteus);
        source = std::make_unique<ProteusNameSource>(*proteus);
        popup = std::make_unique<NameSelectionPopupBase>("PresetSelection", kObjectPreset,
                                                         panel.get(), *source);
        popup->Initialise();
        record = proteus->FindParameter(MULTIMODE_PRESET);
        ASSERT_TRUE(proteus->ParameterRequest(record));
        select = std::make_unique<SelectCtrl>(*panel);
        select->BindOne(nullptr, 0, record);
        select->Setup(kObjectPreset, false, true, "PresetSelection", "Select Preset", 0, "");
        panel->RegisterControl(*select);
        guard = std::make_unique<Guard>(*panel);
        panel->RegisterControl(*guard);
    }
    // Releases the guard, selector and popup before the panel they were given or registered with,
    // and all of them before the module fixture tears down.
    void TearDown() override {
        guard.reset();
        select.reset();
        popup.reset();
        panel.reset();
        EmulatorProteusTest::TearDown();
    }

    // Reads MULTIMODE_PRESET back from the module, apart from record, which the selector updates
    // on its own.
    Parameter OnChannel() {
        Parameter now = proteus->FindParameter(MULTIMODE_PRESET);
        EXPECT_TRUE(proteus->ParameterRequest(now));
        return now;
    }

    std::unique_ptr<Panel> panel;
    std::unique_ptr<ProteusNameSource> source;
    std::unique_ptr<NameSelectionPopupBase> popup;
    std::unique_ptr<SelectCtrl> select;
    std::unique_ptr<Guard> guard;
    Parameter record;
};

// Toggling the selector makes it the popup's requester and fills the list. The list holds one row
// per preset summed over the SIMM rows. Its current key is built from the record's ROM id and
// value.
TEST_F(NameSelectionModuleTest, APickSelectsThePresetOnTheChannelAndARefusalSnapsBack) {
    select->Toggle();
    ASSERT_TRUE(select->IsOpen());
    ASSERT_EQ(popup->Requester(), select.get());
    ItemListModel& list = popup->List();
    ASSERT_TRUE(list.Filled());
    // Every ROM preset and user preset of the module, named from the cache.
    std::size_t expected = 0;
    for (std::size_t i = 0; i < proteus->Simms().count; ++i) {
        expected += static_cast<std::size_t>(proteus->Simms().rows[i].presets);
    }
    EXPECT_EQ(list.Rows().size(), expected);
    EXPECT_EQ(list.Current(), ItemListModel::KeyOf(record.romId, record.value));

    // A ROM preset with a category.
    list.SortBy(kColumnCategory);
    // Looks for a row outside the user bank that is not the current one and has a category text,
    // after sorting by category.
    const auto rom =
        std::find_if(list.Rows().begin(), list.Rows().end(), [&](ItemListModel::Key key) {
            return ItemListModel::SimmOf(key) != kUserBank &&
                   static_cast<std::int64_t>(key) != list.Current() &&
                   !list.Texts(key).category.empty();
        });
    ASSERT_NE(rom, list.Rows().end());
    const ItemListModel::Key picked = *rom;
    ASSERT_NE(static_cast<std::int64_t>(picked), list.Current());
    EXPECT_FALSE(list.Texts(picked).category.empty());

    // A pick that goes through moves the list's current key, the module's channel preset and the
    // bound record to the same ROM and number. The selector's caption then names that ROM.
    EXPECT_TRUE(popup->ApplyPick(picked));
    EXPECT_EQ(list.Current(), picked);
    Parameter now = OnChannel();
    EXPECT_EQ(now.romId, ItemListModel::SimmOf(picked));
    EXPECT_EQ(now.value, ItemListModel::NumberOf(picked));
    EXPECT_EQ(record.romId, now.romId);
    EXPECT_EQ(record.value, now.value);
    EXPECT_NE(select->Caption().find(proteus->RomName(now.romId)), std::string::npos);

    // With the guard refusing, ApplyPick fails. The list, the module and the record all keep the
    // earlier pick.
    guard->refuse = true;
    const ItemListModel::Key other = list.Rows()[list.Rows().size() - 1];
    ASSERT_NE(other, picked);
    EXPECT_FALSE(popup->ApplyPick(other));
    EXPECT_EQ(list.Current(), picked);
    now = OnChannel();
    EXPECT_EQ(now.romId, ItemListModel::SimmOf(picked));
    EXPECT_EQ(now.value, ItemListModel::NumberOf(picked));
    EXPECT_EQ(record.value, ItemListModel::NumberOf(picked));

    // Closing with the close box lets the selector go.
    EXPECT_TRUE(popup->Close());
    EXPECT_FALSE(select->IsOpen());
}

}  // namespace
}  // namespace tonarch
