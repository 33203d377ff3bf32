// The setup editor's presenter on the virtual module, under a bare root: its pages and labels by
// the module's channels, the basic channel's row edited as the module's own parameter and any
// other row sent as a whole setup, a failed send, page turns in the history, Load and Save
// through the file dialog, Store and Restore, and a dump with fewer channels than the module.
#include <gtest/gtest.h>

#include <deque>

#include "catalogue/SimmData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ModuleRoot.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/TrackerCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "emulator/dumps/SetupDump.h"
#include "module/EmulatorProteusFixture.h"
#include "protocol/ProteusRequests.h"
#include "protocol/SysExFields.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "support/ScratchFolder.h"
#include "windows/filedialogs/FileChooser.h"
#include "windows/setupeditor/SetupInfoPopup.h"

namespace tonarch {
namespace {

// Lets the editor close whenever it asks; the tests only need a listener to open it on.
struct SetupEditorHolder : PopupListener {
    bool OnPopupClosing() override { return true; }
};

// Answers each file dialog with the next path, and keeps what it was asked.
class ScriptedSetupFiles : public FileChooser {
public:
    // Gives out the queued paths in order and keeps every request; with none left it returns
    // nullopt, as a cancelled dialog does.
    std::optional<ChosenFile> Choose(const FileRequest& request) override {
        asked.push_back(request);
        if (answers.empty()) {
            return std::nullopt;
        }
        ChosenFile chosen{answers.front(), 1};
        answers.pop_front();
        return chosen;
    }
    std::deque<std::filesystem::path> answers;
    std::vector<FileRequest> asked;
};

// The opening bytes of a whole setup dump, used to pick setup sends out of the traffic.
const SysExBytes kSetupDumpPrefix{0xF0, 0x18, 0x0F, 0x10, 0x55, 0x1C};

// A 14-bit value stored as two 7-bit bytes, low byte first: bytes 5 and 1 read as 5 + 128 = 133.
std::int32_t SetupRead14(const SysExBytes& dump, std::size_t at) {
    return dump[at] + 128 * dump[at + 1];
}

// Where a channel's volume lies in a setup dump: after the header, the five sections and the
// blocks of the channels before it.
std::size_t SetupVolumeOffset(const SysExBytes& dump, std::int32_t channel) {
    // Adds the five section lengths stored at bytes 6, 8, 10, 12 and 14.
    std::int32_t sections = 0;
    for (std::size_t at = 6; at <= 14; at += 2) {
        sections += SetupRead14(dump, at);
    }
    // Values per channel block, read at byte 18.
    const std::int32_t perChannel = SetupRead14(dump, 18);
    // Each value takes two bytes, and the +2 skips the first value of the channel's block, so
    // volume is its second value, as ModuleVolume reads it. With sections summing to 10 and 20
    // values a channel, channel 2 lies at 36 + 20 + 80 + 2 = 138.
    return static_cast<std::size_t>(36 + 2 * sections + channel * 2 * perChannel + 2);
}

class SetupEditorTest : public EmulatorProteusTest {
protected:
    // The editor goes before the root it was built on, and both before the base fixture tears down
    // the module they refer to.
    void TearDown() override {
        editor.reset();
        root.reset();
        EmulatorProteusTest::TearDown();
    }

    // The editor as the main panel makes it at a connection, then opened.
    void OpenEditor(const emulator::ModuleProfile& profile = emulator::ArpModuleProfile()) {
        AddModule(profile);
        Connect();
        ASSERT_TRUE(proteus->IsInitialised());
        ASSERT_TRUE(proteus->Setup().ValidateSetupBuffer());
        root = std::make_unique<ModuleRoot>(*proteus);
        editor = std::make_unique<SetupInfoPopup>(*root, *proteus);
        editor->Initialise();
        editor->SetFileChooser(&files);
        // The callback notes whether Store (true) or Restore (false) asked and answers with
        // chosenSetup, unset unless a test sets it.
        editor->SetChooseSetup([this](bool store) {
            askedToStore.push_back(store);
            return chosenSetup;
        });
        // The editor is refreshed from the module before it is opened; Settle follows each step
        // that may talk to the module, here and in Press, before anything is checked.
        editor->Refresh();
        editor->Open(&holder, "");
        Settle();
    }

    void Press(int item) {
        editor->Button(item).Click();
        Settle();
    }
    std::string Label(std::size_t row) { return editor->Row(row).label->Caption(); }
    bool Enabled(int item) { return editor->Button(item).IsEnabledSelf(); }
    // Copies what the virtual module received from index from on, so a test sees only what one
    // action sent.
    std::vector<SysExBytes> ReceivedSince(std::size_t from) {
        const auto received = port->Traffic().Received();
        return {received.begin() + static_cast<std::ptrdiff_t>(from), received.end()};
    }
    std::size_t ReceivedCount() { return port->Traffic().Received().size(); }
    static bool StartsWith(const SysExBytes& bytes, const SysExBytes& prefix) {
        return bytes.size() >= prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), bytes.begin());
    }
    // Reads the second value of a channel in the virtual module's current setup: the module's own
    // view, not the editor's.
    int ModuleVolume(int channel) {
        return port->WithModule(0, [channel](emulator::VirtualModule& module) {
            return module.Model().CurrentSetup().channels.at(static_cast<std::size_t>(channel))[1];
        });
    }

    std::unique_ptr<ModuleRoot> root;
    std::unique_ptr<SetupInfoPopup> editor;
    SetupEditorHolder holder;
    ScriptedSetupFiles files;
    std::optional<std::int32_t> chosenSetup;
    std::vector<bool> askedToStore;
};

// One module profile's expected page count, the label of the first row on page one and of the last
// row on the last page.
struct SetupPagingCase {
    const char* profile;
    std::int32_t pages;
    const char* firstLabel;
    const char* lastLabel;
};

class SetupEditorPagingTest : public SetupEditorTest,
                              public ::testing::WithParamInterface<SetupPagingCase> {};

// Steps through every page with Next, checking the page label, that Previous is off only on the
// first page and Next only on the last.
TEST_P(SetupEditorPagingTest, PagesAndLabelsFollowTheModulesChannels) {
    const SetupPagingCase& paging = GetParam();
    OpenEditor(std::string(paging.profile) == "arp32" ? emulator::ArpModuleProfile()
                                                      : emulator::RackModuleProfile());
    EXPECT_EQ(editor->PageCount(), paging.pages);
    EXPECT_EQ(Label(0), paging.firstLabel);
    EXPECT_FALSE(Enabled(SetupInfoPopup::kPreviousItem));
    // Pages count from zero in the editor and from one in the label: page 0 of 4 reads "Page 1 of
    // 4".
    const auto pageText = [&paging](std::int32_t page) {
        return "Page " + std::to_string(page + 1) + " of " + std::to_string(paging.pages);
    };
    EXPECT_EQ(editor->PageLabel().Caption(), pageText(0));
    for (std::int32_t page = 1; page < paging.pages; ++page) {
        ASSERT_TRUE(Enabled(SetupInfoPopup::kNextItem)) << "page " << page;
        Press(SetupInfoPopup::kNextItem);
        EXPECT_EQ(editor->PageLabel().Caption(), pageText(page));
    }
    EXPECT_EQ(editor->Page(), paging.pages - 1);
    EXPECT_EQ(Label(kSetupRows - 1), paging.lastLabel);
    EXPECT_FALSE(Enabled(SetupInfoPopup::kNextItem));
    EXPECT_TRUE(Enabled(SetupInfoPopup::kPreviousItem));
    // Past the last page nothing turns.
    Press(SetupInfoPopup::kNextItem);
    EXPECT_EQ(editor->Page(), paging.pages - 1);
}

// Sixteen channels fill two pages and 32 fill four, so each page shows eight rows; on the
// 32-channel module the labels carry A and B.
INSTANTIATE_TEST_SUITE_P(Modules, SetupEditorPagingTest,
                         ::testing::Values(SetupPagingCase{"rack16", 2, "1", "16"},
                                           SetupPagingCase{"arp32", 4, "1A", "16B"}));

// A page turn is an undoable step: Undo returns to the first page and its rows, then only Redo is
// left, and the Undo caption drops the action's name.
TEST_F(SetupEditorTest, UndoTurnsAPageBackAndTheRowsWithIt) {
    OpenEditor();
    const std::int32_t firstVolume = editor->Row(0).volume->Value();
    Press(SetupInfoPopup::kNextItem);
    EXPECT_EQ(Label(0), "9A");
    EXPECT_TRUE(Enabled(SetupInfoPopup::kUndoItem));
    EXPECT_EQ(editor->Button(SetupInfoPopup::kUndoItem).Caption(), "Undo PAGE_SELECT");
    Press(SetupInfoPopup::kUndoItem);
    EXPECT_EQ(editor->Page(), 0);
    EXPECT_EQ(Label(0), "1A");
    EXPECT_EQ(editor->Row(0).volume->Value(), firstVolume);
    EXPECT_TRUE(Enabled(SetupInfoPopup::kRedoItem));
    EXPECT_FALSE(Enabled(SetupInfoPopup::kUndoItem));
    EXPECT_EQ(editor->Button(SetupInfoPopup::kUndoItem).Caption(), "Undo");
}

// Row 0 is the basic channel, whose parameter is 0 here, so its edit goes out as exactly one
// volume parameter edit and no setup dump, and both the module object's parameter and the module's
// channel 0 take 77.
TEST_F(SetupEditorTest, TheBasicChannelsRowIsEditedAsTheModulesOwnParameter) {
    OpenEditor();
    ASSERT_EQ(proteus->FindParameter(MULTIMODE_BASIC_CHANNEL).value, 0);
    const std::size_t from = ReceivedCount();
    ASSERT_TRUE(editor->Row(0).volume->Commit(77));
    Settle();
    const std::vector<SysExBytes> sent = ReceivedSince(from);
    const SysExBytes edit = *BuildParameterEdit(kDevice, MULTIMODE_VOLUME, 77);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), edit), 1);
    EXPECT_EQ(
        std::count_if(sent.begin(), sent.end(),
                      [](const SysExBytes& bytes) { return StartsWith(bytes, kSetupDumpPrefix); }),
        0);
    EXPECT_EQ(proteus->FindParameter(MULTIMODE_VOLUME).value, 77);
    EXPECT_EQ(ModuleVolume(0), 77);
}

// The basic channel's volume changed from the main panel shows on its row while the editor is
// open; a closed editor is left alone and catches up when it opens.
TEST_F(SetupEditorTest, TheBasicChannelsRowFollowsItsChangesWhileOpen) {
    // The change goes through the root as a main-panel edit would.
    OpenEditor();
    Parameter volume = proteus->FindParameter(MULTIMODE_VOLUME);
    volume.ChangeValue(66);
    ASSERT_TRUE(root->ParameterEdit(volume));
    Settle();
    EXPECT_EQ(editor->Row(0).volume->Value(), 66);

    // Closed, the row keeps 66 while the module has 55; reopening shows 55.
    editor->Close();
    volume.ChangeValue(55);
    ASSERT_TRUE(root->ParameterEdit(volume));
    Settle();
    EXPECT_EQ(editor->Row(0).volume->Value(), 66);
    editor->Open(&holder, "");
    Settle();
    EXPECT_EQ(editor->Row(0).volume->Value(), 55);
}

// Row 2 is not the basic channel, so its edit goes as one whole setup dump equal to the one held
// before except for the two bytes of channel 2's volume.
TEST_F(SetupEditorTest, AnotherRowSendsTheWholeSetupChangedOnlyInThatChannelsVolume) {
    OpenEditor();
    // A copy, taken before the edit changes the held dump.
    const SysExBytes before(proteus->Setup().Dump()->Bytes().begin(),
                            proteus->Setup().Dump()->Bytes().end());
    const std::size_t from = ReceivedCount();
    ASSERT_TRUE(editor->Row(2).volume->Commit(33));
    Settle();
    std::vector<SysExBytes> dumps;
    for (const SysExBytes& bytes : ReceivedSince(from)) {
        if (StartsWith(bytes, kSetupDumpPrefix)) {
            dumps.push_back(bytes);
        }
    }
    ASSERT_EQ(dumps.size(), 1u);
    ASSERT_EQ(dumps[0].size(), before.size());
    const std::size_t volumeAt = SetupVolumeOffset(before, 2);
    // Every byte but the two volume bytes must match.
    for (std::size_t at = 0; at < before.size(); ++at) {
        if (at != volumeAt && at != volumeAt + 1) {
            EXPECT_EQ(dumps[0][at], before[at]) << "byte " << at;
        }
    }
    EXPECT_EQ(SetupRead14(dumps[0], volumeAt), 33);
    EXPECT_EQ(ModuleVolume(2), 33);
}

// Two OKs are queued, one for the dump layer's box and one for the editor's, and exactly one box
// says the saving failed.
TEST_F(SetupEditorTest, AFailedSendSaysSoOnceAndTheRowKeepsItsValue) {
    OpenEditor();
    messages.Answer(kButtonOk);
    messages.Answer(kButtonOk);
    // Only the first send fails.
    pair->SetFaults({.failSends = 1});
    EXPECT_TRUE(editor->Row(3).volume->Commit(50));
    Settle();
    // The dump layer tells of the lost dump itself; the editor adds that the edit was not saved.
    const auto shown = messages.Shown();
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const ScriptedUserMessages::ShownBox& box) {
                                return box.text == "Saving information failed";
                            }),
              1);
    // The row and the setup held by the module object keep 50, though the module never got it.
    EXPECT_EQ(editor->Row(3).volume->Value(), 50);
    Parameter held = proteus->FindParameter(MULTIMODE_VOLUME);
    ASSERT_TRUE(proteus->Setup().GetSetupParameter(3, held));
    EXPECT_EQ(held.value, 50);
    // The edit counts: Undo takes it back.
    EXPECT_TRUE(Enabled(SetupInfoPopup::kUndoItem));
}

// Save writes the setup to the chosen file and remembers its path; after an edit and a page turn,
// Load reads it back into the module and clears the history; a cancelled Load leaves the history
// empty.
TEST_F(SetupEditorTest, LoadAndSaveRoundTripASetupFile) {
    OpenEditor();
    ScratchFolder folder;
    const std::filesystem::path file = folder.Path() / "gig.syx";
    const std::int32_t original = editor->Row(4).volume->Value();
    files.answers.push_back(file);
    Press(SetupInfoPopup::kSaveItem);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(GetConfigurations().GetText(ConfigOption::SetupFile), file.string());

    // Whichever of 10 and 11 differs from the original, so the load visibly takes the change back.
    ASSERT_TRUE(editor->Row(4).volume->Commit(original == 10 ? 11 : 10));
    Press(SetupInfoPopup::kNextItem);
    ASSERT_TRUE(Enabled(SetupInfoPopup::kUndoItem));

    files.answers.push_back(file);
    Press(SetupInfoPopup::kLoadItem);
    ASSERT_EQ(files.asked.size(), 2u);
    EXPECT_FALSE(files.asked[1].save);
    // The load dialog starts at the path Save remembered.
    EXPECT_EQ(files.asked[1].initialPath, file.string());
    // The file's setup is the module's and the editor's; the history starts afresh.
    EXPECT_EQ(ModuleVolume(4), original);
    // Row 4 is on the first page, left by the earlier page turn.
    Press(SetupInfoPopup::kPreviousItem);
    EXPECT_EQ(editor->Row(4).volume->Value(), original);
    editor->History().EmptyHistory();
    files.answers.clear();
    // No answer is queued, so this dialog is cancelled.
    Press(SetupInfoPopup::kLoadItem);
    EXPECT_FALSE(editor->History().CanUndo());
}

// Store with slot 5 chosen puts the new name in the resources' setup names, the module object's
// name lookup and the module's stored setup 5.
TEST_F(SetupEditorTest, StoreKeepsTheNameForTheConfigurationAndTheUserBank) {
    GlobalResources resources(GetConfigurations(), GetSettingsStore());
    resources.Init();
    OpenEditor();
    // The module object looks names up in these resources until it is detached at the end of the
    // test.
    proteus->SetNamesDocument(&resources);
    editor->NameField().CommitText("Bass Split");
    Settle();
    chosenSetup = 5;
    Press(SetupInfoPopup::kStoreItem);
    ASSERT_EQ(askedToStore, std::vector<bool>{true});
    std::map<int, std::string> names;
    resources.GetSetupNames(names);
    EXPECT_EQ(names[5], "Bass Split");
    EXPECT_EQ(proteus->LookupObjectName(kObjectSetup, 0, 5), "Bass Split");
    EXPECT_EQ(port->WithModule(0,
                               [](emulator::VirtualModule& module) {
                                   // Only the first ten characters, the length of "Bass Split",
                                   // are compared; the stored name can carry more after them.
                                   return module.Model().StoredSetup(5)->Name();
                               })
                  .substr(0, 10),
              "Bass Split");
    // The resources are local to this test, so the module object must stop pointing at them before
    // they are destroyed.
    proteus->SetNamesDocument(nullptr);
}

// Restore from slot 9, two pages in, returns to page 0 with nothing to undo or redo and takes the
// stored setup's name without its trailing spaces.
TEST_F(SetupEditorTest, RestoreShowsTheFirstPageWithAnEmptyHistory) {
    OpenEditor();
    Press(SetupInfoPopup::kNextItem);
    Press(SetupInfoPopup::kNextItem);
    chosenSetup = 9;
    Press(SetupInfoPopup::kRestoreItem);
    ASSERT_EQ(askedToStore, std::vector<bool>{false});
    EXPECT_EQ(editor->Page(), 0);
    EXPECT_EQ(Label(0), "1A");
    EXPECT_FALSE(Enabled(SetupInfoPopup::kUndoItem));
    EXPECT_FALSE(Enabled(SetupInfoPopup::kRedoItem));
    EXPECT_EQ(proteus->Setup().SetupName(),
              port->WithModule(0, [](emulator::VirtualModule& module) {
                  return WithoutTrailingSpaces(module.Model().StoredSetup(9)->Name());
              }));
}

// Discarding the setup disables every control; a later restore enables them again without another
// Refresh.
TEST_F(SetupEditorTest, WithoutAValidSetupEveryControlIsDisabledUntilOneComes) {
    OpenEditor();
    proteus->Setup().Discard();
    editor->Refresh();
    for (const auto& [item, control] : editor->ControlsInOrder()) {
        EXPECT_FALSE(control->IsEnabledSelf()) << "item " << item;
    }
    // A setup that comes later (a restore elsewhere) makes the open window usable again.
    ASSERT_TRUE(proteus->Setup().RestoreSetup(4));
    Settle();
    EXPECT_TRUE(editor->Row(0).volume->IsEnabledSelf());
    EXPECT_TRUE(editor->NameField().IsEnabledSelf());
}

// A 16-channel dump taken while the 32-channel editor shows its third page, whose rows are all
// past the sixteenth channel: every row there is disabled, a commit is refused, nothing is sent
// and the held dump keeps every byte.
TEST_F(SetupEditorTest, RowsPastTheChannelsOfASmallerDumpAreDisabledAndNeverWritten) {
    OpenEditor();
    Press(SetupInfoPopup::kNextItem);
    Press(SetupInfoPopup::kNextItem);
    // A sixteen-channel setup taken on the 32-channel module, the editor still on page 3.
    const emulator::ModuleProfile rack = emulator::RackModuleProfile();
    const SysExBytes small =
        emulator::BuildSetupDump(kDevice, emulator::DefaultSetup(rack, "Small"), rack);
    ASSERT_TRUE(proteus->Setup().TakeDump(MakeByteBlock(small)));
    editor->Refresh();
    // Taking the dump does not move the editor off its page.
    ASSERT_EQ(editor->Page(), 2);
    const SysExBytes held(proteus->Setup().Dump()->Bytes().begin(),
                          proteus->Setup().Dump()->Bytes().end());
    for (std::size_t row = 0; row < kSetupRows; ++row) {
        EXPECT_FALSE(editor->Row(row).volume->IsEnabledSelf()) << "row " << row;
    }
    const std::size_t from = ReceivedCount();
    EXPECT_FALSE(editor->Row(1).volume->Commit(20));
    Settle();
    EXPECT_TRUE(ReceivedSince(from).empty());
    EXPECT_EQ(SysExBytes(proteus->Setup().Dump()->Bytes().begin(),
                         proteus->Setup().Dump()->Bytes().end()),
              held);
}

}  // namespace
}  // namespace tonarch
